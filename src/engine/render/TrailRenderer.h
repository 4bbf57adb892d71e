#pragma once
#include <deque>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldBinder.h"
#include "engine/render/Gradient.h"

namespace engine {

class Material;
class Mesh;
class Renderer;
struct CameraView;

// A ribbon left behind by the moving object: points live `time` seconds; colour and alpha come
// from the gradient over a point's age (0 new, 1 about to vanish), width goes from startWidth
// to endWidth. JSON fields: "time", "startWidth", "endWidth", "minVertexDistance",
// "colorGradient" ({"colorKeys", "alphaKeys"}), "materials" (its texture is used, if any),
// "alignment" ("view": faces the camera; "flat": lies in the ground plane), "emitting".
// Deactivating the object clears the ribbon.
class TrailRenderer : public Component {
public:
    float time = 1.0f;
    float startWidth = 0.2f;
    float endWidth = 0.05f;
    float minVertexDistance = 0.1f;
    Gradient colorGradient;
    std::vector<std::string> materialPaths;
    std::string alignment = "view";
    bool emitting = true;

    TrailRenderer();
    ~TrailRenderer() override;
    void BindFields(FieldBinder& b) override;
    void Awake() override;
    void OnEnable() override { Clear(); }
    void OnDisable() override { Clear(); }
    void LateUpdate() override;

    void Clear() { points_.clear(); }
    std::size_t pointCount() const { return points_.size(); }
    std::vector<std::shared_ptr<Material>>& materials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> list);

    // Builds the ribbon for this camera and submits it.
    void Submit(Renderer& renderer, const CameraView& camera);

private:
    struct Point {
        glm::vec3 pos;
        float born;
    };
    std::deque<Point> points_;
    nlohmann::ordered_json gradientJson_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<std::string> resolvedPaths_;
    bool materialsResolved_ = false;
    std::unique_ptr<Mesh> mesh_;
    std::shared_ptr<Material> draw_;
    float clock_ = 0.0f;
};

}  // namespace engine
