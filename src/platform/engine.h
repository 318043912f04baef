#pragma once
// The engine core: objects, transforms, components, safe references, scenes, time, templates,
// resources, randomness. What drives it (Runtime: boot, step, shut down) is the backends' side,
// in platform/internal/engine.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/task.h"

namespace engine {

class GameObject;
class Component;
class Scene;
class Collider2D;

// ---------------------------------------------------------------------------------------------
// Objects and safe references

// Anything a reference can point at. Each live object holds a slot with a generation; when the
// object is deleted the generation moves on, so old references read as "no object".
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }
    // Counts objects in the order they were made. Unlike the slot, which reuses the places of
    // objects destroyed earlier in the run, the order of two objects by it does not depend on
    // what ran before them: orders the simulation depends on follow it.
    uint64_t serial() const { return serial_; }
    // True from Destroy() until the object is deleted at the end of the frame.
    bool destroyPending() const { return destroyPending_; }

private:
    friend class Runtime;
    friend struct RuntimeDetail;
    friend void Destroy(Object*);
    uint32_t slot_;
    uint32_t generation_;
    uint64_t serial_;
    bool destroyPending_ = false;
};

// The table every reference looks its object up in (slot 0 is "no object"). Kept where an inline
// lookup can read it: references are resolved thousands of times a frame.
struct ObjectSlot {
    Object* ptr = nullptr;
    uint32_t generation = 1;
};
struct ObjectTable {
    const ObjectSlot* slots = nullptr;
    size_t size = 0;
};
extern ObjectTable g_objectTable;

// Reports the use of a reference to an object that is gone, and stops the program.
[[noreturn]] void DeadReference(const char* type);

inline Object* ResolveObject(uint32_t slot, uint32_t generation) {
    if (slot == 0 || slot >= g_objectTable.size) return nullptr;
    const ObjectSlot& s = g_objectTable.slots[slot];
    return s.generation == generation ? s.ptr : nullptr;
}

// A reference that can tell when its object is gone. Never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {  // NOLINT: implicit on purpose, like a pointer
        if (p) { slot_ = static_cast<const Object*>(p)->slot(); gen_ = static_cast<const Object*>(p)->generation(); }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const { return static_cast<T*>(ResolveObject(slot_, gen_)); }
    // A debug build stops at a reference whose object is gone instead of reading through null.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { slot_ = 0; gen_ = 0; }

private:
    T* Checked() const {
        T* p = get();
#ifndef NDEBUG
        if (!p) DeadReference(typeid(T).name());
#endif
        return p;
    }
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

// Destroy takes effect at the end of the frame; until then the object still reads as present.
void Destroy(Object* object);
inline void Destroy(Object& object) { Destroy(&object); }

