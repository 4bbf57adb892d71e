#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldBinder.h"
#include "engine/render/Bounds.h"

namespace engine {

class Material;
class Mesh;
class Renderer;

// Draws a mesh with one material per slot (sub-mesh). JSON fields: "mesh" (a generated mesh's
// name: "Box", "PencilBody", …), "materials" (resource paths per slot, "Scrivel/3DModels/Step 1"),
// "shadow" (radius of a soft blob under the object; 0 = none), "shadowStrength".
// A slot without a material of its own takes the last material given.
class MeshRenderer : public Component {
public:
    std::string meshName;
    std::vector<std::string> materialPaths;
    float shadow = 0.0f;
    float shadowStrength = 0.35f;

    void BindFields(FieldBinder& b) override;

    Mesh* mesh();
    void SetMesh(std::shared_ptr<Mesh> m);
    // The materials per slot (loaded from materialPaths on first use).
    const std::vector<std::shared_ptr<Material>>& materials();
    std::shared_ptr<Material> material(int slot = 0);
    void SetMaterial(int slot, std::shared_ptr<Material> m);
    void SetMaterials(std::vector<std::shared_ptr<Material>> list);

    // World-space box around the mesh (x, y, z extents in `size`); empty without a mesh.
    Bounds bounds();
    // World-space box around every enabled mesh renderer of an active object and of its active
    // children; none when nothing there draws a mesh.
    static std::optional<Bounds> HierarchyBounds(const GameObject& go);

    void Submit(Renderer& renderer);

private:
    void Resolve();
    std::shared_ptr<Mesh> mesh_;
    std::string resolvedMesh_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<std::string> resolvedPaths_;
    bool meshResolved_ = false, materialsResolved_ = false;
};

}  // namespace engine
