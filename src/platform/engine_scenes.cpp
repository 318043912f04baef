// Scenes: registration, loading at the end of the frame, the survivors of every change.
#include "platform/internal/engine_state.h"

#include <algorithm>
#include <stdexcept>

#include "platform/internal/physics.h"

namespace engine {

SceneState& Scenes() {
    static SceneState s;
    return s;
}

// Moves an object and its descendants, and their ownership, to the target scene. An object already
// there ends the descent, so its children are not looked at.
void RuntimeDetail::MoveToScene(GameObject& g, Scene* target) {
    Scene* from = g.scene_;
    if (from == target) return;
    NoteStructureChange();
    auto it = std::find_if(from->objects_.begin(), from->objects_.end(), [&](auto& p) { return p.get() == &g; });
    if (it != from->objects_.end()) {
        // Ownership is taken out of the slot before the erase, which would otherwise delete the
        // object.
        std::unique_ptr<GameObject> owned = std::move(*it);
        from->objects_.erase(it);
        target->objects_.push_back(std::move(owned));
    }
    g.scene_ = target;
    // The parent has been appended by now, so it comes before its children in the target's order.
    for (Transform* c : g.transform_.children_) MoveToScene(c->owner_, target);
}

// Unlink the hierarchy first so no destructor walks into a freed sibling.
void RuntimeDetail::Unlink(Scene& scene) {
    // The kept component lists hold plain pointers, so the version must change before the objects
    // are freed.
    NoteStructureChange();
    for (auto& o : scene.objects_) {
        o->transform_.parent_ = nullptr;
        o->transform_.children_.clear();
    }
    scene.objects_.clear();
}

Scene::~Scene() { RuntimeDetail::Unlink(*this); }

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}

void CallOnDestroy(GameObject& g) {
    for (auto& c : g.components()) c->OnDestroy();
}

// Registering a name again replaces its builder.
void SceneManager::Register(std::string name, Builder builder) { Scenes().builders[std::move(name)] = std::move(builder); }

bool SceneManager::IsRegistered(std::string_view name) { return Scenes().builders.count(name) > 0; }

// Only queues the load; ProcessPendingScenes carries it out at the end of the step. An unknown
// name throws here, at the caller, and not later inside the frame loop.
void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!IsRegistered(name)) throw std::runtime_error("scene '" + std::string(name) + "' is not registered");
    Scenes().pending.emplace_back(std::string(name), mode);
}

void SceneManager::UnloadScene(std::string_view name) {
    auto& s = Scenes();
    auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](auto& sc) { return sc->name() == name; });
    if (it == s.loaded.end()) return;
    for (auto& o : (*it)->objects()) Destroy(o.get());
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (auto& sc : Scenes().loaded)
        if (sc->name() == name) return sc.get();
    return nullptr;
}

Scene* SceneManager::activeScene() { return Scenes().active; }

// The survivors scene is included, as the last entry.
std::vector<Scene*> SceneManager::loadedScenes() { return Runtime::Scenes(); }

// Gives the name queued last: with A and then B waiting, it returns B. The result is empty when
// nothing waits, and also while a batch is being loaded, unless a builder or hook has queued
// another scene.
std::string SceneManager::pendingScene() {
    auto& p = Scenes().pending;
    return p.empty() ? std::string() : p.back().first;
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // MoveToScene takes only the object and what hangs below it, so the object must first leave a
    // parent that stays behind in the old scene.
    if (object->transform().parent()) object->transform().SetParent(nullptr, true);
    RuntimeDetail::MoveToScene(*object, Scenes().survivors.get());
}

void SceneManager::SetBeforeFirstSceneHook(std::function<void()> hook) { Scenes().beforeFirstScene = std::move(hook); }

void SceneManager::AddSceneLoadedHook(std::function<void(Scene&)> hook) { Scenes().sceneLoaded.push_back(std::move(hook)); }

void SceneManager::Reset() {
    auto& s = Scenes();
    NoteStructureChange();
    // Every OnDestroy hook runs while all scenes still stand; only then are the objects freed.
    for (Scene* sc : Runtime::Scenes())
        for (auto& o : sc->objects()) CallOnDestroy(*o);
    s.loaded.clear();
    s.survivors = std::make_unique<Scene>("DontDestroyOnLoad");
    s.active = nullptr;
    s.pending.clear();
    // Builders go too, so scenes must be registered again before the next Boot.
    s.builders.clear();
    s.beforeFirstScene = nullptr;
    s.sceneLoaded.clear();
}

void LoadNow(const std::string& name, LoadSceneMode mode) {
    auto& s = Scenes();
    NoteStructureChange();
    if (mode == LoadSceneMode::Single) {
        // A Single load ends every loaded scene but leaves the survivors alone. All hooks run
        // before the first scene is freed.
        for (auto& sc : s.loaded)
            for (auto& o : sc->objects()) CallOnDestroy(*o);
        s.loaded.clear();
        s.active = nullptr;
        // Box2D recycles the ids of gone bodies, and the order it finds a step's contacts in
        // follows them: a fresh world for every scene makes that order the scene's own, not the
        // one of the scenes before (a round reached from the title and one replayed alone).
        ResetPhysics();
    }
    auto scene = std::make_unique<Scene>(name);
    Scene* raw = scene.get();
    RuntimeDetail::MarkLoaded(*raw);
    s.loaded.push_back(std::move(scene));
    Scene* previousActive = s.active;
    s.active = raw;  // objects the builder creates belong to its scene
    s.builders.at(name)(*raw);
    // With A active, an Additive load of B makes B active only while its builder runs, then A
    // again. If nothing was active before, B stays active.
    s.active = (mode == LoadSceneMode::Single || !previousActive) ? raw : previousActive;
    // The active scene is settled by now, so objects a hook creates without naming a scene after
    // an Additive load go to the earlier active one.
    for (auto& hook : s.sceneLoaded) hook(*raw);
}

void ProcessPendingScenes() {
    auto& s = Scenes();
    while (!s.pending.empty()) {
        // The queue is emptied first because a builder or hook may call LoadScene, which appends
        // to it. Such requests wait for the next round of the loop, still within the same call.
        auto batch = std::move(s.pending);
        s.pending.clear();
        for (auto& [name, mode] : batch) LoadNow(name, mode);
    }
}

}  // namespace engine
