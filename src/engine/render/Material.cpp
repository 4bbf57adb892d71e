/*
 * Builds materials from JSON, from a file, or straight from a colour. FromJson starts with the
 * defaults and overwrites just the fields it can read, so a bad field costs a log line and not the
 * material. Load adds the file reading and returns null when that yields no JSON. FinishColor is
 * the last step of ParseColor.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SafeJson.h"

namespace engine {

// One component above 1 makes ParseColor treat the whole list as bytes: [255, 128, 0] becomes
// about 1, 0.5, 0. With three components alpha keeps its 1.
bool Material::FinishColor(glm::vec4 c, std::size_t count, bool bytes, glm::vec4& out) {
    if (bytes) {
        // A list written in 0..255; alpha given as 1 still means opaque.
        for (std::size_t i = 0; i < count; ++i) {
            // Dividing here would turn an alpha of 1 into about 0.004, nearly invisible.
            if (i == 3 && c[3] <= 1.0f) continue;
            c[static_cast<int>(i)] /= 255.0f;
        }
    }
    for (int i = 0; i < 4; ++i) c[i] = std::clamp(c[i], 0.0f, 1.0f);
    out = c;
    return true;
}

std::shared_ptr<Material> Material::FromJson(const nlohmann::json& j, const std::string& name,
                                             const TextureResolver& resolveTexture) {
    auto m = std::make_shared<Material>();
    m->name = name;
    if (!j.is_object()) {
        Log::Error("material " + name + ": not a JSON object; using white");
        return m;
    }
    if (auto it = j.find("shader"); it != j.end()) {
        // A value that is not a string ends in the warning below, and lit keeps its default of
        // true.
        const std::string s = it->is_string() ? it->get<std::string>() : "";
        if (s == "lit")
            m->lit = true;
        else if (s == "unlit")
            m->lit = false;
        else
            Log::Warning("material " + name + ": unknown shader '" + it->dump() + "', using lit");
    }
    // ParseColor leaves its output alone on failure, so the default colour survives a bad value.
    const auto color = [&](const char* key, glm::vec4& out) {
        if (auto it = j.find(key); it != j.end() && !ParseColor(*it, out))
            Log::Warning("material " + name + ": bad " + key + " " + it->dump());
    };
    color("color", m->color);
    color("woodColor", m->woodColor);
    color("tipColor", m->tipColor);
    if (auto it = j.find("blend"); it != j.end() && it->is_boolean()) m->blend = it->get<bool>();
    if (auto it = j.find("doubleSided"); it != j.end() && it->is_boolean()) m->doubleSided = it->get<bool>();
    if (auto it = j.find("texture"); it != j.end()) {
        if (it->is_string() && !it->get<std::string>().empty()) {
            // The path is kept even with no resolver or when the lookup fails. A null texture
            // value counts as none and is not logged.
            m->texturePath = it->get<std::string>();
            if (resolveTexture) m->texture = resolveTexture(m->texturePath);
            if (resolveTexture && !m->texture)
                Log::Error("material " + name + ": texture " + m->texturePath +
                           " not found; drawing untextured");
        } else if (!it->is_null()) {
            Log::Warning("material " + name + ": bad texture " + it->dump());
        }
    }
    return m;
}

std::shared_ptr<Material> Material::Load(const std::string& file, const TextureResolver& resolveTexture) {
    const auto j = SafeJson::Load<nlohmann::json>(file, "material");
    if (!j) return nullptr;
    return FromJson(*j, file, resolveTexture);
}

std::shared_ptr<Material> Material::Make(const std::string& name, const glm::vec4& color, bool lit) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->color = color;
    m->lit = lit;
    return m;
}

// Every caller shares this one instance, so a change made through the pointer shows wherever it is
// used.
std::shared_ptr<Material> Material::Missing() {
    static auto m = Make("missing", {1.0f, 0.0f, 1.0f, 1.0f}, false);
    return m;
}

}  // namespace engine
