#pragma once
#include "engine/core/Component.h"

namespace scrivel {

// The entry component: picks the quality level, selects this title, starts the game and loads
// the game scene. The entry scene calls OnEnterGameScene after a short timed step.
class LoadingScene : public engine::Component {
public:
    float enterDelay = 0.3f;

    void BindFields(engine::FieldBinder& b) override;
    void Start() override;
    void OnDestroy() override;
    void OnEnterGameScene();

    // 0 up to 2048 MB, 3 up to 3096 MB, 5 above.
    static int QualityForMemory(int megabytes);
};

}  // namespace scrivel
