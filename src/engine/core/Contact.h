#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Component;

// What a collision or trigger callback gets: the other object and collider, and where they touch.
struct Contact {
    Ref<GameObject> other;
    Ref<Component> otherCollider;
    std::vector<glm::vec3> points;
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec3 relativeVelocity{0.0f};
};

}  // namespace engine
