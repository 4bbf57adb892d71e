// The run screen's upgrade buttons: price, level, the video when the diamonds do not reach, and the
// full mark.
#include "EconomyFixture.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UpgradeItem.h"

namespace {

using namespace scrivel;
using economy_test::Economy;
using Face = UpgradeItem::Face;

// Builds the three upgrade buttons under the scene's canvas and checks that each shows the face
// that fits the player's balance and level. The constructor gives each button its own slot, binds
// it to an upgrade type with Init and lets one frame pass before a test begins. The tests then
// change the player and press through OnUpgradeClicked; the buttons are expected to follow balance
// changes without being told. Most presses use the middle button, reached through consume(), and
// the other two show whether a purchase affects only what it should.
class Upgrades : public Economy {
protected:
    // The three buttons of the start panel, in the run screen's order.
    Upgrades() {
        engine::GameObject* canvas = fx.engine().world().Find("Canvas");
        const UpgradeType types[3] = {UpgradeType::PencilAdd, UpgradeType::PencilConsume,
                                      UpgradeType::RewardCount};
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* slot = fx.engine().world().CreateGameObject("Item" + std::to_string(i + 1),
                                                                            &canvas->transform(), true);
            engine::GameObject* go =
                engine::Prefab::Instantiate("Scrivel/Prefabs/UpgradeItem", &slot->transform());
            items[i] = go->GetComponent<UpgradeItem>();
            items[i]->Init(types[i]);
        }
        Frames(1);
    }
    UpgradeItem* items[3] = {};
    UpgradeItem& consume() { return *items[1]; }
};

TEST_F(Upgrades, ANewPlayerSeesLevelZeroAndTheFirstPriceAsAVideo) {
    const char* names[3] = {"更高长度", "更少磨损", "更多奖励"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i]->lblLevel->text(), "0级");
        EXPECT_EQ(items[i]->lblName->text(), names[i]);
        // The balance is zero and the first level costs 100, so each button offers the video
        // instead of the diamond price.
        EXPECT_EQ(items[i]->costDiamonds, 100);
        EXPECT_EQ(items[i]->face(), Face::WatchAds);
        EXPECT_TRUE(items[i]->ndWatchAds->activeSelf());
        EXPECT_FALSE(items[i]->ndUpgrade->activeSelf());
    }
    EXPECT_EQ(items[2]->lblIcon->spriteName, "buff_1");
}

TEST_F(Upgrades, AnExactBalanceBuysTheLevelAndTheOthersRefresh) {
    player().AddDiamonds(100, "pass");
    // A balance equal to the price is enough, and all three buttons switch without an explicit
    // refresh.
    for (UpgradeItem* item : items) EXPECT_EQ(item->face(), Face::Diamond);
    EXPECT_TRUE(consume().ndUpgrade->activeSelf());
    consume().OnUpgradeClicked();
    EXPECT_EQ(player().GetDiamonds(), 0);
    EXPECT_EQ(player().GetUpgradeCount(UpgradeType::PencilConsume), 1);
    EXPECT_EQ(consume().lblLevel->text(), "1级");
    // The label has moved on to the price of the second level.
    EXPECT_EQ(consume().lblDiamond->text(), "150");
    EXPECT_TRUE(consume().ndAnim->activeSelf()) << "the press animation";
    // The spent diamonds turn the other two to the video; their levels stay.
    EXPECT_EQ(items[0]->face(), Face::WatchAds);
    EXPECT_EQ(items[0]->lblLevel->text(), "0级");
    EXPECT_EQ(player().GetUpgradeCount(UpgradeType::PencilAdd), 0);
}

TEST_F(Upgrades, OneShortTheVideoPaysAndASkippedOneChangesNothing) {
    // One diamond short of the first price, so the press asks for a video.
    player().AddDiamonds(99, "pass");
    consume().OnUpgradeClicked();
    Watch(false);
    EXPECT_EQ(player().GetUpgradeCount(UpgradeType::PencilConsume), 0);
    EXPECT_EQ(player().GetDiamonds(), 99);
    consume().OnUpgradeClicked();
    Watch();
    EXPECT_EQ(player().GetUpgradeCount(UpgradeType::PencilConsume), 1);
    // The video pays the whole price: the 99 diamonds are not used as a part payment.
    EXPECT_EQ(player().GetDiamonds(), 99);
    EXPECT_EQ(consume().lblLevel->text(), "1级");
}

TEST_F(Upgrades, TheLastLevelShowsTheFullMarkAndCannotBePressed) {
    // The cost table has one price per level, so its size is also the highest level that can be
    // reached.
    const int prices =
        static_cast<int>(ConfigMan::Instance()->GetUpgradeCosts(UpgradeType::PencilConsume)->size());
    for (int i = 0; i < prices; ++i) player().AddUpgradeCount(UpgradeType::PencilConsume);
    // Far more than a level costs, so the full mark has to win over the diamond face and cannot
    // come from a lack of diamonds.
    player().AddDiamonds(100000, "pass");
    EXPECT_EQ(consume().face(), Face::Full);
    EXPECT_TRUE(consume().ndUpgradeFull->activeSelf());
    EXPECT_FALSE(consume().ndDiamond->activeSelf());
    EXPECT_FALSE(consume().button->interactable);
    // Called directly, this passes by the disabled button, so the handler itself has to refuse:
    // neither level nor balance may move.
    consume().OnUpgradeClicked();
    EXPECT_EQ(player().GetUpgradeCount(UpgradeType::PencilConsume), prices);
    EXPECT_EQ(player().GetDiamonds(), 100000);
    EXPECT_EQ(consume().lblLevel->text(), std::to_string(prices) + "级");
}

}  // namespace
