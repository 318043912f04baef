#pragma once
// Base of every manager: at most one instance per scene, reached through Instance().
// A subclass that overrides Awake() must call SingletonComponent<T>::Awake() first.
#include <string>

#include "platform/engine.h"
#include "platform/log.h"

namespace bolubo {

std::string ReadableTypeName(const char* mangled);

template <class T>
class SingletonComponent : public engine::Component {
public:
    // The registered instance; found in the loaded scenes on demand. Logs and returns null
    // when there is none.
    static T* Instance() {
        if (T* t = instance_.get(); t && !t->destroyPending()) return t;
        if (T* found = engine::FindObjectOfType<T>()) {
            instance_ = found;
            return found;
        }
        engine::LogError(ReadableTypeName(typeid(T).name()) + " is nothing");
        return nullptr;
    }
    // Like Instance() but silent: for callers to whom a missing manager is ordinary.
    static T* TryInstance() {
        if (T* t = instance_.get(); t && !t->destroyPending()) return t;
        if (T* found = engine::FindObjectOfType<T>()) instance_ = found;
        return instance_.get();
    }

    void Awake() override { CheckInstance(); }

    // Registers this component, or destroys its whole object when another one is registered.
    bool CheckInstance() {
        T* self = static_cast<T*>(this);
        T* registered = instance_.get();
        if (!registered || registered->destroyPending()) {
            engine::LogInfo("Singleton: " + gameObject().name());
            instance_ = self;
            return true;
        }
        if (registered != self) {
            engine::Destroy(&gameObject());
            return false;
        }
        return true;
    }

private:
    static inline engine::Ref<T> instance_;
};

}  // namespace bolubo
