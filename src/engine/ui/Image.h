#pragma once
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatch.h"
#include "engine/ui/Graphic.h"

namespace engine {

class SpriteAtlas;

// A sprite on the canvas. JSON fields: "atlas" (resource path of the atlas, "Scrivel/UI"),
// "sprite" (name in it), "imageType" (0 simple, 1 sliced, 3 filled), "fillMethod" (0 horizontal,
// 1 vertical, 4 radial), "fillOrigin", "fillAmount" (0..1), "fillClockwise", "fillCenter",
// "preserveAspect", "color", "raycastTarget". Without a sprite it draws a plain rectangle.
class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 3 };

    std::string atlas;
    std::string spriteName;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool fillCenter = true;
    bool preserveAspect = false;

    void BindFields(FieldBinder& b) override;

    // The sprite drawn now (loaded from atlas/spriteName on first use); may be null.
    std::shared_ptr<const Sprite> sprite();
    void SetSprite(std::shared_ptr<const Sprite> s);
    // Looks the sprite up in an atlas resource; false (logged) when either is missing.
    bool SetSprite(const std::string& atlasPath, const std::string& name);
    // Sizes the rect to the sprite's pixel size.
    void SetNativeSize();
    void SetFillAmount(float amount);

    void Populate(SpriteBatch& batch, const glm::mat4& xf, const glm::vec4& rect, float rasterScale,
                  const glm::vec4& tint) override;

private:
    std::shared_ptr<const Sprite> sprite_;
    // The atlas the sprite came from: in use while the image is, so the next scene that shows it
    // finds it loaded instead of reading it again.
    std::shared_ptr<const SpriteAtlas> atlas_;
    std::string resolvedAtlas_, resolvedName_;
    bool resolved_ = false;
};

}  // namespace engine
