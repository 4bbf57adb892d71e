/*
 * Simulates the native SDK by dispatching on method names, recording each call and answering
 * through messages posted to the sink. Update drives everything timed: it advances one clock,
 * releases remote config and counts down the single overlay that both kinds of ad share. A
 * readiness question and the show call that follows read the same pending outcome from the kind's
 * plan, so they agree; showing the ad uses that outcome up. From then on the overlay carries its
 * own copy, and either Update or a button press ends it.
 */
#include "platform/DesktopSdk.h"

#include <algorithm>
#include <chrono>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace scrivel {
namespace {

// Numbers stay numbers and text stays text, so the log tells the int 1 from the string "1".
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

// The fixed second word makes this sequence differ from that of a generator seeded through a
// seed_seq of the seed alone; the same seed still gives the same outcomes.
std::mt19937 OutcomeRandom(unsigned seed) {
    std::seed_seq seq{seed, 0xad5u};
    return std::mt19937(seq);
}

// Wall-clock time, used for log lines only; the ad and config timers run on clock_, which moves
// with Update.
long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// The ad outcomes draw from a generator of their own, so drawing them leaves the game's own
// random draws as they would be without ads.
DesktopSdk::DesktopSdk(const engine::Settings& s, unsigned seed) : random_(OutcomeRandom(seed)) {
    interstitialReady_ = s.GetBool("sdk.interstitialReady", true);
    videoReady_ = s.GetBool("sdk.videoReady", true);
    // The plans have no usable policy until these two calls, and NextOutcome relies on one being
    // set.
    SetPolicy(video_, s.GetString("sdk.videoPolicy", "watch"), "sdk.videoPolicy");
    SetPolicy(interstitial_, s.GetString("sdk.interstitialPolicy", "watch"), "sdk.interstitialPolicy");
    interstitialSeconds_ = static_cast<float>(s.GetDouble("sdk.interstitialSeconds", 3.0));
    videoSeconds_ = static_cast<float>(s.GetDouble("sdk.videoSeconds", 5.0));
    skipAfterSeconds_ = static_cast<float>(s.GetDouble("sdk.skipAfterSeconds", 1.0));
    closeAfterSeconds_ = static_cast<float>(s.GetDouble("sdk.closeAfterSeconds", 2.0));
    noFillSeconds_ = static_cast<float>(s.GetDouble("sdk.noFillSeconds", 10.0));
    remoteDelay_ = static_cast<float>(s.GetDouble("sdk.remoteConfigDelay", 1.0));
    pad_ = s.GetBool("device.isPad", false);
    notch_ = s.GetBool("device.isNotch", false);
    version_ = s.GetString("device.version");
    if (version_.empty()) version_ = SCRIVEL_VERSION;  // the build's own version unless a test plays another
    if (const auto* rc = s.Find("sdk.remoteConfig"); rc && rc->is_object()) remoteConfig_ = *rc;
    // A default json value is null; starting from an empty object lets the schedule add keys even
    // when the settings hold no config.
    if (!remoteConfig_.is_object()) remoteConfig_ = nlohmann::json::object();
    if (const auto* sched = s.Find("sdk.remoteConfigSchedule"); sched && sched->is_array())
        remoteSchedule_ = *sched;
    // A headless run has no one to feel the phone buzz, and a line per diamond buries the rest of the
    // log; the SDK log (sdk.log) still has every call.
    sayVibrate_ = !s.GetBool("headless", false);
    const std::string logFile = s.GetString("sdk.log", "");
    if (!logFile.empty()) {
        // Append mode keeps the lines of earlier runs, so one file can hold several runs after
        // each other.
        log_ = std::make_unique<std::ofstream>(logFile, std::ios::app);
        if (!*log_) {
            engine::Log::Error("sdk log " + logFile + " cannot be written");
            // A null log_ is what WriteLog and Record test for, so a file that fails to open turns
            // logging off and the run goes on.
            log_.reset();
        }
    }
}

// Sums up the draws of each kind whose policy is "random" at the end of the run. Manual is left
// out because it is never drawn.
DesktopSdk::~DesktopSdk() {
    for (const AdPlan* plan : {&video_, &interstitial_}) {
        if (plan->policy != "random") continue;
        std::string line = std::string("sdk: ") + plan->name + " outcomes drawn:";
        for (int o = 0; o < kOutcomes; ++o)
            if (o != static_cast<int>(Outcome::Manual))
                line += std::string(" ") + OutcomeName(static_cast<Outcome>(o)) + " " +
                        std::to_string(plan->drawn[o]);
        engine::Log::Info(line);
    }
}

// The single table of outcome names: ParseOutcome reads it backwards, and the logs print from it.
// A new outcome needs a case here and a higher kOutcomes.
const char* DesktopSdk::OutcomeName(Outcome o) {
    switch (o) {
        case Outcome::Watch:
            return "watch";
        case Outcome::Skip:
            return "skip";
        case Outcome::Close:
            return "close";
        case Outcome::Manual:
            return "manual";
        case Outcome::NoFill:
            return "nofill";
        case Outcome::Silent:
            return "silent";
    }
    return "?";
}

// Tries the values 0 to kOutcomes - 1 against OutcomeName, so the enum must stay contiguous from
// zero. The match is exact, and "random" gives no outcome because it is a policy.
std::optional<DesktopSdk::Outcome> DesktopSdk::ParseOutcome(const std::string& name) {
    for (int o = 0; o < kOutcomes; ++o)
        if (name == OutcomeName(static_cast<Outcome>(o))) return static_cast<Outcome>(o);
    return std::nullopt;
}

// Guarantees that plan.policy is either "random" or a name ParseOutcome knows; NextOutcome
// dereferences the parsed result on the strength of that.
void DesktopSdk::SetPolicy(AdPlan& plan, const std::string& policy, const char* key) {
    if (policy != "random" && !ParseOutcome(policy)) {
        engine::Log::Warning(std::string("settings: ") + key + " \"" + policy.substr(0, 64) +
                             "\" is not watch, skip, close, manual, nofill, silent or random; using watch");
        plan.policy = "watch";
    } else {
        plan.policy = policy;
    }
    // An outcome drawn under the old policy must not reach the next ad. An ad already on screen
    // keeps the outcome it started with, and the drawn counts stay.
    plan.next.reset();
}

void DesktopSdk::SetVideoPolicy(const std::string& policy) {
    SetPolicy(video_, policy, "sdk.videoPolicy");
}

void DesktopSdk::SetInterstitialPolicy(const std::string& policy) {
    SetPolicy(interstitial_, policy, "sdk.interstitialPolicy");
}

int DesktopSdk::Drawn(OverlayKind kind, Outcome o) const {
    const AdPlan& plan = kind == OverlayKind::Video ? video_ : interstitial_;
    return plan.drawn[static_cast<int>(o)];
}

// Looks at the next outcome without using it up: repeated calls return the same one until
// CallStatic shows the ad and resets plan.next, or a spell without fill runs out. With
// noFillSeconds_ at 10, NoFill drawn at clock 42 holds until 52; the first ask from then on draws
// again and may get NoFill once more. A fixed "nofill" policy returns early and so never passes.
DesktopSdk::Outcome DesktopSdk::NextOutcome(AdPlan& plan) {
    if (plan.policy != "random") return *ParseOutcome(plan.policy);
    // A spell without fill passes; the next ask draws again.
    if (plan.next == Outcome::NoFill && clock_ >= plan.noFillUntil) plan.next.reset();
    if (!plan.next) {
        // Every outcome a player can meet, equally often; "manual" is the close button's, which
        // "watch" and "silent" already lead to.
        static constexpr Outcome kDrawn[] = {Outcome::Watch, Outcome::Skip, Outcome::Close, Outcome::NoFill,
                                             Outcome::Silent};
        // Both bounds are inclusive, so five outcomes need the range 0 to 4. Both kinds of ad draw
        // from random_, so a repeated run needs its asks in the same order too.
        std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kDrawn)) - 1);
        plan.next = kDrawn[pick(random_)];
        ++plan.drawn[static_cast<int>(*plan.next)];
        if (plan.next == Outcome::NoFill) plan.noFillUntil = clock_ + noFillSeconds_;
        engine::Log::Info(std::string("sdk: next ") + plan.name + " ad: " + OutcomeName(*plan.next));
        WriteLog({{"type", "outcome"}, {"ad", plan.name}, {"outcome", OutcomeName(*plan.next)}});
    }
    return *plan.next;
}
// Gives an argument as text whatever its type: a missing one becomes "", the int 3 becomes "3".
std::string DesktopSdk::ArgString(const SdkArgs& args, std::size_t i) {
    if (i >= args.size()) return "";
    if (const auto* s = std::get_if<std::string>(&args[i])) return *s;
    return std::to_string(std::get<int>(args[i]));
}

