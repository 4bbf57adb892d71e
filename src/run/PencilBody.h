#pragma once
#include "engine/core/Component.h"

namespace scrivel {

// The pencil body's contacts: cutting obstacles ("Frame", "Wheel") cut it where they hit.
class PencilBody : public engine::Component {
public:
    void OnCollisionEnter(const engine::Contact& c) override { OnContactBegin(c); }
    void OnTriggerEnter(const engine::Contact& c) override { OnContactBegin(c); }
    void OnContactBegin(const engine::Contact& c);
};

}  // namespace scrivel
