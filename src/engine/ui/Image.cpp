/*
 * Finds a sprite by atlas and name and draws it into a batch as a simple, sliced or filled
 * rectangle. The result is cached with the two names it was looked up under, so changing either
 * brings a new lookup at the next use. Sprites set from code go into the same cache.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/render/RenderResources.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

void Image::BindFields(FieldBinder& b) {
    Graphic::BindFields(b);
    b.Field("atlas", atlas);
    b.Field("sprite", spriteName);
    b.Field("imageType", type);
    b.Field("fillMethod", fillMethod);
    b.Field("fillOrigin", fillOrigin);
    b.Field("fillAmount", fillAmount);
    b.Field("fillClockwise", fillClockwise);
    b.Field("fillCenter", fillCenter);
    b.Field("preserveAspect", preserveAspect);
}

std::shared_ptr<const Sprite> Image::sprite() {
    // A failed lookup is cached too: the null sprite stays until a name changes.
    if (!resolved_ || resolvedAtlas_ != atlas || resolvedName_ != spriteName) {
        resolved_ = true;
        resolvedAtlas_ = atlas;
        resolvedName_ = spriteName;
        sprite_ = nullptr;
        atlas_ = nullptr;
        if (!atlas.empty() && !spriteName.empty() && Engine::Exists()) {
            auto a = RenderResources::LoadAtlas(atlas);
            if (a) sprite_ = a->Get(spriteName);
            if (sprite_) atlas_ = std::move(a);
        }
    }
    return sprite_;
}

void Image::SetSprite(std::shared_ptr<const Sprite> s) {
    sprite_ = std::move(s);
    atlas_ = nullptr;
    // Stop a later lookup by name from replacing the sprite set here.
    resolved_ = true;
    // Records the names as they stand now, so a later change to either one replaces this sprite
    // with a lookup.
    resolvedAtlas_ = atlas;
    resolvedName_ = spriteName;
}

bool Image::SetSprite(const std::string& atlasPath, const std::string& name) {
    auto a = RenderResources::LoadAtlas(atlasPath);
    auto s = a ? a->Get(name) : nullptr;
    // Nothing has been changed yet, so a failed lookup leaves the current image in place.
    if (!s) return false;
    atlas = atlasPath;
    spriteName = name;
    // The names must be set before this call, which records them, and the atlas after it, since
    // the call clears atlas_.
    SetSprite(s);
    atlas_ = std::move(a);
    return true;
}

void Image::SetNativeSize() {
    auto s = sprite();
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    if (!s || !rt) return;
    // With both anchors at one point, the size delta is the full size and not an addition to the
    // parent's span.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(s->size());
}

void Image::SetFillAmount(float amount) {
    // clamp would let NaN through, so non-finite amounts become 0 first.
    fillAmount = std::clamp(std::isfinite(amount) ? amount : 0.0f, 0.0f, 1.0f);
}

void Image::Populate(SpriteBatch& batch, const glm::mat4& xf, const glm::vec4& rect, float,
                     const glm::vec4& tint) {
    const glm::vec4 c = color * tint;
    const auto s = sprite();
    glm::vec4 r = rect;
    // Shrinks the rect on one axis and centres it: a 200x100 sprite (aspect 2) in a 100x100 rect
    // gets height 50 and moves up by 25. Sliced images keep the full rect.
    if (preserveAspect && s && s->rect.z > 0 && s->rect.w > 0 && type != Type::Sliced) {
        const float aspect = s->rect.z / s->rect.w;
        if (r.z / r.w > aspect) {
            const float w = r.w * aspect;
            r.x += (r.z - w) * 0.5f;
            r.z = w;
        } else {
            const float h = r.z / aspect;
            r.y += (r.w - h) * 0.5f;
            r.w = h;
        }
    }
    switch (type) {
        case Type::Sliced:
            batch.DrawSliced(s.get(), xf, r, c, fillCenter);
            break;
        case Type::Filled:
            batch.DrawFilled(s.get(), xf, r, c, fillMethod, fillOrigin, fillAmount, fillClockwise);
            break;
        default:
            batch.DrawSimple(s.get(), xf, r, c);
            break;
    }
}

}  // namespace engine
