#pragma once
#include <map>
#include <string>
#include <vector>

#include "app/TTEvent.h"
#include "config/SkinConfig.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "ui/DialogComponent.h"
#include "ui/PageView.h"

namespace engine {
class Button;
class Image;
class ScrollRect;
class Text;
}  // namespace engine

namespace scrivel {

class ScrivelSkinPageComponent;

// The skin store: every skin of the table on pages of nine, the skin being worn, a random unlock of
// a locked skin of the shown page for diamonds, and free diamonds for a video.
//
// The two bottom blocks take one of three states, recomputed on start, on every page change, on
// every diamond change and after every unlock: A, the unlock is possible (it breathes); B, every
// skin is owned; C, this page is done or the diamonds do not reach (the free-diamonds block
// breathes in B and C).
class ScrivelStoreComponent : public DialogComponent {
public:
    static constexpr int PageSkinCount = 9;
    static constexpr float PAGE_SPACING = 700.0f;

    enum class BottomState { A, B, C };

    engine::Ref<engine::Image> spCurrentSkin;
    engine::Ref<engine::Text> lbGetSkinDiamonds, lbFreeDiamonds;
    engine::Ref<engine::Button> btnRandomUnlock, btnWatchAds, btnBack;
    engine::Ref<engine::GameObject> ndRandomUnlock, ndFreeDiamonds, ndRandomUnlockNormal,
        ndRandomUnlockAllUnlocked;
    std::vector<engine::Ref<engine::GameObject>> indicators;
    engine::Ref<engine::GameObject> skinPageContent;
    engine::Ref<PageView> pageView;

    std::vector<engine::Ref<engine::GameObject>> skinPageViews;
    int currentPageIndex = 0;
    engine::Ref<engine::GameObject> currentSkinPageView;
    engine::SequencePtr freeDiamondSequence, randomSequence;

    static ScrivelStoreComponent* CreateAndPop();

    std::map<std::string, std::string> PopupParams() const override { return {{"blueColor", ""}}; }
    void BindFields(engine::FieldBinder& b) override;
    void InitWith();
    void Start() override;
    void OnDestroy() override;

    void OnPageChanged(int index);
    void OnUpdateSkin(const TTEvent& e);
    void OnUpdateDiamonds(const TTEvent& e);
    void UpdateIndicator();
    void UpdateCostDiamonds();
    void OnUpdateBottomButton();
    BottomState bottomState() const { return state_; }
    bool IsThisPageSkinUnlocked() const;
    bool IsAllSkinUnlocked() const;
    // The skins of the shown page.
    std::vector<SkinConfig> CurrentPageSkins() const;

    void DiamondGetSkinClicked();
    void OnGetSkinCallback(const SkinConfig& skinCfg);
    void WatchAdsGetDiamondsClicked();
    void CloseClicked();
    bool OnBackPressed() override;

    engine::GameObject* GetCurrentSkinPageView() const { return currentSkinPageView.get(); }
    PageView* GetCurrentPageView() const { return pageView.get(); }
    // While a random unlock runs (from the press until its skin is owned).
    bool unlocking() const { return unlocking_; }

private:
    engine::SequencePtr Breathe(engine::GameObject& block);
    void StopBreathing(engine::SequencePtr& seq, const engine::Ref<engine::GameObject>& block);
    void SetButtons(bool on);
    void SetPaging(bool on);
    ScrivelSkinPageComponent* CurrentPage() const;
    BottomState state_ = BottomState::C;
    bool unlocking_ = false;
};

}  // namespace scrivel
