/*
 * Brings in the manager scene and its persistent objects, sets the frame rate, starts the
 * advertisements and sends the splash on to the data check.
 */
#include "shell/start_up.h"

#include "online/ads_manager.h"
#include "rules/game_data.h"
#include "shell/scene_fade_manager.h"

namespace bolubo {

void ManagerSceneAutoLoader::LoadManagerScene() {
    if (engine::SceneManager::GetSceneByName(GameData::Scene_Manager)) return;
    // The managers can outlive their scene, so not finding the scene by name does not prove that
    // they are missing.
    if (SceneFadeManager::TryInstance()) return;
    engine::SceneManager::LoadScene(GameData::Scene_Manager, engine::LoadSceneMode::Additive);
}

void PersistAcrossScenes::Awake() { engine::SceneManager::DontDestroyOnLoad(&gameObject()); }

void Initialize_00_Manager::Start() {
    engine::Application::SetTargetFrameRate(GameData::FrameRate);
    if (AdsManager* ads = AdsManager::TryInstance()) ads->Init();
}

void Initialize_01_Splash::Start() { SceneFadeManager::Load(GameData::Scene_DataCheck, GameData::FadeSpeed); }

}  // namespace bolubo