// Takes its own copy of the line because it adds the time to it.
void DesktopSdk::WriteLog(nlohmann::json line) {
    if (!log_) return;
    line["t"] = NowMs();
    *log_ << line.dump() << "\n";
    // Flushing after each line keeps the log readable while the run goes on and leaves little to
    // lose if it stops abruptly.
    log_->flush();
}

// A null result marks a call that returns nothing, and its log line then has no "result". The
// totals in callCounts_ go on counting after old entries have left calls_.
void DesktopSdk::Record(const std::string& method, const SdkArgs& args, const nlohmann::json& result) {
    calls_.push_back(Call{method, args});
    if (calls_.size() > kKeptCalls) calls_.pop_front();
    ++callCounts_[method];
    if (!log_) return;
    nlohmann::json line = {{"type", "call"}, {"method", method}, {"args", ArgsJson(args)}};
    if (!result.is_null()) line["result"] = result;
    WriteLog(std::move(line));
}

// The line is written before the message goes out, so calls the sink makes in response are logged
// after their cause.
void DesktopSdk::Send(const std::string& method, const std::string& arg) {
    WriteLog({{"type", "message"}, {"method", method}, {"arg", arg}});
    Post(method, arg);
}

int DesktopSdk::CountCalls(const std::string& method) const {
    const auto it = callCounts_.find(method);
    return it == callCounts_.end() ? 0 : it->second;
}

