/*
 * Runs the game's world: it owns scenes of objects, resolves handles to them, and advances
 * everything one fixed step at a time. Objects register in a slot table that references look up,
 * and scenes own their objects while transforms link them by plain pointers. Runtime::Boot builds
 * the first scene, then each Runtime::Step passes input, starts, updates, tasks, animation,
 * physics and rendering in that order. Destruction and scene changes are queued during a step and
 * carried out at its end, so hooks can ask for both. A structure counter, advanced on hierarchy,
 * enable or lifetime changes, tells the component walks when their kept lists are stale.
 */
#include "platform/engine.h"

#include <algorithm>
#include <deque>
#include <map>
#include <random>
#include <stdexcept>
#include <unordered_set>

#include "platform/internal/animation.h"
#include "platform/internal/engine.h"
#include "platform/internal/input.h"
#include "platform/internal/physics.h"
#include "platform/internal/task.h"
#include "platform/internal/ui.h"
#include "platform/log.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Slots and generations

namespace {

// A slot is either held by a live object or listed in free. Its generation stays in place while
// the slot is free, which is what lets old references be told from new ones.
struct Registry {
    std::vector<ObjectSlot> slots = std::vector<ObjectSlot>(1);  // slot 0 is "no object"
    std::vector<uint32_t> free;
};

Registry& Slots() {
    static Registry r;
    return r;
}

// The table holds a raw pointer into the vector, so it must be published again after each growth;
// a reallocation would otherwise leave references reading freed memory. Reusing a slot writes in
// place and needs no publishing.
void PublishTable(const Registry& r) { g_objectTable = {r.slots.data(), r.slots.size()}; }

struct FrameState {
    long long frame = 0;
    int targetFrameRate = 60;
    bool focused = true;
    bool quit = false;
    // Handles rather than pointers, because a queued object may already have been freed by a scene
    // change when the queue is worked off; such an entry then reads as null.
    std::vector<Ref<Object>> pendingDestroy;
    Runtime::RenderHook render;
    // Set only while StepTasks runs through a component's tasks, so that StopAllTasks can tell it
    // is called from inside that loop.
    Component* steppingTasksOf = nullptr;
};

FrameState& Frame() {
    static FrameState f;
    return f;
}

uint64_t& StructureCounter() {
    // Starts at 1 while kept lists start at version 0, so the first walk always gathers.
    static uint64_t version = 1;
    return version;
}

// Live components whose Start has not run: the start pass is skipped when there are none.
// A plain static, so that components of static scenes may still count down at exit.
long long& Unstarted() {
    static long long n = 0;
    return n;
}

}  // namespace

Object::Object() {
    auto& r = Slots();
    // The most recently freed slot is reused first, and the vector grows only when none is free.
    if (!r.free.empty()) {
        slot_ = r.free.back();
        r.free.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(r.slots.size());
        r.slots.push_back({});
        PublishTable(r);
    }
    generation_ = r.slots[slot_].generation;
    r.slots[slot_].ptr = this;
}

Object::~Object() {
    auto& r = Slots();
    r.slots[slot_].ptr = nullptr;
    // Moving the generation on is what kills old references. A reference to slot 5, generation 1
    // stops matching once its object is deleted and the slot goes to generation 2; the next object
    // in slot 5 takes generation 2, and the old reference still reads as null.
    r.slots[slot_].generation++;
    r.free.push_back(slot_);
}

// Holds size 0 until the first object is made, so a reference resolved before then gives null.
ObjectTable g_objectTable;

namespace {
// Recurses through Destroy, which flags each child and calls back here for its subtree. Components
// are queued one by one as well, so FlushDestroys finds them in its batch and runs their
// OnDestroy.
void MarkPending(GameObject& g) {
    for (auto& c : g.components()) {
        if (!c->destroyPending()) Destroy(c.get());
    }
    for (Transform* child : g.transform().children()) Destroy(&child->gameObject());
}
}  // namespace

void NoteStructureChange() { ++StructureCounter(); }

void Destroy(Object* object) {
    // The flag makes a second Destroy of the same object a no-op, so it is queued once and its
    // hooks run once.
    if (!object || object->destroyPending_) return;
    object->destroyPending_ = true;
    NoteStructureChange();
    Frame().pendingDestroy.push_back(Ref<Object>(object));
    if (auto* g = dynamic_cast<GameObject*>(object)) MarkPending(*g);
}

