#pragma once
#include <cstdint>

namespace engine {

// Frame clock of the running engine. Inside FixedUpdate, deltaTime() is the fixed step.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    static std::int64_t frameCount();
    static double realtimeSinceStartup();
};

// The values behind Time; one per engine.
struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float time = 0.0f;
    float unscaledTime = 0.0f;
    float fixedTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int maxFixedStepsPerFrame = 4;
    bool inFixedStep = false;
    std::int64_t frameCount = 0;
    double realtime = 0.0;
    double fixedAccumulator = 0.0;
};

}  // namespace engine
