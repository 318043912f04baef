// The frame loop: boot, the fixed step in its phases, deferred destroys, shut down.
#include "platform/internal/engine_state.h"

#include <algorithm>
#include <deque>
#include <stdexcept>

#include "platform/internal/animation.h"
#include "platform/internal/input.h"
#include "platform/internal/physics.h"
#include "platform/internal/task.h"
#include "platform/internal/ui.h"

namespace engine {

FrameState& Frame() {
    static FrameState f;
    return f;
}

void RuntimeDetail::CollectSubtree(GameObject& g, std::vector<GameObject*>& out, std::unordered_set<const GameObject*>& seen) {
    if (!seen.insert(&g).second) return;
    out.push_back(&g);
    for (Transform* c : g.transform_.children_) CollectSubtree(c->owner_, out, seen);
}

void RuntimeDetail::FlushDestroys() {
    auto& f = Frame();
    while (!f.pendingDestroy.empty()) {
        auto batch = std::move(f.pendingDestroy);
        f.pendingDestroy.clear();
        NoteStructureChange();
        // A set beside the list keeps a large clear-out (a scrolled list, a field) linear.
        std::vector<GameObject*> doomed;
        std::unordered_set<const GameObject*> isDoomed;
        for (auto& r : batch)
            if (auto* g = dynamic_cast<GameObject*>(r.get())) CollectSubtree(*g, doomed, isDoomed);
        // Hooks first, while every object still stands.
        for (auto& r : batch)
            if (auto* c = dynamic_cast<Component*>(r.get())) c->OnDestroy();
        for (GameObject* g : doomed)
            for (auto& c : g->components_)
                if (!c->destroyPending()) { c->destroyPending_ = true; c->OnDestroy(); }
        // Lone components.
        for (auto& r : batch) {
            auto* c = dynamic_cast<Component*>(r.get());
            if (!c || c->owner_->destroyPending_) continue;
            auto& comps = c->owner_->components_;
            std::erase_if(comps, [&](auto& p) { return p.get() == c; });
        }
        // Unlink every doomed object from the hierarchy, then free them.
        for (GameObject* g : doomed) {
            g->destroyPending_ = true;
            Transform* parent = g->transform_.parent_;
            if (parent && !isDoomed.count(&parent->owner_)) std::erase(parent->children_, &g->transform_);
        }
        for (GameObject* g : doomed) {
            g->transform_.parent_ = nullptr;
            g->transform_.children_.clear();
        }
        std::vector<Scene*> scenes;
        for (GameObject* g : doomed)
            if (std::find(scenes.begin(), scenes.end(), g->scene_) == scenes.end()) scenes.push_back(g->scene_);
        for (Scene* sc : scenes) std::erase_if(sc->objects_, [&](auto& p) { return isDoomed.count(p.get()) > 0; });
        NoteStructureChange();
    }
}

void RuntimeDetail::StartPending() {
    // Components added by a Start hook start in the same phase.
    for (bool again = true; again && Unstarted() > 0;) {
        again = false;
        ForEachActive(Component::EngineKind::Other, false, Subset::Unstarted, [&](Component& c) {
            if (c.started_) return;
            c.started_ = true;
            --Unstarted();
            c.Start();
            again = true;
        });
    }
}

// Calls fn for every enabled component of an active object, in scene and creation order;
// with `onlyKind`, only for components of that kind. The list is taken first, as handles,
// because a hook may create or destroy objects while we walk; each is checked again before
// its call. The list is kept while nothing in the scenes changes, so a quiet frame does not
// gather the same components over and over. A hook may start a walk of its own: one that
// needs the list its caller is going through gathers a fresh one.
template <class Keep>
void RuntimeDetail::Gather(std::vector<Gathered>& list, Keep&& keep) {
    list.clear();
    auto add = [&](Scene& scene) {
        for (auto& g : scene.objects_) {
            if (g->destroyPending() || !g->activeInHierarchy()) continue;
            for (auto& c : g->components_)
                if (c->enabled() && !c->destroyPending() && keep(*c)) list.push_back({c.get(), c.get()});
        }
    };
    auto& scenes = Scenes();
    for (auto& sc : scenes.loaded) add(*sc);
    add(*scenes.survivors);
}

// While nothing was made, destroyed, switched on or off or moved in the hierarchy since the list
// was taken, every entry still stands as it was gathered.
template <class Fn>
void RuntimeDetail::Visit(const Gathered& e, uint64_t gathered, Fn&& fn) {
    if (StructureCounter() == gathered) {
        if (!e.component->destroyPending()) fn(*e.component);
    } else if (Component* c = e.handle.get(); c && !c->destroyPending() && c->isActiveAndEnabled()) {
        fn(*c);
    }
}

template <class Fn>
void RuntimeDetail::ForEachActive(Component::EngineKind kind, bool onlyKind, Fn&& fn) {
    ForEachActive(kind, onlyKind, Subset::Every, std::forward<Fn>(fn));
}

// The Unstarted list holds the components whose Start had not run when it was gathered: a
// component only ever goes from unstarted to started, and a new one changes the scenes, so no
// unstarted one is missed. The Updaters list leaves out the components whose Update was found to
// be the empty one: that never changes for a component, so leaving them out changes no call.
template <class Fn>
void RuntimeDetail::ForEachActive(Component::EngineKind kind, bool onlyKind, Subset subset, Fn&& fn) {
    using List = std::vector<Gathered>;
    struct Kept {
        List list;
        uint64_t version = 0;
        bool inUse = false;
    };
    static Kept kept[9];  // every component, one list per engine kind, the unstarted ones, the updaters
    static std::deque<List> nested;
    static size_t depth = 0;  // walks in progress
    auto collect = [&](List& list) {
        Gather(list, [&](const Component& c) {
            return (!onlyKind || c.kind_ == kind) && (subset != Subset::Unstarted || !c.started_) &&
                   (subset != Subset::Updaters || !c.noUpdate_);
        });
    };
    // A kept list serves the walk unless an outer walk is still going through it.
    Kept& k = kept[subset == Subset::Unstarted   ? 7
                   : subset == Subset::Updaters ? 8
                   : onlyKind                   ? 1 + static_cast<size_t>(kind)
                                                : 0];
    List* list = nullptr;
    bool* inUse = nullptr;
    uint64_t gathered = 0;
    if (!k.inUse) {
        if (k.version != StructureCounter()) {
            collect(k.list);
            k.version = StructureCounter();
        }
        list = &k.list;
        inUse = &k.inUse;
        gathered = k.version;
    } else {
        while (nested.size() <= depth) nested.emplace_back();
        list = &nested[depth];
        collect(*list);
        gathered = StructureCounter();
    }
    struct Guard {
        size_t& depth;
        bool* inUse;
        Guard(size_t& d, bool* u) : depth(d), inUse(u) {
            ++depth;
            if (inUse) *inUse = true;
        }
        ~Guard() {
            --depth;
            if (inUse) *inUse = false;
        }
    } guard(depth, inUse);
    for (const Gathered& e : *list) Visit(e, gathered, fn);
}

void RuntimeDetail::StepTasks(Component& c, long long frame) {
    if (c.tasks_.empty()) return;
    auto& f = Frame();
    f.steppingTasksOf = &c;
    for (size_t i = 0; i < c.tasks_.size(); ++i) c.tasks_[i].Step(frame, Time::time());
    f.steppingTasksOf = nullptr;
    std::erase_if(c.tasks_, [](const Task& t) { return t.done(); });
}

// The same walk as ForEachActive's over every component, but only a few components hold tasks:
// it goes through those, and once a task is started on any component (which may be one further
// on), through every component from where it has got to.
void RuntimeDetail::StepAllTasks(long long frame) {
    static std::vector<Gathered> every;
    static std::vector<size_t> holding;  // places in `every` of the components that held tasks
    static uint64_t everyVersion = 0, holdingVersion = 0, holdingStarts = 0;
    if (everyVersion != StructureCounter()) {
        Gather(every, [](const Component&) { return true; });
        everyVersion = StructureCounter();
    }
    if (holdingVersion != everyVersion || holdingStarts != g_taskStarts) {
        holding.clear();
        for (size_t i = 0; i < every.size(); ++i)
            if (!every[i].component->tasks_.empty()) holding.push_back(i);
        holdingVersion = everyVersion;
        holdingStarts = g_taskStarts;
    }
    const uint64_t gathered = everyVersion;
    const uint64_t starts = g_taskStarts;
    auto visit = [&](const Gathered& e) { Visit(e, gathered, [&](Component& c) { StepTasks(c, frame); }); };
    size_t next = 0;  // the first place in `every` not yet passed
    for (size_t k = 0; k < holding.size() && g_taskStarts == starts; ++k) {
        visit(every[holding[k]]);
        next = holding[k] + 1;
    }
    if (g_taskStarts != starts)
        for (size_t i = next; i < every.size(); ++i) visit(every[i]);
}

std::vector<Scene*> Runtime::Scenes() {
    auto& s = engine::Scenes();
    std::vector<Scene*> out;
    for (auto& sc : s.loaded) out.push_back(sc.get());
    out.push_back(s.survivors.get());
    return out;
}

std::vector<GameObject*> Runtime::AllObjects() {
    std::vector<GameObject*> out;
    for (Scene* sc : Scenes())
        for (auto& o : sc->objects()) out.push_back(o.get());
    return out;
}

void Runtime::ForEachActiveComponent(const std::function<void(Component&)>& fn) {
    RuntimeDetail::ForEachActive(Component::EngineKind::Other, false, fn);
}

const std::vector<Component*>& Runtime::ActiveComponentsOfKind(Component::EngineKind kind) {
    struct Kept {
        std::vector<Component*> list;
        uint64_t version = 0;
    };
    static Kept kept[8];
    Kept& k = kept[static_cast<size_t>(kind)];
    if (k.version == StructureCounter()) return k.list;
    k.list.clear();
    auto add = [&](Scene& scene) {
        for (auto& g : scene.objects())
            if (!g->destroyPending() && g->activeInHierarchy())
                for (auto& c : g->components())
                    if (c->enabled() && !c->destroyPending() && c->engineKind() == kind) k.list.push_back(c.get());
    };
    for (Scene* sc : Scenes()) add(*sc);
    k.version = StructureCounter();
    return k.list;
}

uint64_t Runtime::StructureVersion() { return StructureCounter(); }

void Runtime::ForEachActiveComponentOfKind(Component::EngineKind kind, const std::function<void(Component&)>& fn) {
    RuntimeDetail::ForEachActive(kind, true, fn);
}

void Runtime::SetRenderHook(RenderHook hook) { Frame().render = std::move(hook); }

const Runtime::RenderHook& Runtime::renderHook() { return Frame().render; }

namespace {

void FlushDestroys() { RuntimeDetail::FlushDestroys(); }

}  // namespace

void Runtime::Boot(std::string_view firstScene) {
    auto& s = engine::Scenes();
    if (!s.builders.count(firstScene)) throw std::runtime_error("scene '" + std::string(firstScene) + "' is not registered");
    if (s.beforeFirstScene) s.beforeFirstScene();
    LoadNow(std::string(firstScene), LoadSceneMode::Single);
    ProcessPendingScenes();
}

void Runtime::Step(const InputFrame& input, bool render) {
    auto& f = Frame();
    f.frame++;
    SetTaskClock(f.frame, Time::time());

    AdvanceInput(input);
    using Kind = Component::EngineKind;
    if (input.focused != f.focused) {
        f.focused = input.focused;
        RuntimeDetail::ForEachActive(Kind::Other, false, [&](Component& c) { c.OnApplicationFocus(input.focused); });
    }
    ProcessUiPointer();

    RuntimeDetail::StartPending();
    RuntimeDetail::ForEachActive(Kind::Other, false, RuntimeDetail::Subset::Updaters, [](Component& c) {
        if (c.started_) c.Update();
    });
    RuntimeDetail::StepAllTasks(f.frame);

    RuntimeDetail::ForEachActive(Kind::Animator, true, [](Component& c) { AnimatorStep::Advance(static_cast<Animator&>(c), Time::kStep); });

    StepPhysics(Time::kStep);

    if (render && f.render) f.render();

    FlushDestroys();
    ProcessPendingScenes();
}

void Runtime::Shutdown() {
    FlushDestroys();
    SceneManager::Reset();
    FlushDestroys();
    Templates::Clear();
    engine::Scenes().texts.clear();
    ResetPhysics();
    ResetUi();
    ResetInput();
    auto& f = Frame();
    f.frame = 0;
    f.focused = true;
    f.quit = false;
    f.pendingDestroy.clear();
    f.targetFrameRate = 60;
}

}  // namespace engine
