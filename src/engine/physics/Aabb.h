/*
 * Gives physics code a plain value box with closed-interval tests, so a point on a face counts as
 * inside and boxes that merely share a face intersect.
 */
#pragma once
#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace engine {

// An axis-aligned box in world space, by its corners.
struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
    bool Contains(const glm::vec3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
    bool Intersects(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    // A negative component in e puts min above max on that axis, and Contains then rejects every
    // point.
    static Aabb FromCenterExtents(const glm::vec3& c, const glm::vec3& e) { return {c - e, c + e}; }
};

}  // namespace engine
