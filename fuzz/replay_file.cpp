// An input recording handed to --replay (a player's report, edited by hand).
#include <string>

#include "app/ReplayFile.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetEcho(false);
    std::string error;
    const auto file = scrivel::ReplayFile::Parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                                 "fuzz", error);
    // What a usable file holds writes back out and reads in again the same.
    if (file) {
        std::string text = scrivel::ReplayFile::HeaderText(file->header);
        for (const auto& e : file->events) text += scrivel::ReplayFile::EventLine(e.frame, e.event);
        const auto again = scrivel::ReplayFile::Parse(text, "fuzz", error);
        if (!again || again->events.size() != file->events.size() ||
            again->header.store != file->header.store)
            __builtin_trap();
    }
    return 0;
}
