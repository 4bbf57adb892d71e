#pragma once
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"

namespace engine {

// A sheet of sprites: one texture and a JSON index
//   {"texture": "UI.png", "width": W, "height": H,
//    "sprites": {"name": {"x", "y", "w", "h", "pivot": [px, py], "border": [l, b, r, t]}},
//    "compressed": true}
// with y measured from the top of the texture. The texture is looked up next to the JSON file;
// "compressed" says a GPU-ready copy lies beside it (see CompressedImage).
class SpriteAtlas {
public:
    std::string name;

    static std::shared_ptr<SpriteAtlas> Load(const std::string& jsonFile);
    // texture may be null (headless tests): sprites keep their rects and sizes.
    static std::shared_ptr<SpriteAtlas> FromJson(const nlohmann::json& j, const std::string& name,
                                                 std::shared_ptr<Texture> texture);

    // Null (and one log line per missing name) when the atlas has no such sprite.
    std::shared_ptr<const Sprite> Get(const std::string& spriteName) const;
    bool Has(const std::string& spriteName) const { return sprites_.count(spriteName) != 0; }
    std::vector<std::string> Names() const;
    const std::shared_ptr<Texture>& texture() const { return texture_; }

private:
    std::shared_ptr<Texture> texture_;
    std::map<std::string, std::shared_ptr<const Sprite>> sprites_;
    mutable std::set<std::string> warned_;
};

}  // namespace engine
