// "04_SelectMode": score attack, or the stage pop-up of the normal and expert modes.
#include <string>

#include "platform/assets/art_names.h"
#include "platform/engine.h"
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
    manager.m_stageButtons[i] = shell_ui::MakeButton(panel, "StageButton" + std::to_string(stage + 1),
                                                     engine::art::kStageButton[i], "ステージ" + std::to_string(stage + 1),
                                                     {at, kStageSize}, [m, stage] { m->OnStage_Button(stage); }, 48);
    // A sibling drawn over the tile: while shown it takes the tap, so a locked stage cannot be chosen.
    engine::GameObject* mask = shell_ui::MakeImage(panel, "StageMask" + std::to_string(stage + 1), engine::art::kStageMask,
                                                   {at, kStageSize});
    const int shownLevel = SelectModeManager::m_checkClearLevel[i] + 1;
    shell_ui::MakeText(*mask, "Text", "レベル" + std::to_string(shownLevel) + "で解放", {{0, -80}, {400, 60}}, 36,
                       {1, 1, 1, 1});
    manager.m_stageMasks[i] = mask;
}

}  // namespace

void BuildSelectModeScene(engine::Scene& scene) {
    AddCameraFit(scene);
    auto* manager = engine::GameObject::Create("SelectModeManager", &scene)->AddComponent<SelectModeManager>();
    engine::GameObject* canvas = MakeMenuCanvas(scene, 1);
    MakeHeader(*canvas, "モード選択");
    MakeReturnButton(*canvas, [manager] { manager->OnReturnTitleButton(); });

    shell_ui::MakeButton(*canvas, "ScoreAttackButton", engine::art::kModeButton[0], "スコアアタック", {{0, 330}, {800, 220}},
                         [manager] { manager->OnScoreAttackButton(); }, 60);
    shell_ui::MakeText(*canvas, "ScoreAttackText", "レベル1から ハイスコアに挑戦", {{0, 180}, {900, 70}}, 38, {1, 1, 1, 1});
    shell_ui::MakeButton(*canvas, "StandardButton", engine::art::kModeButton[1], "ステージを選んで遊ぶ", {{0, -20}, {800, 220}},
                         [manager] { manager->OnEnableStandardButton(true); }, 56);
    shell_ui::MakeText(*canvas, "StandardText", "ノーマル・エキスパート", {{0, -170}, {900, 70}}, 38, {1, 1, 1, 1});

    engine::GameObject* panel = nullptr;
    engine::GameObject* popUp = MakePopUp(*canvas, "LevelPopUp", 980, 1500, &panel);
    popUp->SetActive(true);  // the manager hides it when it starts
    manager->m_levelPopUp = popUp;
    shell_ui::MakeText(*panel, "Title", "ステージを選んでください", {{0, 640}, {900, 90}}, 52);
    for (int stage = 0; stage < SelectModeManager::STAGE_COUNT; ++stage) BuildStageTile(*panel, *manager, stage);
    shell_ui::MakeButton(*panel, "NormalButton", engine::art::kButton, "ノーマル", {{-230, -520}, {420, 170}},
                         [manager] { manager->OnNormalButton(); });
    shell_ui::MakeButton(*panel, "ExpertButton", engine::art::kButtonDanger, "エキスパート", {{230, -520}, {420, 170}},
                         [manager] { manager->OnExpertButton(); });
    engine::GameObject* close = shell_ui::MakeButton(*panel, "CloseButton", engine::art::kButtonRound, "",
                                                     {{420, 680}, {120, 120}}, [manager] { manager->OnEnableStandardButton(false); });
    shell_ui::AddIcon(*close, engine::art::kIconClose, {80, 80});
}

}  // namespace bolubo::shell_scenes