// ---------------------------------------------------------------------------------------------
// Transform

namespace {
// cos and sin, without the library calls for the unrotated transforms nearly every object has
// (the values are exactly those the calls give: 1 and a zero of the angle's sign).
float CosOf(float rad) { return rad == 0 ? 1.0f : std::cos(rad); }
// Returns rad itself rather than 0 so that a negative zero keeps its sign.
float SinOf(float rad) { return rad == 0 ? rad : std::sin(rad); }
}  // namespace

// Applies scale, then rotation, then translation, and hands the result to the parent until the
// root is reached. With position (10, 0), rotation 90 and scale 2, the point (1, 0) is scaled to
// (2, 0), turned to (0, 2) and moved to (10, 2).
Vec3 Transform::TransformPoint(Vec3 p) const {
    const float rad = localRotation_ * kDeg2Rad;
    const float c = CosOf(rad), s = SinOf(rad);
    const Vec3 scaled{p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
    const Vec3 local{localPosition_.x + c * scaled.x - s * scaled.y, localPosition_.y + s * scaled.x + c * scaled.y,
                     localPosition_.z + scaled.z};
    return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint in reverse order, beginning at the root: the parents' inverse, then
// translation, rotation and scale. For the same transform, (10, 2) becomes (0, 2), then (2, 0),
// then (1, 0).
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    const Vec3 d = inParent - localPosition_;
    const float rad = -localRotation_ * kDeg2Rad;
    const float c = CosOf(rad), s = SinOf(rad);
    const Vec3 unrotated{c * d.x - s * d.y, s * d.x + c * d.y, d.z};
    // An axis scaled to zero has no inverse; it gives 0 instead of an infinity or NaN that would
    // spread into positions.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y), safeDiv(unrotated.z, localScale_.z)};
}

Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vec3 world) { localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world; }

// Angles simply add up the hierarchy and are not wrapped: 200 under a parent at 200 gives 400.
float Transform::rotation() const { return localRotation_ + (parent_ ? parent_->rotation() : 0.0f); }

void Transform::SetRotation(float worldDegrees) { localRotation_ = worldDegrees - (parent_ ? parent_->rotation() : 0.0f); }

// Multiplies the scales axis by axis up to the root. Rotations between the levels are not taken
// into account.
Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    const Vec3 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

namespace {
void MoveToScene(GameObject& g, Scene* target);
}

void Transform::SetParent(Transform* parent, bool worldStays) {
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so parenting a transform to itself is caught too.
    // It runs before anything is changed, so a throw leaves the hierarchy as it was.
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) throw std::logic_error("a transform cannot become its own descendant");
    // The world values depend on the old parent chain and must be read before the link is cut.
    const Vec3 worldPos = position();
    const Vec3 worldScale = lossyScale();
    const float worldRot = rotation();
    NoteStructureChange();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        // Keeps a hierarchy within one scene, so that a child is owned by the same scene as its
        // parent. Detaching to no parent leaves the object in the scene it is in.
        if (parent_->owner_.scene() != owner_.scene()) MoveToScene(owner_, parent_->owner_.scene());
    }
    if (worldStays) {
        SetRotation(worldRot);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        // A world scale of 3 under a parent of scale 2 needs a local scale of 1.5. Where the
        // parent's scale is zero, the local scale becomes 0.
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
        SetPosition(worldPos);
    }
}

// Tries each child that matches the first name, so for "a/b" a first "a" without a "b" does not
// hide a second "a" that has one. Inactive children are found as well.
Transform* Transform::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    // Without a slash, npos as the length makes head the whole path.
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_.name() != head) continue;
        if (slash == std::string_view::npos) return c;
        if (Transform* t = c->Find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

// The position in the parent's child list, found by a linear search. A root gives 0, the same as a
// first child.
int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    sib.push_back(this);
}

// ---------------------------------------------------------------------------------------------
// Components

Component::~Component() {
    // Attach sets the owner and counts the component together, so one that was never attached is
    // not counted down here.
    if (owner_ && !started_) --Unstarted();
}

