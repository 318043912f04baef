#pragma once
// What the engine's own sources (engine_*.cpp) share: the frame, the scenes, the structure
// counter, and RuntimeDetail, their access to the private parts of objects. Nothing else
// includes this.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/internal/engine.h"

namespace engine {

struct FrameState {
    long long frame = 0;
    int targetFrameRate = 60;
    bool focused = true;
    bool quit = false;
    std::vector<Ref<Object>> pendingDestroy;
    Runtime::RenderHook render;
    Component* steppingTasksOf = nullptr;
};
FrameState& Frame();  // engine_frame.cpp

// Moves on whenever objects, components, their activity, parents or scenes change. Inline: every
// walk over the components reads it once per component.
inline uint64_t g_structureVersion = 1;
inline uint64_t& StructureCounter() { return g_structureVersion; }

// Moves on whenever a component takes on a task.
inline uint64_t g_taskStarts = 0;

// Live components whose Start has not run: the start pass is skipped when there are none.
long long& Unstarted();  // engine_components.cpp

struct SceneState {
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    std::vector<std::unique_ptr<Scene>> loaded;
    std::unique_ptr<Scene> survivors = std::make_unique<Scene>("DontDestroyOnLoad");
    Scene* active = nullptr;
    std::vector<std::pair<std::string, LoadSceneMode>> pending;
    std::function<void()> beforeFirstScene;
    std::vector<std::function<void(Scene&)>> sceneLoaded;
    std::map<std::string, Templates::Factory, std::less<>> templates;
    std::map<std::string, std::string, std::less<>> texts;
};
SceneState& Scenes();  // engine_scenes.cpp

void CallOnDestroy(GameObject& g);
// Builds a scene now (the queue is for the game; this is the end of the frame).
void LoadNow(const std::string& name, LoadSceneMode mode);
void ProcessPendingScenes();

// The engine's own access to the private parts of objects.
struct RuntimeDetail {
    // engine_scenes.cpp
    static void MoveToScene(GameObject& g, Scene* target);
    static void MarkLoaded(Scene& s) { s.loaded_ = true; }
    static void Unlink(Scene& scene);

    // engine_frame.cpp
    static void CollectSubtree(GameObject& g, std::vector<GameObject*>& out, std::unordered_set<const GameObject*>& seen);
    static void FlushDestroys();
    static void StartPending();
    // A component as a walk gathered it, with a handle to tell whether it is still there.
    struct Gathered {
        Component* component;
        Ref<Component> handle;
    };
    // The enabled components of the active objects, loaded scenes first and then the survivors,
    // that `keep` accepts.
    template <class Keep>
    static void Gather(std::vector<Gathered>& list, Keep&& keep);
    // Calls fn with a gathered component if it still stands; `gathered` is the structure
    // counter when the list was taken.
    template <class Fn>
    static void Visit(const Gathered& e, uint64_t gathered, Fn&& fn);
    template <class Fn>
    static void ForEachActive(Component::EngineKind kind, bool onlyKind, Fn&& fn);
    // Which of the walk's components a walk visits.
    enum class Subset : uint8_t {
        Every,
        Unstarted,  // whose Start has not run
        Updaters,   // not yet known to have no Update of their own
    };
    template <class Fn>
    static void ForEachActive(Component::EngineKind kind, bool onlyKind, Subset subset, Fn&& fn);
    static void StepTasks(Component& c, long long frame);
    // StepTasks for every component of the walk, in its order.
    static void StepAllTasks(long long frame);
};

}  // namespace engine
