/*
 * Tracks which title is running and applies what follows from a change of title: global prefixes,
 * ad interval, multisampling, play counts and analytics. Init fills the interval map and the
 * promotion rows, then asks the server for its configuration, and the answer may later change the
 * intervals and refill the map. SelectApp is the main path: it leaves the old title, enters the
 * new one and points the ads manager at its interval. The two play counts it raises feed the
 * promotion pick and the play count event.
 */
#include "app/AppsMan.h"

#include <algorithm>

#include "app/AppConstant.h"
#include "app/AppPlayerMan.h"
#include "app/HttpManager.h"
#include "app/LogicMan.h"
#include "app/ServerCfg.h"
#include "economy/StoreMan.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/AdsManager.h"
#include "platform/AnalyseManager.h"
#include "platform/AudioPlayer.h"
#include "player/PlayerMan.h"

namespace scrivel {
namespace {

constexpr AppName kThisGame = AppName::Scrivel;
constexpr AppName kAntiAliasOffTitle = static_cast<AppName>(17);
constexpr int kWatchAdsDiamonds = 30;
// Enough of a server answer to recognise it in the log.
constexpr std::size_t kMaxLoggedResponse = 1024;

// Turns a server answer into a single log line of limited length: a line break becomes the two
// characters \n, and other control characters become spaces. The limit counts input bytes, so
// escapes can make the result longer than 1024.
std::string ForLog(const std::string& s) {
    std::string out;
    const std::size_t n = std::min(s.size(), kMaxLoggedResponse);
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const char c = s[i];
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Without the cast, bytes of 0x80 and up would be negative where char is signed, and
            // UTF-8 text would be blanked as if it were control characters.
            out += ' ';
        } else {
            out += c;
        }
    }
    if (s.size() > n) out += "… (" + std::to_string(s.size()) + " bytes)";
    return out;
}

// Render quality: multisample count.
void SetAntiAliasing(int samples) {
    engine::Engine::Get().settings().Set("render.msaa", samples);
}

void TrackEventNoPrefix(const std::string& name, const EventParams& params) {
    AnalyseManager::Instance()->TrackEvent(name, params, true);
}

bool UsesLongInterval(int title) {
    return title == 2 || title == 6;
}
bool HasNoIntervalEntry(int title) {
    return title == 9 || title == 10;
}

}  // namespace

