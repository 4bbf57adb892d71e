#pragma once
#include <functional>
#include <glm/vec4.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

// Surface look of a mesh slot. From JSON:
//   {"shader": "lit" | "unlit", "color": [r,g,b,a], "texture": "path",
//    "woodColor": [r,g,b,a], "tipColor": [r,g,b,a]}
// Colours are 0..1 floats (0..255 integers are accepted and scaled). A colour whose alpha is
// below 1 makes the material transparent (drawn after opaque, no depth writes).
class Material {
public:
    using TextureResolver = std::function<std::shared_ptr<Texture>(const std::string&)>;

    std::string name;
    bool lit = true;
    glm::vec4 color{1.0f};
    glm::vec4 woodColor{0.93f, 0.76f, 0.52f, 1.0f};
    glm::vec4 tipColor{0.2f, 0.2f, 0.23f, 1.0f};
    std::string texturePath;
    std::shared_ptr<Texture> texture;
    // Trails and particles: additive-free alpha blending and no back-face culling.
    bool doubleSided = false;
    // Alpha-blended whatever the colour's alpha (glyphs, trails, particles).
    bool blend = false;

    bool transparent() const { return blend || color.a < 0.999f; }

    // Bad fields are logged and replaced by defaults; never fails.
    static std::shared_ptr<Material> FromJson(const nlohmann::json& j, const std::string& name,
                                              const TextureResolver& resolveTexture = {});
    static std::shared_ptr<Material> Load(const std::string& file,
                                          const TextureResolver& resolveTexture = {});
    static std::shared_ptr<Material> Make(const std::string& name, const glm::vec4& color, bool lit = true);
    // Magenta, to make a missing material obvious on screen.
    static std::shared_ptr<Material> Missing();

    // Reads [r,g,b] or [r,g,b,a]; false (and out untouched) when the value is not such a list.
    template <class J>
    static bool ParseColor(const J& j, glm::vec4& out) {
        if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
        glm::vec4 c(1.0f);
        bool bytes = false;
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return false;
            c[static_cast<int>(i)] = j[i].template get<float>();
            if (c[static_cast<int>(i)] > 1.0f) bytes = true;
        }
        return FinishColor(c, j.size(), bytes, out);
    }
    static bool FinishColor(glm::vec4 c, std::size_t count, bool bytes, glm::vec4& out);
};

}  // namespace engine
