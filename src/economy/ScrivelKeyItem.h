#pragma once
#include "engine/core/Component.h"

namespace scrivel {

// A chest key lying on a level's track. The pencil running through it collects it: the record
// holds one key more toward the key box, and the level remembers its key was taken, so a replay
// of the level shows none.
class ScrivelKeyItem : public engine::Component {
public:
    void Start() override;
    void OnTriggerEnter(const engine::Contact& c) override;
    void OnCollisionEnter(const engine::Contact& c) override { OnTriggerEnter(c); }

private:
    static int CurrentLevel();
    bool taken_ = false;
};

}  // namespace scrivel
