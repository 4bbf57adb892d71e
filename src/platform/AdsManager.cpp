/*
 * Decides when an interstitial may be shown, passes ad requests to the native SDK through
 * AndroidUtils and handles the messages that come back. A request records its start time and
 * clears enabledInterstitialAd; the ad then ends by an SDK message or by the time-out in Update,
 * and both routes meet in EndInterstitial or EndVideo, which set the flag again and resume the
 * music. The frequency rules count milliseconds of Utils::GetCurrentTime, while the time-outs
 * count seconds of the engine's unscaled clock, so the two kinds of time must not be mixed.
 */
#include "platform/AdsManager.h"

#include <algorithm>
#include <limits>

#include "app/AppConstant.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "platform/AnalyseManager.h"
#include "platform/AndroidUtils.h"
#include "platform/AudioPlayer.h"
#include "platform/NativeCallBack.h"
#include "util/Utils.h"

namespace scrivel {
namespace {
std::int64_t Now() {
    return Utils::GetCurrentTime();
}

// Seconds (from the server or the tables) as milliseconds, saturated to the int range.
int Millis(int seconds) {
    // Widened before multiplying: 3,000,000 s is 3,000,000,000 ms, more than a 32-bit int holds,
    // and the clamp turns it into 2,147,483,647 instead of letting it wrap.
    const std::int64_t ms = static_cast<std::int64_t>(seconds) * 1000;
    return static_cast<int>(
        std::clamp<std::int64_t>(ms, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

std::string AdsManager::GetAdsPlaceName(AdsPlace place) {
    switch (place) {
        case AdsPlace::Pass:
            return "pass";
        case AdsPlace::Home:
            return "home";
        case AdsPlace::BackGround:
            return "background";
        case AdsPlace::Refresh:
            return "refresh";
    }
    return "default";
}

std::string AdsManager::PlaceEnumName(AdsPlace place) {
    switch (place) {
        case AdsPlace::Pass:
            return "Pass";
        case AdsPlace::Home:
            return "Home";
        case AdsPlace::BackGround:
            return "BackGround";
        case AdsPlace::Refresh:
            return "Refresh";
    }
    // A value without an enumerator is written as its number, so the log still tells which one it
    // was.
    return std::to_string(static_cast<int>(place));
}

// Starts the timers at the present moment, so the first interstitial waits a full interval too:
// with 30, a request 29,999 ms after Init is refused and one at 30,000 ms passes the interval
// check.
void AdsManager::Init(int defaultAdInteval) {
    const std::int64_t now = Now();
    for (int p = 1; p <= 4; ++p)
        adPlaceMap[static_cast<AdsPlace>(p)] = AdPlaceInfo{Millis(defaultAdInteval), now};
}

// Changes only entries already in the map and keeps their lastShowTime, so a new interval is
// measured from the last show and takes effect at the next request.
void AdsManager::SetAdInterval(int interval) {
    for (auto& [place, info] : adPlaceMap) info.interval = Millis(interval);
}

// Sends the event twice, first under the scene's prefix and then under its bare name, with the
// same parameters.
void AdsManager::TrackBoth(const std::string& event, bool withGame) {
    EventParams p{{"name", GetAdsPlaceName(AdsPlace::Pass)}};
    if (withGame) p.emplace_back("game", AppConstant::CurrentGameName);
    AnalyseManager::Instance()->TrackEvent(event, p, false);
    AnalyseManager::Instance()->TrackEvent(event, p, true);
}

// Returns true only when the SDK was asked to show an ad. On false the callback is dropped without
// being called, so the caller has to carry on by itself. The SDK is asked for readiness only after
// the interval has passed, which keeps requests that came too early out of the
// "WatchISNotPrepared" events.
bool AdsManager::ShowInterstitial(AdsPlace place, std::function<void()> endCallback) {
    place = AdsPlace::Pass;  // every interstitial shares the Pass timer
    if (!enabledInterstitialAd) return false;
    if (IsInterstitialDisabled()) return false;
    AdPlaceInfo& info = adPlaceMap[place];
    const std::int64_t now = Now();
    const std::string name = PlaceEnumName(place);
    engine::Log::Info("AdsManager showInterstitial place:" + name +
                      ", interval:" + std::to_string(info.interval) +
                      ",current interval:" + std::to_string(now - info.lastShowTime));
    if (now - info.lastShowTime < info.interval) return false;
    if (!IsInterstitialAdReady("default")) {
        TrackBoth("WatchISNotPrepared", false);
        engine::Log::Info("AdsManager showInterstitial place:" + name + ", ad not ready");
        return false;
    }
    // A fixed floor under the configurable interval: even with an interval of 0, a request 4,999
    // ms after the last interstitial is refused and one at 5,000 ms goes on.
    if (now - lastInterstitialTime <= 4999) {
        engine::Log::Info("AdsManager showInterstitial interval less than 5 seconds");
        return false;
    }
    // The ten-second block set by EndVideo normally refuses first; this check still holds when a
    // later DisableInterstitialWithTime call has shortened that block.
    if (now - lastRewardedTime <= 4999) {
        engine::Log::Info("AdsManager showInterstitial rewarded video disable interstitial 5 seconds");
        return false;
    }
    info.lastShowTime = now;
    engine::Log::Info("AdsManager showInterstitial place:" + name + " showed");
    lastInterstitialTime = now;
    currentPlace = place;
    TrackBoth("WatchISSourceStart", true);
    // The callback and the start time are stored before the SDK is called, so an answer arriving
    // during the call would already find them.
    interstitialFinishAction = std::move(endCallback);
    enabledInterstitialAd = false;
    interstitialAskedAt_ = engine::Time::unscaledTime();
    interstitialTimedOut_ = false;
    AndroidUtils::Instance()->CallStatic("showInterstitalAd", {std::string("default")});
    return true;
}

bool AdsManager::IsInterstitialAdReady(const std::string& placement) {
    return AndroidUtils::Instance()->CallStaticReturnBool("isInterstitialAdReady", {placement});
}

bool AdsManager::IsInterstitialDisabled() const {
    return disableInterstitialTime > Now();
}

// Replaces the end of the block rather than extending it: 10 asked for after 60 leaves a block of
// 10 s from now.
void AdsManager::DisableInterstitialWithTime(std::int64_t seconds) {
    disableInterstitialTime = Now() + seconds * 1000;
}

void AdsManager::SetInterstitialShowed(AdsPlace place) {
    adPlaceMap[place].lastShowTime = Now();
}

bool AdsManager::IsRewardVideoReady() {
    return AndroidUtils::Instance()->CallStaticReturnBool("isRewardVideoReady");
}

// A refusal leaves all state as it was and brings no listener call, so the caller must act on the
// false result.
bool AdsManager::ShowRewardVideoAd(const std::string& placement) {
    if (!IsRewardVideoReady()) return false;
    enabledInterstitialAd = false;
    videoAskedAt_ = engine::Time::unscaledTime();
    videoTimedOut_ = false;
    AndroidUtils::Instance()->CallStatic("showRewardVideoAd", {placement});
    return true;
}

void AdsManager::ShowBannerAd(const std::string& placement) {
    if (IsShowBannerAds(placement)) return;
    AndroidUtils::Instance()->CallStatic("showBannerAd", {placement});
}

void AdsManager::RemoveBannerAd(const std::string& placement) {
    AndroidUtils::Instance()->CallStatic("removeBannerAd", {placement});
}

bool AdsManager::IsShowBannerAds(const std::string& placement) {
    return AndroidUtils::Instance()->CallStaticReturnBool("isShowBannerAd", {placement});
}

bool AdsManager::IsShowNativeAd(const std::string& placement) {
    return AndroidUtils::Instance()->CallStaticReturnBool("isShowNativeAd", {placement});
}

void AdsManager::ShowNativeAd(const std::string& placement, int, int) {
    IsShowNativeAd(placement);
}
void AdsManager::RemoveNativeAd(const std::string& placement) {
    IsShowNativeAd(placement);
}

void AdsManager::PauseAudio() {
    // canResume records whether the music was paused here, so a ResumeAudio without such a pause,
    // as after an ad that never started, does nothing. Stopped effects are not started again.
    canResume = false;
    if (AudioPlayer::Instance()->IsEffectOn()) {
        canResume = true;
        AudioPlayer::Instance()->StopAllEffects();
        AudioPlayer::Instance()->PauseMusics();
    }
}

void AdsManager::ResumeAudio() {
    if (canResume) AudioPlayer::Instance()->ResumeMusics();
    canResume = false;
}

void AdsManager::OnAdStart() {
    PauseAudio();
}

void AdsManager::OnAdFinished(const std::string& str) {
    // With no interstitial awaited and the flag set, Update has already ended this ad and run its
    // callback; the late message only uses up the flag.
    if (!awaitingInterstitial() && interstitialTimedOut_) {
        interstitialTimedOut_ = false;
        engine::Log::Warning("AdsManager: an interstitial given up on finished after all; ignored");
        return;
    }
    const InterstitialReturnInfo info = NativeCallBack::ParseInterstitial(str);
    engine::Log::Info("channel :" + info.channelName + " show interstitial ads finished");
    if (adListener) adListener->OnInterstitialAdEnd(info.channelName);
    EndInterstitial();
}

// The common end for a finished ad and one given up on; both callers tell the listener first.
void AdsManager::EndInterstitial() {
    interstitialAskedAt_ = -1.0f;
    if (interstitialFinishAction) {
        // Moved out and cleared before the call, so it runs once and a callback stored meanwhile
        // is not lost. It runs before enabledInterstitialAd is set again below, so an interstitial
        // requested inside it is refused unless something else has set the flag.
        auto action = std::move(interstitialFinishAction);
        interstitialFinishAction = nullptr;
        action();
    }
    // Replaces the time taken at the request, so the interval counts from the ad's end: with 60 s,
    // an ad asked for at 0 s and closed at 30 s holds back the next until 90 s.
    adPlaceMap[currentPlace].lastShowTime = Now();
    TrackBoth("WatchISSourceEnd", true);
    enabledInterstitialAd = true;
    ResumeAudio();
}

void AdsManager::OnVideoAdFinished(const std::string& str) {
    // The flag stays set here because OnShowVideoAdEnd, which handles the separate end message,
    // needs it to drop that one too and then clears it.
    if (!awaitingVideo() && videoTimedOut_) {
        engine::Log::Warning("AdsManager: a video given up on finished after all; its reward is not given");
        return;
    }
    const VideoReturnInfo info = NativeCallBack::ParseVideo(str);
    if (adListener) adListener->OnRewardedVideoFinished(info.earned());
}

void AdsManager::OnShowVideoAdBegin() {
    engine::Log::Info("AdsManager OnShowVideoAdBegin");
    if (adListener) {
        engine::Log::Info("AdsManager OnShowVideoAdBegin 2");
        adListener->OnShowVideoAdBegin();
    }
    PauseAudio();
}

void AdsManager::OnShowVideoAdEnd() {
    if (!awaitingVideo() && videoTimedOut_) {
        videoTimedOut_ = false;
        engine::Log::Warning("AdsManager: a video given up on ended after all; ignored");
        return;
    }
    engine::Log::Info("AdsManager OnShowVideoAdEnd");
    EndVideo();
}

// Ends a video for both the SDK's end message and the time-out. Whether the reward was earned is
// reported separately, through OnRewardedVideoFinished.
void AdsManager::EndVideo() {
    videoAskedAt_ = -1.0f;
    if (adListener) adListener->OnShowVideoAdEnd();
    enabledInterstitialAd = true;
    // Counted from the video's end, not its request, so interstitials stay off for the 10 s after
    // the player returns.
    DisableInterstitialWithTime(10);
    lastRewardedTime = Now();
    ResumeAudio();
}

float AdsManager::AnswerTimeout() {
    // Negative means not read yet; the first result is kept, so a setting changed later has no
    // effect on this object.
    if (answerTimeout_ < 0.0f) {
        const double s = engine::Engine::Exists()
                             ? engine::Engine::Get().settings().GetDouble("ads.answerTimeoutSeconds", 90.0)
                             : 90.0;
        // Anything below 1, and NaN as well, falls back to 90, and large values stop at an hour:
        // 0.5 gives 90, 5000 gives 3600.
        answerTimeout_ = static_cast<float>(std::clamp(s >= 1.0 ? s : 90.0, 1.0, 3600.0));
    }
    return answerTimeout_;
}

void AdsManager::Update() {
    if (!awaitingInterstitial() && !awaitingVideo()) return;
    const float now = engine::Time::unscaledTime();
    const float limit = AnswerTimeout();
    const std::string after = std::to_string(static_cast<int>(limit)) + " s";
    if (awaitingInterstitial() && now - interstitialAskedAt_ > limit) {
        engine::Log::Warning("AdsManager: the interstitial gave no answer in " + after +
                             "; the game goes on without it");
        // Set before the listener and the callback run, so the ad already counts as given up on
        // while they do.
        interstitialTimedOut_ = true;
        if (adListener) adListener->OnInterstitialAdEnd("none");
        EndInterstitial();
    }
    // Tested afresh, because the interstitial's callback above may have asked for a video; that
    // one has only just started and cannot be past the limit.
    if (awaitingVideo() && now - videoAskedAt_ > limit) {
        engine::Log::Warning("AdsManager: the video gave no answer in " + after +
                             "; it counts as not watched");
        videoTimedOut_ = true;
        if (adListener) adListener->OnRewardedVideoFinished(false);
        EndVideo();
    }
}

}  // namespace scrivel
