#pragma once

namespace bolubo::app {

// Registers every scene, template and generated asset of the game.
void RegisterGame();

}  // namespace bolubo::app
