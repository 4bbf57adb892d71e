#include "run/ScrivelItemRotate.h"

#include "engine/core/FieldBinder.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "run/PencilReach.h"

namespace scrivel {

void ScrivelItemRotate::BindFields(engine::FieldBinder& b) {
    b.Field("RotateSpeed", RotateSpeed);
}

void ScrivelItemRotate::Start() {
    reach_.Attach(transform());
}

void ScrivelItemRotate::Update() {
    const float dt = engine::Time::deltaTime();
    if (!reach_.CatchUp(dt, [this](float missed) { Turn(missed); })) return;
    Turn(dt);
}

void ScrivelItemRotate::Turn(float dt) {
    const glm::vec3 angles = RotateSpeed * dt;
    if (angles != turnAngles_) {
        turnAngles_ = angles;
        turn_ = engine::Transform::Euler(angles);
    }
    engine::Transform& t = transform();
    t.SetLocalRotation(t.localRotation() * turn_);
}

}  // namespace scrivel
