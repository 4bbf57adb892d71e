#pragma once

namespace engine {

// What a quality level changes. The game picks the level from the device memory; the levels in
// use, and what each promises:
//   0 (2 GB or less): the cheapest picture — no multisampling, no blob shadows, the 3D scene
//     drawn at 0.75 of the screen resolution and scaled up (the UI stays sharp);
//   3 (up to 3 GB): full resolution with shadows, 2x multisampling where the GPU offers it
//     (none where it would only give more: llvmpipe rounds 2 up to 4);
//   5 (more): full resolution with shadows and 4x multisampling.
// Other numbers take the nearest lower one.
struct Quality {
    int level = 5;
    int msaaSamples = 4;
    bool shadows = true;
    float resolutionScale = 1.0f;

    static Quality ForLevel(int level);
};

}  // namespace engine
