#include "platform/AndroidUtils.h"

#include "engine/core/Engine.h"
#include "platform/SdkSystem.h"

namespace scrivel {

void AndroidUtils::SingletonInit() {
    SdkSystem* system = engine::Engine::Get().GetSystem<SdkSystem>();
    sdk_ = system ? &system->sdk() : nullptr;
}

NativeSdk* AndroidUtils::sdk() {
    // The system outlives every scene; without one the game runs on answers of 0 and "".
    if (!sdk_) return &fallback_;
    return sdk_;
}

void AndroidUtils::CallStatic(const std::string& m, const SdkArgs& a) { sdk()->CallStatic(m, a); }
int AndroidUtils::CallStaticReturnInt(const std::string& m, const SdkArgs& a) { return sdk()->CallStaticReturnInt(m, a); }
std::string AndroidUtils::CallStaticReturnStr(const std::string& m, const SdkArgs& a) {
    return sdk()->CallStaticReturnStr(m, a);
}

}  // namespace scrivel
