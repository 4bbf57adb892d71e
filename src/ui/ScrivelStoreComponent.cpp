/*
 * Runs the skin store: pages of cells, page marks, and the bottom buttons for a random unlock and
 * for free diamonds. InitWith builds the pages, Start connects the events, and from then on page
 * turns and diamond changes lead to OnUpdateBottomButton, which works out the state of the buttons
 * anew. A random unlock goes from DiamondGetSkinClicked through the page's highlight to
 * OnGetSkinCallback. Between those two `unlocking_` is set, and paging, buttons and closing are
 * held back.
 */
#include "ui/ScrivelStoreComponent.h"

#include <algorithm>
#include <cmath>

#include "app/AppConstant.h"
#include "app/TTEventDispatcher.h"
#include "config/ConfigMan.h"
#include "config/Constant.h"
#include "config/GameMan.h"
#include "economy/StoreMan.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "player/PlayerMan.h"
#include "ui/GetItemComponent.h"
#include "ui/PageView.h"
#include "ui/ScrivelSkinPageComponent.h"

namespace scrivel {

// InitWith comes before Popup, so the pages and buttons are ready when the dialog appears. Null is
// returned when the view cannot be loaded.
ScrivelStoreComponent* ScrivelStoreComponent::CreateAndPop() {
    auto* dlg = Load<ScrivelStoreComponent>(ViewPath("SkinView"));
    if (!dlg) return nullptr;
    dlg->InitWith();
    dlg->Popup();
    return dlg;
}

void ScrivelStoreComponent::BindFields(engine::FieldBinder& b) {
    b.Field("spCurrentSkin", spCurrentSkin);
    b.Field("lbGetSkinDiamonds", lbGetSkinDiamonds);
    b.Field("lbFreeDiamonds", lbFreeDiamonds);
    b.Field("btnRandomUnlock", btnRandomUnlock);
    b.Field("btnWatchAds", btnWatchAds);
    b.Field("btnBack", btnBack);
    b.Field("ndRandomUnlock", ndRandomUnlock);
    b.Field("ndFreeDiamonds", ndFreeDiamonds);
    b.Field("ndRandomUnlockNormal", ndRandomUnlockNormal);
    b.Field("ndRandomUnlockAllUnlocked", ndRandomUnlockAllUnlocked);
    b.Field("indicators", indicators);
    b.Field("skinPageContent", skinPageContent);
    b.Field("pageView", pageView);
}

void ScrivelStoreComponent::InitWith() {
    const std::vector<SkinConfig>& skins = ConfigMan::Instance()->skinConfigs;
    const int n = static_cast<int>(skins.size());
    // Rounded up so that a remainder gets its own page: if a page held 9, 20 skins would make
    // three pages of 9, 9 and 2. The min below ends the last range at the list's end.
    const int pages = static_cast<int>(std::ceil(static_cast<float>(n) / static_cast<float>(PageSkinCount)));
    if (!skinPageContent) {
        engine::Log::Error("skin store: no page content in the view");
    } else {
        const std::string pagePath = ViewPath("SkinPageView");
        for (int i = 0; i < pages; ++i) {
            engine::GameObject* go = engine::Prefab::Instantiate(pagePath, &skinPageContent->transform());
            if (!go) break;  // the reader logged why
            const auto from = skins.begin() + i * PageSkinCount;
            const auto to = skins.begin() + std::min(n, (i + 1) * PageSkinCount);
            if (auto* page = go->GetComponent<ScrivelSkinPageComponent>()) page->InitWith({from, to});
            // Centres the row of pages on the content: three pages sit at -1, 0 and 1 times
            // PAGE_SPACING, two at -0.5 and 0.5.
            if (auto* rt = dynamic_cast<engine::RectTransform*>(&go->transform()))
                rt->SetAnchoredPosition(
                    {(static_cast<float>(i) - static_cast<float>(pages - 1) * 0.5f) * PAGE_SPACING, 0.0f});
            go->transform().SetLocalScale(glm::vec3(1.0f));
            skinPageViews.emplace_back(go);
        }
    }
    // Marks beyond the page count have no page to stand for.
    for (std::size_t i = 0; i < indicators.size(); ++i)
        if (indicators[i] && indicators[i]->transform().parent())
            indicators[i]->transform().parent()->gameObject().SetActive(static_cast<int>(i) < pages);
    currentPageIndex = 0;
    currentSkinPageView = skinPageViews.empty() ? engine::Ref<engine::GameObject>() : skinPageViews.front();
    UpdateIndicator();
    OnUpdateBottomButton();
}

void ScrivelStoreComponent::Start() {
    if (pageView) {
        const engine::Ref<ScrivelStoreComponent> self(this);
        // The page view keeps this function, so it holds a Ref and checks it; OnDestroy also takes
        // it away.
        pageView->OnPageChanged = [self](int index) {
            if (self) self->OnPageChanged(index);
        };
    }
    TTEventDispatcher& events = *TTEventDispatcher::Instance();
    events.AddEventListener(Constant::UpdateDiamonds,
                            TTListenerSelector::Bind(this, &ScrivelStoreComponent::OnUpdateDiamonds));
    events.AddEventListener(Constant::UpdateSkin,
                            TTListenerSelector::Bind(this, &ScrivelStoreComponent::OnUpdateSkin));
    OnUpdateBottomButton();
    OnUpdateSkin(TTEvent{});
}

// The breathing loops have no end of their own, so they are killed here. Listeners are removed
// before the base class does its part.
void ScrivelStoreComponent::OnDestroy() {
    if (freeDiamondSequence) freeDiamondSequence->Kill();
    if (randomSequence) randomSequence->Kill();
    freeDiamondSequence.reset();
    randomSequence.reset();
    if (pageView) pageView->OnPageChanged = nullptr;
    if (TTEventDispatcher::Exists()) TTEventDispatcher::Instance()->RemoveAllEventListenersWithTarget(this);
    DialogComponent::OnDestroy();
}

void ScrivelStoreComponent::OnPageChanged(int index) {
    // Pages can be fewer than planned if one failed to load, so the index is checked against those
    // really built.
    if (index < 0 || index >= static_cast<int>(skinPageViews.size())) return;
    currentPageIndex = index;
    currentSkinPageView = skinPageViews[static_cast<std::size_t>(index)];
    UpdateIndicator();
    OnUpdateBottomButton();
}

// The event is not read, which lets other methods call this with an empty one. The size is adapted
// only when the new picture was set.
void ScrivelStoreComponent::OnUpdateSkin(const TTEvent&) {
    if (!spCurrentSkin) return;
    const SkinConfig* cfg = ConfigMan::Instance()->GetSkinConfig(PlayerMan::Instance()->GetCurrentSkinId());
    if (cfg && spCurrentSkin->SetSprite(AppConstant::GamePrefix + "SkinsUI", cfg->image))
        spCurrentSkin->SetNativeSize();
}

void ScrivelStoreComponent::OnUpdateDiamonds(const TTEvent&) {
    OnUpdateBottomButton();
}

void ScrivelStoreComponent::UpdateIndicator() {
    for (std::size_t i = 0; i < indicators.size(); ++i)
        if (indicators[i]) indicators[i]->SetActive(static_cast<int>(i) == currentPageIndex);
}

void ScrivelStoreComponent::UpdateCostDiamonds() {
    if (lbGetSkinDiamonds) lbGetSkinDiamonds->SetText(std::to_string(StoreMan::GetRandomCostDiamonds()));
    if (lbFreeDiamonds) lbFreeDiamonds->SetText(std::to_string(StoreMan::GetWatchAdsDiamonds()));
}

ScrivelSkinPageComponent* ScrivelStoreComponent::CurrentPage() const {
    return currentSkinPageView ? currentSkinPageView->GetComponent<ScrivelSkinPageComponent>() : nullptr;
}

std::vector<SkinConfig> ScrivelStoreComponent::CurrentPageSkins() const {
    const ScrivelSkinPageComponent* page = CurrentPage();
    return page ? page->skinConfigs : std::vector<SkinConfig>{};
}

bool ScrivelStoreComponent::IsThisPageSkinUnlocked() const {
    return GameMan::IsSkinAllUnlocked(CurrentPageSkins());
}

bool ScrivelStoreComponent::IsAllSkinUnlocked() const {
    return GameMan::IsSkinAllUnlocked(ConfigMan::Instance()->skinConfigs);
}

// Starts an endless pulse of four steps, 0.8 seconds a round. It begins and ends at scale 1, so
// the restart does not jump. The scale is reset first because a killed pulse may have left the
// block at any size between 0.95 and 1.05.
engine::SequencePtr ScrivelStoreComponent::Breathe(engine::GameObject& block) {
    engine::Transform& t = block.transform();
    t.SetLocalScale(glm::vec3(1.0f));
    engine::SequencePtr seq = engine::Tweens::NewSequence(&block);
    seq->Append(engine::Tweens::Scale(t, 1.05f, 0.2f));
    seq->Append(engine::Tweens::Scale(t, 1.0f, 0.2f));
    seq->Append(engine::Tweens::Scale(t, 0.95f, 0.2f));
    seq->Append(engine::Tweens::Scale(t, 1.0f, 0.2f));
    seq->SetLoops(-1, engine::LoopType::Restart);
    return seq;
}

// Killing alone would freeze the block at its current size, so the scale is put back too. Both
// arguments may be empty.
void ScrivelStoreComponent::StopBreathing(engine::SequencePtr& seq,
                                          const engine::Ref<engine::GameObject>& block) {
    if (seq) seq->Kill();
    seq.reset();
    if (block) block->transform().SetLocalScale(glm::vec3(1.0f));
}

// State A: this page has a locked skin and the diamonds suffice, so the unlock button works and
// pulses. Otherwise the free-diamonds block pulses, with B when every skin is owned and C for the
// rest. With 100 diamonds and a cost of 200 the state is C, and so it is on a finished page while
// another still has locked skins. Each call replaces the running pulse, so it can be repeated
// freely.
void ScrivelStoreComponent::OnUpdateBottomButton() {
    const bool pageDone = IsThisPageSkinUnlocked();
    const bool affordable = PlayerMan::Instance()->GetDiamonds() >= StoreMan::GetRandomCostDiamonds();
    if (!pageDone && affordable) {
        state_ = BottomState::A;
        // A diamond change can arrive during a pick, so the button must stay off and the new pulse
        // must be paused until the pick is over.
        if (btnRandomUnlock) btnRandomUnlock->interactable = !unlocking_;
        if (randomSequence) randomSequence->Kill();
        randomSequence = ndRandomUnlock ? Breathe(*ndRandomUnlock) : nullptr;
        if (unlocking_ && randomSequence) randomSequence->Pause();
        StopBreathing(freeDiamondSequence, ndFreeDiamonds);
        if (ndFreeDiamonds) ndFreeDiamonds->SetActive(true);
        if (ndRandomUnlockNormal) ndRandomUnlockNormal->SetActive(true);
        if (ndRandomUnlockAllUnlocked) ndRandomUnlockAllUnlocked->SetActive(false);
    } else {
        if (btnRandomUnlock) btnRandomUnlock->interactable = false;
        if (freeDiamondSequence) freeDiamondSequence->Kill();
        freeDiamondSequence = ndFreeDiamonds ? Breathe(*ndFreeDiamonds) : nullptr;
        StopBreathing(randomSequence, ndRandomUnlock);
        const bool all = IsAllSkinUnlocked();
        state_ = all ? BottomState::B : BottomState::C;
        // In state C the normal block stays visible with its button off, so the price can still be
        // read.
        if (ndRandomUnlockNormal) ndRandomUnlockNormal->SetActive(!all);
        if (ndRandomUnlockAllUnlocked) ndRandomUnlockAllUnlocked->SetActive(all);
    }
    UpdateCostDiamonds();
}

void ScrivelStoreComponent::SetButtons(bool on) {
    // Turning the buttons on does not override the state: the unlock button also needs A, so
    // state_ must be up to date before this call.
    if (btnRandomUnlock) btnRandomUnlock->interactable = on && state_ == BottomState::A;
    if (btnWatchAds) btnWatchAds->interactable = on;
    if (btnBack) btnBack->interactable = on;
}

void ScrivelStoreComponent::SetPaging(bool on) {
    if (!pageView) return;
    // Switches off sideways scrolling in the page view, so the page being animated stays the one
    // in front.
    if (auto* scroll = pageView->gameObject().GetComponent<engine::ScrollRect>()) scroll->horizontal = on;
}

// Picks the skin first and lets the highlight end on it; the handover to GameMan waits for
// OnGetSkinCallback.
void ScrivelStoreComponent::DiamondGetSkinClicked() {
    PlayButton();
    if (unlocking_ || state_ != BottomState::A) return;
    ScrivelSkinPageComponent* page = CurrentPage();
    const auto cfg = GameMan::GetRandomSkinCfg(CurrentPageSkins());
    // Checked before anything is locked, since after a failed pick no callback would come to
    // unlock the screen again.
    if (!page || !cfg) return;
    unlocking_ = true;
    SetPaging(false);
    SetButtons(false);
    if (randomSequence) randomSequence->Pause();
    if (ndRandomUnlock) ndRandomUnlock->transform().SetLocalScale(glm::vec3(1.0f));
    const engine::Ref<ScrivelStoreComponent> self(this);
    page->ShowRandomSkinAnim(*cfg, [self](const SkinConfig& skin) {
        if (self) self->OnGetSkinCallback(skin);
    });
}

void ScrivelStoreComponent::OnGetSkinCallback(const SkinConfig& skinCfg) {
    // Cleared first, because OnUpdateBottomButton would otherwise keep the unlock button off and
    // its pulse paused.
    unlocking_ = false;
    SetPaging(true);
    // Ownership and diamonds must be settled before the refresh below, which decides from them
    // whether another unlock is on offer. SetButtons follows that refresh because it relies on the
    // new state_.
    GameMan::Instance()->OnRandomSkinOwned(skinCfg);
    OnUpdateBottomButton();
    SetButtons(true);
    OnUpdateSkin(TTEvent{});
    // The id is copied because `skinCfg` is a reference that need not last until the delayed call
    // runs.
    const int id = skinCfg.id;
    engine::Tweens::DelayedCall(
        0.2f,
        [id] {
            GetItemComponent::CreateAndPop({"SkinsUI", "skin_" + std::to_string(id)}, "+1", nullptr);
        },
        this);
}

void ScrivelStoreComponent::WatchAdsGetDiamondsClicked() {
    PlayButton();
    // No callback is passed, so the outcome of the video is not handled here; the buttons follow
    // through OnUpdateDiamonds.
    StoreMan::Instance()->CheckAndShowRewardVideo("skin_store", nullptr);
}

void ScrivelStoreComponent::CloseClicked() {
    PlayButton();
    // The pick reaches OnGetSkinCallback only while this dialog lives. Closing in the middle could
    // lose the skin, so both this button and the back key wait for the end.
    if (unlocking_) return;
    Close();
}

bool ScrivelStoreComponent::OnBackPressed() {
    if (unlocking_) return false;
    return DialogComponent::OnBackPressed();
}

}  // namespace scrivel
