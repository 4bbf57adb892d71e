/*
 * Dresses one finish step from its index: the label, the block's material and its MultiReward all
 * take the same number, then the block's depth is fitted to the cell.
 */
#include "run/Step.h"

#include "app/AppConstant.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderResources.h"
#include "engine/render/TextMesh.h"
#include "run/MultiReward.h"

namespace scrivel {

void Step::BindFields(engine::FieldBinder& b) {
    b.Field("lblMulti", lblMulti);
    b.Field("cubeObj", cubeObj);
}

void Step::Init(int index, float cellWidth) {
    if (engine::GameObject* l = lblMulti.get())
        if (auto* text = l->GetComponent<engine::TextMesh>())
            text->SetText(std::string("X").append(std::to_string(index)));
    engine::GameObject* cube = cubeObj.get();
    // The label is already set by now, so a step without a block still shows its number.
    if (!cube) return;
    if (auto* r = cube->GetComponent<engine::MeshRenderer>())
        if (auto m = engine::RenderResources::LoadMaterial(AppConstant::GamePrefix + "3DModels/Step " +
                                                           std::to_string(index)))
            r->SetMaterials({m});
    if (auto* m = cube->GetComponent<MultiReward>()) m->Init(index);
    // Only z is replaced, so the block keeps the template's width and height.
    glm::vec3 s = cube->transform().localScale();
    s.z = cellWidth;
    cube->transform().SetLocalScale(s);
}

}  // namespace scrivel
