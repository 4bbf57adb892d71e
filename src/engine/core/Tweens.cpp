/*
 * Builds tweens from a getter, a setter and an end value, links them to an object and puts them on
 * the running engine's manager. Moves and scales read their start value when the tween first
 * starts, after its delay, while rotations fix their start angles at the call. Transforms are held
 * through a Ref that the setters test before writing, because a tween can outlive its object.
 */
#include "engine/core/Tweens.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Only adds the tween to the list; nothing is applied until a later manager step, so an ease or
// delay chained onto the returned pointer still counts from the beginning.
template <class T>
std::shared_ptr<T> Start(std::shared_ptr<T> t) {
    Engine::Get().tweens().Add(t);
    return t;
}

// Gives the angle equal to `to` that lies at most half a turn from `from`. From 350 to 10 the
// difference is -340, which becomes 20, so the result is 370: it may leave 0..360 so that plain
// interpolation goes the short way.
float ShortestTo(float from, float to) {
    // fmod leaves the difference between -360 and 360, so one correction below is enough.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return from + d;
}

std::shared_ptr<ValueTween<glm::vec3>> RotateImpl(Transform& t, const glm::vec3& to, float duration,
                                                  RotateMode mode, bool local) {
    Ref<Transform> ref(&t);
    const glm::vec3 cur = local ? t.localEulerAngles() : t.eulerAngles();
    glm::vec3 target = to;
    // From 0 to 360, Fast finds a difference of 0 and stays still, while FastBeyond360 keeps 360
    // and makes a whole turn.
    if (mode == RotateMode::Fast)
        target = {ShortestTo(cur.x, to.x), ShortestTo(cur.y, to.y), ShortestTo(cur.z, to.z)};
    auto tw = std::make_shared<ValueTween<glm::vec3>>(
        [ref, local] { return local ? ref->localEulerAngles() : ref->eulerAngles(); },
        [ref, local](const glm::vec3& e) {
            if (Transform* p = ref.get()) local ? p->SetLocalEulerAngles(e) : p->SetEulerAngles(e);
        },
        target, duration, false);
    // The target was worked out from these angles. Reading them again after a delay could pair it
    // with another start and turn the long way round.
    tw->From(cur);
    tw->SetLink(&t.gameObject());
    return Start(tw);
}

}  // namespace

// Writes the world position at each step, so a parent that moves meanwhile does not carry the
// object off its path.
std::shared_ptr<ValueTween<glm::vec3>> Tweens::Move(Transform& t, const glm::vec3& to, float duration) {
    Ref<Transform> ref(&t);
    auto tw = std::make_shared<ValueTween<glm::vec3>>([ref] { return ref->position(); },
                                                      [ref](const glm::vec3& v) {
                                                          if (auto* p = ref.get()) p->SetPosition(v);
                                                      },
                                                      to, duration, false);
    tw->SetLink(&t.gameObject());
    return Start(tw);
}

// The path is relative to the parent, so the object still follows a parent that moves.
std::shared_ptr<ValueTween<glm::vec3>> Tweens::MoveLocal(Transform& t, const glm::vec3& to, float duration) {
    Ref<Transform> ref(&t);
    auto tw = std::make_shared<ValueTween<glm::vec3>>([ref] { return ref->localPosition(); },
                                                      [ref](const glm::vec3& v) {
                                                          if (auto* p = ref.get()) p->SetLocalPosition(v);
                                                      },
                                                      to, duration, false);
    tw->SetLink(&t.gameObject());
    return Start(tw);
}

std::shared_ptr<ValueTween<glm::vec3>> Tweens::Rotate(Transform& t, const glm::vec3& e, float d,
                                                      RotateMode m) {
    return RotateImpl(t, e, d, m, false);
}

std::shared_ptr<ValueTween<glm::vec3>> Tweens::RotateLocal(Transform& t, const glm::vec3& e, float d,
                                                           RotateMode m) {
    return RotateImpl(t, e, d, m, true);
}

std::shared_ptr<ValueTween<glm::vec3>> Tweens::Scale(Transform& t, const glm::vec3& to, float duration) {
    Ref<Transform> ref(&t);
    auto tw = std::make_shared<ValueTween<glm::vec3>>([ref] { return ref->localScale(); },
                                                      [ref](const glm::vec3& v) {
                                                          if (auto* p = ref.get()) p->SetLocalScale(v);
                                                      },
                                                      to, duration, false);
    tw->SetLink(&t.gameObject());
    return Start(tw);
}

std::shared_ptr<ValueTween<glm::vec3>> Tweens::Scale(Transform& t, float to, float duration) {
    return Scale(t, glm::vec3(to), duration);
}

std::shared_ptr<ValueTween<float>> Tweens::Float(const Object* link, std::function<float()> get,
                                                 std::function<void(float)> set, float to, float duration) {
    auto tw = std::make_shared<ValueTween<float>>(
        std::move(get), [set = std::move(set)](const float& v) { set(v); }, to, duration, false);
    tw->SetLink(link);
    return Start(tw);
}

std::shared_ptr<ValueTween<glm::vec3>> Tweens::Vector(const Object* link, std::function<glm::vec3()> get,
                                                      std::function<void(const glm::vec3&)> set,
                                                      const glm::vec3& to, float duration) {
    auto tw = std::make_shared<ValueTween<glm::vec3>>(std::move(get), std::move(set), to, duration, false);
    tw->SetLink(link);
    return Start(tw);
}

TweenPtr Tweens::DelayedCall(float delay, Tween::Callback cb, const Object* link) {
    // The sequence is already on the manager while empty; the wait and the callback are appended
    // before its next step.
    auto seq = NewSequence(link);
    seq->AppendInterval(delay).AppendCallback(std::move(cb));
    return seq;
}

SequencePtr Tweens::NewSequence(const Object* link) {
    auto s = std::make_shared<Sequence>();
    // A null link leaves the sequence unlinked, so it does not depend on any object's life.
    s->SetLink(link);
    return Start(s);
}

int Tweens::Kill(const Object* target, bool complete) {
    return Engine::Get().tweens().Kill(target, complete);
}

}  // namespace engine
