#pragma once
// What the online subsystem puts into the persistent manager scene "00_Manager".
namespace engine {
class Scene;
}

namespace bolubo {

// Creates the advertisement manager's object (marked to survive scene changes). The scene's
// start-up component calls AdsManager::Init() on it.
void AddOnlineToManagerScene(engine::Scene& scene);

}  // namespace bolubo
