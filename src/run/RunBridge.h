#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace scrivel {

// A world-axis box: centre and full size.
struct RunBounds {
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};
    glm::vec3 min() const { return center - size * 0.5f; }
    glm::vec3 max() const { return center + size * 0.5f; }
};

enum class RunTouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct RunTouch {
    int fingerId = 0;
    glm::vec2 position{0.0f};  // screen pixels
    RunTouchPhase phase = RunTouchPhase::Began;
};

// The run's calls into the engine's renderers, UI widgets, physics bodies and touch input, in one
// place. Objects without the asked-for part are left alone.
class RunBridge {
public:
    // World bounds of the object's renderers (and its children's); none when it draws nothing.
    static std::optional<RunBounds> RendererBounds(const engine::GameObject& go);

    // Touches of this frame, and touches a bot hands in for the next frame.
    static std::vector<RunTouch> Touches();
    static void InjectTouch(const RunTouch& touch);
    static glm::vec2 ScreenSize();

    // Camera projection: world point → screen pixels (z = depth).
    static glm::vec3 WorldToScreen(const engine::GameObject* camera, const glm::vec3& world);

    // The run stands on physics: makes sure the engine steps it.
    static void EnsurePhysics();
    // Rigid bodies.
    static bool HasRigidbody(const engine::GameObject& go);
    static void SetVelocity(engine::GameObject& go, const glm::vec3& v);
    static void SetUseGravity(engine::GameObject& go, bool on);
    static void AddAcceleration(engine::GameObject& go, const glm::vec3& a);

    // Materials: a resource path such as "Scrivel/3DModels/Step 3".
    static void SetMaterial(engine::GameObject& go, int slot, const std::string& path);
    static void SetOnlyMaterial(engine::GameObject& go, const std::string& path);
    static std::optional<glm::vec4> MaterialColor(const std::string& path);
    // Trail: its material list becomes `path`, every colour key of its gradient takes `color`.
    static void DressTrail(engine::GameObject& trail, const std::string& path, const glm::vec4& color);

    // Texts (UI text or 3D text) and fill images.
    static void SetText(engine::GameObject& go, const std::string& text);
    static std::string GetText(const engine::GameObject& go);
    static void SetFill(engine::GameObject& go, float amount);
    static float GetFill(const engine::GameObject& go);
    // Particle effects: shown plays from the start.
    static void ShowEffect(engine::GameObject& go, bool shown);

    // Test view of what was asked of objects that have no widget to take it.
    static int MaterialCalls();
};

}  // namespace scrivel
