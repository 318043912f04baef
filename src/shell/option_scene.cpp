// "06_Option": sound switches, pages, the support pop-up and the credits panel.
#include <string>

#include "platform/assets/art_names.h"
#include "platform/engine.h"
#include "shell/credits_list.h"
#include "shell/option_manager.h"
#include "shell/shell_scene_builders.h"
#include "shell/shell_ui.h"

namespace bolubo::shell_scenes {
namespace {

constexpr engine::Color kLight{1, 1, 1, 1};

// A labelled round switch; returns the icon whose picture shows the setting.
engine::GameObject* MakeSoundSwitch(engine::GameObject& canvas, const char* name, const char* label, float y,
                                    const char* onSprite, std::function<void()> onClick) {
    engine::GameObject* row = shell_ui::MakeImage(canvas, std::string(name) + "Row", engine::art::kPanelDark, {{0, y}, {760, 190}});
    row->GetComponent<engine::Image>()->raycastTarget = false;
    shell_ui::MakeText(*row, "Text", label, {{-150, 0}, {420, 100}}, 56, kLight);
    engine::GameObject* button = shell_ui::MakeButton(*row, name, engine::art::kButtonRound, "", {{250, 0}, {170, 170}},
                                                      std::move(onClick));
    return shell_ui::AddIcon(*button, onSprite, {120, 120});
}

void BuildMailPopUp(engine::GameObject& canvas, OptionManager& manager) {
    OptionManager* m = &manager;
    engine::GameObject* panel = nullptr;
    manager.m_mailPopUp = MakePopUp(canvas, "MailPopUp", 920, 1080, &panel);
    shell_ui::MakeText(*panel, "Title", "お問い合わせ", {{0, 410}, {800, 90}}, 60);
    shell_ui::MakeText(*panel, "Text", "内容に合うものを選んでください。\nメールアプリが開きます。", {{0, 270}, {820, 140}}, 40);
    shell_ui::MakeButton(*panel, "FailureButton", engine::art::kButton, "不具合の報告", {{0, 90}, {680, 160}},
                         [m] { m->OnSupportFaliureButtonOnClick(); });
    shell_ui::MakeButton(*panel, "RequestButton", engine::art::kButton, "ご意見・ご要望", {{0, -110}, {680, 160}},
                         [m] { m->OnSupportRequestButtonOnClick(); });
    shell_ui::MakeButton(*panel, "EtcButton", engine::art::kButton, "その他", {{0, -310}, {680, 160}},
                         [m] { m->OnSupportEtcButtonOnClick(); });
    engine::GameObject* close = shell_ui::MakeButton(*panel, "CloseButton", engine::art::kButtonRound, "",
                                                     {{400, 480}, {120, 120}}, [m] { m->OnEnableSupportButton(false); });
    shell_ui::AddIcon(*close, engine::art::kIconClose, {80, 80});
}

void BuildCreditsPanel(engine::GameObject& canvas, OptionManager& manager) {
    OptionManager* m = &manager;
    engine::GameObject* scroll = nullptr;
    engine::GameObject* credits = MakePopUp(canvas, "CreditsList", 960, 1600, &scroll);
    scroll->SetName("Scroll View");
    engine::GameObject* viewport = shell_ui::MakeImage(*scroll, "Viewport", "", {}, {1, 1, 1, 0});
    viewport->GetComponent<engine::RectTransform>()->Stretch(40);
    viewport->GetComponent<engine::Image>()->raycastTarget = false;
    engine::GameObject* content = shell_ui::MakeImage(*viewport, "Content", "", {}, {1, 1, 1, 0});
    content->GetComponent<engine::RectTransform>()->Stretch();
    content->GetComponent<engine::Image>()->raycastTarget = false;
    engine::GameObject* text = shell_ui::MakeText(*content, "Text", "", {}, 40);
    text->GetComponent<engine::RectTransform>()->Stretch();
    credits->AddComponent<CreditsList>();
    engine::GameObject* close = shell_ui::MakeButton(*scroll, "CloseButton", engine::art::kButtonRound, "",
                                                     {{420, 740}, {120, 120}}, [m] { m->OnEnableCreditsButton(false); });
    shell_ui::AddIcon(*close, engine::art::kIconClose, {80, 80});
    manager.m_creditsList = credits;
}

}  // namespace

void BuildOptionScene(engine::Scene& scene) {
    AddCameraFit(scene);
    auto* manager = engine::GameObject::Create("OptionManager", &scene)->AddComponent<OptionManager>();
    manager->m_bgmSprite = {engine::art::kMusicSwitch[0], engine::art::kMusicSwitch[1]};
    manager->m_seSprite = {engine::art::kSoundSwitch[0], engine::art::kSoundSwitch[1]};
    engine::GameObject* canvas = MakeMenuCanvas(scene, 2);
    MakeHeader(*canvas, "オプション");
    MakeReturnButton(*canvas, [manager] { manager->OnReturnTitleButton(); });

    manager->m_bgmVolumeButton = MakeSoundSwitch(*canvas, "BGMVolumeButton", "BGM", 590, engine::art::kMusicSwitch[0],
                                                 [manager] { manager->OnBGMVolumeButton(); });
    manager->m_seVolumeButton = MakeSoundSwitch(*canvas, "SEVolumeButton", "効果音", 370, engine::art::kSoundSwitch[0],
                                                [manager] { manager->OnSEVolumeButton(); });

    manager->m_reviewButton = shell_ui::MakeButton(*canvas, "ReviewButton", engine::art::kButton, "レビューを書く",
                                                   {{0, 150}, {700, 150}}, [manager] { manager->OnReviewButton(); });
    shell_ui::MakeButton(*canvas, "SupportButton", engine::art::kButton, "お問い合わせ", {{0, -30}, {700, 150}},
                         [manager] { manager->OnEnableSupportButton(true); });
    shell_ui::MakeButton(*canvas, "CreditsButton", engine::art::kButton, "クレジット", {{0, -210}, {700, 150}},
                         [manager] { manager->OnEnableCreditsButton(true); });
    shell_ui::MakeButton(*canvas, "LegalButton", engine::art::kButtonSecondary, "利用規約", {{0, -390}, {700, 120}},
                         [manager] { manager->OnLegalButton(); }, 42);
    shell_ui::MakeButton(*canvas, "PrivacyPolicyButton", engine::art::kButtonSecondary, "プライバシーポリシー",
                         {{0, -530}, {700, 120}}, [manager] { manager->OnPrivacyPolicyButton(); }, 42);
    shell_ui::MakeButton(*canvas, "TradeLawButton", engine::art::kButtonSecondary, "特定商取引法に基づく表記",
                         {{0, -670}, {700, 120}}, [manager] { manager->OnTradeLawButton(); }, 42);

    BuildMailPopUp(*canvas, *manager);
    BuildCreditsPanel(*canvas, *manager);
}

}  // namespace bolubo::shell_scenes
