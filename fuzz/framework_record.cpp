// The framework's stored record: any text loads what fits, and what loads is written back to a
// text that loads the same.
#include <cstdlib>
#include <string>

#include "app/AppPlayerInfo.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetEcho(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto info = scrivel::AppPlayerInfo::FromJson(text);
    if (!info) return 0;
    const auto again = scrivel::AppPlayerInfo::FromJson(info->ToJson());
    if (!again || !(*again == *info)) std::abort();
    return 0;
}
