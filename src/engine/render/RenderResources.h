#pragma once
#include <memory>
#include <string>

namespace engine {

class Font;
class Material;
class Resources;
class SpriteAtlas;
class Texture;

// Loaders for the render's resource kinds, and the shared font. Paths are resource paths
// ("Scrivel/UI", "Scrivel/3DModels/Step 3"); a missing one logs an error and gives null.
class RenderResources {
public:
    // Material and SpriteAtlas from ".json", Texture from ".png". Safe to call again.
    static void Register(Resources& resources);

    static std::shared_ptr<Material> LoadMaterial(const std::string& path);
    static std::shared_ptr<SpriteAtlas> LoadAtlas(const std::string& path);
    static std::shared_ptr<Texture> LoadTexture(const std::string& path);

    // The font of the "font" setting (CJK by default) with the Latin face behind it; null only
    // when no font can be read at all.
    static std::shared_ptr<Font> DefaultFont();
};

}  // namespace engine
