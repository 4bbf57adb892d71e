#include "run/RunOutcome.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace scrivel {

RunLevelConfig RunOutcome::GetLevelConfig() {
    RunHooks& h = RunHooks::Get();
    return h.GetLevelConfig(h.GetLevel());
}

void RunOutcome::OnGameEnd(float progress) {
    RunHooks& h = RunHooks::Get();
    const std::string level = std::to_string(h.GetLevel());
    if (!std::isfinite(progress)) progress = 0.0f;
    const int percent = static_cast<int>(std::clamp(progress, 0.0f, 1.0f) * 100.0f);
    h.TrackEvent("LevelFail", {{"level", level}, {"level-" + level, std::to_string(percent)}});
    h.AddResultCount();
}

void RunOutcome::OnGameWin() {
    RunHooks& h = RunHooks::Get();
    h.AddResultCount();
    const int level = h.GetLevel();
    h.TrackEvent("LevelPass", {{"level", std::to_string(level)}});
    successCount += 1;
    if (level <= h.GetMaxLevel()) h.SetLevel(level + 1);
}

void RunOutcome::CheckAndEnterGameScene() {
    RunHooks& h = RunHooks::Get();
    const std::string scene = h.ScenePrefix() + "GameScene";
    if (h.GetMaxLevel() >= h.GetLevel()) {
        engine::Engine::Get().scenes().LoadScene(scene);
        return;
    }
    h.ShowNotice(h.Term("all_completed"), [scene] { engine::Engine::Get().scenes().LoadScene(scene); });
}

void RunOutcome::SkipLevel() {
    RunHooks& h = RunHooks::Get();
    h.SetLevel(h.GetLevel() + 1);
    CheckAndEnterGameScene();
}

bool RunOutcome::ShowRate() {
    if (successCount > 0 && successCount % 4 == 1) return RunHooks::Get().LaunchAppReview();
    return false;
}

void RunOutcome::ShowNotification() {
    if (successCount == 2) RunHooks::Get().RegisterNotification();
}

}  // namespace scrivel
