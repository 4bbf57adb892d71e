#pragma once

namespace engine {

// GLSL bodies without a #version line (Shader::Header adds it), valid as GLSL 330 core and as
// GLSL ES 3.00.
struct ShaderSources {
    static const char* const kMeshVertex;
    static const char* const kMeshFragment;
    static const char* const kBlobFragment;
    static const char* const kSkyVertex;
    static const char* const kSkyFragment;
    static const char* const kUiVertex;
    static const char* const kUiFragment;
    // Averages a multisampled scene into the window, drawn with the sky's full-screen triangle.
    // Desktop GL only: GLSL ES 3.00 has no multisample samplers.
    static const char* const kResolveFragment;
};

}  // namespace engine
