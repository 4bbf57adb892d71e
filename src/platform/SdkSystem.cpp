#include "platform/SdkSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/NativeCallBack.h"

namespace scrivel {

SdkSystem::SdkSystem(std::unique_ptr<NativeSdk> sdk) : sdk_(std::move(sdk)) {
    if (!sdk_) sdk_ = std::make_unique<NullSdk>();
    sdk_->SetMessageSink([this](const std::string& m, const std::string& a) { queue_.emplace_back(m, a); });
}

void SdkSystem::BeginFrame() {
    sdk_->Update(engine::Engine::Get().timeState().unscaledDeltaTime);
    DeliverMessages();
}

void SdkSystem::DeliverMessages() {
    // Only what was queued before this call: a handler that makes the SDK answer at once
    // gets that answer next frame, as from a real device.
    std::size_t n = queue_.size();
    while (n-- > 0 && !queue_.empty()) {
        auto [method, arg] = std::move(queue_.front());
        queue_.pop_front();
        engine::GameObject* go = engine::Engine::Get().world().Find("NativeCallBack");
        NativeCallBack* cb = go ? go->GetComponent<NativeCallBack>() : nullptr;
        if (!cb) {
            engine::Log::Warning("native message " + method + " has no NativeCallBack to go to");
            continue;
        }
        cb->HandleMessage(method, arg);
    }
}

}  // namespace scrivel
