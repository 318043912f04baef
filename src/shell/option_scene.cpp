// "06_Option": sound switches, pages, the support pop-up and the credits panel.
#include <string>

#include "platform/assets/art_names.h"
#include "platform/engine.h"
#include "platform/text.h"
#include "shell/controls_panel.h"
#include "shell/credits_list.h"
#include "shell/option_manager.h"
#include "shell/save_transfer_panel.h"
#include "shell/shell_scene_builders.h"
#include "shell/shell_ui.h"

namespace bolubo::shell_scenes {
namespace {

constexpr engine::Color kLight{1, 1, 1, 1};

// A labelled round switch; returns the icon whose picture shows the setting.
engine::GameObject* MakeSoundSwitch(engine::GameObject& canvas, const char* name, const std::string& label, float x,
                                    const char* onSprite, std::function<void()> onClick) {
    // The parts are placed inside the 370-wide row: the label spans -170 to 30 and the button 30
    // to 170, so they meet without overlapping. The two rows sit at x -195 and 195, which leaves
    // 20 between them.
    engine::GameObject* row = shell_ui::MakeImage(canvas, std::string(name) + "Row", engine::art::kPanelDark, {{x, 610}, {370, 170}});
    // Only a backdrop: presses are meant for the button inside, so the row itself takes none.
    row->GetComponent<engine::Image>()->raycastTarget = false;
    shell_ui::MakeText(*row, "Text", label, {{-70, 0}, {200, 100}}, 48, kLight);
    engine::GameObject* button = shell_ui::MakeButton(*row, name, engine::art::kButtonRound, "", {{100, 0}, {140, 140}},
                                                      std::move(onClick));
    return shell_ui::AddIcon(*button, onSprite, {100, 100});
}

void BuildMailPopUp(engine::GameObject& canvas, OptionManager& manager) {
    // The buttons keep this pointer after the function has returned, so the manager has to live as
    // long as they do; it is a component in the same scene. The other panel builders rely on the
    // same rule.
    OptionManager* m = &manager;
    engine::GameObject* panel = nullptr;
    // MakePopUp gives back two objects: the root, which the manager shows and hides, and through
    // the last argument the panel that carries the content.
    manager.m_mailPopUp = MakePopUp(canvas, "MailPopUp", 920, 1080, &panel);
    shell_ui::MakeText(*panel, "Title", engine::Tr(engine::TextId::SupportTitle), {{0, 410}, {800, 90}}, 60);
    shell_ui::MakeText(*panel, "Text", engine::Tr(engine::TextId::SupportText), {{0, 270}, {820, 140}}, 40);
    shell_ui::MakeButton(*panel, "FailureButton", engine::art::kButton, engine::Tr(engine::TextId::SupportFailure), {{0, 90}, {680, 160}},
                         [m] { m->OnSupportFaliureButtonOnClick(); });
    shell_ui::MakeButton(*panel, "RequestButton", engine::art::kButton, engine::Tr(engine::TextId::SupportRequest), {{0, -110}, {680, 160}},
                         [m] { m->OnSupportRequestButtonOnClick(); });
    shell_ui::MakeButton(*panel, "EtcButton", engine::art::kButton, engine::Tr(engine::TextId::SupportEtc), {{0, -310}, {680, 160}},
                         [m] { m->OnSupportEtcButtonOnClick(); });
    // The close button fills the panel's top right corner: half of 920 by 1080 is 460 by 540, and
    // taking off half the button, 60, gives 400 and 480. The other pop-ups follow the same rule,
    // so a new panel size needs a new position here.
    engine::GameObject* close = shell_ui::MakeButton(*panel, "CloseButton", engine::art::kButtonRound, "",
                                                     {{400, 480}, {120, 120}}, [m] { m->OnEnableSupportButton(false); });
    shell_ui::AddIcon(*close, engine::art::kIconClose, {80, 80});
}

void BuildCreditsPanel(engine::GameObject& canvas, OptionManager& manager) {
    OptionManager* m = &manager;
    engine::GameObject* scroll = nullptr;
    // The root keeps the name CreditsList and carries the component; the panel inside is renamed
    // and holds the text and the close button.
    engine::GameObject* credits = MakePopUp(canvas, "CreditsList", 960, 1600, &scroll);
    scroll->SetName("Scroll View");
    // Viewport and Content are invisible images, with alpha 0, that serve only as nested areas for
    // the text. They are no raycast targets, so they do not catch presses.
    engine::GameObject* viewport = shell_ui::MakeImage(*scroll, "Viewport", "", {}, {1, 1, 1, 0});
    viewport->GetComponent<engine::RectTransform>()->Stretch(40);
    viewport->GetComponent<engine::Image>()->raycastTarget = false;
    engine::GameObject* content = shell_ui::MakeImage(*viewport, "Content", "", {}, {1, 1, 1, 0});
    content->GetComponent<engine::RectTransform>()->Stretch();
    content->GetComponent<engine::Image>()->raycastTarget = false;
    engine::GameObject* text = shell_ui::MakeText(*content, "Text", "", {}, 40);
    text->GetComponent<engine::RectTransform>()->Stretch();
    credits->AddComponent<CreditsList>();
    // A child of the scroll panel, not of Content, so it stays out of the area that holds the
    // text.
    engine::GameObject* close = shell_ui::MakeButton(*scroll, "CloseButton", engine::art::kButtonRound, "",
                                                     {{420, 740}, {120, 120}}, [m] { m->OnEnableCreditsButton(false); });
    shell_ui::AddIcon(*close, engine::art::kIconClose, {80, 80});
    manager.m_creditsList = credits;
}

// Builds one row per command, with a group of key places and a group of pad places, and registers
// each button in m_places together with its slot. ControlsPanel handles the places itself;
// OptionManager only opens and closes the root.
void BuildControlsPanel(engine::GameObject& canvas, OptionManager& manager) {
    OptionManager* m = &manager;
    engine::GameObject* panel = nullptr;
    engine::GameObject* root = MakePopUp(canvas, "ControlsPanel", 980, 1500, &panel);
    auto* controls = root->AddComponent<ControlsPanel>();
    shell_ui::MakeText(*panel, "Title", engine::Tr(engine::TextId::ControlsHeader), {{0, 640}, {700, 90}}, 58);
    shell_ui::MakeText(*panel, "KeysTitle", engine::Tr(engine::TextId::ControlsKeys), {{-40, 520}, {330, 60}}, 36);
    shell_ui::MakeText(*panel, "PadTitle", engine::Tr(engine::TextId::ControlsPad), {{300, 520}, {330, 60}}, 36);
    // Rows start at 410 and go down by 150, so the 120-high buttons stay 30 apart. A sixth row
    // sits at -340; a seventh would land at -490 and cover the prompt at -520.
    float y = 410;
    for (KEY_COMMAND command : KeyMap::COMMANDS) {
        shell_ui::MakeText(*panel, "Label", engine::Tr(CommandLabel(command)), {{-350, y}, {240, 120}}, 38);
        for (int pad = 0; pad < 2; ++pad)
            for (int i = 0; i < KeyMap::SLOTS; ++i) {
                // The button's action takes a copy of the slot, since this variable ends with the
                // loop pass.
                const KeyMap::Slot slot{command, pad == 1, i};
                // Key places start at -120 and pad places at 220, each further slot 165 to the
                // right: slots 0 and 1 give -120 and 45, or 220 and 385. Buttons are 150 wide, so
                // a third key slot at 210 would run into the pad group.
                const float x = (pad ? 220.0f : -120.0f) + 165.0f * static_cast<float>(i);
                engine::GameObject* button =
                    shell_ui::MakeButton(*panel, ControlsPanel::PlaceName(slot), engine::art::kButtonSecondary, "—",
                                         {{x, y}, {150, 120}}, [controls, slot] { controls->OnPlace(slot); }, 40);
                controls->m_places.push_back({slot, button});
            }
        y -= 150;
    }
    controls->m_prompt = shell_ui::MakeText(*panel, "Prompt", "", {{0, -520}, {900, 70}}, 38)->GetComponent<engine::Text>();
    shell_ui::MakeButton(*panel, "DefaultsButton", engine::art::kButtonDanger, engine::Tr(engine::TextId::ControlsDefaults),
                         {{0, -640}, {560, 120}}, [controls] { controls->OnDefaults(); }, 42);
    engine::GameObject* close = shell_ui::MakeButton(*panel, "CloseButton", engine::art::kButtonRound, "",
                                                     {{430, 690}, {120, 120}}, [m] { m->OnEnableControlsButton(false); });
    shell_ui::AddIcon(*close, engine::art::kIconClose, {80, 80});
    // Comes after the last place and the prompt are registered, so it works on the complete panel.
    controls->Refresh();
    manager.m_controlsPanel = root;
}

void BuildSaveTransferPanel(engine::GameObject& canvas, SaveTransferPanel& transfer) {
    SaveTransferPanel* t = &transfer;
    engine::GameObject* panel = nullptr;
    // One panel serves both giving and receiving, so title, code and message are created empty and
    // handed to the component as references. OptionManager::Initialize does not hide this root,
    // unlike the other three.
    transfer.m_root = MakePopUp(canvas, SaveTransferPanel::PANEL_NAME, 940, 1000, &panel);
    transfer.m_title = shell_ui::MakeText(*panel, "TransferTitle", "", {{0, 390}, {760, 90}}, 56)->GetComponent<engine::Text>();
    transfer.m_code = shell_ui::MakeText(*panel, "TransferCode", "", {{0, 230}, {860, 140}}, 96)->GetComponent<engine::Text>();
    transfer.m_message =
        shell_ui::MakeText(*panel, "TransferMessage", "", {{0, 40}, {860, 240}}, 42)->GetComponent<engine::Text>();
    engine::GameObject* field = shell_ui::MakeImage(*panel, "TransferCodeField", engine::art::kInputFieldFrame, {{0, -170}, {640, 130}});
    auto* input = field->AddComponent<engine::InputField>();
    input->placeholder = "XXXXX-XXXXX";
    // The sample code has 11 characters, so the limit leaves room for five more.
    input->characterLimit = 16;
    input->color = {0.15f, 0.12f, 0.2f, 1};
    transfer.m_codeField = field;
    transfer.m_codeInput = input;
    transfer.m_receiveButton = shell_ui::MakeButton(*panel, "TransferReceiveButton", engine::art::kButton,
                                                    engine::Tr(engine::TextId::TransferReceiveButton), {{0, -360}, {480, 150}},
                                                    [t] { t->OnReceiveButton(); }, 56);
    engine::GameObject* close = shell_ui::MakeButton(*panel, "TransferCloseButton", engine::art::kButtonRound, "",
                                                     {{410, 440}, {120, 120}}, [t] { t->Close(); });
    shell_ui::AddIcon(*close, engine::art::kIconClose, {80, 80});
}

}  // namespace

// Creates the manager first because the button actions capture it, then the page, then the panels
// those buttons open. The manager's references are set as the parts are built, and its Start
// counts on finding them.
void BuildOptionScene(engine::Scene& scene) {
    AddCameraFit(scene);
    auto* manager = engine::GameObject::Create("OptionManager", &scene)->AddComponent<OptionManager>();
    // Index 0 is the on picture and 1 the off picture, matching SOUND_ON and SOUND_OFF, by which
    // OptionManager picks.
    manager->m_bgmSprite = {engine::art::kMusicSwitch[0], engine::art::kMusicSwitch[1]};
    manager->m_seSprite = {engine::art::kSoundSwitch[0], engine::art::kSoundSwitch[1]};
    engine::GameObject* canvas = MakeMenuCanvas(scene, 2);
    MakeHeader(*canvas, engine::Tr(engine::TextId::OptionHeader));
    MakeReturnButton(*canvas, [manager] { manager->OnReturnTitleButton(); });

    // The member gets the icon, not the button, so changing its sprite leaves the round button
    // face alone. The icon is created with the on picture and Initialize sets the one for the real
    // setting.
    manager->m_bgmVolumeButton = MakeSoundSwitch(*canvas, "BGMVolumeButton", engine::Tr(engine::TextId::OptionMusic), -195, engine::art::kMusicSwitch[0],
                                                 [manager] { manager->OnBGMVolumeButton(); });
    manager->m_seVolumeButton = MakeSoundSwitch(*canvas, "SEVolumeButton", engine::Tr(engine::TextId::OptionSoundEffects), 195, engine::art::kSoundSwitch[0],
                                                [manager] { manager->OnSEVolumeButton(); });

    // The language button names the switch in both languages, so a player who reads only one
    // of them finds it.
    const std::string language = engine::Tr(engine::TextId::OptionLanguage, engine::Language::English) + " / " +
                                 engine::Tr(engine::TextId::OptionLanguage, engine::Language::Japanese) + " : " +
                                 engine::Tr(engine::TextId::LanguageName);
    // From here the 130-high main buttons go down in steps of 150, from 440 to -160; the 120-high
    // secondary ones follow in steps of 130, from -310 to -700. Inserting one means moving all
    // below it.
    shell_ui::MakeButton(*canvas, "LanguageButton", engine::art::kButton, language, {{0, 440}, {700, 130}},
                         [manager] { manager->OnLanguageButton(); }, 44);
    shell_ui::MakeButton(*canvas, "ControlsButton", engine::art::kButton, engine::Tr(engine::TextId::OptionControls),
                         {{0, 290}, {700, 130}}, [manager] { manager->OnEnableControlsButton(true); });
    manager->m_reviewButton = shell_ui::MakeButton(*canvas, "ReviewButton", engine::art::kButton, engine::Tr(engine::TextId::OptionReview),
                                                   {{0, 140}, {700, 130}}, [manager] { manager->OnReviewButton(); });
    shell_ui::MakeButton(*canvas, "SupportButton", engine::art::kButton, engine::Tr(engine::TextId::OptionSupport), {{0, -10}, {700, 130}},
                         [manager] { manager->OnEnableSupportButton(true); });
    shell_ui::MakeButton(*canvas, "CreditsButton", engine::art::kButton, engine::Tr(engine::TextId::OptionCredits), {{0, -160}, {700, 130}},
                         [manager] { manager->OnEnableCreditsButton(true); });
    shell_ui::MakeButton(*canvas, "LegalButton", engine::art::kButtonSecondary, engine::Tr(engine::TextId::OptionTerms), {{0, -310}, {700, 120}},
                         [manager] { manager->OnLegalButton(); }, 42);
    shell_ui::MakeButton(*canvas, "PrivacyPolicyButton", engine::art::kButtonSecondary, engine::Tr(engine::TextId::OptionPrivacyPolicy),
                         {{0, -440}, {700, 120}}, [manager] { manager->OnPrivacyPolicyButton(); }, 42);
    shell_ui::MakeButton(*canvas, "TradeLawButton", engine::art::kButtonSecondary, engine::Tr(engine::TextId::OptionTradeLaw),
                         {{0, -570}, {700, 120}}, [manager] { manager->OnTradeLawButton(); }, 42);

    // The component lives on its own object, outside the panel it works with. That panel is built
    // further down; the two buttons can already hold the pointer because they use it only when
    // pressed.
    auto* transfer = engine::GameObject::Create("SaveTransfer", &scene)->AddComponent<SaveTransferPanel>();
    shell_ui::MakeButton(*canvas, "GiveSaveButton", engine::art::kButtonSecondary, engine::Tr(engine::TextId::OptionGiveSave),
                         {{-180, -700}, {340, 120}}, [transfer] { transfer->OpenGive(); }, 40);
    shell_ui::MakeButton(*canvas, "ReceiveSaveButton", engine::art::kButtonSecondary, engine::Tr(engine::TextId::OptionReceiveSave),
                         {{180, -700}, {340, 120}}, [transfer] { transfer->OpenReceive(); }, 40);

    BuildSaveTransferPanel(*canvas, *transfer);
    BuildMailPopUp(*canvas, *manager);
    BuildCreditsPanel(*canvas, *manager);
    BuildControlsPanel(*canvas, *manager);
}

}  // namespace bolubo::shell_scenes
