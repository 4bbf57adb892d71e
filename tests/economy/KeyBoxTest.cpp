// The chest room: keys spent chest by chest, three more for a video, the layout, the prizes granted
// as they are opened, and the end of the room.
#include "EconomyFixture.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/ScrivelBoxComponent.h"
#include "ui/ScrivelBoxItemComponent.h"

namespace {

using namespace scrivel;
using economy_test::Economy;

class KeyBox : public Economy {
protected:
    ScrivelBoxComponent* Open(std::function<void()> closeAction = nullptr) {
        auto* room = ScrivelBoxComponent::CreateAndPop(std::move(closeAction));
        Settle();
        return room;
    }
    ScrivelBoxItemComponent* Chest(ScrivelBoxComponent& room, int i) {
        return room.cells[static_cast<std::size_t>(i)]->GetComponent<ScrivelBoxItemComponent>();
    }
    // Taps chest `i` as a finger would.
    void Tap(ScrivelBoxComponent& room, int i) {
        room.cells[static_cast<std::size_t>(i)]->GetComponent<engine::Button>()->Click();
        Frames(1);
    }
    int Keys() { return GameMan::Instance()->currentKeyCount; }
};

TEST_F(KeyBox, ChestsLieInThreeColumnsNumberedDownEachColumn) {
    ScrivelBoxComponent& room = *Open();
    ASSERT_EQ(room.cells.size(), 9u);
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            const int i = 3 * c + r;
            SCOPED_TRACE(i);
            auto& rt =
                static_cast<engine::RectTransform&>(room.cells[static_cast<std::size_t>(i)]->transform());
            EXPECT_EQ(rt.anchoredPosition(), glm::vec2((c - 1) * 150.0f, (r - 1) * 175.0f));
            EXPECT_EQ(Chest(room, i)->idx, i);
            EXPECT_FALSE(Chest(room, i)->opened);
        }
    }
}

TEST_F(KeyBox, TheRoomAlwaysStartsWithItsOwnThreeKeys) {
    // The room of every fifth level is free: the keys collected on the levels stay for their own.
    player().SetCurrentKeyCount(2);
    Open();
    EXPECT_EQ(Keys(), 3);
    EXPECT_EQ(player().player.currentKeyCount, 2);
    EXPECT_TRUE(Shown("Canvas/ChestRoom/Panel/Keys/Key3/On"));
}

TEST_F(KeyBox, KeysRunOutAfterThreeChestsAndAVideoGivesThreeMore) {
    ScrivelBoxComponent& room = *Open();
    const int before = player().GetDiamonds();
    for (int i = 0; i < 3; ++i) Tap(room, i);
    EXPECT_EQ(Keys(), 0);
    EXPECT_TRUE(Shown("Canvas/ChestRoom/Panel/MoreKeys"));
    EXPECT_FALSE(Shown("Canvas/ChestRoom/Panel/AllOpened"));
    EXPECT_GT(player().GetDiamonds(), before) << "each prize is granted as its chest opens";
    EXPECT_FALSE(Shown("Canvas/ChestRoom/Panel/Keys/Key1/On"));

    // A tap without a key, or on an open chest, only sounds.
    Tap(room, 5);
    EXPECT_FALSE(Chest(room, 5)->opened);

    ASSERT_TRUE(Press("Canvas/ChestRoom/Panel/MoreKeys"));
    Watch(false);
    EXPECT_EQ(Keys(), 0) << "a skipped video gives nothing";
    ASSERT_TRUE(Press("Canvas/ChestRoom/Panel/MoreKeys"));
    Watch();
    EXPECT_EQ(Keys(), 3);
    EXPECT_FALSE(Shown("Canvas/ChestRoom/Panel/MoreKeys"));
    EXPECT_TRUE(Shown("Canvas/ChestRoom/Panel/Keys/Key3/On"));
    Tap(room, 0);
    EXPECT_EQ(Keys(), 3) << "an open chest takes no key";

    for (int i = 3; i < 6; ++i) Tap(room, i);
    EXPECT_TRUE(Shown("Canvas/ChestRoom/Panel/MoreKeys"));
    ASSERT_TRUE(Press("Canvas/ChestRoom/Panel/MoreKeys"));
    Watch();
    for (int i = 6; i < 9; ++i) Tap(room, i);
    EXPECT_FALSE(Shown("Canvas/ChestRoom/Panel/MoreKeys"));
    EXPECT_TRUE(Shown("Canvas/ChestRoom/Panel/AllOpened"));
    EXPECT_EQ(GameMan::Instance()->unlockBoxCount, 9);
    EXPECT_TRUE(GameMan::Instance()->boxConfigs.empty());
}

TEST_F(KeyBox, AChestShowsThePrizeItGranted) {
    OwnAllSkins();  // the prize chest pays 100 diamonds then
    ScrivelBoxComponent& room = *Open();
    ScriptRandom({0, 0});  // the first chest is drawn twice: the prize
    const int before = player().GetDiamonds();
    Tap(room, 4);
    ScrivelBoxItemComponent& chest = *Chest(room, 4);
    EXPECT_TRUE(chest.opened);
    EXPECT_EQ(chest.data.type, ItemType::DIAMOND);
    EXPECT_EQ(chest.data.count, 100);
    EXPECT_EQ(player().GetDiamonds(), before + 100);
    EXPECT_EQ(chest.lbCount->text(), "X100");
    EXPECT_EQ(chest.sprItem->spriteName, "icon_coin");
    EXPECT_TRUE(chest.animator->enabled()) << "the opening animation plays";
}

TEST_F(KeyBox, TheRoomEndsThroughItsCloseActionOnceWhicheverWayItCloses) {
    int closes = 0;
    Open([&] { ++closes; });
    ASSERT_TRUE(Press("Canvas/ChestRoom/Panel/Close"));
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(dialogs().HasDialog());

    // All open: the room gives way to the open-a-chest offer, and the action waits for it.
    ScrivelBoxComponent& room = *Open([&] { ++closes; });
    for (int round = 0; round < 3; ++round) {
        for (int i = 3 * round; i < 3 * round + 3; ++i) Tap(room, i);
        if (round < 2) {
            ASSERT_TRUE(Press("Canvas/ChestRoom/Panel/MoreKeys"));
            Watch();
        }
    }
    ASSERT_TRUE(Press("Canvas/ChestRoom/Panel/AllOpened/Continue"));
    EXPECT_EQ(TopDialog(), "BoxView");
    EXPECT_EQ(closes, 1);
    Settle();
    ASSERT_TRUE(Press("Canvas/BoxView/Panel/Close"));
    EXPECT_EQ(closes, 2);
    EXPECT_FALSE(dialogs().HasDialog());
}

}  // namespace
