// The outside-JSON reader against the library's own: whatever the library reads within the
// limits, ours reads to the same value, of the same kind, in the same member order; whatever the
// library refuses, ours refuses. Both kinds of document (ordered members and sorted ones).
#include <cstdlib>
#include <string>

#include "../tests/support/TypedJson.h"
#include "engine/core/SafeJson.h"

namespace {

template <class J>
void Check(std::string_view text) {
    std::string error;
    const auto mine = engine::SafeJson::Parse<J>(text, error);
    if (!mine && error.empty()) std::abort();
    std::size_t at = 0;
    if (engine::SafeJson::Depth(text, engine::SafeJson::kMaxDepth, at) > engine::SafeJson::kMaxDepth) {
        if (mine) std::abort();
        return;
    }
    const auto theirs = J::parse(text, nullptr, false);
    if (theirs.is_discarded() != !mine) std::abort();
    if (mine && testing_support::TypedJson(*mine) != testing_support::TypedJson(theirs)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Check<nlohmann::ordered_json>(text);
    Check<nlohmann::json>(text);
    return 0;
}
