#include "engine/render/Bounds.h"

#include <glm/common.hpp>

namespace engine {

Bounds Bounds::Transformed(const glm::mat4& m) const {
    // Arvo's method: project the extents onto each world axis through the absolute matrix.
    const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
    const glm::vec3 e = extents();
    glm::vec3 ne(0.0f);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) ne[row] += glm::abs(m[col][row]) * e[col];
    }
    return {c, ne * 2.0f};
}

void Bounds::Encapsulate(const Bounds& other) {
    const glm::vec3 lo = glm::min(min(), other.min());
    const glm::vec3 hi = glm::max(max(), other.max());
    *this = FromMinMax(lo, hi);
}

}  // namespace engine
