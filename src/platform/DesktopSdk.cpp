#include "platform/DesktopSdk.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace scrivel {
namespace {

nlohmann::json ArgsJson(const SdkArgs& args) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& v : args) {
        if (const auto* s = std::get_if<std::string>(&v))
            a.push_back(*s);
        else
            a.push_back(std::get<int>(v));
    }
    return a;
}

long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

DesktopSdk::DesktopSdk(const engine::Settings& s) {
    interstitialReady_ = s.GetBool("sdk.interstitialReady", true);
    videoReady_ = s.GetBool("sdk.videoReady", true);
    videoPolicy_ = s.GetString("sdk.videoPolicy", "watch");
    interstitialSeconds_ = static_cast<float>(s.GetDouble("sdk.interstitialSeconds", 3.0));
    videoSeconds_ = static_cast<float>(s.GetDouble("sdk.videoSeconds", 5.0));
    skipAfterSeconds_ = static_cast<float>(s.GetDouble("sdk.skipAfterSeconds", 1.0));
    remoteDelay_ = static_cast<float>(s.GetDouble("sdk.remoteConfigDelay", 1.0));
    pad_ = s.GetBool("device.isPad", false);
    notch_ = s.GetBool("device.isNotch", false);
    version_ = s.GetString("device.version");
    if (version_.empty()) version_ = SCRIVEL_VERSION;  // the build's own version unless a test plays another
    if (const auto* rc = s.Find("sdk.remoteConfig"); rc && rc->is_object()) remoteConfig_ = *rc;
    if (!remoteConfig_.is_object()) remoteConfig_ = nlohmann::json::object();
    if (const auto* sched = s.Find("sdk.remoteConfigSchedule"); sched && sched->is_array())
        remoteSchedule_ = *sched;
    // A headless run has no one to feel the phone buzz, and a line per diamond buries the rest of the
    // log; the SDK log (sdk.log) still has every call.
    sayVibrate_ = !s.GetBool("headless", false);
    const std::string logFile = s.GetString("sdk.log", "");
    if (!logFile.empty()) {
        log_ = std::make_unique<std::ofstream>(logFile, std::ios::app);
        if (!*log_) {
            engine::Log::Error("sdk log " + logFile + " cannot be written");
            log_.reset();
        }
    }
}

DesktopSdk::~DesktopSdk() = default;

std::string DesktopSdk::ArgString(const SdkArgs& args, std::size_t i) {
    if (i >= args.size()) return "";
    if (const auto* s = std::get_if<std::string>(&args[i])) return *s;
    return std::to_string(std::get<int>(args[i]));
}

void DesktopSdk::WriteLog(nlohmann::json line) {
    if (!log_) return;
    line["t"] = NowMs();
    *log_ << line.dump() << "\n";
    log_->flush();
}

void DesktopSdk::Record(const std::string& method, const SdkArgs& args, const nlohmann::json& result) {
    calls_.push_back(Call{method, args});
    if (calls_.size() > kKeptCalls) calls_.pop_front();
    ++callCounts_[method];
    if (!log_) return;
    nlohmann::json line = {{"type", "call"}, {"method", method}, {"args", ArgsJson(args)}};
    if (!result.is_null()) line["result"] = result;
    WriteLog(std::move(line));
}

void DesktopSdk::Send(const std::string& method, const std::string& arg) {
    WriteLog({{"type", "message"}, {"method", method}, {"arg", arg}});
    Post(method, arg);
}

int DesktopSdk::CountCalls(const std::string& method) const {
    const auto it = callCounts_.find(method);
    return it == callCounts_.end() ? 0 : it->second;
}

void DesktopSdk::CallStatic(const std::string& method, const SdkArgs& args) {
    Record(method, args, nullptr);
    if (method == "showBannerAd") {
        banners_.insert(ArgString(args, 0));
    } else if (method == "removeBannerAd") {
        banners_.erase(ArgString(args, 0));
    } else if (method == "showInterstitalAd") {
        if (overlay_.kind != OverlayKind::None) return;  // one full-screen ad at a time
        overlay_ = Overlay{OverlayKind::Interstitial, interstitialSeconds_, 0.0f, true};
        Send("onShowInterstitialAdStart", "");
    } else if (method == "showRewardVideoAd") {
        if (overlay_.kind != OverlayKind::None || !videoReady_ || videoPolicy_ == "nofill") return;
        overlay_ = Overlay{OverlayKind::Video, videoSeconds_, 0.0f, false};
        Send("onShowVideoAdBegin", "");
    } else if (sayVibrate_ && method.rfind("vibrate", 0) == 0) {
        engine::Log::Info("sdk: " + method + (args.empty() ? "" : " " + ArgString(args, 0)));
    }
}

