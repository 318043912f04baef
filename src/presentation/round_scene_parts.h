#pragma once
// What the presentation subsystem puts into the round scene "07_Main": the score, chain and
// level read-outs with their managers, the level-up banner, the advertisement notice, the
// effect manager and the effect templates with their animations.
namespace engine {
class Scene;
}

namespace bolubo {

void AddPresentationToRoundScene(engine::Scene& scene);

}  // namespace bolubo
