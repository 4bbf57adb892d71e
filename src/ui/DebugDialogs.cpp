/*
 * Keeps a table of named openers and runs one on request. A view asked for in the settings is not
 * opened at once: StartIfAsked leaves its name in the scene singleton, and Update holds it until
 * it has counted five updates in the game scene. Views have to be registered before Open runs,
 * since a name not in the table only gives a warning.
 */
#include "ui/DebugDialogs.h"

#include <map>

#include "app/AppConstant.h"
#include "config/ConfigMan.h"
#include "config/Constant.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "player/PlayerMan.h"
#include "ui/FailComponent.h"
#include "ui/GetItem3DComponent.h"
#include "ui/GetItemComponent.h"
#include "ui/HelpComponent.h"
#include "ui/LackDiamondsComponent.h"
#include "ui/LuckySpinComponent.h"
#include "ui/NewbieComponent.h"
#include "ui/NoticeComponent.h"
#include "ui/PauseComponent.h"
#include "ui/ReviveComponent.h"
#include "ui/ScrivelDebugComponent.h"
#include "ui/ScrivelGetSkinComponent.h"
#include "ui/ScrivelResultComponent.h"
#include "ui/SettingComponent.h"
#include "ui/TipsComponent.h"

namespace scrivel {
namespace {

// The table is built on first use, so Register works however early it is called. Being a sorted
// map, it also gives Names() its alphabetical order.
std::map<std::string, DebugDialogs::Opener>& Table() {
    static std::map<std::string, DebugDialogs::Opener> table;
    return table;
}

// Called inside the openers, not at registration, so a sample shows the language current when it
// is opened.
std::string Term(const char* key) {
    return engine::Engine::Get().localization().GetTerm(key);
}

}  // namespace

void DebugDialogs::Register(const std::string& name, Opener open) {
    // Registering a name again replaces its earlier opener.
    Table()[name] = std::move(open);
}

std::vector<std::string> DebugDialogs::Names() {
    std::vector<std::string> out;
    for (const auto& [name, _] : Table()) out.push_back(name);
    return out;
}

bool DebugDialogs::Open(const std::string& name) {
    // The match is exact, including upper and lower case: "boxview" does not find "BoxView".
    const auto it = Table().find(name);
    if (it == Table().end()) {
        std::string known;
        // The separator is left out before the first name, giving "BoxView, DebugView, FailView"
        // and so on.
        for (const auto& n : Names()) known += (known.empty() ? "" : ", ") + n;
        engine::Log::Warning("DebugDialogs: no view \"" + name + "\"; known: " + known);
        return false;
    }
    engine::Log::Info("DebugDialogs: opening " + name);
    it->second();
    return true;
}

void DebugDialogs::StartIfAsked() {
    auto& s = engine::Engine::Get().settings();
    const std::string name = s.GetString("debugDialog");
    if (name.empty()) return;
    // A view name alone is not enough: without the debug setting it is refused with a warning and
    // nothing is queued.
    if (!s.GetBool("debug")) {
        engine::Log::Warning("DebugDialogs: --dialog needs --debug");
        return;
    }
    DebugDialogs* d = Instance();
    d->pending_ = name;
    // The count starts afresh with each request, so a later one waits its full five updates too.
    d->waited_ = 0;
}

void DebugDialogs::Update() {
    // An empty name means nothing is queued, which is the usual case on every frame.
    if (pending_.empty()) return;
    auto& e = engine::Engine::Get();
    // Updates in other scenes are not counted.
    if (e.scenes().activeSceneName() != AppConstant::ScenePrefix + "GameScene") return;
    // A few frames for the start screen to settle first.
    if (++waited_ < 5) return;
    // The name is taken out before the view opens, so the request runs once even if opening fails.
    // The clear() is needed because a moved-from string is not guaranteed to be empty, and a
    // leftover would open the view again on the next update.
    const std::string name = std::move(pending_);
    pending_.clear();
    Open(name);
}

// Only stores the openers; no view is built until its name is opened.
void RegisterPlayLoopDebugViews() {
    using R = DebugDialogs;
    R::Register("ResultView", [] { ScrivelResultComponent::CreateAndPop(true, 3, 25, 1.5f, nullptr); });
    R::Register("ResultViewFail",
                [] { ScrivelResultComponent::CreateAndPop(false, 3, 0, 0.0f, [](bool) {}); });
    R::Register("GetItemView", [] {
        GetItemComponent::CreateAndPop(SpriteName{"UI", "diamond_2"}, "+200", nullptr);
    });
    R::Register("BoxView", [] {
        GetItemComponent::CreateAndPopWatchAds(SpriteName{"UI", "box_2"}, Term("watch_ads_win_gifts"),
                                               Term("open_title"), 1.0f, "open_box", nullptr);
    });
    R::Register("GetItem3DView", [] {
        GetItem3DComponent::CreateAndPop("Scrivel/3DModels/SkinMaterials/Skin 3", 1, nullptr);
    });
    R::Register("LackDiamondsView", [] { LackDiamondsComponent::CreateAndPop(nullptr); });
    R::Register("SlotView", [] { LuckySpinComponent::CreateAndPop(3, Constant::MultiClaimRange, nullptr); });
    R::Register("SkinUnlock", [] {
        PlayerMan& pm = *PlayerMan::Instance();
        // This sample changes player state: a waitSkinId of 0 is set to 5 first, while any other
        // value is kept and shown as it is.
        if (pm.player.waitSkinId == 0) pm.SetWaitSkinId(5);
        ScrivelGetSkinComponent::CreateAndPop(nullptr);
    });
    R::Register("DebugView", [] { ScrivelDebugComponent::CreateAndPop(); });
    R::Register("NoticeView", [] { NoticeComponent::CreateAndPopYes(Term("all_completed"), nullptr); });
    R::Register("NoticeViewYesNo", [] {
        NoticeComponent::CreateAndPopYesNo(Term("skin_expire_tips"), Term("forever_title"),
                                           Term("no_thanks_title"), nullptr, nullptr);
    });
    R::Register("SettingView", [] { SettingComponent::CreateAndPop(); });
    R::Register("PauseView", [] { PauseComponent::CreateAndPop(nullptr, nullptr); });
    R::Register("FailView", [] { FailComponent::CreateAndPop(nullptr); });
    R::Register("ReviveView", [] { ReviveComponent::CreateAndPop(nullptr); });
    R::Register("HelpView", [] { HelpComponent::CreateAndPop(); });
    R::Register("NewbieView", [] { NewbieComponent::CreateAndPop(); });
    R::Register("TipsView", [] { TipsComponent::CreateAndPop(Term("video_not_ready")); });
    R::Register("TipsViewNoPlace", [] { TipsComponent::CreateAndPopNoPlace(Term("video_not_ready")); });
}

}  // namespace scrivel
