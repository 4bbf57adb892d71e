// The stored player record: any text either reads or is refused with a reason, and what reads
// is written back to a text that reads as the same record.
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "player/PlayerInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetEcho(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto player = scrivel::PlayerInfo::FromJson(text, 1'700'000'000'000, error);
    if (!player) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const std::string again = player->ToJson();
    const auto reread = scrivel::PlayerInfo::FromJson(again, 0, error);
    if (!reread || reread->ToJson() != again) std::abort();
    return 0;
}