// Every call is recorded, including those that are then ignored or have no effect here.
void DesktopSdk::CallStatic(const std::string& method, const SdkArgs& args) {
    Record(method, args, nullptr);
    if (method == "showBannerAd") {
        banners_.insert(ArgString(args, 0));
    } else if (method == "removeBannerAd") {
        banners_.erase(ArgString(args, 0));
    } else if (method == "showInterstitalAd" || method == "showRewardVideoAd") {
        // One full-screen ad at a time; without fill nothing shows and nothing is said.
        if (overlay_.kind != OverlayKind::None) return;
        const bool video = method == "showRewardVideoAd";
        if (video && !videoReady_) return;
        const OverlayKind kind = video ? OverlayKind::Video : OverlayKind::Interstitial;
        AdPlan& plan = Plan(kind);
        const Outcome outcome = NextOutcome(plan);
        // Returning before the reset below keeps the pending NoFill in place, so the spell lasts
        // its full time however often the game asks.
        if (outcome == Outcome::NoFill) return;
        plan.next.reset();
        // An interstitial can be closed from the start, a video only after its countdown. The
        // overlay is set before the message is sent, so a listener that asks at once finds the
        // screen taken.
        overlay_ = Overlay{kind, video ? videoSeconds_ : interstitialSeconds_, 0.0f, !video, outcome};
        Send(video ? "onShowVideoAdBegin" : "onShowInterstitialAdStart", "");
    } else if (sayVibrate_ && method.rfind("vibrate", 0) == 0) {
        engine::Log::Info("sdk: " + method + (args.empty() ? "" : " " + ArgString(args, 0)));
    }
}

// Unknown methods answer 0. Under "random" a readiness question may itself draw the next outcome,
// but the tests before NextOutcome stop that while an ad is showing or the kind is switched off.
int DesktopSdk::CallStaticReturnInt(const std::string& method, const SdkArgs& args) {
    int r = 0;
    if (method == "isShowBannerAd")
        r = banners_.count(ArgString(args, 0)) ? 1 : 0;
    else if (method == "isInterstitialAdReady")
        r = interstitialReady_ && overlay_.kind == OverlayKind::None &&
                    NextOutcome(interstitial_) != Outcome::NoFill
                ? 1
                : 0;
    else if (method == "isRewardVideoReady")
        r = videoReady_ && overlay_.kind == OverlayKind::None && NextOutcome(video_) != Outcome::NoFill ? 1
                                                                                                        : 0;
    else if (method == "isRemoteConfigReady")
        r = remoteReady_ ? 1 : 0;
    else if (method == "isPad")
        r = pad_ ? 1 : 0;
    else if (method == "isNotchScreen")
        r = notch_ ? 1 : 0;
    Record(method, args, r);
    return r;
}

