// The outside-JSON reader against the library's own: whatever the library reads within the
// limits, ours reads to the same value, in the same member order.
#include <cstdlib>
#include <string>

#include "engine/core/SafeJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto mine = engine::SafeJson::Parse<nlohmann::ordered_json>(text, error);
    if (!mine && error.empty()) std::abort();
    std::size_t at = 0;
    if (engine::SafeJson::Depth(text, engine::SafeJson::kMaxDepth, at) > engine::SafeJson::kMaxDepth) {
        if (mine) std::abort();
        return 0;
    }
    const auto theirs = nlohmann::ordered_json::parse(text, nullptr, false);
    if (theirs.is_discarded() != !mine) std::abort();
    const auto dump = [](const nlohmann::ordered_json& j) {
        return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    };
    if (mine && dump(*mine) != dump(theirs)) std::abort();
    return 0;
}
