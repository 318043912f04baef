#pragma once
// What player input adds to the round scene: the controller object with its components, the
// guide lines, the hint, the stock frame, and the change-poin and rotation buttons on a canvas.
namespace engine {
class Scene;
}

namespace bolubo {

void AddInputToRoundScene(engine::Scene& scene);

}  // namespace bolubo
