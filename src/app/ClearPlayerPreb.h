#pragma once
#include "engine/core/Component.h"

namespace scrivel {

// Diagnostic: on its first frame it deletes every stored preference.
class ClearPlayerPreb : public engine::Component {
public:
    void Start() override;
};

}  // namespace scrivel
