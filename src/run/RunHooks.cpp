/*
 * Supplies the built-in behaviour behind the one hook object that the run talks to, which Get
 * creates when needed and Set replaces. Analytics, ads, review, notifications and audio go on to
 * their managers, while dialogs are only logged. Because callers may wait for an answer, a notice
 * counts as accepted, a reward video as not watched, and a result leads straight to the next run.
 */
#include "run/RunHooks.h"

#include "app/AppConstant.h"
#include "app/AppsMan.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/AdsManager.h"
#include "platform/AnalyseManager.h"
#include "platform/AudioPlayer.h"
#include "platform/NotificationManager.h"
#include "platform/RateManager.h"
#include "run/RunOutcome.h"

namespace scrivel {
namespace {
std::unique_ptr<RunHooks>& Slot() {
    // A function-local static is built on the first call, so the order in which other globals are
    // set up does not matter.
    static std::unique_ptr<RunHooks> hooks;
    return hooks;
}
}  // namespace

RunHooks& RunHooks::Get() {
    auto& s = Slot();
    if (!s) s = std::make_unique<RunHooks>();
    return *s;
}

// Replacing the object destroys the old one, so a reference taken from Get earlier must not be
// used afterwards. After a null, the next Get builds a fresh default with its level back at 1.
void RunHooks::Set(std::unique_ptr<RunHooks> hooks) {
    Slot() = std::move(hooks);
}

std::string RunHooks::GamePrefix() {
    return AppConstant::GamePrefix;
}

std::string RunHooks::ScenePrefix() {
    return AppConstant::ScenePrefix;
}

bool RunHooks::IsUnion() {
    return AppsMan::Instance()->IsUnion();
}

RunLevelConfig RunHooks::GetLevelConfig(int level) {
    const int max = GetMaxLevel();
    RunLevelConfig c;
    // Clamps to the existing rows: with 50 levels, 0 becomes 1 and 73 becomes 50.
    c.id = level < 1 ? 1 : (max > 0 && level > max ? max : level);
    return c;
}

int RunHooks::GetMaxLevel() {
    // The first count is kept, as probing the resources means one lookup per level. The 1 returned
    // without an engine is not kept, so a later call can still count.
    if (maxLevel_ > 0) return maxLevel_;
    // As many rows as there are level templates.
    if (!engine::Engine::Exists()) return 1;
    auto& res = engine::Engine::Get().resources();
    // Templates must be numbered from 1 without a gap: if 1, 2 and 4 exist, the count stops at 2.
    int n = 0;
    while (n < 10000 && res.Exists(GamePrefix() + "Prefabs/Levels/Level " + std::to_string(n + 1))) ++n;
    maxLevel_ = n > 0 ? n : 1;
    return maxLevel_;
}

void RunHooks::TrackEvent(const std::string& name, const Params& params) {
    AnalyseManager::Instance()->TrackEvent(name, params);
}

void RunHooks::ShowBannerAd(const std::string& where) {
    AdsManager::Instance()->ShowBannerAd(where);
}

bool RunHooks::ShowInterstitial(int place, std::function<void()> onEnd) {
    return AdsManager::Instance()->ShowInterstitial(static_cast<AdsPlace>(place), std::move(onEnd));
}

// The revive callback is left unnamed and is not called, so a lost run is not revived here. The
// logged multiplier loses its fraction: 2.5 shows as 2.
void RunHooks::ShowResult(bool win, int levelId, int gold, float multi, std::function<void(bool)>) {
    engine::Log::Info(std::string("result: ") + (win ? "win" : "lose") + " level " + std::to_string(levelId) +
                      ", diamonds " + std::to_string(gold) + ", multiplier " +
                      std::to_string(static_cast<int>(multi)) + "; next run");
    RunOutcome::Instance()->CheckAndEnterGameScene();
}

void RunHooks::ShowNotice(const std::string& text, std::function<void()> onYes) {
    engine::Log::Info("notice: " + text);
    if (onYes) onYes();
}

void RunHooks::CheckAndShowRewardVideo(const std::string& rewardName, std::function<void(bool)> result) {
    engine::Log::Info("reward video " + rewardName + ": none available");
    if (result) result(false);
}

bool RunHooks::LaunchAppReview() {
    return RateManager::Instance()->LaunchAppReview();
}

void RunHooks::RegisterNotification() {
    NotificationManager::Instance()->RegisterNotification();
}

void RunHooks::OpenSettings() {
    engine::Log::Info("dialog: settings");
}

void RunHooks::OpenSkinStore() {
    engine::Log::Info("dialog: skin store");
}

void RunHooks::OpenDebug() {
    engine::Log::Info("dialog: debug");
}

void RunHooks::DeleteAllPrefs() {
    if (engine::Engine::Exists()) engine::Engine::Get().prefs().DeleteAll();
}

void RunHooks::PlayEffect(const std::string& key, float pitch) {
    AudioPlayer::Instance()->PlayEffectByKey(key, false, pitch);
    // Keeps the history bounded: at 256 entries the oldest 128 go before the new key is added, so
    // positions in the list shift.
    if (played_.size() >= 256) played_.erase(played_.begin(), played_.begin() + 128);
    played_.push_back(key);
}

void RunHooks::Vibrate(const std::string& kind) {
    AudioPlayer::Instance()->Vibrate(kind);
}

void RunHooks::VibrateShort() {
    AudioPlayer::Instance()->VibrateShort();
}

void RunHooks::VibrateLong() {
    AudioPlayer::Instance()->VibrateLong();
}

void RunHooks::ClearAllAudio() {
    if (AudioPlayer::Exists()) AudioPlayer::Instance()->ClearAll();
}

bool RunHooks::IsEffectOn() {
    return AudioPlayer::Instance()->IsEffectOn();
}

void RunHooks::SetEffectOn(bool on) {
    AudioPlayer::Instance()->SetEffectOn(on);
}

bool RunHooks::IsVibrateOn() {
    return AudioPlayer::Instance()->IsVibrateOn();
}

void RunHooks::SetVibrateOn(bool on) {
    AudioPlayer::Instance()->SetVibrateOn(on);
}

}  // namespace scrivel
