/*
 * Start zeroes the bar and, a tenth of a second later, runs a routine that loads the game scene
 * and passes the operation's progress to ShowProgress once a frame. ShowProgress decides whether
 * the shared fill_ may change, and ApplyFill copies it to the bound image, if there is one.
 * OnDestroy closes the dialogs and clears the audio.
 */
#include "app/LoadingResourcesScene.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Tweens.h"
#include "engine/ui/Image.h"
#include "platform/AudioPlayer.h"
#include "ui/DialogManager.h"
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
    // NaN compares false with everything, so without the finite check it would pass the p < fill_
    // test and end up in fill_. A load that reports 0.4, 0.3, 0.6 shows 0.4, 0.4, 0.6.
    if (!std::isfinite(p) || p < fill_) return;
    fill_ = std::min(p, 1.0f);
    ApplyFill();
}

void LoadingResourcesScene::ApplyFill() {
    engine::GameObject* go = progress_.get();
    if (!go) return;
    auto* image = go->GetComponent<engine::Image>();
    if (!image) {
        if (!warnedNoImage_)
            engine::Log::Warning("LoadingResourcesScene: progress object " + go->name() +
                                 " has no Image; the bar stays as it is");
        // ApplyFill can run on every frame of the load, so the warning is given once.
        warnedNoImage_ = true;
        return;
    }
    image->SetFillAmount(fill_);
}

void LoadingResourcesScene::OnDestroy() {
    DialogManager::Instance()->CloseAll();
    AudioPlayer::Instance()->ClearAll();
    Utils::DoGC(false);
}

}  // namespace scrivel
