// The server's configuration answer.
#include <string>

#include "app/ServerCfg.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetEcho(false);
    // The view need not end in a zero, so Parse must keep to its length.
    scrivel::ServerCfg::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
