#pragma once
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/NativeSdk.h"

namespace engine {
class Settings;
}

namespace scrivel {

// The desktop's stand-in for the native SDK. It really does what the SDK does, as far as a desktop
// can: banners by placement, interstitials and rewarded videos as timed full-screen overlays with
// skip and close buttons, remote config and device answers from the settings, and every other call
// recorded. Its behaviour comes from the settings under "sdk." (see README).
//
// How each full-screen ad ends is its outcome: watched to the end, skipped, closed early, no fill
// (the SDK has no ad for a while), left for the close button, or never answered (the ad shows and
// then the SDK says nothing at all, even when it is closed). Each kind of ad follows its policy
// (sdk.videoPolicy, sdk.interstitialPolicy); the policy "random" draws the outcome of every ad from
// a generator seeded from the run's seed, so a run can be repeated.
class DesktopSdk : public NativeSdk {
public:
    enum class OverlayKind { None, Interstitial, Video };
    enum class Outcome { Watch, Skip, Close, Manual, NoFill, Silent };
    static constexpr int kOutcomes = 6;
    struct Overlay {
        OverlayKind kind = OverlayKind::None;
        float remaining = 0.0f;  // seconds left on the countdown
        float elapsed = 0.0f;
        bool closeEnabled = false;  // the video's close button works once the countdown ran out
        Outcome outcome = Outcome::Watch;
    };
    struct Call {
        std::string method;
        SdkArgs args;
    };

    explicit DesktopSdk(const engine::Settings& settings, unsigned seed = 1);
    ~DesktopSdk() override;

    void CallStatic(const std::string& method, const SdkArgs& args) override;
    int CallStaticReturnInt(const std::string& method, const SdkArgs& args) override;
    std::string CallStaticReturnStr(const std::string& method, const SdkArgs& args) override;
    void Update(float realDelta) override;

    const Overlay& overlay() const { return overlay_; }
    // The overlay's buttons (the UI and tests press them).
    void PressSkip();
    void PressClose();
    // The newest calls (at most kKeptCalls: a long run makes thousands a minute) and how often
    // each method was called in all.
    static constexpr std::size_t kKeptCalls = 4096;
    const std::deque<Call>& calls() const { return calls_; }
    int CountCalls(const std::string& method) const;

    // Changes what the simulator answers (tests).
    void SetInterstitialReady(bool ready) { interstitialReady_ = ready; }
    void SetVideoReady(bool ready) { videoReady_ = ready; }
    void SetVideoPolicy(const std::string& policy);
    void SetInterstitialPolicy(const std::string& policy);

    // The policy names (watch, skip, close, manual, nofill, silent) and "random".
    static const char* OutcomeName(Outcome o);
    static std::optional<Outcome> ParseOutcome(const std::string& name);
    // How many ads of a kind were given each outcome (a no-fill spell counts once).
    int Drawn(OverlayKind kind, Outcome o) const;

private:
    void Record(const std::string& method, const SdkArgs& args, const nlohmann::json& result);
    void Send(const std::string& method, const std::string& arg);
    void FinishInterstitial();
    void FinishVideo(bool skipped);
    void CloseVideoEarly();
    void CloseUnanswered();
    // Per kind of ad: its policy, and the outcome the next ad will have (drawn when first needed).
    struct AdPlan {
        const char* name = "";
        std::string policy;
        std::optional<Outcome> next;
        float noFillUntil = 0.0f;
        int drawn[kOutcomes] = {};
    };
    AdPlan& Plan(OverlayKind kind) { return kind == OverlayKind::Video ? video_ : interstitial_; }
    void SetPolicy(AdPlan& plan, const std::string& policy, const char* key);
    Outcome NextOutcome(AdPlan& plan);
    void WriteLog(nlohmann::json line);
    static std::string ArgString(const SdkArgs& args, std::size_t i);

    std::set<std::string> banners_;
    bool interstitialReady_ = true;
    bool videoReady_ = true;
    AdPlan video_{"video"};
    AdPlan interstitial_{"interstitial"};
    std::mt19937 random_;
    float interstitialSeconds_ = 3.0f;
    float videoSeconds_ = 5.0f;
    float skipAfterSeconds_ = 1.0f;
    float closeAfterSeconds_ = 2.0f;
    float noFillSeconds_ = 10.0f;
    bool pad_ = false;
    bool notch_ = false;
    std::string version_;
    nlohmann::json remoteConfig_;
    // Timed changes of the remote config: [{"at": seconds, "values": {...}}].
    nlohmann::json remoteSchedule_;
    std::size_t nextScheduled_ = 0;
    float remoteDelay_ = 1.0f;
    bool remoteReady_ = false;
    float clock_ = 0.0f;
    Overlay overlay_;
    std::deque<Call> calls_;
    std::map<std::string, int, std::less<>> callCounts_;
    std::unique_ptr<std::ofstream> log_;
    bool sayVibrate_ = true;  // a log line per vibration
};

}  // namespace scrivel
