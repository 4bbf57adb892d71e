#pragma once
#include <functional>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "app/SceneSingleton.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
}

namespace scrivel {

// The coin fly: bursts of diamond icons that spring out of a point on the canvas and fly one after
// another to another point. Its tuning lives here; the boot sets a faster flight on tablets.
class EffectMan : public SceneSingleton<EffectMan> {
public:
    int EFFECT_ZORDER = 2000;
    float generateTime = 0.3f;
    float explosionRadius = 40.0f;
    float moveSpeed = 2500.0f;
    // Icon templates by icon type: each type keeps the template it was first played with.
    std::vector<std::string> ResPrefab;

    struct Coin {
        int type = 0;
        float mMoveTime = 0.0f;
        engine::Ref<engine::GameObject> mTransform;
    };

    // Flies `count` icons of `type` (made from `templatePath`) from `source` to `target`, canvas
    // positions. `onFinish` hears 0 when the first icon arrives and 1 when the burst is over.
    void Play(int type, const std::string& templatePath, const glm::vec3& source, const glm::vec3& target, int count,
              std::function<void(int)> onFinish);
    // Bursts still flying.
    int activeBursts() const { return activeBursts_; }

    engine::Routine OnAnimation(int type, glm::vec3 source, glm::vec3 target, int count, float flightTime,
                                float rate, float radius, std::function<void(int)> onFinish);
    Coin GetACoin(int type, const glm::vec3& source);
    engine::GameObject* InstantCoin(int type, const glm::vec3& source);
    void AttachScene(engine::GameObject* obj);
    void ReleaseACoin(Coin& coin);

private:
    glm::vec3 RandomInUnitBall();
    int activeBursts_ = 0;
};

}  // namespace scrivel
