#include "run/ScrivelItemRotate.h"

#include "engine/core/FieldBinder.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace scrivel {

void ScrivelItemRotate::BindFields(engine::FieldBinder& b) {
    b.Field("RotateSpeed", RotateSpeed);
}

void ScrivelItemRotate::Update() {
    transform().Rotate(RotateSpeed * engine::Time::deltaTime());
}

}  // namespace scrivel