// The settings load first because the map and the ads manager take their values from AppConstant.
// The rows are appended without a check, so a second call would list each title twice. The request
// goes last, since its answer rebuilds the map made here.
void AppsMan::Init() {
    // Its own stream from the run's seed: drawing from the engine's would move every later draw.
    if (engine::Engine::Exists()) rng_.seed(engine::Engine::Get().options().seed ^ 0x5eed'a995u);
    AppConstant::LoadSettings();
    UpdateAdsInterval();
    AdsManager::Instance()->Init(AppConstant::DefaultAdsInterval);
    promCfgs.emplace_back(static_cast<AppName>(19), "icon_19", "icon_19", "graphito_title", 9);
    promCfgs.emplace_back(kThisGame, "icon_14", "icon_14", "scrivel_title", 9);
    promCfgs.emplace_back(static_cast<AppName>(7), "icon_7", "icon_7", "chalkdash_title", 9);
    promCfgs.emplace_back(static_cast<AppName>(17), "icon_17", "icon_17", "origamo_title", 12);
    AnalyseManager::Instance()->TrackLoginEvent();
    RequestServerCfg();
}

void AppsMan::UpdateAdsInterval() {
    for (int t = 0; t < kAppCount; ++t) {
        // Titles 9 and 10 get no entry, so GetAdsInterval answers for them with whatever
        // DefaultAdsInterval holds at the time of the call.
        if (HasNoIntervalEntry(t)) continue;
        adsIntervalMap[GetAppPrefix(static_cast<AppName>(t))] =
            UsesLongInterval(t) ? AppConstant::LongAdsInterval : AppConstant::DefaultAdsInterval;
    }
}

int AppsMan::GetAdsInterval(AppName appName) const {
    const auto it = adsIntervalMap.find(GetAppPrefix(appName));
    return it == adsIntervalMap.end() ? AppConstant::DefaultAdsInterval : it->second;
}

int AppsMan::GetAdsDefaultInterval() const {
    return AppConstant::DefaultAdsInterval;
}

void AppsMan::RequestServerCfg() {
    engine::Log::Info("RequestServerCfg");
    // The answer can come after this object is gone, so the callback holds a Ref and drops the
    // answer when it yields null; a plain this could dangle.
    const engine::Ref<AppsMan> self(this);
    HttpManager::Instance()->DoGet(AppConstant::UnionAdsUrl, [self](bool ok, std::string s) {
        if (AppsMan* apps = self.get()) apps->OnServerCfgResponse(ok, s);
    });
}

void AppsMan::OnServerCfgResponse(bool ok, const std::string& s) {
    if (ok) {
        engine::Log::Info("Server Response:" + ForLog(s));
    } else {
        engine::Log::Warning("Server Response:" + ForLog(s));
        return;
    }
    const auto cfg = ServerCfg::Parse(s);
    if (!cfg) return;
    // Zero or a negative number leaves the interval as it was, so an answer can change one of the
    // two and keep the other.
    if (cfg->longInterval > 0) AppConstant::LongAdsInterval = cfg->longInterval;
    if (cfg->shortInterval > 0) AppConstant::DefaultAdsInterval = cfg->shortInterval;
    if (cfg->union3) {
        AppConstant::IsUnion = true;
        unionToStore_ = true;
        // With the tables already known good nobody will call ReleaseWrites later on this answer's
        // behalf, so the flag is stored at once; otherwise it waits in unionToStore_.
        if (LogicMan::Instance()->tablesKnownGood()) ReleaseWrites();
    }
    // Follows each parsed answer both ways, while IsUnion is switched on here and never off.
    AppConstant::NoUnion = cfg->noUnion3;
    // The ads manager hears of the new interval at the next SelectApp.
    UpdateAdsInterval();
}

void AppsMan::ReleaseWrites() {
    if (!unionToStore_) return;
    // Cleared before the write, so further calls store nothing until another answer sets it.
    unionToStore_ = false;
    engine::Engine::Get().prefs().SetInt("is_union", 1);
}

void AppsMan::OnAppExited(AppName appName) {
    AudioPlayer* audio = AudioPlayer::Instance();
    if (audio->IsMusicPlaying()) audio->StopMusics();
    // Title 17 runs without multisampling, so leaving it puts the count back to 4 for whichever
    // title comes next.
    if (appName == kAntiAliasOffTitle) SetAntiAliasing(4);
}

void AppsMan::OnAppEntered(AppName appName) {
    if (appName == kAntiAliasOffTitle) SetAntiAliasing(0);
    AppPlayerMan::Instance()->SetPlayed(appName);
}

void AppsMan::SelectApp(AppName appName) {
    if (appName != AppName::None && !IsTitle(appName)) {
        engine::Log::Error("AppsMan: SelectApp(" + std::to_string(static_cast<int32_t>(appName)) +
                           ") is not a title; the current title stays");
        return;
    }
    // The old title is left before the new one is entered. Selecting title 17 while it is already
    // running sets the multisampling to 4 here and to 0 again below; the reverse order would leave
    // it at 4.
    OnAppExited(currentAppName);
    currentAppName = appName;
    if (appName == kAntiAliasOffTitle) SetAntiAliasing(0);
    AppPlayerMan::Instance()->SetPlayed(appName);
    if (appName == AppName::None) {
        AppConstant::GamePrefix = "";
        AppConstant::ScenePrefix = "";
        AppConstant::CurrentGameName = "None";
        // With no title running, the ads keep the interval of title 3.
        AdsManager::Instance()->SetAdInterval(GetAdsInterval(static_cast<AppName>(3)));
        return;
    }
    ++playedCountMap[appName];
    const std::string prefix = GetAppPrefix(appName);
    AppConstant::GamePrefix = prefix + "/";
    AppConstant::ScenePrefix = prefix + "_";
    AppConstant::CurrentGameName = prefix;
    AdsManager::Instance()->SetAdInterval(GetAdsInterval(appName));
    ++currentPlayCount;
    TrackEventNoPrefix("Common_EnterGame", {{"name", prefix}});
}

std::string AppsMan::GetAppPrefix(AppName appName) {
    // The prefix of a title is its name.
    if (!IsTitle(appName)) return "";
    return std::string(AppNameText(appName));
}

std::string AppsMan::GetCurrentAppPrefix() const {
    return GetAppPrefix(currentAppName);
}

int AppsMan::GetPlayedCount(AppName name) const {
    const auto it = playedCountMap.find(name);
    return it == playedCountMap.end() ? 0 : it->second;
}

int AppsMan::GetMinPlayCount(AppName excludeAppName) const {
    // The starting value is also the ceiling: with all rows excluded the result is 10000, no row
    // matches it in GetRandomPromCfg, and the pick comes back empty.
    int least = 10000;
    for (const PromCfg& row : promCfgs) {
        if (row.name != excludeAppName) least = std::min(least, GetPlayedCount(row.name));
    }
    return least;
}

int AppsMan::GetHighPriority(const std::vector<PromCfg>& appList) const {
    int high = 0;
    for (const PromCfg& row : appList) high = std::max(high, row.priority);
    return high;
}

// The play count decides before the priority. With nothing played, title 17 wins on priority 12
// against 9; once it has been selected and the others have not, the least count is 0, it drops
// out, and the remaining rows tie at 9 for the random draw.
PromCfg AppsMan::GetRandomPromCfg(AppName excludeAppName) {
    const int least = GetMinPlayCount(excludeAppName);
    std::vector<PromCfg> candidates;
    for (const PromCfg& row : promCfgs) {
        if (row.name != excludeAppName && GetPlayedCount(row.name) == least) candidates.push_back(row);
    }
    const int high = GetHighPriority(candidates);
    std::vector<PromCfg> finalists;
    for (const PromCfg& row : candidates) {
        if (row.priority == high) finalists.push_back(row);
    }
    if (finalists.empty()) {
        engine::Log::Warning("AppsMan: no cross-promotion row left to pick");
        return PromCfg{};
    }
    // Both bounds are inclusive, hence the minus one, which would wrap around on an empty list;
    // the return above prevents that.
    std::uniform_int_distribution<std::size_t> pick(0, finalists.size() - 1);
    return finalists[pick(rng_)];
}

void AppsMan::LogAppAction(const std::string& actionName, AppName appName) {
    TrackEventNoPrefix(actionName, {{"name", GetAppPrefix(appName)}});
}

void AppsMan::FlushTrackLog() {
    if (currentPlayCount == 0) return;
    TrackEventNoPrefix("Common_PlayCount", {{"count", std::to_string(currentPlayCount)}});
    currentPlayCount = 0;
}

bool AppsMan::IsChinese() const {
    // The device's language name ("ChineseSimplified", "English", …); unset, the entry scene's Chinese.
    std::string lang = engine::Engine::Get().settings().GetString("language");
    if (lang.empty()) lang = "Chinese";
    return lang == "ChineseSimplified" || lang == "ChineseTraditional" || lang == "Chinese";
}

int AppsMan::GetDiamonds() const {
    return currentAppName == kThisGame ? PlayerMan::Instance()->GetDiamonds() : 0;
}

int AppsMan::GetWatchAdsDiamonds() const {
    return currentAppName == kThisGame ? kWatchAdsDiamonds : 0;
}

void AppsMan::CheckAndShowRewardVideo(const std::string& rewardName, std::function<void(bool)> resultAction) {
    if (currentAppName == kThisGame) {
        StoreMan::Instance()->CheckAndShowRewardVideo(rewardName, std::move(resultAction));
        return;
    }
    // Another title has no reward flow here; the offer is declined so the caller still hears back.
    engine::Log::Warning("AppsMan: no rewarded video outside this title; \"" + rewardName + "\" declined");
    if (resultAction) resultAction(false);
}

}  // namespace scrivel
