#include "run/Step.h"

#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "run/MultiReward.h"
#include "run/RunBridge.h"
#include "run/RunHooks.h"

namespace scrivel {

void Step::BindFields(engine::FieldBinder& b) {
    b.Field("lblMulti", lblMulti);
    b.Field("cubeObj", cubeObj);
}

void Step::Init(int index, float cellWidth) {
    if (engine::GameObject* l = lblMulti.get()) RunBridge::SetText(*l, "X" + std::to_string(index));
    engine::GameObject* cube = cubeObj.get();
    if (!cube) return;
    RunBridge::SetOnlyMaterial(*cube,
                               RunHooks::Get().GamePrefix() + "3DModels/Step " + std::to_string(index));
    if (auto* m = cube->GetComponent<MultiReward>()) m->Init(index);
    glm::vec3 s = cube->transform().localScale();
    s.z = cellWidth;
    cube->transform().SetLocalScale(s);
}

}  // namespace scrivel
