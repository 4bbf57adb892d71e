/*
 * Turns a list of points into a ribbon mesh with two vertices a point, one on each side of the
 * line, and two triangles between neighbours. Both Rebuild forms lead to Build, which works in
 * world space and converts the result back to the object's own space. The base class receives the
 * mesh once, in the constructor, so Build refills that same mesh.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

LineRenderer::LineRenderer() : line_(std::make_shared<Mesh>()) {
    line_->name = "Line";
    SetMesh(line_);
    SetMaterials({ColoredBlended()});
}

// Makes a new material on each call, so changing one line's material leaves other lines alone.
std::shared_ptr<Material> LineRenderer::ColoredBlended() {
    auto m = Material::Make("Lines/Colored Blended", glm::vec4(1.0f), false);
    m->blend = true;
    m->doubleSided = true;
    return m;
}

void LineRenderer::BindFields(FieldBinder& b) {
    b.Field("positions", positions);
    b.Field("startWidth", startWidth);
    b.Field("endWidth", endWidth);
    b.Field("startColor", startColor);
    b.Field("endColor", endColor);
    b.Field("useWorldSpace", useWorldSpace);
    b.Field("alignment", alignment);
    b.Field("materials", materialPaths);
}

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the line.
    positions.resize(static_cast<std::size_t>(std::max(0, count)), glm::vec3(0.0f));
}

void LineRenderer::SetPosition(int index, const glm::vec3& p) {
    // An index out of range is ignored, and GetPosition answers it with the origin.
    if (index < 0 || index >= positionCount()) return;
    positions[static_cast<std::size_t>(index)] = p;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
    return positions[static_cast<std::size_t>(index)];
}

void LineRenderer::Rebuild() {
    if (Camera* cam = Camera::main()) {
        const glm::vec3 eye = cam->transform().position();
        Build(&eye);
    } else {
        Build(nullptr);
    }
}

void LineRenderer::Rebuild(const glm::vec3& eye) {
    Build(&eye);
}

void LineRenderer::Build(const glm::vec3* eye) {
    Mesh& m = *line_;
    m.vertices.clear();
    m.indices.clear();
    m.subMeshes.clear();
    const std::size_t n = positions.size();
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    // A transform scaled to nothing has no space to put the ribbon in.
    if (n < 2 || std::abs(glm::determinant(toWorld)) < 1e-12f) {
        // The emptied mesh is still marked dirty, so a ribbon built earlier does not stay on
        // screen.
        m.RecalculateBounds();
        m.MarkDirty();
        return;
    }
    const glm::mat4 toLocal = glm::inverse(toWorld);
    std::vector<glm::vec3> world(n);
    for (std::size_t i = 0; i < n; ++i)
        world[i] = useWorldSpace ? positions[i] : glm::vec3(toWorld * glm::vec4(positions[i], 1.0f));
    // Width and colour follow the distance along the line (evenly by index if it has no length).
    std::vector<float> along(n, 0.0f);
    // Running length: points at x = 0, 1 and 4 give 0, 1 and 4, so the middle one has t = 0.25,
    // and widths 0.1 to 0.5 make it 0.2 wide.
    for (std::size_t i = 1; i < n; ++i) along[i] = along[i - 1] + glm::distance(world[i - 1], world[i]);
    const float total = along.back();

    const bool flat = alignment == "flat" || eye == nullptr;
    m.BeginSubMesh();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 p = world[i];
        // Inner points take the direction from the previous to the next point, so both segments
        // share an edge at a corner; end points use their single segment.
        glm::vec3 dir = world[i + 1 < n ? i + 1 : n - 1] - world[i > 0 ? i - 1 : 0];
        // Normalising a zero vector gives NaN, so coincident points get a fixed direction. The
        // checks on facing and side serve the same end.
        if (glm::length(dir) < 1e-6f) dir = {0, 0, 1};
        dir = glm::normalize(dir);
        glm::vec3 facing = flat ? glm::vec3(0, 1, 0) : *eye - p;
        if (glm::length(facing) < 1e-6f) facing = {0, 1, 0};
        facing = glm::normalize(facing);
        glm::vec3 side = glm::cross(dir, facing);
        // The cross product vanishes when the line runs straight along facing, so another axis is
        // used, chosen not to be parallel to dir.
        if (glm::length(side) < 1e-6f)
            side = glm::cross(dir, std::abs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
        side = glm::normalize(side);
        const float t = total > 1e-6f ? along[i] / total : static_cast<float>(i) / static_cast<float>(n - 1);
        const float w = startWidth + (endWidth - startWidth) * t;
        const glm::vec4 c = startColor + (endColor - startColor) * t;
        // Normals transform by the inverse transpose; going from world to local, that is the
        // transpose of toWorld.
        const glm::vec3 normal = glm::normalize(glm::mat3(glm::transpose(toWorld)) * facing);
        const glm::vec3 a = glm::vec3(toLocal * glm::vec4(p - side * w * 0.5f, 1.0f));
        const glm::vec3 b = glm::vec3(toLocal * glm::vec4(p + side * w * 0.5f, 1.0f));
        m.AddVertex({a, normal, {t, 0}, 0, c});
        m.AddVertex({b, normal, {t, 1}, 0, c});
        if (i > 0) {
            // At i = 1, k is 2: vertices 0 and 1 belong to the previous point, 2 and 3 to this
            // one, giving triangles 0, 1, 3 and 0, 3, 2.
            const auto k = static_cast<std::uint32_t>(i * 2);
            m.AddTriangle(k - 2, k - 1, k + 1);
            m.AddTriangle(k - 2, k + 1, k);
        }
    }
    m.RecalculateBounds();
    m.MarkDirty();
}

}  // namespace engine
