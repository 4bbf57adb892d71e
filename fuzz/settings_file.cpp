// The settings file, read from disk as the binary reads it, then every kind of lookup.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace {
std::string TempFile() {
    char name[] = "/tmp/scrivel-fuzz-settings-XXXXXX";
    const int fd = mkstemp(name);
    // mkstemp has already created the file; only its name is needed from here on.
    if (fd >= 0) close(fd);
    return name;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetEcho(false);
    // Made once per process and reused; opening with "wb" cuts off whatever a longer earlier input
    // left.
    static const std::string file = TempFile();
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    engine::Settings s;
    if (!s.LoadFile(file)) return 0;
    for (const char* key : {"window.width", "sdk.videoPolicy", "sdk.remoteConfig.upgrade_data",
                            "physics.gravity", "autoplay.levels", "a.b.c"}) {
        // Each key goes through all four getters whatever its value holds, so lookups of the wrong
        // kind are exercised too.
        s.GetInt(key);
        s.GetDouble(key);
        s.GetBool(key);
        s.GetString(key);
    }
    return 0;
}
