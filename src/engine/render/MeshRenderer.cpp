/*
 * Turns the mesh name and material paths of a component into loaded objects, and hands them to the
 * renderer as one draw item per sub-mesh. Resolve does the loading lazily: it compares the data
 * fields with the values it last loaded and acts only on a difference. The accessors, setters and
 * Submit call it first, so edits to the fields take effect at the next use. Setters store their
 * objects over the resolved ones, where they stay until the matching field changes. Bounds are
 * computed from the mesh's local box and the current transform on each call.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshGen.h"
#include "engine/render/RenderResources.h"
#include "engine/render/Renderer.h"

namespace engine {

void MeshRenderer::BindFields(FieldBinder& b) {
    b.Field("mesh", meshName);
    b.Field("materials", materialPaths);
    b.Field("shadow", shadow);
    b.Field("shadowStrength", shadowStrength);
}

void MeshRenderer::Resolve() {
    if (!meshResolved_ || resolvedMesh_ != meshName) {
        meshResolved_ = true;
        // Recorded before the lookup, so a wrong name is logged once and not on every call.
        resolvedMesh_ = meshName;
        mesh_ = meshName.empty() ? nullptr : MeshGen::Shared(meshName);
        if (!meshName.empty() && !mesh_)
            Log::Error("mesh renderer on " + gameObject().name() + ": no mesh named \"" + meshName + "\"");
    }
    if (!materialsResolved_ || resolvedPaths_ != materialPaths) {
        materialsResolved_ = true;
        resolvedPaths_ = materialPaths;
        materials_.clear();
        for (const std::string& p : materialPaths) {
            auto m = RenderResources::LoadMaterial(p);
            // A failed load still fills its place, which keeps the later materials on their own
            // slots.
            materials_.push_back(m ? m : Material::Missing());
        }
    }
}

Mesh* MeshRenderer::mesh() {
    Resolve();
    return mesh_.get();
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> m) {
    // Without this, a first Resolve after the call would look the name up and replace the mesh
    // just given.
    Resolve();
    mesh_ = std::move(m);
    meshName = mesh_ ? mesh_->name : "";
    // With both names equal, Resolve sees no change and keeps a mesh that Shared may not know.
    resolvedMesh_ = meshName;
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    Resolve();
    return materials_;
}

std::shared_ptr<Material> MeshRenderer::material(int slot) {
    Resolve();
    if (slot < 0 || static_cast<std::size_t>(slot) >= materials_.size()) return nullptr;
    return materials_[static_cast<std::size_t>(slot)];
}

void MeshRenderer::SetMaterial(int slot, std::shared_ptr<Material> m) {
    Resolve();
    // Slots outside 0 to 16 are ignored, which also bounds the filling below. With one material
    // and slot 3, two copies of it fill slots 1 and 2, and slot 3 is then replaced.
    if (slot < 0 || slot > 16) return;
    // Slots up to this one take the current last material, as drawing would.
    while (materials_.size() <= static_cast<std::size_t>(slot))
        materials_.push_back(materials_.empty() ? Material::Missing() : materials_.back());
    materials_[static_cast<std::size_t>(slot)] = std::move(m);
    resolvedPaths_ = materialPaths;  // a change of paths in data later still reloads
}

void MeshRenderer::SetMaterials(std::vector<std::shared_ptr<Material>> list) {
    Resolve();
    materials_ = std::move(list);
}

Bounds MeshRenderer::bounds() {
    Resolve();
    if (!mesh_) return Bounds{transform().position(), glm::vec3(0.0f)};
    return mesh_->bounds().Transformed(transform().localToWorldMatrix());
}

namespace {
// Walks the components in place and asks each renderer for its mesh once: the bot and the game
// look at the bounds of moving pieces many times a level.
void Collect(const GameObject& go, std::optional<Bounds>& out) {
    if (!go.activeInHierarchy()) return;
    for (const auto& c : go.components()) {
        auto* r = c->destroyed() ? nullptr : dynamic_cast<MeshRenderer*>(c.get());
        if (!r || !r->enabled()) continue;
        const Mesh* mesh = r->mesh();
        // Skipped rather than counted as a point, so an object without a mesh doesn't stretch the
        // box.
        if (!mesh) continue;
        const Bounds b = mesh->bounds().Transformed(r->transform().localToWorldMatrix());
        // The first box is taken as it is; starting from a default box would draw the origin in.
        if (out)
            out->Encapsulate(b);
        else
            out = b;
    }
    for (Transform* c : go.transform().children()) Collect(c->gameObject(), out);
}
}  // namespace

std::optional<Bounds> MeshRenderer::HierarchyBounds(const GameObject& go) {
    std::optional<Bounds> out;
    Collect(go, out);
    return out;
}

void MeshRenderer::Submit(Renderer& r) {
    Resolve();
    if (!mesh_ || materials_.empty()) return;
    const glm::mat4 model = transform().localToWorldMatrix();
    for (std::size_t i = 0; i < mesh_->subMeshes.size(); ++i) {
        // With two materials and three sub-meshes, slot 2 uses materials_[1].
        Material* m = (i < materials_.size() ? materials_[i] : materials_.back()).get();
        // A setter may have stored null; that slot isn't drawn.
        if (!m) continue;
        r.Submit({mesh_.get(), static_cast<int>(i), m, model});
    }
    if (shadow > 0.0f) {
        const Bounds b = mesh_->bounds().Transformed(model);
        // The blob is centred under the world box at its lowest height, not at the object's pivot.
        r.SubmitShadow({{b.center.x, b.min().y, b.center.z}, shadow, shadowStrength});
    }
}

}  // namespace engine
