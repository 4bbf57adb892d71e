#pragma once
#include <string>

namespace engine {

// A service that hooks the frame (input, physics, audio, rendering, HTTP). Systems run in the order
// they were added. Frame: BeginFrame → fixed steps (components' FixedUpdate, then FixedStep) →
// Update → routines → tweens → LateUpdate → LateFrame → end-of-frame frees → scene loads → Render.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}
    virtual void FixedStep(float /*dt*/) {}
    virtual void LateFrame() {}
    virtual void Render() {}
    virtual void OnSceneUnloading() {}
    virtual void OnSceneLoaded(const std::string& /*name*/) {}
};

}  // namespace engine
