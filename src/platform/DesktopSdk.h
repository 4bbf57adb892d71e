#pragma once
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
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
class DesktopSdk : public NativeSdk {
public:
    enum class OverlayKind { None, Interstitial, Video };
    struct Overlay {
        OverlayKind kind = OverlayKind::None;
        float remaining = 0.0f;  // seconds left on the countdown
        float elapsed = 0.0f;
        bool closeEnabled = false;  // the video's close button works once the countdown ran out
    };
    struct Call {
        std::string method;
        SdkArgs args;
    };

    explicit DesktopSdk(const engine::Settings& settings);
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
    void SetVideoPolicy(const std::string& policy) { videoPolicy_ = policy; }

private:
    void Record(const std::string& method, const SdkArgs& args, const nlohmann::json& result);
    void Send(const std::string& method, const std::string& arg);
    void FinishInterstitial();
    void FinishVideo(bool skipped);
    void WriteLog(nlohmann::json line);
    static std::string ArgString(const SdkArgs& args, std::size_t i);

    std::set<std::string> banners_;
    bool interstitialReady_ = true;
    bool videoReady_ = true;
    std::string videoPolicy_ = "watch";  // watch | skip | manual | nofill
    float interstitialSeconds_ = 3.0f;
    float videoSeconds_ = 5.0f;
    float skipAfterSeconds_ = 1.0f;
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
