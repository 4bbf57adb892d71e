#pragma once
#include <string_view>

namespace engine {

// Process-wide facts about the GL context. Resources check Available() before touching GL so
// that headless runs and objects outliving the window never call into a missing context.
class Gl {
public:
    static bool Available();
    static void SetAvailable(bool on);
    // Logs and clears pending GL errors; returns false when there was one.
    static bool Check(std::string_view where);
    // Bumped each time a context is made; GL names from an older context are stale.
    static unsigned Generation();
    static bool isEs();
    static void SetEs(bool es);
    // The context samples S3TC (DXT) textures as they are; read when the context is made.
    static bool hasS3tc();
    static void SetS3tc(bool on);
};

}  // namespace engine
