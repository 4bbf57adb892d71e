/*
 * Reads gradients from JSON and evaluates them by linear interpolation. Evaluate samples the
 * colour and alpha lists separately and relies on each being sorted by time. FromJson sorts them;
 * code that fills the lists itself has to keep that order.
 */
#include "engine/render/Gradient.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Material.h"

namespace engine {

namespace {
// Holds the first value before the first key and the last value after the last. Between keys it
// blends: alpha 1 at 0.2 and 0 at 0.6 give 0.75 at t = 0.3. Two keys at the same time make a hard
// step, with the earlier one used at exactly that time.
template <class K, class V>
V Sample(const std::vector<K>& keys, float t, V K::*value, V fallback) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return keys.front().*value;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const K& a = keys[i];
        const K& b = keys[i + 1];
        if (t <= b.time) {
            const float f = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0f;
            return a.*value + (b.*value - a.*value) * f;
        }
    }
    return keys.back().*value;
}
}  // namespace

glm::vec4 Gradient::Evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    return {Sample(colorKeys, t, &ColorKey::color, glm::vec3(1.0f)),
            Sample(alphaKeys, t, &AlphaKey::alpha, 1.0f)};
}

Gradient Gradient::FromJson(const nlohmann::ordered_json& j, const char* what) {
    Gradient g;
    if (j.is_null()) return g;
    if (!j.is_object()) {
        Log::Error(std::string(what) + ": gradient is not an object");
        return g;
    }
    if (auto it = j.find("colorKeys"); it != j.end() && it->is_array()) {
        // The default keys go as soon as an array is present. If no key in it can be read, the
        // list stays empty and Sample returns its fallback.
        g.colorKeys.clear();
        for (const auto& k : *it) {
            glm::vec4 c(1.0f);
            if (!k.is_object() || !k.contains("color") || !Material::ParseColor(k["color"], c)) {
                Log::Error(std::string(what) + ": bad colour key " + k.dump());
                continue;
            }
            g.colorKeys.push_back({glm::vec3(c), k.value("time", 0.0f)});
        }
    }
    if (auto it = j.find("alphaKeys"); it != j.end() && it->is_array()) {
        g.alphaKeys.clear();
        for (const auto& k : *it) {
            if (!k.is_object() || !k.contains("alpha") || !k["alpha"].is_number()) {
                Log::Error(std::string(what) + ": bad alpha key " + k.dump());
                continue;
            }
            g.alphaKeys.push_back({k["alpha"].get<float>(), k.value("time", 0.0f)});
        }
    }
    std::sort(g.colorKeys.begin(), g.colorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::sort(g.alphaKeys.begin(), g.alphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return g;
}

}  // namespace engine
