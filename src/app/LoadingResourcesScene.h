#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
struct AsyncOperation;
}

namespace scrivel {

// Loads the game scene asynchronously behind a progress bar that never moves backwards. The bar
// is the Image on the object bound as `progress` (a filled image; its fill amount shows the load).
class LoadingResourcesScene : public engine::Component {
public:
    // The fill amount shown (0..1). With a UI image bound as `progress`, the image shows it.
    float fillAmount() const { return fill_; }

    void BindFields(engine::FieldBinder& b) override;
    void Start() override;
    void OnDestroy() override;
    void ShowProgress(float p);
    std::string GetScenPrefix() const;
    std::string GetStartSceneName() const { return "GameScene"; }
    engine::Routine LoadYourAsyncScene();

private:
    void ApplyFill();
    engine::Ref<engine::GameObject> progress_;
    float fill_ = 0.0f;
    bool warnedNoImage_ = false;
};

}  // namespace scrivel
