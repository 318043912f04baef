/*
 * Builds a menu with a button for each listed scene that is registered when the builder runs, and
 * a return button to the title. RegisterSceneList must run before SCENE_LIST can be loaded.
 */
#include "shell/scene_list.h"

#include <string>

#include "platform/assets/art_names.h"
#include "platform/engine.h"
#include "platform/text.h"
#include "rules/game_data.h"
#include "shell/extra_scenes.h"
#include "shell/scene_fade_manager.h"
#include "shell/shell_scene_builders.h"
#include "shell/shell_ui.h"

namespace bolubo {
namespace {

// Every scene that stands on its own; the manager scene only ever loads beside another.
constexpr const char* kScenes[] = {
    GameData::Scene_Splash, GameData::Scene_DataCheck, GameData::Scene_Title, GameData::Scene_ModeSelect,
    GameData::Scene_Score,  GameData::Scene_Option,    GameData::Scene_Main,  SCENE_PICTURE_BOOK,
    SCENE_PURCHASE,
};

void BuildSceneList(engine::Scene& scene) {
    shell_scenes::AddCameraFit(scene);
    engine::GameObject* canvas = shell_scenes::MakeMenuCanvas(scene, 1);
    shell_scenes::MakeHeader(*canvas, engine::Tr(engine::TextId::SceneListHeader));
    shell_scenes::MakeReturnButton(*canvas, [] { SceneFadeManager::Load(GameData::Scene_Title, GameData::FadeSpeed, false, true); });
    float y = 620;
    for (const char* name : kScenes) {
        // Skipped before y moves, so an unregistered scene leaves no gap.
        if (!engine::SceneManager::IsRegistered(name)) continue;
        // From here on, scene is this name and hides the parameter; the button's handler copies
        // it, as it runs after the loop has ended.
        const std::string scene = name;
        shell_ui::MakeButton(*canvas, "Scene_" + scene, engine::art::kButton, scene, {{0, y}, {640, 130}},
                             [scene] { SceneFadeManager::Load(scene, GameData::FadeSpeed, false, true); }, 48);
        // Steps of 150 leave 20 between buttons 130 high; with all nine shown, y runs from 620 to
        // -580.
        y -= 150;
    }
}

}  // namespace

void RegisterSceneList() { engine::SceneManager::Register(SCENE_LIST, BuildSceneList); }

}  // namespace bolubo
