#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// A perspective camera's pose and lens, and the projections between the world and the screen.
// Screen positions are pixels of the game's screen (the design resolution), x right and y up
// from the bottom-left corner; z of a screen point is the distance in front of the camera in
// world units. The world is left-handed: x right, y up, z forward.
struct CameraView {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    glm::vec2 screenSize{720.0f, 1280.0f};

    float aspect() const { return screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f; }
    glm::mat4 view() const;
    glm::mat4 projection() const;
    glm::mat4 viewProjection() const { return projection() * view(); }
    glm::vec3 forward() const { return rotation * glm::vec3(0, 0, 1); }

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // A ray from the camera through a screen point: origin on the near plane, unit direction.
    void ScreenPointToRay(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const;
};

}  // namespace engine
