// The JSON of the SDK's messages (interstitial and video finished).
#include <string>

#include "engine/core/Log.h"
#include "platform/NativeCallBack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetEcho(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    scrivel::NativeCallBack::ParseInterstitial(text);
    scrivel::NativeCallBack::ParseVideo(text);
    return 0;
}
