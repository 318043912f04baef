/*
 * Start exempts the owning object from scene unloading; Enable toggles that whole object.
 */
#include "input/player_canvas_controller.h"

namespace bolubo {

void PlayerCanvasController::Start() { engine::SceneManager::DontDestroyOnLoad(&gameObject()); }

void PlayerCanvasController::Enable(bool flg) { gameObject().SetActive(flg); }

}  // namespace bolubo
