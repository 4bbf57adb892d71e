#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldBinder.h"
#include "engine/render/CameraView.h"

namespace engine {

// The perspective camera the scene is drawn through; its object's pose is the view.
// JSON fields: "fieldOfView" (vertical degrees, 60), "nearClipPlane" (0.3), "farClipPlane" (1000).
// Screen points are game screen pixels (x right, y up from the bottom-left; z = distance ahead).
class Camera : public Component {
public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    void BindFields(FieldBinder& b) override {
        b.Field("fieldOfView", fieldOfView);
        b.Field("nearClipPlane", nearClipPlane);
        b.Field("farClipPlane", farClipPlane);
    }

    // The camera the scene is drawn with: the first active one tagged "MainCamera", else the
    // first active one; null when there is none.
    static Camera* main();
    CameraView view() const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const { return view().WorldToScreenPoint(world); }
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const { return view().ScreenToWorldPoint(screen); }
    void ScreenPointToRay(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const {
        view().ScreenPointToRay(screen, origin, direction);
    }
};

}  // namespace engine
