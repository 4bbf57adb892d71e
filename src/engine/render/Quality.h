#pragma once

namespace engine {

// What a quality level changes. The levels in use are 0 (low-memory phones), 3 and 5; other
// numbers take the nearest lower one.
struct Quality {
    int level = 5;
    int msaaSamples = 4;
    bool shadows = true;
    float resolutionScale = 1.0f;

    static Quality ForLevel(int level);
};

}  // namespace engine
