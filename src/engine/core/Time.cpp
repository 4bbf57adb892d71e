/*
 * Passes clock readings and settings through to the engine's TimeState. Only deltaTime and time
 * depend on inFixedStep, switching to the fixed values while it is set.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {
namespace {
TimeState& S() {
    return Engine::Get().timeState();
}
}  // namespace

float Time::deltaTime() {
    return S().inFixedStep ? S().fixedDeltaTime : S().deltaTime;
}
float Time::unscaledDeltaTime() {
    return S().unscaledDeltaTime;
}
float Time::time() {
    return S().inFixedStep ? S().fixedTime : S().time;
}
float Time::unscaledTime() {
    return S().unscaledTime;
}
float Time::fixedTime() {
    return S().fixedTime;
}
float Time::timeScale() {
    return S().timeScale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale is stored as 0.
    S().timeScale = std::max(0.0f, scale);
}
float Time::fixedDeltaTime() {
    return S().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float step) {
    // The floor keeps the step above zero: 0 or a negative value becomes 0.0001.
    S().fixedDeltaTime = std::max(0.0001f, step);
}
std::int64_t Time::frameCount() {
    return S().frameCount;
}
double Time::realtimeSinceStartup() {
    return S().realtime;
}

}  // namespace engine
