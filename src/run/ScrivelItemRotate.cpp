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
    if (!reach_.Near()) {
        reach_.Owe(dt);
        return;
    }
    engine::Transform& t = transform();
    if (!reach_.Owes()) {
        t.SetLocalRotation(t.localRotation() * TurnFor(dt));
        return;
    }
    // The missed frames are gone through on a copy, each one normalised as the transform would
    // store it, so the piece ends exactly where frame after frame of turning would have left it.
    glm::quat q = t.localRotation();
    reach_.PayOwed([&](float missed) { q = glm::normalize(q * TurnFor(missed)); });
    t.SetLocalRotation(q * TurnFor(dt));
}

void ScrivelItemRotate::Retune(const glm::vec3& angles) {
    turnAngles_ = angles;
    turn_ = engine::Transform::Euler(angles);
}

}  // namespace scrivel
