#include "run/RunBridge.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace scrivel {
namespace {

// Per-engine state of the bridge: touches handed in for the next frame and the values of
// objects that carry no widget yet.
class BridgeState : public engine::EngineSystem {
public:
    void BeginFrame() override {
        current = std::move(pending);
        pending.clear();
    }
    std::vector<RunTouch> current;
    std::vector<RunTouch> pending;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::string> texts;
    std::map<std::pair<std::uint32_t, std::uint32_t>, float> fills;
    int materialCalls = 0;
};

BridgeState& State() {
    engine::Engine& e = engine::Engine::Get();
    if (auto* s = e.GetSystem<BridgeState>()) return *s;
    return e.AddSystem<BridgeState>();
}

std::pair<std::uint32_t, std::uint32_t> Key(const engine::GameObject& go) {
    return {go.id().index, go.id().generation};
}

RunBounds BoxAround(const glm::mat4& m, const glm::vec3& lo, const glm::vec3& hi) {
    glm::vec3 mn(1e30f), mx(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        const glm::vec3 w = glm::vec3(m * glm::vec4(c, 1.0f));
        mn = glm::min(mn, w);
        mx = glm::max(mx, w);
    }
    return {(mn + mx) * 0.5f, mx - mn};
}

}  // namespace

std::optional<RunBounds> RunBridge::RendererBounds(const engine::GameObject& go) {
    // Every shape the game draws fits a unit box around its origin.
    return BoxAround(go.transform().localToWorldMatrix(), glm::vec3(-0.5f), glm::vec3(0.5f));
}

std::vector<RunTouch> RunBridge::Touches() {
    return State().current;
}

void RunBridge::InjectTouch(const RunTouch& touch) {
    State().pending.push_back(touch);
}

glm::vec2 RunBridge::ScreenSize() {
    auto& s = engine::Engine::Get().settings();
    return {static_cast<float>(s.GetInt("window.width", 720)),
            static_cast<float>(s.GetInt("window.height", 1280))};
}

glm::vec3 RunBridge::WorldToScreen(const engine::GameObject* camera, const glm::vec3& world) {
    const glm::vec2 size = ScreenSize();
    if (!camera) return {size * 0.5f, 0.0f};
    const glm::vec3 local = camera->transform().InverseTransformPoint(world);
    const float depth = std::max(local.z, 0.01f);
    const float t = std::tan(glm::radians(60.0f) * 0.5f);
    const float aspect = size.x / std::max(size.y, 1.0f);
    const float nx = local.x / (depth * t * aspect);
    const float ny = local.y / (depth * t);
    return {(nx + 1.0f) * 0.5f * size.x, (ny + 1.0f) * 0.5f * size.y, local.z};
}

bool RunBridge::HasRigidbody(const engine::GameObject&) {
    return false;
}

void RunBridge::SetVelocity(engine::GameObject&, const glm::vec3&) {}

void RunBridge::SetUseGravity(engine::GameObject&, bool) {}

void RunBridge::AddAcceleration(engine::GameObject&, const glm::vec3&) {}

void RunBridge::SetMaterial(engine::GameObject&, int, const std::string&) {
    ++State().materialCalls;
}

void RunBridge::SetOnlyMaterial(engine::GameObject&, const std::string&) {
    ++State().materialCalls;
}

std::optional<glm::vec4> RunBridge::MaterialColor(const std::string& path) {
    auto doc = engine::Engine::Get().resources().LoadJson(path);
    if (!doc || !doc->is_object() || !doc->contains("color") || !(*doc)["color"].is_array())
        return std::nullopt;
    const auto& c = (*doc)["color"];
    glm::vec4 out(1.0f);
    for (std::size_t i = 0; i < std::min<std::size_t>(4, c.size()); ++i)
        if (c[i].is_number()) out[static_cast<int>(i)] = c[i].get<float>();
    if (out.r > 1.0f || out.g > 1.0f || out.b > 1.0f)
        out = glm::vec4(glm::vec3(out) / 255.0f, out.a > 1.0f ? out.a / 255.0f : out.a);
    return out;
}

void RunBridge::DressTrail(engine::GameObject&, const std::string&, const glm::vec4&) {
    ++State().materialCalls;
}

void RunBridge::SetText(engine::GameObject& go, const std::string& text) {
    State().texts[Key(go)] = text;
}

std::string RunBridge::GetText(const engine::GameObject& go) {
    auto& t = State().texts;
    auto it = t.find(Key(go));
    return it == t.end() ? std::string() : it->second;
}

void RunBridge::SetFill(engine::GameObject& go, float amount) {
    State().fills[Key(go)] = amount;
}

float RunBridge::GetFill(const engine::GameObject& go) {
    auto& f = State().fills;
    auto it = f.find(Key(go));
    return it == f.end() ? 0.0f : it->second;
}

void RunBridge::ShowEffect(engine::GameObject& go, bool shown) {
    go.SetActive(shown);
}

int RunBridge::MaterialCalls() {
    return State().materialCalls;
}

}  // namespace scrivel
