#include "rules/round_scene.h"

#include "platform/engine.h"
#include "rules/game_data.h"

namespace bolubo {

// The round's managers are added here as they are built.
void RegisterRoundScene() {
    engine::SceneManager::Register(GameData::Scene_Main, [](engine::Scene&) {});
}

}  // namespace bolubo
