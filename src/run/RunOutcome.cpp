/*
 * Turns the end of a run into saved progress, analytics events and the next scene. A win or loss
 * is counted towards the popups as it is reported, and a win also raises the stored level.
 * Entering the next run is a separate step, in which a popup may come first and
 * CheckAndEnterGameScene then decides between loading at once and showing the all-completed notice
 * before the same scene.
 */
#include "run/RunOutcome.h"

#include <algorithm>
#include <cmath>

#include "app/AppConstant.h"
#include "config/ConfigMan.h"
#include "economy/PopupMan.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/AnalyseManager.h"
#include "platform/NotificationManager.h"
#include "platform/RateManager.h"
#include "player/PlayerMan.h"
#include "ui/NoticeComponent.h"

namespace scrivel {
namespace {

// Every won and lost level counts toward the automatic offers.
void CountResult() {
    PopupMan::Instance()->AddResultCount();
}

}  // namespace

LevelConfig RunOutcome::GetLevelConfig() {
    return ConfigMan::Instance()->GetLevelConfig(PlayerMan::Instance()->GetLevel());
}

void RunOutcome::OnGameEnd(float progress) {
    const std::string level = std::to_string(PlayerMan::Instance()->GetLevel());
    // NaN would pass through the clamp, and casting it to int is undefined, so a non-finite
    // progress counts as 0. The cast cuts off decimals: 0.756 reports 75.
    if (!std::isfinite(progress)) progress = 0.0f;
    const int percent = static_cast<int>(std::clamp(progress, 0.0f, 1.0f) * 100.0f);
    AnalyseManager::Instance()->TrackEvent("LevelFail",
                                           {{"level", level}, {"level-" + level, std::to_string(percent)}});
    CountResult();
}

void RunOutcome::OnGameWin() {
    PlayerMan* pm = PlayerMan::Instance();
    CountResult();
    const int level = pm->GetLevel();
    AnalyseManager::Instance()->TrackEvent("LevelPass", {{"level", std::to_string(level)}});
    successCount += 1;
    // With 50 as the last level, winning 50 stores 51, which brings up the all-completed notice;
    // winning again at 51 leaves it there.
    if (level <= ConfigMan::Instance()->GetMaxLevel()) pm->SetLevel(level + 1);
}

void RunOutcome::CheckAndEnterGameScene() {
    const std::string scene = AppConstant::ScenePrefix + "GameScene";
    if (ConfigMan::Instance()->GetMaxLevel() >= PlayerMan::Instance()->GetLevel()) {
        engine::Engine::Get().scenes().LoadScene(scene);
        return;
    }
    NoticeComponent::CreateAndPopYes(engine::Engine::Get().localization().GetTerm("all_completed"),
                                     [scene] { engine::Engine::Get().scenes().LoadScene(scene); });
}

void RunOutcome::EnterNextAfterResult() {
    const bool shown = PopupMan::Instance()->TryShowPassPopup([](bool) {
        if (RunOutcome::Exists()) RunOutcome::Instance()->CheckAndEnterGameScene();
    });
    if (!shown) CheckAndEnterGameScene();
}

void RunOutcome::SkipLevel() {
    PlayerMan* pm = PlayerMan::Instance();
    pm->SetLevel(pm->GetLevel() + 1);
    CheckAndEnterGameScene();
}

bool RunOutcome::ShowRate() {
    // True for wins 1, 5, 9 and so on.
    if (successCount > 0 && successCount % 4 == 1) return RateManager::Instance()->LaunchAppReview();
    return false;
}

void RunOutcome::ShowNotification() {
    if (successCount == 2) NotificationManager::Instance()->RegisterNotification();
}

}  // namespace scrivel