// ---------------------------------------------------------------------------------------------
// Transform: local position (world units), scale and z rotation (degrees); world values derived.

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) { localRotation_ = degrees; }

    Vec3 position() const;
    void SetPosition(Vec3 world);
    float rotation() const;
    void SetRotation(float worldDegrees);
    Vec3 lossyScale() const;

    Vec3 TransformPoint(Vec3 local) const;
    // TransformPoint(local) and lossyScale() together, in one walk up the hierarchy.
    void TransformPointAndScale(Vec3 local, Vec3& world, Vec3& scale) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    Transform* parent() const { return parent_; }
    // Keeps the world position, rotation and scale when worldStays, else keeps the local ones.
    void SetParent(Transform* parent, bool worldStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& children() const { return children_; }
    // A child by name, or by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetAsLastSibling();

private:
    friend class GameObject;
    friend class Runtime;
    friend struct RuntimeDetail;
    GameObject& owner_;
    Vec3 localPosition_{};
    Vec3 localScale_{1, 1, 1};
    float localRotation_ = 0;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

// ---------------------------------------------------------------------------------------------
// Components

class Component : public Object {
public:
    // The kinds the engine's own per-frame passes look for, so that they need no dynamic_cast
    // over every component of every object.
    enum class EngineKind : uint8_t { Other, Animator, CircleCollider, Canvas, RectTransform, Graphic };

    Component() = default;
    ~Component() override;
    EngineKind engineKind() const { return kind_; }

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    // Its Start hook has run.
    bool started() const { return started_; }

    // Hooks. Awake runs when the component is added, Start once before its first Update.
    virtual void Awake() {}
    virtual void Start() {}
    virtual void OnDestroy() {}
    // Reported after the physics step, never during it.
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    // The window gained or lost focus (the foreground hook of a phone).
    virtual void OnApplicationFocus(bool /*focused*/) {}
    // An event of an animation clip playing on this object's Animator.
    virtual void OnAnimationEvent(const std::string& /*name*/) {}

    // Starts a task owned by this component; it runs up to its first wait at once.
    void StartTask(Task task);
    void StopAllTasks();
    bool HasRunningTasks() const;

protected:
    explicit Component(EngineKind kind) : kind_(kind) {}

private:
    friend class GameObject;
    friend class Runtime;
    friend struct RuntimeDetail;
    // The frame's update hook, overridden by components that have one. This one marks the
    // component, so later frames leave it out of the update walk; it is private so that no
    // override calls it and gets left out.
    virtual void Update() { noUpdate_ = true; }
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool noUpdate_ = false;
    EngineKind kind_ = EngineKind::Other;
    std::vector<Task> tasks_;
};

// ---------------------------------------------------------------------------------------------
// Game objects

class GameObject final : public Object {
public:
    // Creates an object in the active scene (or the given one).
    static GameObject* Create(std::string name, Scene* scene = nullptr);
    // First active object with that name in the loaded scenes.
    static GameObject* Find(std::string_view name);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->transform_.parent() ? &g->transform_.parent()->gameObject() : nullptr)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Removes a component at the end of the frame.
    void RemoveComponent(Component* c) { Destroy(c); }

private:
    friend class Runtime;
    friend class Scene;
    friend class SceneManager;
    friend struct RuntimeDetail;
    GameObject(std::string name, Scene* scene);
    void Attach(std::unique_ptr<Component> c);

    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    Transform transform_;
    Scene* scene_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Finds a component of type T on any object of the loaded scenes (active or not).
template <class T>
T* FindObjectOfType();

// ---------------------------------------------------------------------------------------------
// Scenes

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    // Objects in creation order (children included).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> rootObjects() const;

private:
    friend class GameObject;
    friend class Runtime;
    friend class SceneManager;
    friend struct RuntimeDetail;
    std::string name_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

enum class LoadSceneMode { Single, Additive };

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    // A scene is a builder that creates its objects; registered once by name.
    static void Register(std::string name, Builder builder);
    static bool IsRegistered(std::string_view name);
    // Queued: the change takes effect at the end of the frame. Throws std::runtime_error for an
    // unknown scene, so that the caller can show the error.
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static void UnloadScene(std::string_view name);
    static Scene* GetSceneByName(std::string_view name);
    static Scene* activeScene();
    static std::vector<Scene*> loadedScenes();  // the survivor scene included, last
    static std::string pendingScene();
    // Objects moved here outlive every scene change.
    static void DontDestroyOnLoad(GameObject* object);
    // Runs once, right before the first scene is loaded.
    static void SetBeforeFirstSceneHook(std::function<void()> hook);
    // Runs after every scene's builder, before any of its objects starts.
    static void AddSceneLoadedHook(std::function<void(Scene&)> hook);
    // Clears every scene and registration (between tests, at shutdown).
    static void Reset();
};

// ---------------------------------------------------------------------------------------------
// Object templates and resources

class Templates {
public:
    using Factory = std::function<void(GameObject&)>;
    static void Register(std::string name, Factory factory);
    static bool Exists(std::string_view name);
    // Creates "<name>(Clone)" at the world position, under the parent when one is given.
    static GameObject* Instantiate(std::string_view name, Vec3 position = {}, Transform* parent = nullptr);
    static void Clear();
};

class Resources {
public:
    static void RegisterText(std::string path, std::string text);
    // Throws std::runtime_error when there is no such resource.
    static const std::string& LoadText(std::string_view path);
    static bool HasText(std::string_view path);
};

// ---------------------------------------------------------------------------------------------
// Time: a fixed 1/60 s step in every backend.

class Time {
public:
    static constexpr float kStep = 1.0f / 60.0f;
    static float deltaTime() { return kStep; }
    static double time();         // game seconds since the start of the run
    static long long frameCount();
};

class Application {
public:
    static void SetTargetFrameRate(int fps);
    static int targetFrameRate();
    static bool isFocused();
    static void Quit();
    static bool quitRequested();
};

// One shared generator. Ranges are half-open: [a, b).
class Random {
public:
    static void Seed(uint32_t seed);
    static uint32_t seed();
    static int Range(int a, int b);
    static float Range(float a, float b);
};

// ---------------------------------------------------------------------------------------------

template <class T>
T* FindObjectOfType() {
    for (Scene* s : SceneManager::loadedScenes())
        for (auto& o : s->objects())
            if (!o->destroyPending())
                if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace engine
