/*
 * Creates two objects in the given scene: the advertisement manager and the granter of owed
 * blocks.
 */
#include "online/manager_scene_parts.h"

#include "online/ads_manager.h"
#include "online/owed_blocks.h"
#include "platform/engine.h"
#include "rules/game_data.h"

namespace bolubo {

void AddOnlineToManagerScene(engine::Scene& scene) {
    engine::GameObject* object = engine::GameObject::Create("AdsManager", &scene);
    auto* ads = object->AddComponent<AdsManager>();
    // Has to be set before Init() runs, because Init() hands it to the service.
    ads->testMode = GameData::Settings().adsTestMode;
    engine::SceneManager::DontDestroyOnLoad(object);
    engine::GameObject::Create("OwedBlocksGranter", &scene)->AddComponent<OwedBlocksGranter>();
}

}  // namespace bolubo