// Valid only once the component is attached: the owner is still null in a component's constructor,
// so code that needs the object belongs in Awake or later.
Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    // Kept walk lists hold only enabled components, so a switch must make them stale. The early
    // return above spares a new gathering when nothing changes.
    NoteStructureChange();
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::StartTask(Task task) {
    if (!task.valid()) return;
    // The task runs inside Begin, so the clock has to be set first. The task is stored only when
    // Begin returns true.
    SetTaskClock(Time::frameCount(), Time::time());
    if (task.Begin()) tasks_.push_back(std::move(task));
}

void Component::StopAllTasks() {
    // A task may stop its own owner's tasks; the frames are freed after the step returns.
    if (Frame().steppingTasksOf == this) {
        // The entries are replaced in place, not erased, so the vector keeps its size under the
        // loop that is indexing it.
        for (auto& t : tasks_) t = Task();  // see Runtime::StepTasks
        return;
    }
    tasks_.clear();
}

bool Component::HasRunningTasks() const {
    return std::any_of(tasks_.begin(), tasks_.end(), [](const Task& t) { return !t.done(); });
}

// ---------------------------------------------------------------------------------------------
// Game objects and scenes

namespace {

// The loaded scenes and the survivor scene are held apart, so clearing the loaded ones for a
// Single load cannot touch the survivors. active owns nothing: it is null or points to a scene in
// loaded. The maps use std::less<> so that a string_view can be looked up without building a
// string.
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

SceneState& Scenes() {
    static SceneState s;
    return s;
}

}  // namespace

// The engine's own access to the private parts of objects.
struct RuntimeDetail {
    // Moves the owning pointer, not the object, so its address and all references to it stay
    // valid. The object goes to the end of the target's creation order, followed by its children.
    static void MoveToScene(GameObject& g, Scene* target) {
        Scene* from = g.scene_;
        if (from == target) return;
        NoteStructureChange();
        auto it = std::find_if(from->objects_.begin(), from->objects_.end(), [&](auto& p) { return p.get() == &g; });
        if (it != from->objects_.end()) {
            std::unique_ptr<GameObject> owned = std::move(*it);
            from->objects_.erase(it);
            target->objects_.push_back(std::move(owned));
        }
        g.scene_ = target;
        for (Transform* c : g.transform_.children_) MoveToScene(c->owner_, target);
    }

    static void MarkLoaded(Scene& s) { s.loaded_ = true; }

    // Unlink the hierarchy first so no destructor walks into a freed sibling.
    static void Unlink(Scene& scene) {
        NoteStructureChange();
        for (auto& o : scene.objects_) {
            o->transform_.parent_ = nullptr;
            o->transform_.children_.clear();
        }
        scene.objects_.clear();
    }

    // Lists a subtree with parents before children. The set stops an object that is queued both by
    // itself and through its parent from being listed twice.
    static void CollectSubtree(GameObject& g, std::vector<GameObject*>& out, std::unordered_set<const GameObject*>& seen) {
        if (!seen.insert(&g).second) return;
        out.push_back(&g);
        for (Transform* c : g.transform_.children_) CollectSubtree(c->owner_, out, seen);
    }

    static void FlushDestroys() {
        auto& f = Frame();
        while (!f.pendingDestroy.empty()) {
            // The queue is taken away before any hook runs. An OnDestroy that destroys further
            // objects fills the emptied queue, and the loop handles those as the next batch.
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
            // Catches components that were never queued themselves, such as one added to an object
            // after Destroy was called on it. Those already flagged had their hook in the loop
            // above.
            for (GameObject* g : doomed)
                for (auto& c : g->components_)
                    if (!c->destroyPending()) { c->destroyPending_ = true; c->OnDestroy(); }
            // Lone components.
            for (auto& r : batch) {
                auto* c = dynamic_cast<Component*>(r.get());
                // A component whose object is going too is skipped here; it is freed together with
                // the object.
                if (!c || c->owner_->destroyPending_) continue;
                auto& comps = c->owner_->components_;
                std::erase_if(comps, [&](auto& p) { return p.get() == c; });
            }
            // Unlink every doomed object from the hierarchy, then free them.
            for (GameObject* g : doomed) {
                g->destroyPending_ = true;
                Transform* parent = g->transform_.parent_;
                // Only a parent that survives needs its child list corrected. Lists of doomed
                // parents are cleared whole in the next loop, which avoids a search for each
                // child.
                if (parent && !isDoomed.count(&parent->owner_)) std::erase(parent->children_, &g->transform_);
            }
            for (GameObject* g : doomed) {
                g->transform_.parent_ = nullptr;
                g->transform_.children_.clear();
            }
            // The scenes are collected before anything is erased, because g->scene_ cannot be read
            // once the object is freed.
            std::vector<Scene*> scenes;
            for (GameObject* g : doomed)
                if (std::find(scenes.begin(), scenes.end(), g->scene_) == scenes.end()) scenes.push_back(g->scene_);
            for (Scene* sc : scenes) std::erase_if(sc->objects_, [&](auto& p) { return isDoomed.count(p.get()) > 0; });
            // An OnDestroy hook may have walked the components during this batch and left a kept
            // list with pointers to what has just been freed; this makes such a list stale.
            NoteStructureChange();
        }
    }

