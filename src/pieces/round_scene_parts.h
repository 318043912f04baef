#pragma once
// The pieces' share of the round scene: the generator, the enemy advance, the backdrop with its
// border line and skulls, the field's parent object and the poin templates.
namespace engine {
class Scene;
}

namespace bolubo {

void AddPiecesToRoundScene(engine::Scene& scene);

}  // namespace bolubo
