/*
 * Records where the object has been as a queue of timed points and turns them into a ribbon of
 * quads. LateUpdate ages the queue on the component's own clock and adds or moves the newest
 * point. Submit rebuilds the mesh on each call, since the ribbon may have to face the camera it is
 * given, and draws it with one private material that borrows the texture of the first listed
 * material.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/CameraView.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderResources.h"
#include "engine/render/Renderer.h"

namespace engine {

TrailRenderer::TrailRenderer()
    : mesh_(std::make_unique<Mesh>()), draw_(Material::Make("trail", glm::vec4(1.0f), false)) {
    mesh_->name = "Trail";
    draw_->blend = true;
    draw_->doubleSided = true;
}

TrailRenderer::~TrailRenderer() = default;

void TrailRenderer::BindFields(FieldBinder& b) {
    b.Field("time", time);
    b.Field("startWidth", startWidth);
    b.Field("endWidth", endWidth);
    b.Field("minVertexDistance", minVertexDistance);
    b.Field("colorGradient", gradientJson_);
    b.Field("materials", materialPaths);
    b.Field("alignment", alignment);
    b.Field("emitting", emitting);
}

void TrailRenderer::Awake() {
    if (!gradientJson_.is_null()) colorGradient = Gradient::FromJson(gradientJson_, "trail colorGradient");
}

std::vector<std::shared_ptr<Material>>& TrailRenderer::materials() {
    if (!materialsResolved_ || resolvedPaths_ != materialPaths) {
        materialsResolved_ = true;
        resolvedPaths_ = materialPaths;
        materials_.clear();
        // A material that fails to load is left out, so the list can be shorter than the paths.
        for (const auto& p : materialPaths)
            if (auto m = RenderResources::LoadMaterial(p)) materials_.push_back(m);
    }
    return materials_;
}

void TrailRenderer::SetMaterials(std::vector<std::shared_ptr<Material>> list) {
    // Resolves the current paths first. Otherwise the next materials() call would see them as
    // unresolved and replace the given list.
    materials();
    materials_ = std::move(list);
}

void TrailRenderer::LateUpdate() {
    clock_ += Time::deltaTime();
    while (!points_.empty() && clock_ - points_.front().born > time) points_.pop_front();
    // Old points have already been dropped above, so a trail that stops emitting still fades away.
    if (!emitting) return;
    const glm::vec3 p = transform().position();
    // The newest point follows the object; a new one is laid once it is far enough away.
    if (points_.size() >= 2 && glm::distance(points_[points_.size() - 2].pos, p) < minVertexDistance) {
        // The distance is measured from the second newest point. With a minimum of 0.1, an object
        // 0.05 from it drags the newest point along; at 0.12 that point stays put and another is
        // added.
        points_.back() = {p, clock_};
        return;
    }
    points_.push_back({p, clock_});
}

void TrailRenderer::Submit(Renderer& r, const CameraView& camera) {
    // One point has no direction, and the age below divides by time.
    if (points_.size() < 2 || time <= 0.0f) return;
    Mesh& m = *mesh_;
    m.vertices.clear();
    m.indices.clear();
    m.subMeshes.clear();
    m.BeginSubMesh();
    const std::size_t n = points_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 p = points_[i].pos;
        // The direction runs from the previous point to the next, so neighbouring quads share an
        // edge at a bend. The end points use themselves for the missing neighbour.
        const glm::vec3 a = points_[i > 0 ? i - 1 : 0].pos;
        const glm::vec3 b = points_[i + 1 < n ? i + 1 : n - 1].pos;
        glm::vec3 dir = b - a;
        // Normalizing a zero vector gives NaN, so points that coincide get a fixed direction.
        if (glm::length(dir) < 1e-5f) dir = {0, 0, 1};
        dir = glm::normalize(dir);
        glm::vec3 side =
            alignment == "flat" ? glm::cross(glm::vec3(0, 1, 0), dir) : glm::cross(dir, camera.position - p);
        if (glm::length(side) < 1e-5f) side = {1, 0, 0};
        side = glm::normalize(side);
        const float age = std::clamp((clock_ - points_[i].born) / time, 0.0f, 1.0f);
        // Linear over age: widths 0.2 to 0.05 give 0.125 at half the lifetime.
        const float w = startWidth + (endWidth - startWidth) * age;
        const glm::vec4 c = colorGradient.Evaluate(age);
        const glm::vec3 up = alignment == "flat" ? glm::vec3(0, 1, 0) : glm::normalize(camera.position - p);
        const float u = static_cast<float>(i) / static_cast<float>(n - 1);
        // A flat ribbon floats just above the surface it is drawn on.
        const glm::vec3 lift = alignment == "flat" ? glm::vec3(0, 0.005f, 0) : glm::vec3(0.0f);
        m.AddVertex({p + lift - side * w * 0.5f, up, {u, 0}, 0, c});
        m.AddVertex({p + lift + side * w * 0.5f, up, {u, 1}, 0, c});
        if (i > 0) {
            // Point i owns vertices 2i and 2i + 1. For i = 1 the triangles are 0, 1, 3 and 0, 3,
            // 2.
            const auto k = static_cast<std::uint32_t>(i * 2);
            m.AddTriangle(k - 2, k - 1, k + 1);
            m.AddTriangle(k - 2, k + 1, k);
        }
    }
    m.RecalculateBounds();
    m.MarkDirty();
    auto& mats = materials();
    draw_->texture = mats.empty() ? nullptr : mats.front()->texture;
    // The points are already in world space, hence the identity matrix.
    r.Submit({mesh_.get(), 0, draw_.get(), glm::mat4(1.0f)});
}

}  // namespace engine
