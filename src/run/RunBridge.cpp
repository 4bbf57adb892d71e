/*
 * Passes the run's requests on to the engine's renderers, widgets, bodies and input. Where the
 * engine has no input, or an object has no text or image widget, a per-engine BridgeState takes
 * over: it holds touches for the next frame and remembers texts and fills, so that what was set
 * can be read back. Setters that find no matching component otherwise do nothing.
 */
#include "run/RunBridge.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderResources.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace scrivel {
namespace {

// Per-engine state of the bridge for engines without an input system (tests): touches handed in
// for the next frame, and what was asked of objects that carry no widget.
class BridgeState : public engine::EngineSystem {
public:
    // Touches handed in during one frame become readable in the next and are replaced in the one
    // after, so each is seen for a single frame. The clear is needed because a moved-from vector
    // has no guaranteed content.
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

// Added to the current engine on first use, so touches, texts, fills and the call count start
// empty with each new engine.
BridgeState& State() {
    engine::Engine& e = engine::Engine::Get();
    if (auto* s = e.GetSystem<BridgeState>()) return *s;
    return e.AddSystem<BridgeState>();
}

// Both halves of the id form the key, so an object that has an earlier one's index but another
// generation does not read the old text or fill.
std::pair<std::uint32_t, std::uint32_t> Key(const engine::GameObject& go) {
    return {go.id().index, go.id().generation};
}

// Walks the tree depth first and grows one box over all it finds. An inactive object ends its
// whole branch; a disabled renderer or one without a mesh is passed over, but its children still
// count.
void CollectBounds(const engine::GameObject& go, bool& any, engine::Bounds& out) {
    if (!go.activeInHierarchy()) return;
    for (auto* r : go.GetComponents<engine::MeshRenderer>()) {
        if (!r->enabled() || !r->mesh()) continue;
        const engine::Bounds b = r->bounds();
        if (any) {
            out.Encapsulate(b);
        } else {
            // The first box replaces the default one; encapsulating it instead would pull the
            // default box into the result.
            out = b;
            any = true;
        }
    }
    for (engine::Transform* c : go.transform().children()) CollectBounds(c->gameObject(), any, out);
}

}  // namespace

std::optional<RunBounds> RunBridge::RendererBounds(const engine::GameObject& go) {
    bool any = false;
    engine::Bounds b;
    CollectBounds(go, any, b);
    if (!any) return std::nullopt;
    return RunBounds{b.center, b.size};
}

std::vector<RunTouch> RunBridge::Touches() {
    if (engine::Input::Current()) {
        std::vector<RunTouch> out;
        const int n = engine::Input::touchCount();
        out.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const engine::Touch t = engine::Input::GetTouch(i);
            // The cast goes by number, so RunTouchPhase has to keep its values in step with the
            // engine's touch phases.
            out.push_back({t.fingerId, t.position, static_cast<RunTouchPhase>(static_cast<int>(t.phase))});
        }
        return out;
    }
    // Without engine input, these are the touches injected before the latest BeginFrame.
    return State().current;
}

// With engine input present the touch goes in as the matching down, move, up or cancel; a
// stationary one has no event to send. Otherwise it waits in pending, and BeginFrame hands it to
// Touches.
void RunBridge::InjectTouch(const RunTouch& touch) {
    if (engine::Input* in = engine::Input::Current()) {
        switch (touch.phase) {
            case RunTouchPhase::Began:
                in->InjectDown(touch.fingerId, touch.position);
                break;
            case RunTouchPhase::Moved:
                in->InjectMove(touch.fingerId, touch.position);
                break;
            case RunTouchPhase::Ended:
                in->InjectUp(touch.fingerId, touch.position);
                break;
            case RunTouchPhase::Canceled:
                in->InjectCancel(touch.fingerId);
                break;
            case RunTouchPhase::Stationary:
                break;
        }
        return;
    }
    State().pending.push_back(touch);
}

glm::vec2 RunBridge::ScreenSize() {
    return engine::UiSystem::CanvasSize();
}

