// "06_Option": sound switches, pages, the support pop-up and the credits panel.
#include <string>

#include "platform/assets/art_names.h"
#include "platform/engine.h"
#include "platform/text.h"
#include "shell/credits_list.h"
#include "shell/option_manager.h"
#include "shell/shell_scene_builders.h"
#include "shell/shell_ui.h"

namespace bolubo::shell_scenes {
namespace {

constexpr engine::Color kLight{1, 1, 1, 1};

// A labelled round switch; returns the icon whose picture shows the setting.
engine::GameObject* MakeSoundSwitch(engine::GameObject& canvas, const char* name, const std::string& label, float y,
                                    const char* onSprite, std::function<void()> onClick) {
    engine::GameObject* row = shell_ui::MakeImage(canvas, std::string(name) + "Row", engine::art::kPanelDark, {{0, y}, {760, 170}});
    row->GetComponent<engine::Image>()->raycastTarget = false;
    shell_ui::MakeText(*row, "Text", label, {{-150, 0}, {420, 100}}, 56, kLight);
    engine::GameObject* button = shell_ui::MakeButton(*row, name, engine::art::kButtonRound, "", {{260, 0}, {150, 150}},
                                                      std::move(onClick));
    return shell_ui::AddIcon(*button, onSprite, {106, 106});
}

void BuildMailPopUp(engine::GameObject& canvas, OptionManager& manager) {
    OptionManager* m = &manager;
    engine::GameObject* panel = nullptr;
    manager.m_mailPopUp = MakePopUp(canvas, "MailPopUp", 920, 1080, &panel);
    shell_ui::MakeText(*panel, "Title", engine::Tr(engine::TextId::SupportTitle), {{0, 410}, {800, 90}}, 60);
    shell_ui::MakeText(*panel, "Text", engine::Tr(engine::TextId::SupportText), {{0, 270}, {820, 140}}, 40);
    shell_ui::MakeButton(*panel, "FailureButton", engine::art::kButton, engine::Tr(engine::TextId::SupportFailure), {{0, 90}, {680, 160}},
                         [m] { m->OnSupportFaliureButtonOnClick(); });
    shell_ui::MakeButton(*panel, "RequestButton", engine::art::kButton, engine::Tr(engine::TextId::SupportRequest), {{0, -110}, {680, 160}},
                         [m] { m->OnSupportRequestButtonOnClick(); });
    shell_ui::MakeButton(*panel, "EtcButton", engine::art::kButton, engine::Tr(engine::TextId::SupportEtc), {{0, -310}, {680, 160}},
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
    MakeHeader(*canvas, engine::Tr(engine::TextId::OptionHeader));
    MakeReturnButton(*canvas, [manager] { manager->OnReturnTitleButton(); });

    manager->m_bgmVolumeButton = MakeSoundSwitch(*canvas, "BGMVolumeButton", engine::Tr(engine::TextId::OptionMusic), 600, engine::art::kMusicSwitch[0],
                                                 [manager] { manager->OnBGMVolumeButton(); });
    manager->m_seVolumeButton = MakeSoundSwitch(*canvas, "SEVolumeButton", engine::Tr(engine::TextId::OptionSoundEffects), 410, engine::art::kSoundSwitch[0],
                                                [manager] { manager->OnSEVolumeButton(); });

    // The language button names the switch in both languages, so a player who reads only one
    // of them finds it.
    const std::string language = engine::Tr(engine::TextId::OptionLanguage, engine::Language::English) + " / " +
                                 engine::Tr(engine::TextId::OptionLanguage, engine::Language::Japanese) + " : " +
                                 engine::Tr(engine::TextId::LanguageName);
    shell_ui::MakeButton(*canvas, "LanguageButton", engine::art::kButton, language, {{0, 235}, {700, 140}},
                         [manager] { manager->OnLanguageButton(); }, 44);
    manager->m_reviewButton = shell_ui::MakeButton(*canvas, "ReviewButton", engine::art::kButton, engine::Tr(engine::TextId::OptionReview),
                                                   {{0, 75}, {700, 140}}, [manager] { manager->OnReviewButton(); });
    shell_ui::MakeButton(*canvas, "SupportButton", engine::art::kButton, engine::Tr(engine::TextId::OptionSupport), {{0, -85}, {700, 140}},
                         [manager] { manager->OnEnableSupportButton(true); });
    shell_ui::MakeButton(*canvas, "CreditsButton", engine::art::kButton, engine::Tr(engine::TextId::OptionCredits), {{0, -245}, {700, 140}},
                         [manager] { manager->OnEnableCreditsButton(true); });
    shell_ui::MakeButton(*canvas, "LegalButton", engine::art::kButtonSecondary, engine::Tr(engine::TextId::OptionTerms), {{0, -395}, {700, 120}},
                         [manager] { manager->OnLegalButton(); }, 42);
    shell_ui::MakeButton(*canvas, "PrivacyPolicyButton", engine::art::kButtonSecondary, engine::Tr(engine::TextId::OptionPrivacyPolicy),
                         {{0, -525}, {700, 120}}, [manager] { manager->OnPrivacyPolicyButton(); }, 42);
    shell_ui::MakeButton(*canvas, "TradeLawButton", engine::art::kButtonSecondary, engine::Tr(engine::TextId::OptionTradeLaw),
                         {{0, -655}, {700, 120}}, [manager] { manager->OnTradeLawButton(); }, 42);

    BuildMailPopUp(*canvas, *manager);
    BuildCreditsPanel(*canvas, *manager);
}

}  // namespace bolubo::shell_scenes
