/*
 * Connects the render's file formats to the engine's resource store and offers shortcuts for
 * loading through it. Each Load call first goes through Ready, which registers the loaders with
 * the current engine and gives null when there is none. Fonts bypass that store and sit in a map
 * of their own that outlives any engine.
 */
#include "engine/render/RenderResources.h"

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
bool Ready() {
    if (!Engine::Exists()) return false;
    // Cheap, and keeps working when a test makes a fresh engine.
    RenderResources::Register(Engine::Get().resources());
    return true;
}
}  // namespace

void RenderResources::Register(Resources& resources) {
    resources.RegisterLoader<Texture>({".png"}, [](const std::string& file) { return Texture::Load(file); });
    resources.RegisterLoader<SpriteAtlas>({".json"},
                                          [](const std::string& file) { return SpriteAtlas::Load(file); });
    // Atlases and materials share ".json"; the type asked for in Load tells them apart. Textures
    // that a material names go back through LoadTexture, and so through the same resource store.
    resources.RegisterLoader<Material>({".json"}, [](const std::string& file) {
        return Material::Load(file, [](const std::string& tex) { return LoadTexture(tex); });
    });
}

std::shared_ptr<Material> RenderResources::LoadMaterial(const std::string& path) {
    return Ready() ? Engine::Get().resources().Load<Material>(path) : nullptr;
}

std::shared_ptr<SpriteAtlas> RenderResources::LoadAtlas(const std::string& path) {
    return Ready() ? Engine::Get().resources().Load<SpriteAtlas>(path) : nullptr;
}

std::shared_ptr<Texture> RenderResources::LoadTexture(const std::string& path) {
    return Ready() ? Engine::Get().resources().Load<Texture>(path) : nullptr;
}

std::shared_ptr<Font> RenderResources::DefaultFont() {
    const std::string path = Engine::Exists() ? Engine::Get().settings().GetString("font", Font::kDefaultPath)
                                              : Font::kDefaultPath;
    // Fonts are large and never change while running: one per path for the whole process.
    static std::map<std::string, std::shared_ptr<Font>> fonts;
    auto it = fonts.find(path);
    // Whatever Font::Load returned is kept, a null included, so a path that failed is not tried
    // again.
    if (it == fonts.end()) it = fonts.emplace(path, Font::Load(path)).first;
    return it->second;
}

}  // namespace engine
