/*
 * Holds the non-inline part of the component base: enabling, the default callbacks, naming and
 * routines. A default phase or contact body runs only when it is not overridden or is called
 * explicitly; it sets a bit in a mask and tells the world or the game object, so that later calls
 * can be skipped.
 */
#include "engine/core/Component.h"

#include <typeinfo>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {

Transform& Component::transform() const {
    return gameObject_->transform();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Only the flag is stored in these cases; no callback runs.
    if (destroyed() || !awoken_ || !gameObject_->activeInHierarchy()) return;
    if (on && !enableCalled_) {
        // Set before the callback, so a SetEnabled(false) made inside OnEnable still gets its
        // OnDisable.
        enableCalled_ = true;
        OnEnable();
    } else if (!on && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

// An override that calls this body marks the phase as unused for itself.
void Component::Update() {
    LeftToBase(UpdatePhase);
}
void Component::LateUpdate() {
    LeftToBase(LateUpdatePhase);
}
void Component::FixedUpdate() {
    LeftToBase(FixedUpdatePhase);
}

void Component::OnCollisionEnter(const Contact&) {
    LeftToBase(CollisionEnterCall);
}
void Component::OnCollisionStay(const Contact&) {
    LeftToBase(CollisionStayCall);
}
void Component::OnCollisionExit(const Contact&) {
    LeftToBase(CollisionExitCall);
}
void Component::OnTriggerEnter(const Contact&) {
    LeftToBase(TriggerEnterCall);
}
void Component::OnTriggerStay(const Contact&) {
    LeftToBase(TriggerStayCall);
}
void Component::OnTriggerExit(const Contact&) {
    LeftToBase(TriggerExitCall);
}

void Component::KnowContactsLeftToBase(std::uint8_t calls) {
    unusedContacts_ |= calls;
    // The registry calls this on a component not yet attached, so there may be no object to
    // refresh.
    if (gameObject_) gameObject_->RefreshContactCalls();
}

void Component::LeftToBase(ContactCall call) {
    KnowContactsLeftToBase(call);
}

void Component::LeftToBase(Phase phase) {
    // The world is told once per phase, not on each repeated call.
    if (unusedPhases_ & phase) return;
    unusedPhases_ |= phase;
    if (gameObject_) gameObject_->world().PhaseListsChanged();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed() && gameObject_->activeInHierarchy();
}

std::string Component::TypeName() const {
    if (Engine::Exists()) {
        // typeid of the dereferenced object gives the most derived type, not Component.
        const std::string n = Engine::Get().registry().NameOf(typeid(*this));
        if (!n.empty()) return n;
    }
    return typeid(*this).name();
}

std::string Component::ToString() const {
    return gameObject_->name() + " (" + TypeName() + ")";
}

std::uint64_t Component::StartRoutine(Routine routine) {
    // Passing this as owner is what lets StopAllRoutines find the routine.
    return Engine::Get().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(std::uint64_t id) {
    Engine::Get().routines().Stop(id);
}

void Component::StopAllRoutines() {
    Engine::Get().routines().StopAllOf(this);
}

}  // namespace engine
