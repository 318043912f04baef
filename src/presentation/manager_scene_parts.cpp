#include "presentation/manager_scene_parts.h"

#include "platform/engine.h"
#include "presentation/audio_manager.h"

namespace bolubo {

void AddAudioToManagerScene(engine::Scene& scene) {
    engine::GameObject* object = engine::GameObject::Create("AudioManager", &scene);
    // Every key plays the generated clip of the same name (the AudioManager's default binding).
    object->AddComponent<AudioManager>();
    // Music runs on across scene changes, so its player must outlive them.
    engine::SceneManager::DontDestroyOnLoad(object);
}

}  // namespace bolubo
