#include "app/game_registry.h"

// Each subsystem registers its own scenes; the parts land one by one.
#if __has_include("platform/assets/catalogue.h")
#include "platform/assets/catalogue.h"
#define BOLUBO_HAS_CATALOGUE 1
#endif
#if __has_include("shell/shell_scenes.h")
#include "shell/shell_scenes.h"
#define BOLUBO_HAS_SHELL 1
#endif
#if __has_include("rules/round_scene.h")
#include "rules/round_scene.h"
#define BOLUBO_HAS_ROUND 1
#endif

namespace bolubo::app {

void RegisterGame() {
#ifdef BOLUBO_HAS_CATALOGUE
    engine::RegisterCatalogue();
#endif
#ifdef BOLUBO_HAS_SHELL
    RegisterShellScenes();
#endif
#ifdef BOLUBO_HAS_ROUND
    RegisterRoundScene();
#endif
}

}  // namespace bolubo::app
