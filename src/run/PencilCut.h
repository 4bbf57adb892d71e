#pragma once
#include "app/TTEvent.h"
#include "engine/core/Component.h"

namespace scrivel {

// The piece a cut leaves behind: it wears the skin of the pencil it came from.
class PencilCut : public engine::Component {
public:
    void Start() override;
    void OnDestroy() override;
    void OnUpdateSkin(const TTEvent& e);
};

}  // namespace scrivel