glm::vec3 RunBridge::WorldToScreen(const engine::GameObject* camera, const glm::vec3& world) {
    if (camera)
        if (auto* c = camera->GetComponent<engine::Camera>()) return c->WorldToScreenPoint(world);
    // Without a camera to project with, every point lands in the middle of the screen at depth 0:
    // a 1080 by 1920 canvas gives (540, 960, 0).
    const glm::vec2 size = ScreenSize();
    return {size * 0.5f, 0.0f};
}

void RunBridge::EnsurePhysics() {
    // Looks before adding, so repeated calls leave a single physics system.
    if (!engine::PhysicsSystem::Find()) engine::Engine::Get().AddSystem<engine::PhysicsSystem>();
}

bool RunBridge::HasRigidbody(const engine::GameObject& go) {
    return go.GetComponent<engine::Rigidbody>() != nullptr;
}

void RunBridge::SetVelocity(engine::GameObject& go, const glm::vec3& v) {
    if (auto* rb = go.GetComponent<engine::Rigidbody>()) rb->SetVelocity(v);
}

void RunBridge::SetUseGravity(engine::GameObject& go, bool on) {
    if (auto* rb = go.GetComponent<engine::Rigidbody>()) rb->useGravity = on;
}

void RunBridge::AddAcceleration(engine::GameObject& go, const glm::vec3& a) {
    if (auto* rb = go.GetComponent<engine::Rigidbody>()) rb->AddForce(a, engine::ForceMode::Acceleration);
}

void RunBridge::SetMaterial(engine::GameObject& go, int slot, const std::string& path) {
    // Counted before any check, so the total covers calls on objects without a renderer and paths
    // that fail to load.
    ++State().materialCalls;
    auto* r = go.GetComponent<engine::MeshRenderer>();
    if (!r) return;
    if (auto m = engine::RenderResources::LoadMaterial(path)) r->SetMaterial(slot, m);
}

void RunBridge::SetOnlyMaterial(engine::GameObject& go, const std::string& path) {
    ++State().materialCalls;
    auto* r = go.GetComponent<engine::MeshRenderer>();
    if (!r) return;
    // Hands over a whole list of one material, where SetMaterial changes a single slot. A failed
    // load leaves the old list in place.
    if (auto m = engine::RenderResources::LoadMaterial(path)) r->SetMaterials({m});
}

std::optional<glm::vec4> RunBridge::MaterialColor(const std::string& path) {
    auto m = engine::RenderResources::LoadMaterial(path);
    if (!m) return std::nullopt;
    return m->color;
}

void RunBridge::DressTrail(engine::GameObject& trail, const std::string& path, const glm::vec4& color) {
    ++State().materialCalls;
    auto* t = trail.GetComponent<engine::TrailRenderer>();
    if (!t) return;
    if (auto m = engine::RenderResources::LoadMaterial(path)) t->SetMaterials({m});
    // The keys are recoloured even if the material did not load. They hold no alpha, so that part
    // of the colour is dropped.
    for (auto& key : t->colorGradient.colorKeys) key.color = glm::vec3(color);
}

// UI text is tried first, then 3D text, then the stored map. GetText must keep the same order, or
// it would read a different place from the one written.
void RunBridge::SetText(engine::GameObject& go, const std::string& text) {
    if (auto* t = go.GetComponent<engine::Text>()) {
        t->SetText(text);
    } else if (auto* tm = go.GetComponent<engine::TextMesh>()) {
        tm->SetText(text);
    } else {
        State().texts[Key(go)] = text;
    }
}

std::string RunBridge::GetText(const engine::GameObject& go) {
    if (auto* t = go.GetComponent<engine::Text>()) return t->text();
    if (auto* tm = go.GetComponent<engine::TextMesh>()) return tm->text;
    auto& t = State().texts;
    auto it = t.find(Key(go));
    return it == t.end() ? std::string() : it->second;
}

void RunBridge::SetFill(engine::GameObject& go, float amount) {
    if (auto* img = go.GetComponent<engine::Image>()) {
        img->SetFillAmount(amount);
        return;
    }
    State().fills[Key(go)] = amount;
}

// Mirrors SetFill: the image if there is one, else the stored amount, or 0 for an object that was
// never given any.
float RunBridge::GetFill(const engine::GameObject& go) {
    if (auto* img = go.GetComponent<engine::Image>()) return img->fillAmount;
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
