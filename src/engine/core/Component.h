#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Transform;
class FieldBinder;
struct Contact;
class Routine;

// Base of every behaviour attached to a game object. Lifecycle order: Awake when added (or when the
// object first becomes active), OnEnable, Start before the first Update, Update / LateUpdate per frame,
// FixedUpdate per physics step, OnDisable, OnDestroy.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    // False between making a component and adding it to an object.
    bool attached() const { return gameObject_ != nullptr; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    std::string ToString() const override;
    // The registered type name ("Pencil"), or the C++ name when unregistered.
    std::string TypeName() const;

    // Starts a frame-stepped routine owned by this component; it stops when the component is destroyed.
    std::uint64_t StartRoutine(Routine routine);
    void StopRoutine(std::uint64_t id);
    void StopAllRoutines();

    virtual void BindFields(FieldBinder&) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A component takes part in a per-frame phase by overriding it. The base bodies note that the
    // phase was left to them, and the world stops calling it for that component (its lists hold
    // only components that do something in the phase).
    virtual void Update();
    virtual void LateUpdate();
    virtual void FixedUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}
    // Contact callbacks follow the same rule as the phases: one left to the base is not called again.
    virtual void OnCollisionEnter(const Contact&);
    virtual void OnCollisionStay(const Contact&);
    virtual void OnCollisionExit(const Contact&);
    virtual void OnTriggerEnter(const Contact&);
    virtual void OnTriggerStay(const Contact&);
    virtual void OnTriggerExit(const Contact&);
    // Called once after the object's transform was changed by SetParent (UI layout uses it).
    virtual void OnTransformParentChanged() {}

    enum Phase : std::uint8_t { FixedUpdatePhase = 1, UpdatePhase = 2, LateUpdatePhase = 4 };
    enum ContactCall : std::uint8_t {
        CollisionEnterCall = 1,
        CollisionStayCall = 2,
        CollisionExitCall = 4,
        TriggerEnterCall = 8,
        TriggerStayCall = 16,
        TriggerExitCall = 32,
    };
    // False once the call was found to be left to the base.
    bool HandlesContact(ContactCall call) const { return !(unusedContacts_ & call); }
    // The contact calls type T leaves to the base, read from its declarations: a component made as a
    // T (AddComponent<T>, the registry) knows them from the start; others learn them on a first call.
    template <class T>
    static std::uint8_t ContactsLeftToBase();
    void KnowContactsLeftToBase(std::uint8_t calls);

private:
    friend class GameObject;
    friend class World;
    void LeftToBase(Phase phase);
    void LeftToBase(ContactCall call);
    GameObject* gameObject_ = nullptr;
    std::uint8_t unusedPhases_ = 0;    // phases whose base body ran: this type does nothing in them
    std::uint8_t unusedContacts_ = 0;  // the same for contact callbacks
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyCalled_ = false;
};

template <class T>
std::uint8_t Component::ContactsLeftToBase() {
    using Base = void (Component::*)(const Contact&);
    // A member the class cannot name from here (declared private) counts as handled.
    std::uint8_t m = 0;
    if constexpr (requires { &T::OnCollisionEnter; })
        if constexpr (std::is_same_v<decltype(&T::OnCollisionEnter), Base>) m |= CollisionEnterCall;
    if constexpr (requires { &T::OnCollisionStay; })
        if constexpr (std::is_same_v<decltype(&T::OnCollisionStay), Base>) m |= CollisionStayCall;
    if constexpr (requires { &T::OnCollisionExit; })
        if constexpr (std::is_same_v<decltype(&T::OnCollisionExit), Base>) m |= CollisionExitCall;
    if constexpr (requires { &T::OnTriggerEnter; })
        if constexpr (std::is_same_v<decltype(&T::OnTriggerEnter), Base>) m |= TriggerEnterCall;
    if constexpr (requires { &T::OnTriggerStay; })
        if constexpr (std::is_same_v<decltype(&T::OnTriggerStay), Base>) m |= TriggerStayCall;
    if constexpr (requires { &T::OnTriggerExit; })
        if constexpr (std::is_same_v<decltype(&T::OnTriggerExit), Base>) m |= TriggerExitCall;
    return m;
}

}  // namespace engine
