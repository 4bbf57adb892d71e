/*
 * Reads the memory size from the settings and keeps the quality level in variables shared by the
 * whole program.
 */
#include "engine/core/SystemInfo.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
int gLevel = 5;
int gVersion = 0;
}  // namespace

int SystemInfo::MemoryMb() {
    return Engine::Get().settings().GetInt("device.memoryMb", 4096);
}

int QualitySettings::level() {
    return gLevel;
}
int QualitySettings::version() {
    return gVersion;
}

void QualitySettings::SetLevel(int level, bool applyExpensiveChanges) {
    gLevel = level;
    // Rises even when the level stays the same, so a repeated call counts as a change.
    ++gVersion;
    Log::Info("quality level " + std::to_string(level) + (applyExpensiveChanges ? " (applied at once)" : ""));
}

}  // namespace engine
