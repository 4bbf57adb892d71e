#pragma once
#include "engine/core/Component.h"

namespace scrivel {

// The pencil's contacts with the level: pick-ups, wear, obstacles, the finish and the track.
// Trigger and solid contacts are treated alike.
class Pencil : public engine::Component {
public:
    void OnCollisionEnter(const engine::Contact& c) override { OnContactBegin(c); }
    void OnCollisionStay(const engine::Contact& c) override { OnContactStay(c); }
    void OnCollisionExit(const engine::Contact& c) override { OnContactEnd(c); }
    void OnTriggerEnter(const engine::Contact& c) override { OnContactBegin(c); }
    void OnTriggerStay(const engine::Contact& c) override { OnContactStay(c); }
    void OnTriggerExit(const engine::Contact& c) override { OnContactEnd(c); }

    void OnContactBegin(const engine::Contact& c);
    void OnContactStay(const engine::Contact& c);
    void OnContactEnd(const engine::Contact& c);
};

}  // namespace scrivel
