#pragma once
#include <functional>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "ui/DialogComponent.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace scrivel {

class NumberAnimation;

// The dialog at the end of every run. After a win: the level's diamonds and the finish multiplier,
// a plain claim or a video claim with a random multiplier, the skin-progress bar, and on into the
// next level (through the get-skin dialog and, every fifth level, the key box). After a loss:
// restart, skip for a video, revive for a video.
class ScrivelResultComponent : public DialogComponent {
public:
    using CloseCallback = std::function<void(bool revived)>;

    engine::Ref<engine::Text> rewardText;
    engine::Ref<engine::GameObject> startEffect, endEffect;
    engine::Ref<engine::Text> watchAdsClaimText;
    engine::Ref<engine::GameObject> successView, failView;
    engine::Ref<engine::Text> lblNext, lblMulti, lblProgress;
    engine::Ref<engine::Image> skinMask, skin1, skin2;
    engine::Ref<engine::Image>
        progressFill;  // the bar under lblProgress, filled as far as the skin is earned
    engine::Ref<engine::GameObject> ndSkin;

    bool isClaiming = false;
    CloseCallback closeCallback;
    bool revived = false;
    int awardCount = 0;
    int currentLevel = 0;
    int baseReward = 0;

    static constexpr float SKIN_STEP = 0.4f;

    static ScrivelResultComponent* CreateAndPop(bool success, int level, int goldCount, float rewardMulti,
                                                CloseCallback c);
    void BindFields(engine::FieldBinder& b) override;
    std::map<std::string, std::string> PopupParams() const override { return {{"blueColor", "true"}}; }
    void InitWith(bool success, int level, int goldCount, float rewardMulti, CloseCallback c);
    void UpdateSkinProgress(float percent);

    void ClaimClicked();
    void WatchAdsClaimClicked();
    void RestartClicked();
    void SkipClicked();
    void ReviveClicked();
    void CloseClicked();
    void RealCloseAndEnterNext();
    void Close() override;
    void CloseAndEnterNext();
    // After a loss the back key is the close button; after a win the claim must be chosen.
    bool OnBackPressed() override;

    // After a second loss in the same run: no revive on offer.
    void HideRevive();
    bool success() const { return success_; }
    // The claim under way: its diamonds and multiplier (1 for a plain claim), 0 before the coins fly.
    int claimedDiamonds() const { return claimedDiamonds_; }
    int claimMultiplier() const { return claimMultiplier_; }

private:
    void ShowClaimAnim(const glm::vec3& start, int rewardDiamonds, std::function<void()> endAction);
    void AfterClaim();
    void AfterGetSkin();
    // The get-skin dialog when the bar is full, then `then`.
    void OfferSkin(std::function<void(ScrivelResultComponent&)> then);
    bool success_ = false;
    int claimedDiamonds_ = 0;
    int claimMultiplier_ = 0;
};

}  // namespace scrivel
