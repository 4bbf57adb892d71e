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
        if (!owed_.empty() && owed_.back().first == dt)
            ++owed_.back().second;
        else
            owed_.emplace_back(dt, 1);
        return;
    }
    for (const auto& [missed, frames] : owed_)
        for (int i = 0; i < frames; ++i) transform().Rotate(RotateSpeed * missed);
    owed_.clear();
    transform().Rotate(RotateSpeed * dt);
}

}  // namespace scrivel
