#pragma once
// What the presentation subsystem puts into the persistent manager scene "00_Manager".
namespace engine {
class Scene;
}

namespace bolubo {

// Creates the AudioManager object, with every music and effect key bound to its clip.
void AddAudioToManagerScene(engine::Scene& scene);

}  // namespace bolubo
