// Components and the game objects that carry them.
#include "platform/internal/engine_state.h"

#include <algorithm>

#include "platform/internal/task.h"

namespace engine {

// A plain static, so that components of static scenes may still count down at exit.
long long& Unstarted() {
    static long long n = 0;
    return n;
}

// Unstarted counts the attached components whose Start has not run. One destroyed before that
// leaves the count here, since StartPending walks the scenes whenever the count is above zero. A
// component that was never attached has no owner and was never counted.
Component::~Component() {
    if (owner_ && !started_) --Unstarted();
}

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    NoteStructureChange();
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::StartTask(Task task) {
    if (!task.valid()) return;
    SetTaskClock(Time::frameCount(), Time::time());
    if (task.Begin()) {
        tasks_.push_back(std::move(task));
        // StepAllTasks compares this counter to refresh its list of task holders, and to notice a
        // task started in the middle of its walk.
        ++g_taskStarts;
    }
}

void Component::StopAllTasks() {
    // A task may stop its own owner's tasks; the frames are freed after the step returns.
    if (Frame().steppingTasksOf == this) {
        for (auto& t : tasks_) t = Task();  // see Runtime::StepTasks
        return;
    }
    tasks_.clear();
}

bool Component::HasRunningTasks() const {
    return std::any_of(tasks_.begin(), tasks_.end(), [](const Task& t) { return !t.done(); });
}

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), transform_(*this), scene_(scene) {}

GameObject* GameObject::Create(std::string name, Scene* scene) {
    auto& s = Scenes();
    // While LoadNow runs a builder, the active scene is the one being built. With no active scene,
    // the object joins the survivors.
    if (!scene) scene = s.active ? s.active : s.survivors.get();
    auto* g = new GameObject(std::move(name), scene);
    // The scene's list owns the object from here on; callers get a plain pointer.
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
    // Awake runs at once, even on an inactive object, while Start waits for StartPending. The call
    // goes through the raw pointer because c has been moved from.
    raw->Awake();
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().active_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    // Setting the same value again must not bump the structure version, or the kept component
    // lists would be gathered anew for nothing.
    if (active == active_) return;
    active_ = active;
    NoteStructureChange();
}

// The first match wins, in scene and creation order with the survivors last. Inactive objects are
// not found.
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

}  // namespace engine
