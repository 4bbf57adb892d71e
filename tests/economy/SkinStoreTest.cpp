// The skin store: its pages, the three states of its bottom blocks, the random unlock and its
// highlight, and wearing a skin from a cell.
#include "EconomyFixture.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "ui/PageView.h"
#include "ui/ScrivelSkinItemComponent.h"
#include "ui/ScrivelSkinPageComponent.h"
#include "ui/ScrivelStoreComponent.h"

namespace {

using namespace scrivel;
using economy_test::Economy;
using State = ScrivelStoreComponent::BottomState;

// Opens the real store dialog on the economy fixture and plays it as a user would, through widget
// paths and component calls, then compares the component's state with what the scene shows. Two
// inputs decide the outcome of most checks: the player's balance against the price of 500, and
// which skins of the visible page are still locked. Open settles the dialog before a test reads
// it, and Page reaches the cells of one page. Balance changes reach the store by themselves, while
// skins claimed directly on the player are followed by an explicit OnUpdateBottomButton.
class SkinStore : public Economy {
protected:
    ScrivelStoreComponent* Open() {
        auto* store = ScrivelStoreComponent::CreateAndPop();
        Settle();
        return store;
    }
    static ScrivelSkinPageComponent* Page(ScrivelStoreComponent& s, int i) {
        return s.skinPageViews[static_cast<std::size_t>(i)]->GetComponent<ScrivelSkinPageComponent>();
    }
    // Takes a zero-based page and claims its one-based skin ids: page 1 gives 10 to 18. The min
    // stops page 3 at 30 instead of running on to 36.
    void OwnPage(int page) {
        for (int id = page * 9 + 1; id <= std::min(30, page * 9 + 9); ++id) player().SetClaimedSkin(id);
    }
};

TEST_F(SkinStore, ThirtySkinsMakeFourPagesSevenHundredApart) {
    ScrivelStoreComponent& store = *Open();
    ASSERT_EQ(store.skinPageViews.size(), 4u);
    // Four pages centred on zero at a 700 step: (i - 1.5) * 700 gives -1050 for page 0 and 350 for
    // page 2.
    const float xs[] = {-1050, -350, 350, 1050};
    const std::size_t counts[] = {9, 9, 9, 3};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto& rt = static_cast<engine::RectTransform&>(
            store.skinPageViews[static_cast<std::size_t>(i)]->transform());
        EXPECT_EQ(rt.anchoredPosition(), glm::vec2(xs[i], 0.0f));
        EXPECT_EQ(Page(store, i)->cells.size(), counts[i]);
        EXPECT_EQ(Page(store, i)->skinConfigs.front().id, i * 9 + 1);
    }
    // Scroll positions are normalised, so page i rests at i / 3: the first page at 0 and the
    // fourth at exactly 1.
    EXPECT_EQ(store.GetCurrentPageView()->posList,
              (std::vector<float>{0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f}));
    // The last page's three cells fill its top row from the left.
    ScrivelSkinPageComponent& last = *Page(store, 3);
    const glm::vec2 places[] = {{-185, 185}, {0, 185}, {185, 185}};
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(static_cast<engine::RectTransform&>(last.cells[static_cast<std::size_t>(c)]->transform())
                      .anchoredPosition(),
                  places[c]);
    EXPECT_TRUE(Shown("Canvas/SkinView/Panel/Dots/Dot1/On"));
    EXPECT_FALSE(Shown("Canvas/SkinView/Panel/Dots/Dot2/On"));
}

TEST_F(SkinStore, TheBottomBlocksFollowThePageAndTheBalance) {
    ScrivelStoreComponent& store = *Open();
    // One diamond below the price, so the unlock is refused although the page still has locked
    // skins.
    player().AddDiamonds(499, "pass");
    EXPECT_EQ(store.bottomState(), State::C);
    EXPECT_FALSE(Interactable("Canvas/SkinView/Panel/RandomUnlock"));
    // The pointer is tested first so that a missing sequence fails the check instead of being
    // dereferenced.
    EXPECT_TRUE(store.freeDiamondSequence && store.freeDiamondSequence->IsPlaying())
        << "free diamonds breathe";
    // The balance is now exactly 500, which is enough. No refresh call follows, so the store has
    // to react to the balance change itself.
    player().AddDiamonds(1, "pass");
    EXPECT_EQ(store.bottomState(), State::A);
    EXPECT_TRUE(Interactable("Canvas/SkinView/Panel/RandomUnlock"));
    EXPECT_TRUE(store.randomSequence && store.randomSequence->IsPlaying());
    EXPECT_FALSE(store.freeDiamondSequence);

    // A page already done shows C while others still have locked skins; paging recomputes.
    OwnPage(0);
    store.OnUpdateBottomButton();
    EXPECT_EQ(store.bottomState(), State::C);
    // State C alone does not switch the button's face: the AllUnlocked face belongs to state B,
    // when no page has a locked skin left.
    EXPECT_TRUE(Shown("Canvas/SkinView/Panel/RandomUnlock/Normal"));
    // The page index counts from zero while the dots are named from one, so page 1 lights Dot2.
    store.GetCurrentPageView()->pageTo(1);
    EXPECT_EQ(store.currentPageIndex, 1);
    EXPECT_EQ(store.bottomState(), State::A);
    EXPECT_TRUE(Shown("Canvas/SkinView/Panel/Dots/Dot2/On"));
    EXPECT_FALSE(Shown("Canvas/SkinView/Panel/Dots/Dot1/On"));

    EXPECT_EQ(TextAt("Canvas/SkinView/Panel/RandomUnlock/Normal/Price/Amount"), "500");
    EXPECT_EQ(TextAt("Canvas/SkinView/Panel/FreeDiamonds/Amount/Amount"), "200");
    OwnAllSkins();
    store.OnUpdateBottomButton();
    EXPECT_EQ(store.bottomState(), State::B);
    EXPECT_FALSE(Shown("Canvas/SkinView/Panel/RandomUnlock/Normal"));
    EXPECT_TRUE(Shown("Canvas/SkinView/Panel/RandomUnlock/AllUnlocked"));
}

