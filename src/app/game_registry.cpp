/*
 * RegisterGame fills the asset catalogue first, then adds the shell and round scenes.
 */
#include "app/game_registry.h"

#include "platform/assets/catalogue.h"
#include "rules/round_scene.h"
#include "shell/shell_scenes.h"

namespace bolubo::app {

void RegisterGame() {
    engine::assets::RegisterCatalogue();
    RegisterShellScenes();
    RegisterRoundScene();
}

}  // namespace bolubo::app