    static void StartPending() {
        // Components added by a Start hook start in the same phase.
        for (bool again = true; again && Unstarted() > 0;) {
            again = false;
            ForEachActive(Component::EngineKind::Other, false, true, [&](Component& c) {
                if (c.started_) return;
                // Marked and counted before Start runs, so a walk begun from inside the hook does
                // not start the component a second time.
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
    template <class Fn>
    static void ForEachActive(Component::EngineKind kind, bool onlyKind, Fn&& fn) {
        ForEachActive(kind, onlyKind, false, std::forward<Fn>(fn));
    }

    // With `onlyUnstarted`, the list holds the components whose Start had not run when it was
    // gathered: a component only ever goes from unstarted to started, and a new one changes the
    // scenes, so no unstarted one is missed.
    template <class Fn>
    static void ForEachActive(Component::EngineKind kind, bool onlyKind, bool onlyUnstarted, Fn&& fn) {
        // The raw pointer serves the quick path while the structure is unchanged; the handle is
        // the one to use after a change, since it reads null when the component has been freed.
        struct Entry {
            Component* component;
            Ref<Component> handle;
        };
        using List = std::vector<Entry>;
        struct Kept {
            List list;
            uint64_t version = 0;
            bool inUse = false;
        };
        // Index 0 holds every component, 1 to 6 the six engine kinds and 7 the unstarted ones. One
        // more EngineKind would land on index 7 and share the unstarted list, so the array and
        // that index must grow with the enum. As statics of a template, these lists exist once per
        // callable type, and walks with different lambdas do not share them.
        static Kept kept[8];  // every component, one list per engine kind, the unstarted ones
        // A deque, because growing it at the end leaves existing elements where they are; an outer
        // walk may still hold a pointer to one of its lists.
        static std::deque<List> nested;
        static size_t depth = 0;  // walks in progress
        auto collect = [&](List& list) {
            list.clear();
            auto add = [&](Scene& scene) {
                for (auto& g : scene.objects_) {
                    if (g->destroyPending() || !g->activeInHierarchy()) continue;
                    for (auto& c : g->components_)
                        if (c->enabled() && !c->destroyPending() && (!onlyKind || c->kind_ == kind) && (!onlyUnstarted || !c->started_))
                            list.push_back({c.get(), c.get()});
                }
            };
            auto& scenes = Scenes();
            for (auto& sc : scenes.loaded) add(*sc);
            add(*scenes.survivors);
        };
        // A kept list serves the walk unless an outer walk is still going through it.
        Kept& k = kept[onlyUnstarted ? 7 : onlyKind ? 1 + static_cast<size_t>(kind) : 0];
        List* list = nullptr;
        bool* inUse = nullptr;
        uint64_t gathered = 0;
        if (!k.inUse) {
            // The version is the counter's value at gathering time, so an equal counter means the
            // list still describes the scenes.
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
        // Restores depth and the in-use mark even when a hook throws; a mark left set would send
        // every later walk to the nested lists.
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
        for (const Entry& e : *list) {
            // While nothing was made, destroyed, switched on or off or moved in the hierarchy
            // since the list was taken, every entry still stands as it was gathered.
            if (StructureCounter() == gathered) {
                if (!e.component->destroyPending()) fn(*e.component);
            } else if (Component* c = e.handle.get(); c && !c->destroyPending() && c->isActiveAndEnabled()) {
                fn(*c);
            }
        }
    }

    static void StepTasks(Component& c, long long frame) {
        if (c.tasks_.empty()) return;
        auto& f = Frame();
        f.steppingTasksOf = &c;
        for (size_t i = 0; i < c.tasks_.size(); ++i) c.tasks_[i].Step(frame, Time::time());
        f.steppingTasksOf = nullptr;
        // Finished tasks are removed only after the loop, so no index shifts while it runs.
        std::erase_if(c.tasks_, [](const Task& t) { return t.done(); });
    }
};

namespace {

}  // namespace

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), transform_(*this), scene_(scene) {}

// The scene owns the new object; the caller gets a plain pointer. Without a given scene it goes to
// the active one, or to the survivor scene when none is active.
GameObject* GameObject::Create(std::string name, Scene* scene) {
    auto& s = Scenes();
    if (!scene) scene = s.active ? s.active : s.survivors.get();
    auto* g = new GameObject(std::move(name), scene);
    scene->objects_.emplace_back(g);
    NoteStructureChange();
    return g;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    ++Unstarted();
    NoteStructureChange();
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // Awake comes last, when the owner is set and the component is in the list, so the hook can
    // already find its siblings and itself through GetComponent. It runs even when the object is
    // inactive.
    raw->Awake();
}

// One inactive ancestor is enough to make the whole subtree inactive, whatever the objects' own
// flags say.
bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().active_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == active_) return;
    active_ = active;
    NoteStructureChange();
}

// A linear search over every object, with the survivor scene last. Inactive objects and those
// queued for destruction are not found.
GameObject* GameObject::Find(std::string_view name) {
    for (Scene* sc : Runtime::Scenes())
        for (auto& o : sc->objects())
            if (o->name() == name && !o->destroyPending() && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (Scene* sc : Runtime::Scenes())
        for (auto& o : sc->objects())
            if (o->tag() == tag && !o->destroyPending() && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

Scene::~Scene() { RuntimeDetail::Unlink(*this); }

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}

namespace {

void MoveToScene(GameObject& g, Scene* target) { RuntimeDetail::MoveToScene(g, target); }

void CallOnDestroy(GameObject& g) {
    for (auto& c : g.components()) c->OnDestroy();
}

}  // namespace

// Registering a name again replaces its builder.
void SceneManager::Register(std::string name, Builder builder) { Scenes().builders[std::move(name)] = std::move(builder); }

bool SceneManager::IsRegistered(std::string_view name) { return Scenes().builders.count(name) > 0; }

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    // Checked when the load is asked for, so the error reaches the caller rather than surfacing at
    // the end of the frame in LoadNow.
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

std::vector<Scene*> SceneManager::loadedScenes() { return Runtime::Scenes(); }

std::string SceneManager::pendingScene() {
    auto& p = Scenes().pending;
    // With several loads queued, the name given is that of the latest.
    return p.empty() ? std::string() : p.back().first;
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // A child is detached first, keeping its world placement, because it could not stay linked to
    // a parent in a scene that will be unloaded. Its own children move with it.
    if (object->transform().parent()) object->transform().SetParent(nullptr, true);
    MoveToScene(*object, Scenes().survivors.get());
}

void SceneManager::SetBeforeFirstSceneHook(std::function<void()> hook) { Scenes().beforeFirstScene = std::move(hook); }

void SceneManager::AddSceneLoadedHook(std::function<void(Scene&)> hook) { Scenes().sceneLoaded.push_back(std::move(hook)); }

void SceneManager::Reset() {
    auto& s = Scenes();
    NoteStructureChange();
    // All OnDestroy hooks run before any scene is freed, so a hook can still reach other objects.
    // Loads that a hook queues are dropped with pending below.
    for (Scene* sc : Runtime::Scenes())
        for (auto& o : sc->objects()) CallOnDestroy(*o);
    s.loaded.clear();
    s.survivors = std::make_unique<Scene>("DontDestroyOnLoad");
    s.active = nullptr;
    s.pending.clear();
    s.builders.clear();
    s.beforeFirstScene = nullptr;
    s.sceneLoaded.clear();
}

// ---------------------------------------------------------------------------------------------
// Templates and resources

void Templates::Register(std::string name, Factory factory) { Scenes().templates[std::move(name)] = std::move(factory); }

bool Templates::Exists(std::string_view name) { return Scenes().templates.count(name) > 0; }

// An unknown name is logged and gives null, so callers have to check the result. The factory runs
// last, so components it adds see the final parent and position in their Awake.
GameObject* Templates::Instantiate(std::string_view name, Vec3 position, Transform* parent) {
    auto& t = Scenes().templates;
    auto it = t.find(name);
    if (it == t.end()) {
        LogError("template '" + std::string(name) + "' is not registered");
        return nullptr;
    }
    // Created directly in the parent's scene, which spares SetParent a move between scenes.
    GameObject* g = GameObject::Create(std::string(name) + "(Clone)", parent ? parent->gameObject().scene() : nullptr);
    if (parent) g->transform().SetParent(parent, false);
    g->transform().SetPosition(position);
    it->second(*g);
    return g;
}

void Templates::Clear() { Scenes().templates.clear(); }

void Resources::RegisterText(std::string path, std::string text) { Scenes().texts[std::move(path)] = std::move(text); }

// The reference points into the map and stays valid while other texts are registered. Registering
// the same path again changes the text behind it, and Shutdown ends its life.
const std::string& Resources::LoadText(std::string_view path) {
    auto& t = Scenes().texts;
    auto it = t.find(path);
    if (it == t.end()) throw std::runtime_error("resource '" + std::string(path) + "' not found");
    return it->second;
}

bool Resources::HasText(std::string_view path) { return Scenes().texts.count(path) > 0; }

// ---------------------------------------------------------------------------------------------
// Time, application, randomness

double Time::time() { return static_cast<double>(Frame().frame) * kStep; }
long long Time::frameCount() { return Frame().frame; }

void Application::SetTargetFrameRate(int fps) { Frame().targetFrameRate = fps; }
int Application::targetFrameRate() { return Frame().targetFrameRate; }
bool Application::isFocused() { return Frame().focused; }
void Application::Quit() { Frame().quit = true; }
bool Application::quitRequested() { return Frame().quit; }

namespace {
struct RandomState {
    uint32_t seed = 5489u;
    std::mt19937 gen{5489u};
};
RandomState& Rng() {
    static RandomState r;
    return r;
}
}  // namespace

void Random::Seed(uint32_t seed) {
    Rng().seed = seed;
    Rng().gen.seed(seed);
}
uint32_t Random::seed() { return Rng().seed; }

// Our own reduction of the 32-bit draw, so that a seed means the same run with any library.
int Random::Range(int a, int b) {
    // An empty or reversed range gives a and takes no draw, so it leaves the random sequence where
    // it was.
    if (b <= a) return a;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Scales the draw to the range by taking the high half of a 64-bit product. For Range(2, 5)
    // the span is 3: a draw of 2147483648 gives 1 and so 3, and the largest draw gives 2 and so 4,
    // never 5. The span fits in 32 bits even from the lowest to the highest int, so the product
    // cannot overflow.
    const uint64_t draw = (static_cast<uint64_t>(Rng().gen()) * span) >> 32;
    return static_cast<int>(a + static_cast<int64_t>(draw));
}

float Random::Range(float a, float b) {
    // Dividing by 2 to the power of 32 puts the draw at 0 or above and below 1; a double holds
    // every such value exactly.
    const double unit = static_cast<double>(Rng().gen()) / 4294967296.0;
    return static_cast<float>(a + (b - a) * unit);
}

// ---------------------------------------------------------------------------------------------
// The frame loop

std::vector<Scene*> Runtime::Scenes() {
    // Qualified because inside Runtime the name Scenes means this very function.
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
    // With onlyKind false the kind passed is ignored.
    RuntimeDetail::ForEachActive(Component::EngineKind::Other, false, fn);
}

uint64_t Runtime::StructureVersion() { return StructureCounter(); }

void Runtime::ForEachActiveComponentOfKind(Component::EngineKind kind, const std::function<void(Component&)>& fn) {
    RuntimeDetail::ForEachActive(kind, true, fn);
}

void Runtime::SetRenderHook(RenderHook hook) { Frame().render = std::move(hook); }

const Runtime::RenderHook& Runtime::renderHook() { return Frame().render; }

namespace {

void LoadNow(const std::string& name, LoadSceneMode mode) {
    auto& s = Scenes();
    NoteStructureChange();
    // A Single load runs every OnDestroy while all the old objects still stand, then frees the
    // scenes at once. The survivor scene is not part of loaded and is left alone.
    if (mode == LoadSceneMode::Single) {
        for (auto& sc : s.loaded)
            for (auto& o : sc->objects()) CallOnDestroy(*o);
        s.loaded.clear();
        s.active = nullptr;
    }
    auto scene = std::make_unique<Scene>(name);
    Scene* raw = scene.get();
    RuntimeDetail::MarkLoaded(*raw);
    s.loaded.push_back(std::move(scene));
    Scene* previousActive = s.active;
    s.active = raw;  // objects the builder creates belong to its scene
    s.builders.at(name)(*raw);
    // An Additive load gives the active role back to the scene that had it; the new scene keeps it
    // only when there was none.
    s.active = (mode == LoadSceneMode::Single || !previousActive) ? raw : previousActive;
    for (auto& hook : s.sceneLoaded) hook(*raw);
}

void ProcessPendingScenes() {
    auto& s = Scenes();
    // Loads queued by a builder or a loaded hook are handled in a further round of the same call.
    // Two Single loads in one batch both run, and the later one remains.
    while (!s.pending.empty()) {
        auto batch = std::move(s.pending);
        s.pending.clear();
        for (auto& [name, mode] : batch) LoadNow(name, mode);
    }
}

void FlushDestroys() { RuntimeDetail::FlushDestroys(); }

}  // namespace

void Runtime::Boot(std::string_view firstScene) {
    auto& s = engine::Scenes();
    // Checked before the hook runs, so the first scene must be registered before Boot and not by
    // the hook itself.
    if (!s.builders.count(firstScene)) throw std::runtime_error("scene '" + std::string(firstScene) + "' is not registered");
    if (s.beforeFirstScene) s.beforeFirstScene();
    LoadNow(std::string(firstScene), LoadSceneMode::Single);
    ProcessPendingScenes();
}

void Runtime::Step(const InputFrame& input, bool render) {
    auto& f = Frame();
    // Counted up before anything else, so the first step is frame 1 and all hooks of a step see
    // the same frame and time.
    f.frame++;
    SetTaskClock(f.frame, Time::time());

    AdvanceInput(input);
    using Kind = Component::EngineKind;
    if (input.focused != f.focused) {
        // Stored before the hooks run, so that Application::isFocused already gives the new state
        // inside them.
        f.focused = input.focused;
        RuntimeDetail::ForEachActive(Kind::Other, false, [&](Component& c) { c.OnApplicationFocus(input.focused); });
    }
    ProcessUiPointer();

    RuntimeDetail::StartPending();
    RuntimeDetail::ForEachActive(Kind::Other, false, [](Component& c) {
        if (c.started_) c.Update();
    });
    // Tasks are stepped in a walk of their own, so each one sees the results of every Update of
    // this frame.
    RuntimeDetail::ForEachActive(Kind::Other, false, [&](Component& c) { RuntimeDetail::StepTasks(c, f.frame); });

    RuntimeDetail::ForEachActive(Kind::Animator, true, [](Component& c) { AnimatorStep::Advance(static_cast<Animator&>(c), Time::kStep); });

    StepPhysics(Time::kStep);

    if (render && f.render) f.render();

    // Flushing comes before loading: LoadNow calls OnDestroy on everything in the old scenes, and
    // an object destroyed this frame would otherwise get the call there without having been
    // removed. It also comes after rendering, so such objects are still in their scenes when the
    // render hook runs.
    FlushDestroys();
    ProcessPendingScenes();
}

// The first flush finishes what was already queued, so Reset does not call OnDestroy again on
// those objects. The second clears what Reset's hooks queued; handles to objects freed by Reset
// read as null and are passed over. The render hook and the random generator are not reset here.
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
