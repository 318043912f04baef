// "04_SelectMode": score attack, or the stage pop-up of the normal and expert modes.
#include <string>

#include "platform/assets/art_names.h"
#include "platform/engine.h"
#include "platform/text.h"
#include "shell/select_mode_manager.h"
#include "shell/shell_scene_builders.h"
#include "shell/shell_ui.h"

namespace bolubo::shell_scenes {
namespace {

// Stage tiles in two columns, canvas units from the pop-up's centre.
constexpr engine::Vec2 kStagePlaces[SelectModeManager::STAGE_COUNT] = {
    {-225, 390}, {225, 390}, {-225, 110}, {225, 110}, {0, -170}};
constexpr engine::Vec2 kStageSize{420, 240};

void BuildStageTile(engine::GameObject& panel, SelectModeManager& manager, int stage) {
    const size_t i = static_cast<size_t>(stage);
    const engine::Vec2 at = kStagePlaces[i];
    // The frame sits behind the tile and glows around it.
    engine::GameObject* frame = shell_ui::MakeImage(panel, "SelectSprite" + std::to_string(stage + 1),
                                                    engine::art::kStageSelect, {at, {460, 280}});
    frame->GetComponent<engine::Image>()->raycastTarget = false;
    frame->SetActive(false);
    manager.m_selectSprites[i] = frame;

    SelectModeManager* m = &manager;
    // The tile's picture carries its own "STAGE n" caption.
    manager.m_stageButtons[i] = shell_ui::MakeButton(panel, "StageButton" + std::to_string(stage + 1),
                                                     engine::art::kStageButton[i], "", {at, kStageSize},
                                                     [m, stage] { m->OnStage_Button(stage); });
    // A sibling drawn over the tile: while shown it takes the tap, so a locked stage cannot be chosen.
    engine::GameObject* mask = shell_ui::MakeImage(panel, "StageMask" + std::to_string(stage + 1), engine::art::kStageMask,
                                                   {at, kStageSize});
    const int shownLevel = SelectModeManager::m_checkClearLevel[i] + 1;
    shell_ui::MakeText(*mask, "Text", engine::TrFormat(engine::TextId::StageLockedAtLevel, {std::to_string(shownLevel)}), {{0, 84}, {400, 56}}, 36,
                       {1, 1, 1, 1});
    manager.m_stageMasks[i] = mask;
}

// A line of explanation on a dark band, readable over any backdrop.
void MakeNote(engine::GameObject& canvas, const char* name, const std::string& text, float y) {
    engine::GameObject* band = shell_ui::MakeImage(canvas, name, engine::art::kPanelDark, {{0, y}, {900, 80}});
    band->GetComponent<engine::Image>()->raycastTarget = false;
    shell_ui::MakeText(*band, "Text", text, {{0, 0}, {880, 70}}, 36, {1, 1, 1, 1});
}

}  // namespace

void BuildSelectModeScene(engine::Scene& scene) {
    AddCameraFit(scene);
    auto* manager = engine::GameObject::Create("SelectModeManager", &scene)->AddComponent<SelectModeManager>();
    engine::GameObject* canvas = MakeMenuCanvas(scene, 1);
    MakeHeader(*canvas, engine::Tr(engine::TextId::ModeSelectHeader));
    MakeReturnButton(*canvas, [manager] { manager->OnReturnTitleButton(); });

    // The mode pictures carry their own captions.
    shell_ui::MakeButton(*canvas, "ScoreAttackButton", engine::art::kModeButton[0], "", {{0, 360}, {800, 220}},
                         [manager] { manager->OnScoreAttackButton(); });
    MakeNote(*canvas, "ScoreAttackText", engine::Tr(engine::TextId::ScoreAttackNote), 200);
    shell_ui::MakeButton(*canvas, "StandardButton", engine::art::kButtonSecondary, engine::Tr(engine::TextId::StageSelectButton),
                         {{0, -20}, {800, 200}}, [manager] { manager->OnEnableStandardButton(true); }, 56);
    MakeNote(*canvas, "StandardText", engine::Tr(engine::TextId::StandardNote), -170);

    engine::GameObject* panel = nullptr;
    engine::GameObject* popUp = MakePopUp(*canvas, "LevelPopUp", 980, 1500, &panel);
    popUp->SetActive(true);  // the manager hides it when it starts
    manager->m_levelPopUp = popUp;
    shell_ui::MakeText(*panel, "Title", engine::Tr(engine::TextId::StagePopUpTitle), {{0, 640}, {900, 90}}, 52);
    for (int stage = 0; stage < SelectModeManager::STAGE_COUNT; ++stage) BuildStageTile(*panel, *manager, stage);
    shell_ui::MakeText(*panel, "ModeText", engine::Tr(engine::TextId::StagePopUpModeText), {{0, -380}, {900, 70}}, 42);
    shell_ui::MakeButton(*panel, "NormalButton", engine::art::kModeButton[1], "", {{-225, -510}, {430, 118}},
                         [manager] { manager->OnNormalButton(); });
    shell_ui::MakeButton(*panel, "ExpertButton", engine::art::kModeButton[2], "", {{225, -510}, {430, 118}},
                         [manager] { manager->OnExpertButton(); });
    engine::GameObject* close = shell_ui::MakeButton(*panel, "CloseButton", engine::art::kButtonRound, "",
                                                     {{420, 680}, {120, 120}}, [manager] { manager->OnEnableStandardButton(false); });
    shell_ui::AddIcon(*close, engine::art::kIconClose, {80, 80});
}

}  // namespace bolubo::shell_scenes
