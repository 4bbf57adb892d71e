/*
 * Flies bursts of icons across the canvas. Play turns distance and tuning values into times and a
 * spread radius, then starts one OnAnimation routine per burst. That routine releases icons over
 * several frames, moves them along bent paths and destroys them on arrival. Bursts share only the
 * templates, the tuning and the count of active bursts, so several can run at once.
 */
#include "ui/EffectMan.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"

namespace scrivel {

void EffectMan::Play(int type, const std::string& templatePath, const glm::vec3& source, const glm::vec3& target,
                     int count, std::function<void(int)> onFinish) {
    if (type < 0) type = 0;
    if (ResPrefab.size() <= static_cast<std::size_t>(type)) ResPrefab.resize(static_cast<std::size_t>(type) + 1);
    if (ResPrefab[type].empty()) ResPrefab[type] = templatePath;
    const float dist = glm::length(target - source);
    // A burst onto its own target still takes a frame or two rather than dividing by zero.
    const float flightTime = std::max(dist / moveSpeed, 0.01f);
    // For 10 icons over a distance of 1000 with the default tuning, flightTime is 0.4, rate is
    // 0.03 seconds between icons and the radius is 400. A count of zero is divided as one.
    const float rate = generateTime / static_cast<float>(std::max(count, 1));
    ++activeBursts_;
    StartRoutine(OnAnimation(type, source, target, count, flightTime, rate, dist * explosionRadius / 100.0f,
                             std::move(onFinish)));
}

glm::vec3 EffectMan::RandomInUnitBall() {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    auto& rng = engine::Engine::Get().random();
    // Draws points in the cube from -1 to 1 and rejects those outside the ball, which keeps the
    // spread even; about half the draws pass.
    for (;;) {
        const glm::vec3 p(u(rng), u(rng), u(rng));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

// Takes its arguments by value because the routine outlives the call to Play, whose references may
// be gone by the next frame.
engine::Routine EffectMan::OnAnimation(int type, glm::vec3 source, glm::vec3 target, int count, float flightTime,
                                       float rate, float radius, std::function<void(int)> onFinish) {
    std::vector<Coin> coins;
    std::vector<glm::vec3> ctrlPoints;
    float generated = 0.0f;  // time owed to releases
    int generateCount = 0;
    bool isArriveFirst = false;
    const float speed = 1.0f / flightTime;
    for (;;) {
        const float dt = engine::Time::deltaTime();
        if (generateCount < count) {
            generated += dt;
            // Any time owed releases an icon, so the first goes out on the first frame with a
            // positive dt, and the balance may then fall below zero.
            if (std::ceil(generated / rate) > 0.0f) {
                for (int k = 1; generateCount < count; ++k) {
                    coins.push_back(GetACoin(type, source));
                    ctrlPoints.push_back(RandomInUnitBall() * radius);
                    generated -= rate;
                    ++generateCount;
                    // Spreads a backlog over frames. With rate 0.03 and dt 0.1, the first icon
                    // leaves 0.07 owed (ceil 3 > 1) and the second 0.04 (ceil 2 <= 2), so two go
                    // out and 0.04 is carried over.
                    if (std::ceil(generated / rate) <= static_cast<float>(k)) break;
                }
            }
        }
        // Runs backwards so that erasing an entry does not shift those still to be visited. coins
        // and ctrlPoints share indexes and must be erased together.
        for (int i = static_cast<int>(coins.size()) - 1; i >= 0; --i) {
            Coin& c = coins[i];
            const float t = c.mMoveTime;
            // The sideways offset reaches full size at t = 0.2; the blend towards the target then
            // shrinks it to nothing at t = 1.
            const glm::vec3 p1 = source + ctrlPoints[i] * std::clamp(5.0f * t, 0.0f, 1.0f);
            const glm::vec3 pos = p1 + (target - p1) * std::clamp(t, 0.0f, 1.0f);
            engine::GameObject* icon = c.mTransform.get();
            if (icon) icon->transform().SetPosition(pos);
            // Progress speeds up from a tenth of full speed to full speed, so a flight really
            // lasts about 2.56 times flightTime: roughly one second for 0.4.
            c.mMoveTime += (0.1f + 0.9f * t) * speed * dt;
            // An icon that went with its canvas counts as arrived, so the burst still reports.
            if (c.mMoveTime >= 1.0f || !icon) {
                if (!isArriveFirst && onFinish) {
                    isArriveFirst = true;
                    onFinish(0);
                }
                ReleaseACoin(c);
                coins.erase(coins.begin() + i);
                ctrlPoints.erase(ctrlPoints.begin() + i);
            }
        }
        if (generateCount < count || !coins.empty()) {
            co_await engine::NextFrame{};
            continue;
        }
        break;
    }
    // Lowered before the callback, so a burst no longer counts itself when onFinish(1) runs. With
    // a count of zero this is the only call made.
    --activeBursts_;
    if (onFinish)
        onFinish(1);
    else
        engine::Log::Info("onFinish onFinish onFinish == null");
}

EffectMan::Coin EffectMan::GetACoin(int type, const glm::vec3& source) {
    Coin c;
    c.type = type;
    engine::GameObject* go = InstantCoin(type, source);
    if (go) {
        AttachScene(go);
        // Set again after AttachScene, since the new parent affects where the icon ends up. A null
        // icon is kept and counts as arrived on its first step.
        go->transform().SetPosition(source);
        go->transform().SetLocalScale(glm::vec3(1.0f));
    }
    c.mTransform = go;
    return c;
}

engine::GameObject* EffectMan::InstantCoin(int type, const glm::vec3& source) {
    if (type >= static_cast<int>(ResPrefab.size()) || ResPrefab[type].empty()) return nullptr;
    engine::GameObject* go = engine::Prefab::Instantiate(ResPrefab[type]);
    if (!go) return nullptr;
    go->transform().SetPosition(source);
    go->SetActive(true);
    return go;
}

void EffectMan::AttachScene(engine::GameObject* obj) {
    engine::GameObject* canvas = engine::Engine::Get().world().Find("Canvas");
    if (!canvas) return;
    obj->transform().SetParent(&canvas->transform(), false);
    // The new icon is already counted as a child: with 30 children the index is 29, the last, and
    // EFFECT_ZORDER matters only on a canvas with more than 2000.
    obj->transform().SetSiblingIndex(std::min(EFFECT_ZORDER, canvas->transform().childCount() - 1));
}

void EffectMan::ReleaseACoin(Coin& coin) {
    if (engine::GameObject* go = coin.mTransform.get()) engine::Engine::Get().world().Destroy(go);
    coin.mTransform.reset();
}

}  // namespace scrivel