// Until the remote config is ready every key answers "", the same as a key that does not exist.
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
    // Steps are taken strictly in list order, and the first one not yet due stops the loop: with
    // times 5 and then 3, the second waits until 5 as well. A step without a numeric "at" is due
    // at once. Several due steps are applied in one update, each with its own message. A step that
    // comes due before remoteDelay_ makes the config ready early, and the message above is then
    // never sent.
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
    if (overlay_.remaining <= 0.0f) overlay_.closeEnabled = true;
    // Manual and Silent match no branch below, so such an ad stays up until a button is pressed.
    // With a 5-second video and the other default times, Skip ends it at 1 second, Close at 2 with
    // 3 still to run, and Watch at 5.
    const Outcome o = overlay_.outcome;
    const bool ended = overlay_.remaining <= 0.0f;
    if (overlay_.kind == OverlayKind::Interstitial) {
        // An interstitial says only that it finished, however it went.
        if ((o == Outcome::Watch && ended) || (o == Outcome::Skip && overlay_.elapsed >= skipAfterSeconds_) ||
            (o == Outcome::Close && overlay_.elapsed >= closeAfterSeconds_))
            FinishInterstitial();
        return;
    }
    // Close applies only before the countdown ends. If closeAfterSeconds_ is longer than the
    // video, the ad waits for PressClose and then counts as watched.
    if (o == Outcome::Watch && ended)
        FinishVideo(false);
    else if (o == Outcome::Skip && overlay_.elapsed >= skipAfterSeconds_)
        FinishVideo(true);
    else if (o == Outcome::Close && overlay_.elapsed >= closeAfterSeconds_ && !ended)
        CloseVideoEarly();
}

// Skipping works from the first moment, without waiting for skipAfterSeconds_, and counts as
// skipped even after the countdown. Interstitials ignore it.
void DesktopSdk::PressSkip() {
    if (overlay_.kind != OverlayKind::Video) return;
    if (overlay_.outcome == Outcome::Silent)
        CloseUnanswered();
    else
        FinishVideo(true);
}

// A video gets past this test only once its countdown has run out, which is why closing it reports
// a full watch.
void DesktopSdk::PressClose() {
    if (overlay_.kind == OverlayKind::None || !overlay_.closeEnabled) return;
    if (overlay_.outcome == Outcome::Silent)
        CloseUnanswered();
    else if (overlay_.kind == OverlayKind::Interstitial)
        FinishInterstitial();
    else
        FinishVideo(false);
}

// Closed before its end: the video ends without a word about a reward.
void DesktopSdk::CloseVideoEarly() {
    overlay_ = Overlay{};
    Send("onShowVideoAdEnd", "");
}

// The ad goes from the screen and the SDK never says so.
void DesktopSdk::CloseUnanswered() {
    // Logged first, because the reset below wipes the kind that the line names.
    WriteLog({{"type", "closed"},
              {"ad", overlay_.kind == OverlayKind::Video ? "video" : "interstitial"},
              {"answered", false}});
    overlay_ = Overlay{};
}

void DesktopSdk::FinishInterstitial() {
    // The screen is freed before the message goes out, so a listener can ask for another ad
    // straight away.
    overlay_ = Overlay{};
    Send("onInterstitialAdFinished", R"({"channelName":"desktop"})");
}

// The result goes out before the end message. A full watch sends {"isSkipped":false}, which
// NativeCallBack::ParseVideo reads as earned.
void DesktopSdk::FinishVideo(bool skipped) {
    overlay_ = Overlay{};
    Send("onVideoAdFinished", std::string(R"({"isSkipped":)") + (skipped ? "true" : "false") + "}");
    Send("onShowVideoAdEnd", "");
}

}  // namespace scrivel
