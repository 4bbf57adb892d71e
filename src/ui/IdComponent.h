#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldBinder.h"

namespace scrivel {

// A number a template gives an object; nothing reads it.
class IdComponent : public engine::Component {
public:
    int tag = 0;
    void BindFields(engine::FieldBinder& b) override { b.Field("tag", tag); }
};

}  // namespace scrivel
