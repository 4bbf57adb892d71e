/*
 * Maps points between the world and the game's screen through left-handed matrices built from the
 * pose and lens. Going to the screen multiplies by viewProjection() and divides by w; coming back
 * inverts that matrix into a ray and walks along it. Nothing is cached.
 */
#include "engine/render/CameraView.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace engine {

glm::mat4 CameraView::view() const {
    const glm::vec3 f = rotation * glm::vec3(0, 0, 1);
    const glm::vec3 u = rotation * glm::vec3(0, 1, 0);
    return glm::lookAtLH(position, position + f, u);
}

glm::mat4 CameraView::projection() const {
    // Clip depth runs from -1 to 1, which ScreenPointToRay relies on for its near and far points.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClip, farClip);
}

glm::vec3 CameraView::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 clip = viewProjection() * glm::vec4(world, 1.0f);
    const float depth = glm::dot(world - position, forward());
    // A point level with the camera has no place on the screen.
    if (clip.w == 0.0f) return {0, 0, depth};
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (ndc.y * 0.5f + 0.5f) * screenSize.y, depth};
}

glm::vec3 CameraView::ScreenToWorldPoint(const glm::vec3& screen) const {
    // Point on the view ray at distance z along the camera's forward axis.
    glm::vec3 origin, dir;
    ScreenPointToRay({screen.x, screen.y}, origin, dir);
    const float along = glm::dot(dir, forward());
    if (along <= 0.0f) return position;
    // The ray starts on the near plane, so that distance comes off first: z 10, near 0.3 and along
    // 0.8 give 9.7 / 0.8 = 12.125.
    const float t = (screen.z - glm::dot(origin - position, forward())) / along;
    return origin + dir * t;
}

void CameraView::ScreenPointToRay(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const {
    const glm::mat4 inv = glm::inverse(viewProjection());
    const glm::vec2 ndc(screen.x / screenSize.x * 2.0f - 1.0f, screen.y / screenSize.y * 2.0f - 1.0f);
    glm::vec4 n = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 f = inv * glm::vec4(ndc, 1.0f, 1.0f);
    n /= n.w;
    f /= f.w;
    origin = glm::vec3(n);
    direction = glm::normalize(glm::vec3(f) - glm::vec3(n));
}

}  // namespace engine
