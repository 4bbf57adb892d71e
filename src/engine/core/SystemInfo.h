#pragma once

namespace engine {

// What the engine knows of the device. On the desktop the values come from the settings
// ("device.memoryMb"), so tests can play any phone.
class SystemInfo {
public:
    static int MemoryMb();
};

// The rendering quality preset in use (0, 3 or 5 on phones). The renderer reads it each frame.
class QualitySettings {
public:
    static int level();
    // applyExpensiveChanges: rebuild what the preset changes (anti-aliasing) at once.
    static void SetLevel(int level, bool applyExpensiveChanges);
    // Bumped on every change, so the renderer can notice one.
    static int version();
};

}  // namespace engine