int DesktopSdk::CallStaticReturnInt(const std::string& method, const SdkArgs& args) {
    int r = 0;
    if (method == "isShowBannerAd")
        r = banners_.count(ArgString(args, 0)) ? 1 : 0;
    else if (method == "isInterstitialAdReady")
        r = interstitialReady_ && overlay_.kind == OverlayKind::None ? 1 : 0;
    else if (method == "isRewardVideoReady")
        r = videoReady_ && videoPolicy_ != "nofill" && overlay_.kind == OverlayKind::None ? 1 : 0;
    else if (method == "isRemoteConfigReady")
        r = remoteReady_ ? 1 : 0;
    else if (method == "isPad")
        r = pad_ ? 1 : 0;
    else if (method == "isNotchScreen")
        r = notch_ ? 1 : 0;
    Record(method, args, r);
    return r;
}

std::string DesktopSdk::CallStaticReturnStr(const std::string& method, const SdkArgs& args) {
    std::string r;
    if (method == "getRemoteConfig") {
        const std::string key = ArgString(args, 0);
        if (remoteReady_ && remoteConfig_.contains(key)) {
            // The device hands the game text only; any other value is refused, not spelled out.
            const auto& v = remoteConfig_[key];
            if (v.is_string())
                r = v.get<std::string>();
            else
                engine::Log::Warning("sdk: remote value \"" + key.substr(0, 64) + "\" is " + v.type_name() +
                                     ", not text; refused");
        }
    } else if (method == "getVersion") {
        r = version_;
    }
    Record(method, args, r);
    return r;
}

void DesktopSdk::Update(float dt) {
    clock_ += dt;
    if (!remoteReady_ && clock_ >= remoteDelay_) {
        remoteReady_ = true;
        Send("onRemoteConfigReceived", "");
    }
    while (remoteSchedule_.is_array() && nextScheduled_ < remoteSchedule_.size()) {
        const auto& step = remoteSchedule_[nextScheduled_];
        const double at = step.is_object() && step.contains("at") && step["at"].is_number()
                              ? step["at"].get<double>()
                              : 0.0;
        if (clock_ < at) break;
        if (step.is_object() && step.contains("values") && step["values"].is_object())
            for (auto it = step["values"].begin(); it != step["values"].end(); ++it)
                remoteConfig_[it.key()] = it.value();
        ++nextScheduled_;
        remoteReady_ = true;
        Send("onRemoteConfigReceived", "");
    }
    if (overlay_.kind == OverlayKind::None) return;
    overlay_.elapsed += dt;
    overlay_.remaining = std::max(0.0f, overlay_.remaining - dt);
    if (overlay_.kind == OverlayKind::Interstitial) {
        if (overlay_.remaining <= 0.0f) FinishInterstitial();
        return;
    }
    if (overlay_.remaining <= 0.0f) overlay_.closeEnabled = true;
    if (videoPolicy_ == "skip" && overlay_.elapsed >= skipAfterSeconds_) {
        FinishVideo(true);
    } else if (videoPolicy_ == "watch" && overlay_.remaining <= 0.0f) {
        FinishVideo(false);
    }
}

void DesktopSdk::PressSkip() {
    if (overlay_.kind == OverlayKind::Video) FinishVideo(true);
}

void DesktopSdk::PressClose() {
    if (overlay_.kind == OverlayKind::Interstitial) {
        FinishInterstitial();
    } else if (overlay_.kind == OverlayKind::Video && overlay_.closeEnabled) {
        FinishVideo(false);
    }
}

void DesktopSdk::FinishInterstitial() {
    overlay_ = Overlay{};
    Send("onInterstitialAdFinished", R"({"channelName":"desktop"})");
}

void DesktopSdk::FinishVideo(bool skipped) {
    overlay_ = Overlay{};
    Send("onVideoAdFinished", std::string(R"({"isSkipped":)") + (skipped ? "true" : "false") + "}");
    Send("onShowVideoAdEnd", "");
}

}  // namespace scrivel
