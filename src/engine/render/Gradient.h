#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>
#include <vector>

namespace engine {

// Colour over a 0..1 range from colour keys and alpha keys (kept apart, so the colour can be
// replaced without touching the fade). JSON:
//   {"colorKeys": [{"color": [r,g,b], "time": 0}], "alphaKeys": [{"alpha": 1, "time": 0}]}
struct Gradient {
    struct ColorKey {
        glm::vec3 color{1.0f};
        float time = 0.0f;
    };
    struct AlphaKey {
        float alpha = 1.0f;
        float time = 0.0f;
    };
    std::vector<ColorKey> colorKeys{{glm::vec3(1.0f), 0.0f}, {glm::vec3(1.0f), 1.0f}};
    std::vector<AlphaKey> alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}};

    glm::vec4 Evaluate(float t) const;
    // Keys that cannot be read are logged (with `what`) and skipped; an empty list keeps white/opaque.
    static Gradient FromJson(const nlohmann::ordered_json& j, const char* what);
};

}  // namespace engine
