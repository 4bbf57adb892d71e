#pragma once
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace scrivel {

// Base of every manager: one instance per type, found or created on demand on a hidden object that
// survives scene loads. A second instance removes its own object when it is created.
template <class T>
class SceneSingleton : public engine::Component {
public:
    static T* Instance() {
        if (!_instance) {
            if (T* found = engine::Engine::Get().world().FindObjectOfType<T>(true)) _instance = found;
        }
        if (!_instance) {
            engine::World& w = engine::Engine::Get().world();
            engine::GameObject* go = w.CreateGameObject("");
            w.MarkHidden(go);
            go->AddComponent<T>();  // its creation hook sets _instance
        }
        return _instance.get();
    }
    // True when an instance exists, without creating one.
    static bool Exists() { return static_cast<bool>(_instance); }

    // The creation hook. Subclasses put their set-up in SingletonInit().
    void Awake() final {
        engine::World& w = gameObject().world();
        w.DontDestroyOnLoad(&gameObject());
        if (_instance && _instance.get() != static_cast<T*>(this)) {
            w.Destroy(&gameObject());
            return;
        }
        _instance = static_cast<T*>(this);
        SingletonInit();
    }

protected:
    virtual void SingletonInit() {}

private:
    inline static engine::Ref<T> _instance;
};

}  // namespace scrivel
