/*
 * Runs the end-of-run dialog from the first fill of its texts to the handover into the next scene.
 * CreateAndPop loads the view, InitWith fills it and saves the new skin progress, and from then on
 * the button handlers drive it. Both claims go through ShowClaimAnim, which credits the diamonds,
 * and then OfferSkin; the plain claim also passes AfterGetSkin before CloseAndEnterNext. One flag,
 * isClaiming, is shared by both claim buttons. Async steps hold a Ref to the dialog and check it,
 * because the view may be gone when a video or an effect ends.
 */
#include "ui/ScrivelResultComponent.h"

#include <cmath>

#include "app/AppConstant.h"
#include "config/ConfigMan.h"
#include "config/Constant.h"
#include "config/GameMan.h"
#include "economy/StoreMan.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/AdsManager.h"
#include "platform/AudioPlayer.h"
#include "player/PlayerMan.h"
#include "run/RunOutcome.h"
#include "ui/DialogManager.h"
#include "ui/EffectMan.h"
#include "ui/NumberAnimation.h"
#include "ui/ScrivelBoxComponent.h"
#include "ui/ScrivelGetSkinComponent.h"

namespace scrivel {
namespace {

// "1.5", "2": the shortest decimal form of a multiplier.
std::string ShortDecimal(float v) {
    // Whole numbers skip the %g loop, which would print 10 as "1e+01". The limit of 1e9 keeps the
    // cast well inside the range of long long.
    if (v == std::floor(v) && std::fabs(v) < 1e9f) return std::to_string(static_cast<long long>(v));
    char buf[32];
    // Adds digits until the text reads back as the same float. For 1.5 one digit gives "2", which
    // differs, and two digits give "1.5", which matches. Nine significant digits are enough for
    // any finite float, so the loop needs no more.
    for (int digits = 1; digits < 10; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

// An unbound reference is passed over, so a view that lacks a block still works.
void SetShown(const engine::Ref<engine::GameObject>& r, bool shown) {
    if (engine::GameObject* go = r.get()) go->SetActive(shown);
}

}  // namespace

// Returns null when the view cannot be loaded, and by then the run has already been moved on. On a
// win that path never calls `c`; on a loss it calls `c(false)`, so the caller sees an ordinary
// close without a revive.
ScrivelResultComponent* ScrivelResultComponent::CreateAndPop(bool success, int level, int goldCount,
                                                             float rewardMulti, CloseCallback c) {
    auto* dlg = Load<ScrivelResultComponent>(ViewPath("ResultView"));
    if (!dlg) {
        // Without its view the run still goes on: a win is credited as a plain claim would.
        if (success) {
            // Same formula and rounding as awardCount in InitWith, so the amount does not depend
            // on whether the view loaded: 25 coins at 1.5 give 37.
            PlayerMan::Instance()->AddDiamonds(static_cast<int>(rewardMulti * static_cast<float>(goldCount)),
                                               "pass", "none", 0, true);
            RunOutcome::Instance()->CheckAndEnterGameScene();
        } else if (c) {
            c(false);
        }
        return nullptr;
    }
    dlg->InitWith(success, level, goldCount, rewardMulti, std::move(c));
    dlg->Popup();
    return dlg;
}

// The strings are the field names in the view and must match it. The code below checks these
// references for null before it uses them.
void ScrivelResultComponent::BindFields(engine::FieldBinder& b) {
    b.Field("rewardText", rewardText);
    b.Field("startEffect", startEffect);
    b.Field("endEffect", endEffect);
    b.Field("watchAdsClaimText", watchAdsClaimText);
    b.Field("successView", successView);
    b.Field("failView", failView);
    b.Field("lblNext", lblNext);
    b.Field("lblMulti", lblMulti);
    b.Field("lblProgress", lblProgress);
    b.Field("skinMask", skinMask);
    b.Field("skin1", skin1);
    b.Field("skin2", skin2);
    b.Field("progressFill", progressFill);
    b.Field("ndSkin", ndSkin);
}

// Has to run before any button handler: it sets the award, the level and the callback they read.
// Both views are hidden first, then just the one for this outcome is shown.
void ScrivelResultComponent::InitWith(bool success, int level, int goldCount, float rewardMulti,
                                      CloseCallback c) {
    closeCallback = std::move(c);
    AudioPlayer::Instance()->VibrateShort();
    SetShown(successView, false);
    SetShown(failView, false);
    currentLevel = level;
    baseReward = goldCount;
    success_ = success;
    auto& loc = engine::Engine::Get().localization();
    if (success) {
        if (lblNext) lblNext->SetText(loc.GetTerm("claim_title"));
        // The text shows the reward before the multiplier, which has its own label; only
        // afterwards does awardCount take the multiplied value. With 25 coins and 1.5 the player
        // sees 25 and "X1.5", and awardCount ends as 37, the fraction being cut off.
        awardCount = baseReward;
        if (rewardText) rewardText->SetText(std::to_string(awardCount));
        SetShown(successView, true);
        if (lblMulti) lblMulti->SetText("X" + ShortDecimal(rewardMulti));
        awardCount = static_cast<int>(rewardMulti * static_cast<float>(awardCount));
        if (watchAdsClaimText)
            watchAdsClaimText->SetText(
                loc.Format("multi_claim_title", Constant::MultiClaimRange[0], Constant::MultiClaimRange[1]));
        const int skinId = GameMan::Instance()->GetOrGenerateSkinId();
        // An id below 1 means there is no skin to work towards, so the block is hidden and the
        // saved progress stays as it is.
        if (skinId < 1) {
            SetShown(ndSkin, false);
        } else {
            const std::string picture = "skin_" + std::to_string(skinId);
            for (auto* img : {skin1.get(), skin2.get(), skinMask.get()})
                if (img) img->SetSprite(AppConstant::GamePrefix + "SkinsUI", picture);
            UpdateSkinProgress(SKIN_STEP);
        }
    } else {
        SetShown(failView, true);
        AudioPlayer::Instance()->PlayEffectByKey("level_failed");
    }
    engine::Tweens::DelayedCall(
        1.0f,
        [] {
            RunOutcome::Instance()->ShowNotification();
            RunOutcome::Instance()->ShowRate();
        },
        this);
}

// Animates from the saved progress to the new one and saves the new one at once, without waiting
// for the tweens. From 0 with a step of 0.4, three wins give 0.4, 0.8 and then 1.0, since 1.2 is
// capped.
void ScrivelResultComponent::UpdateSkinProgress(float percent) {
    PlayerMan& pm = *PlayerMan::Instance();
    const float from = pm.player.skinPercent;
    const float to = std::min(from + percent, 1.0f);
    if (engine::Image* mask = skinMask.get()) {
        // The mask covers the part not yet earned, so it runs opposite to the bar: going from 0.4
        // to 0.8 its fill drops from 0.6 to 0.2.
        mask->SetFillAmount(1.0f - from);
        engine::Tweens::Float(
            mask, [mask] { return mask->fillAmount; }, [mask](float v) { mask->SetFillAmount(v); }, 1.0f - to,
            0.8f);
    }
    if (engine::Image* bar = progressFill.get()) {
        bar->SetFillAmount(from);
        engine::Tweens::Float(
            bar, [bar] { return bar->fillAmount; }, [bar](float v) { bar->SetFillAmount(v); }, to, 0.8f);
    }
    if (engine::Text* label = lblProgress.get()) {
        auto* anim = label->gameObject().GetComponent<NumberAnimation>();
        if (!anim) anim = label->gameObject().AddComponent<NumberAnimation>();
        anim->Init("", "%");
        label->SetText(std::to_string(static_cast<int>(from * 100.0f)) + "%");
        anim->PlayNumAnim(static_cast<int>(from * 100.0f), static_cast<int>(to * 100.0f), [] {});
    }
    // OfferSkin reads this saved value after the claim, so it must be stored before a claim can
    // finish.
    pm.SetSkinPercent(to);
}

// isClaiming is not cleared on this path: once a plain claim has begun, neither claim button works
// again in this dialog, and the reward cannot be paid twice.
void ScrivelResultComponent::ClaimClicked() {
    if (isClaiming) return;
    isClaiming = true;
    PlayButton();
    const glm::vec3 start = rewardText ? rewardText->transform().position() : glm::vec3(360.0f, 640.0f, 0.0f);
    engine::Ref<ScrivelResultComponent> self(this);
    claimMultiplier_ = 1;
    ShowClaimAnim(start, awardCount, [self] {
        if (self) self->AfterClaim();
    });
}

// Flies ten pieces from `start` to the end mark and pays on the way. `rewardDiamonds` is the final
// amount, with all multipliers already in it.
void ScrivelResultComponent::ShowClaimAnim(const glm::vec3& start, int rewardDiamonds,
                                           std::function<void()> endAction) {
    const glm::vec3 end = endEffect ? endEffect->transform().position() : glm::vec3(600.0f, 1200.0f, 0.0f);
    claimedDiamonds_ = rewardDiamonds;
    engine::Ref<ScrivelResultComponent> self(this);
    EffectMan::Instance()->Play(0, ViewPath("DiamondView"), start, end, 10,
                                [rewardDiamonds, self, endAction = std::move(endAction)](int stage) {
                                    if (stage == 0) {
                                        // Credited with the first arrival, whatever becomes of the view.
                                        PlayerMan::Instance()->AddDiamonds(rewardDiamonds, "pass", "none", 0,
                                                                           true);
                                        return;
                                    }
                                    // Later stages only move the dialog on, one second after the
                                    // effect reports them. If the dialog is gone, `endAction` is
                                    // dropped, but the diamonds were paid at stage 0.
                                    if (ScrivelResultComponent* dlg = self.get())
                                        engine::Tweens::DelayedCall(1.0f, endAction, dlg);
                                });
}

void ScrivelResultComponent::AfterClaim() {
    OfferSkin([](ScrivelResultComponent& dlg) { dlg.AfterGetSkin(); });
}

// `then` runs in every case while this dialog lives: at once when the bar is not full, otherwise
// when the get-skin dialog closes, or straight away if that dialog has no view.
void ScrivelResultComponent::OfferSkin(std::function<void(ScrivelResultComponent&)> then) {
    if (PlayerMan::Instance()->player.skinPercent >= 1.0f) {
        engine::Ref<ScrivelResultComponent> self(this);
        ScrivelGetSkinComponent::CreateAndPop([self, then] {
            // The reset comes before the check on the dialog, so a full bar is emptied even when
            // the result view has gone, and the next win starts from 0.
            PlayerMan::Instance()->SetSkinPercent(0.0f);
            PlayerMan::Instance()->SetWaitSkinId(0);
            if (ScrivelResultComponent* dlg = self.get()) then(*dlg);
        });
        return;
    }
    then(*this);
}

// Levels 5, 10, 15 and so on open the key box first, and its callback leads to the next level; the
// others go there directly.
void ScrivelResultComponent::AfterGetSkin() {
    if (currentLevel % 5 == 0) {
        engine::Ref<ScrivelResultComponent> self(this);
        ScrivelBoxComponent::CreateAndPop([self] {
            if (self) self->CloseAndEnterNext();
        });
        return;
    }
    CloseAndEnterNext();
}

void ScrivelResultComponent::WatchAdsClaimClicked() {
    if (isClaiming) return;
    isClaiming = true;
    PlayButton();
    engine::Ref<ScrivelResultComponent> self(this);
    StoreMan::Instance()->CheckAndGetRandomMulti("multi_claim", [self](int multi) {
        ScrivelResultComponent* dlg = self.get();
        if (!dlg) return;
        // No multiplier means no claim, so the flag is released and the player can try again or
        // take the plain claim.
        if (multi <= 0) {
            dlg->isClaiming = false;
            return;
        }
        AudioPlayer::Instance()->PlayEffectByKey("scroll");
        AudioPlayer::Instance()->VibrateLong();
        const glm::vec3 start =
            dlg->rewardText ? dlg->rewardText->transform().position() : glm::vec3(360.0f, 640.0f, 0.0f);
        // awardCount already holds the finish multiplier, so the two multiply: 25 coins at 1.5
        // make 37, and a random 3 pays 111.
        dlg->claimMultiplier_ = multi;
        // A full bar is handed over here too: left full, the next win's share would be lost.
        // The key box stays with the plain claim.
        dlg->ShowClaimAnim(start, multi * dlg->awardCount, [self] {
            if (self) self->OfferSkin([](ScrivelResultComponent& d) { d.CloseAndEnterNext(); });
        });
    });
}

// Close comes first, so the callback hears `revived` as false before the scene is entered again.
// The interstitial is asked for last.
void ScrivelResultComponent::RestartClicked() {
    PlayButton();
    Close();
    RunOutcome::Instance()->CheckAndEnterGameScene();
    AdsManager::Instance()->ShowInterstitial(AdsPlace::Pass, nullptr);
}

void ScrivelResultComponent::SkipClicked() {
    PlayButton();
    StoreMan::Instance()->CheckAndShowRewardVideo("skip", [](bool result) {
        if (result) RunOutcome::Instance()->SkipLevel();
    });
}

void ScrivelResultComponent::ReviveClicked() {
    PlayButton();
    engine::Ref<ScrivelResultComponent> self(this);
    StoreMan::Instance()->CheckAndShowRewardVideo("revive", [self](bool result) {
        ScrivelResultComponent* dlg = self.get();
        if (!result || !dlg) return;
        // Must be set before Close, which hands this flag to the callback. If the video is not
        // completed, the dialog stays open and the other choices remain.
        dlg->revived = true;
        dlg->Close();
    });
}

void ScrivelResultComponent::CloseClicked() {
    PlayButton();
    Close();
}

void ScrivelResultComponent::RealCloseAndEnterNext() {
    CloseAndEnterNext();
}

// The one place where closeCallback is called. It is taken out and emptied first, so a second
// Close finds nothing and the caller is told once.
void ScrivelResultComponent::Close() {
    CloseCallback cb = std::move(closeCallback);
    closeCallback = nullptr;
    DialogManager::Instance()->Close(&gameObject());
    if (cb) cb(revived);
}

void ScrivelResultComponent::CloseAndEnterNext() {
    Close();
    RunOutcome::Instance()->EnterNextAfterResult();
}

// Looks the button up by its child name, "Revive", under the fail view; a view without it is left
// alone.
void ScrivelResultComponent::HideRevive() {
    if (engine::GameObject* fail = failView.get())
        if (engine::Transform* revive = fail->transform().Find("Revive"))
            revive->gameObject().SetActive(false);
}

bool ScrivelResultComponent::OnBackPressed() {
    if (success_) return false;
    CloseClicked();
    return true;
}

}  // namespace scrivel
