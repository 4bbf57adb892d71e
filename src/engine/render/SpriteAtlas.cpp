/*
 * Turns a JSON sprite index into shared Sprite objects with ready texture coordinates. Load parses
 * the file, finds the texture and passes both to FromJson, which checks the entries one by one, so
 * a bad entry is skipped without losing the rest. Each sprite holds its own reference to the
 * texture and therefore stays usable after the atlas is gone.
 */
#include "engine/render/SpriteAtlas.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/SafeJson.h"

namespace engine {

namespace {
// Falls back to def when the key is missing or holds another type, where json::value would throw
// on a wrong type.
float Num(const nlohmann::json& j, const char* key, float def) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : def;
}
}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& jsonFile) {
    const auto parsed = SafeJson::Load<nlohmann::json>(jsonFile, "atlas");
    if (!parsed) return nullptr;
    const nlohmann::json& j = *parsed;
    if (!j.is_object()) {
        Log::Error("atlas: " + jsonFile + " is not a JSON object");
        return nullptr;
    }
    namespace fs = std::filesystem;
    std::string texName = j.value("texture", "");
    fs::path texPath = fs::path(jsonFile).parent_path() / texName;
    // Without a name the image shares the index's stem: sheets/ui.json uses sheets/ui.png.
    if (texName.empty()) texPath = fs::path(jsonFile).replace_extension(".png");
    auto tex = Texture::Load(texPath.string(), j.value("compressed", false));
    // Loading goes on without a texture, since the index's own width and height can still place
    // the sprites.
    if (!tex) Log::Error("atlas: " + jsonFile + " has no readable texture " + texPath.string());
    return FromJson(j, jsonFile, std::move(tex));
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromJson(const nlohmann::json& j, const std::string& name,
                                                   std::shared_ptr<Texture> texture) {
    auto a = std::make_shared<SpriteAtlas>();
    a->name = name;
    a->texture_ = texture;
    float w = Num(j, "width", 0), h = Num(j, "height", 0);
    // The real texture size wins over the one in the index, because the coordinates below must be
    // fractions of the actual image.
    if (texture) {
        w = static_cast<float>(texture->width());
        h = static_cast<float>(texture->height());
    }
    if (w <= 0 || h <= 0) {
        Log::Error("atlas " + name + ": no size; sprites get no texture coordinates");
        w = h = 1;
    }
    auto sprites = j.find("sprites");
    if (sprites == j.end() || !sprites->is_object()) {
        Log::Error("atlas " + name + ": no \"sprites\" object");
        return a;
    }
    for (const auto& [key, s] : sprites->items()) {
        if (!s.is_object()) {
            Log::Warning("atlas " + name + ": sprite " + key + " is not an object; skipped");
            continue;
        }
        auto sp = std::make_shared<Sprite>();
        sp->name = key;
        sp->texture = texture;
        sp->rect = {Num(s, "x", 0), Num(s, "y", 0), Num(s, "w", 0), Num(s, "h", 0)};
        // A missing w or h reads as 0 and fails here, while a missing x or y means the edge.
        // Touching the far edge is allowed: x 192 with w 64 fits a width of 256.
        if (sp->rect.z <= 0 || sp->rect.w <= 0 || sp->rect.x < 0 || sp->rect.y < 0 ||
            sp->rect.x + sp->rect.z > w || sp->rect.y + sp->rect.w > h) {
            Log::Warning("atlas " + name + ": sprite " + key + " lies outside the texture; skipped");
            continue;
        }
        // The pivot is taken whole or stays at the centre; the border below is read side by side,
        // leaving a non-numeric side at 0.
        if (auto p = s.find("pivot");
            p != s.end() && p->is_array() && p->size() == 2 && (*p)[0].is_number() && (*p)[1].is_number())
            sp->pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
        if (auto b = s.find("border"); b != s.end() && b->is_array() && b->size() == 4) {
            for (int i = 0; i < 4; ++i)
                if ((*b)[static_cast<std::size_t>(i)].is_number())
                    sp->border[i] = (*b)[static_cast<std::size_t>(i)].get<float>();
        }
        // On a 256 x 128 texture the rect {64, 32, 64, 32} gives uv0 (0.25, 0.25) and uv1 (0.5,
        // 0.5).
        sp->uv0 = {sp->rect.x / w, sp->rect.y / h};
        sp->uv1 = {(sp->rect.x + sp->rect.z) / w, (sp->rect.y + sp->rect.w) / h};
        a->sprites_[key] = sp;
    }
    return a;
}

std::shared_ptr<const Sprite> SpriteAtlas::Get(const std::string& spriteName) const {
    if (auto it = sprites_.find(spriteName); it != sprites_.end()) return it->second;
    // insert reports true only for a name not seen before, which keeps a lookup repeated every
    // frame from flooding the log.
    if (warned_.insert(spriteName).second) Log::Error("atlas " + name + ": no sprite named " + spriteName);
    return nullptr;
}

std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : sprites_) out.push_back(k);
    return out;
}

}  // namespace engine
