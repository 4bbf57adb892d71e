#pragma once
#include "app/TTEvent.h"
#include "engine/core/Component.h"
#include "run/PencilReach.h"

namespace scrivel {

// The piece a cut leaves behind: it wears the skin of the pencil it came from. Once the camera has
// left it behind for good (see PencilReach) it goes out of the world: no one can see or reach it.
class PencilCut : public engine::Component {
public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnUpdateSkin(const TTEvent& e);

private:
    PencilReach reach_;
};

}  // namespace scrivel
