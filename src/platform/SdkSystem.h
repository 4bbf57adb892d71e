#pragma once
#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/EngineSystem.h"
#include "platform/NativeSdk.h"

namespace scrivel {

// Owns the native SDK and hands its messages to the object "NativeCallBack" at the start of the
// next frame, on the main thread, in the order they were sent.
class SdkSystem : public engine::EngineSystem {
public:
    explicit SdkSystem(std::unique_ptr<NativeSdk> sdk);
    NativeSdk& sdk() { return *sdk_; }
    void BeginFrame() override;
    // Delivers what is queued now (tests call it between frames).
    void DeliverMessages();
    std::size_t pending() const { return queue_.size(); }

private:
    std::unique_ptr<NativeSdk> sdk_;
    std::deque<std::pair<std::string, std::string>> queue_;
};

}  // namespace scrivel
