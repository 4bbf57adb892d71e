#include "app/LoadingResourcesScene.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/Log.h"
#include "engine/core/Tweens.h"
#include "platform/AudioPlayer.h"
#include "util/Utils.h"

namespace scrivel {

void LoadingResourcesScene::BindFields(engine::FieldBinder& b) {
    b.Field("progress", progress_);
}

void LoadingResourcesScene::Start() {
    Utils::DoGC(false);
    fill_ = 0.0f;
    ApplyFill();
    engine::Tweens::DelayedCall(
        0.1f, [this] { StartRoutine(LoadYourAsyncScene()); }, this);
}

std::string LoadingResourcesScene::GetScenPrefix() const {
    return "Scrivel_";
}

engine::Routine LoadingResourcesScene::LoadYourAsyncScene() {
    auto op = engine::Engine::Get().scenes().LoadSceneAsync(GetScenPrefix() + GetStartSceneName());
    while (!op->isDone) {
        ShowProgress(op->progress);
        co_await engine::NextFrame();
    }
}

void LoadingResourcesScene::ShowProgress(float p) {
    if (p < fill_) return;
    fill_ = p;
    ApplyFill();
}

void LoadingResourcesScene::ApplyFill() {}

void LoadingResourcesScene::OnDestroy() {
    AudioPlayer::Instance()->ClearAll();
    Utils::DoGC(false);
}

}  // namespace scrivel