TEST_F(SkinStore, ARandomUnlockHighlightsForThreeSecondsThenGrantsTheDrawnSkin) {
    player().AddDiamonds(600, "pass");
    ScrivelStoreComponent& store = *Open();
    ScrivelSkinPageComponent& page = *Page(store, 0);
    // A new player owns skin 1, so the locked ones here are 2 to 9 and index 2 is skin 4. The
    // script is set after Open so that nothing drawn while opening could use up the 2.
    ScriptRandom({2}, 0);  // the third locked skin of the page: skin 4; every highlight on the first cell
    ASSERT_TRUE(Press("Canvas/SkinView/Panel/RandomUnlock"));
    EXPECT_TRUE(store.unlocking());
    EXPECT_FALSE(Interactable("Canvas/SkinView/Panel/Back"));
    EXPECT_FALSE(Interactable("Canvas/SkinView/Panel/FreeDiamonds"));
    // Swiping is switched off as well, which keeps the page under the highlight from being changed
    // during the unlock.
    EXPECT_FALSE(store.GetCurrentPageView()->gameObject().GetComponent<engine::ScrollRect>()->horizontal);
    EXPECT_FALSE(dialogs().HandleBack()) << "the back key waits too";
    EXPECT_FALSE(player().HasSkin(4)) << "owned only when the highlight stops";
    // Slightly more than the three seconds of highlighting; 30 highlights in that time make one
    // about every tenth of a second.
    Seconds(3.2f);
    EXPECT_FALSE(store.unlocking());
    EXPECT_EQ(page.highlightCount(), 30);
    EXPECT_TRUE(player().HasSkin(4));
    EXPECT_EQ(player().GetCurrentSkinId(), 4);
    // 600 less the price of 500. The remaining 100 cannot pay for another unlock, hence state C
    // below.
    EXPECT_EQ(player().GetDiamonds(), 100);
    EXPECT_EQ(store.bottomState(), State::C);
    EXPECT_TRUE(store.GetCurrentPageView()->gameObject().GetComponent<engine::ScrollRect>()->horizontal);
    // The prize dialog is not expected at the instant the highlight stops, so a little more time
    // passes before it is looked up.
    Seconds(0.3f);
    EXPECT_EQ(TopDialog(), "GetItemView");
    EXPECT_EQ(TextAt("Canvas/GetItemView/Panel/Count"), "+1");
}

TEST_F(SkinStore, WithOneLockedSkinEveryHighlightFallsOnIt) {
    for (int id = 1; id <= 8; ++id) player().SetClaimedSkin(id);
    player().AddDiamonds(500, "pass");
    ScrivelStoreComponent& store = *Open();
    ScrivelSkinPageComponent& page = *Page(store, 0);
    ASSERT_TRUE(Press("Canvas/SkinView/Panel/RandomUnlock"));
    // Once the unlock has begun, cells holds only the locked candidates, so the first entry is
    // skin 9 here and not skin 1. Code that indexes cells by page position must not run during an
    // unlock.
    ASSERT_EQ(page.cells.size(), 1u);
    EXPECT_EQ(page.cells[0]->GetComponent<ScrivelSkinItemComponent>()->skinConfig->id, 9);
    Seconds(3.2f);
    EXPECT_EQ(page.highlightCount(), 30);
    EXPECT_TRUE(player().HasSkin(9));
}

TEST_F(SkinStore, TappingACellWearsAnOwnedSkinAndMovesTheFrame) {
    player().SetClaimedSkin(2);
    ScrivelStoreComponent& store = *Open();
    ScrivelSkinPageComponent& page = *Page(store, 0);
    // Cell i shows skin i + 1 on this first page. The cell is looked up again at each call, so the
    // lambda follows the current content of cells.
    auto cell = [&](int i) {
        return page.cells[static_cast<std::size_t>(i)]->GetComponent<ScrivelSkinItemComponent>();
    };
    auto framed = [&](int i) { return cell(i)->spSelect->gameObject().activeSelf(); };
    EXPECT_TRUE(framed(0));
    // Skin 3 was never claimed, so the tap must leave the worn skin at 1.
    cell(2)->SkinClicked();  // locked
    EXPECT_EQ(player().GetCurrentSkinId(), 1);
    EXPECT_TRUE(cell(2)->spLock->gameObject().activeSelf());
    cell(1)->SkinClicked();
    EXPECT_EQ(player().GetCurrentSkinId(), 2);
    EXPECT_FALSE(framed(0));
    EXPECT_TRUE(framed(1));
    EXPECT_EQ(store.spCurrentSkin->spriteName, "skin_2");
}

TEST_F(SkinStore, AVideoForFreeDiamondsCreditsThemWhenTheirDialogCloses) {
    ScrivelStoreComponent& store = *Open();
    ASSERT_TRUE(Press("Canvas/SkinView/Panel/FreeDiamonds"));
    Watch();
    Settle();
    // The 200 diamonds are credited by closing this dialog, not by the end of the video.
    ASSERT_TRUE(PressTop("Panel/Ok"));
    EXPECT_EQ(player().GetDiamonds(), 200);
    EXPECT_EQ(store.bottomState(), State::C);
    ASSERT_TRUE(Press("Canvas/SkinView/Panel/Back"));
    EXPECT_FALSE(dialogs().HasDialog());
}

}  // namespace
