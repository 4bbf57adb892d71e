#pragma once
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/MeshRenderer.h"

namespace engine {

class Material;

// A ribbon through a list of points, drawn like any mesh renderer (it is one: the mesh is built
// from the points every frame, so the ribbon can face the camera). Width goes from startWidth at
// the first point to endWidth at the last, colour from startColor to endColor, both by distance
// along the line. Points are in world space unless useWorldSpace is false (then in the object's
// own space). Without materials it draws with ColoredBlended(). JSON fields: "positions",
// "startWidth", "endWidth", "startColor", "endColor", "useWorldSpace", "alignment" ("view": faces
// the camera; "flat": lies in the ground plane), "materials".
class LineRenderer : public MeshRenderer {
public:
    std::vector<glm::vec3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor{1.0f};
    Color endColor{1.0f};
    bool useWorldSpace = true;
    std::string alignment = "view";

    LineRenderer();
    void BindFields(FieldBinder& b) override;
    void LateUpdate() override { Rebuild(); }

    int positionCount() const { return static_cast<int>(positions.size()); }
    // New points start at the origin; fewer drops the tail.
    void SetPositionCount(int count);
    void SetPosition(int index, const glm::vec3& p);
    glm::vec3 GetPosition(int index) const;
    void SetWidth(float start, float end) { startWidth = start, endWidth = end; }
    void SetColors(const Color& start, const Color& end) { startColor = start, endColor = end; }

    // Builds the ribbon for the main camera (or lying flat when there is none) now; the frame
    // does it in LateUpdate.
    void Rebuild();
    // Builds the ribbon facing a viewer at `eye` (world space).
    void Rebuild(const glm::vec3& eye);

    // Unlit, alpha-blended, coloured by the line's vertices, no depth writes, no culling.
    static std::shared_ptr<Material> ColoredBlended();

private:
    void Build(const glm::vec3* eye);
    std::shared_ptr<Mesh> line_;
};

}  // namespace engine
