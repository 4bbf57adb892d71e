#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Sequence.h"
#include "engine/core/Tween.h"

namespace engine {

class Transform;

enum class RotateMode {
    Fast,           // the shortest way to the target angles
    FastBeyond360,  // exactly the given angles, so 360 is a whole turn
};

// Makes tweens and starts them on the running engine's manager. Transform tweens are linked to the
// transform's object, so they die with it.
class Tweens {
public:
    static std::shared_ptr<ValueTween<glm::vec3>> Move(Transform& t, const glm::vec3& to, float duration);
    static std::shared_ptr<ValueTween<glm::vec3>> MoveLocal(Transform& t, const glm::vec3& to,
                                                            float duration);
    static std::shared_ptr<ValueTween<glm::vec3>> Rotate(Transform& t, const glm::vec3& eulerTo,
                                                         float duration, RotateMode mode = RotateMode::Fast);
    static std::shared_ptr<ValueTween<glm::vec3>> RotateLocal(Transform& t, const glm::vec3& eulerTo,
                                                              float duration,
                                                              RotateMode mode = RotateMode::Fast);
    static std::shared_ptr<ValueTween<glm::vec3>> Scale(Transform& t, const glm::vec3& to, float duration);
    static std::shared_ptr<ValueTween<glm::vec3>> Scale(Transform& t, float to, float duration);
    // Any float, read and written through functions; link it to the object that owns the value.
    static std::shared_ptr<ValueTween<float>> Float(const Object* link, std::function<float()> get,
                                                    std::function<void(float)> set, float to, float duration);
    static std::shared_ptr<ValueTween<glm::vec3>> Vector(const Object* link, std::function<glm::vec3()> get,
                                                         std::function<void(const glm::vec3&)> set,
                                                         const glm::vec3& to, float duration);
    // Calls `cb` after `delay` seconds of scaled time (unless `link` is destroyed first).
    static TweenPtr DelayedCall(float delay, Tween::Callback cb, const Object* link = nullptr);
    static SequencePtr NewSequence(const Object* link = nullptr);
    static int Kill(const Object* target, bool complete = false);
};

}  // namespace engine
