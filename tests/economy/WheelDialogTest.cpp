// The lucky wheel dialog: the weighted draw, the prize always being the sector the wheel stops on,
// nothing pressable until that prize is handed over, and skin sectors without skins left.
#include "EconomyFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/ScrivelWheelComponent.h"

namespace {

using namespace scrivel;
using economy_test::Economy;

class WheelDialog : public Economy {
protected:
    ScrivelWheelComponent* Open(std::function<void(bool)> closed = nullptr) {
        auto* w = ScrivelWheelComponent::CreateAndPop([this] { ++spins; }, std::move(closed));
        Frames(1);
        return w;
    }
    // Runs the spin, the one-second pause and the prize dialog's pop-in.
    void SpinToPrize() { Seconds(5.0f + 1.0f + 0.5f); }
    int spins = 0;
};

TEST_F(WheelDialog, TheDrawWalksTheWeightsInTableOrder) {
    // The shipped table weighs 30, 10, 25, 5, 20, 10.
    struct Case {
        int r, id;
    };
    const Case cases[] = {{0, 1},  {29, 1}, {30, 2}, {39, 2}, {40, 3}, {64, 3},
                          {65, 4}, {69, 4}, {70, 5}, {89, 5}, {90, 6}, {99, 6}};
    ScrivelWheelComponent& wheel = *Open();
    for (const Case c : cases) {
        SCOPED_TRACE(c.r);
        ScriptRandom({c.r});
        EXPECT_EQ(ScrivelWheelComponent::WheelList()[static_cast<std::size_t>(wheel.GetRandomWheel())].id,
                  c.id);
    }
    // Weights that do not reach 100 leave the rest to the first row.
    auto& list = ScrivelWheelComponent::WheelList();
    list[5].probability = 0;
    ScriptRandom({95});
    EXPECT_EQ(wheel.GetRandomWheel(), 0);
}

TEST_F(WheelDialog, ThePrizeIsTheSectorTheWheelStopsOn) {
    ScriptRandom({0, 0, 75});  // the skins of the two skin sectors, then the draw: id 5, 200 diamonds
    engine::LogCapture cap;
    ScrivelWheelComponent& wheel = *Open();
    EXPECT_EQ(spins, 1) << "the spin starts as the wheel opens";
    EXPECT_EQ(cap.Count("random wheel id:5"), 1);
    SpinToPrize();
    EXPECT_FALSE(wheel.wheel->IsRotating());
    EXPECT_NEAR(std::fmod(wheel.wheel->CurrentAngle(), 360.0f), 240.0f, 0.01f)
        << "sector 5 under the pointer";
    ASSERT_EQ(TopDialog(), "GetItemView");
    EXPECT_EQ(TextAt("Canvas/GetItemView/Panel/Count"), "+200");
    const int before = player().GetDiamonds();
    ASSERT_TRUE(Press("Canvas/GetItemView/Panel/Ok"));
    EXPECT_EQ(player().GetDiamonds(), before + 200);
    EXPECT_TRUE(wheel.wheeled);
}

TEST_F(WheelDialog, NothingCanBePressedUntilThePrizeIsHandedOver) {
    std::vector<bool> closed;
    ScrivelWheelComponent& wheel = *Open([&](bool w) { closed.push_back(w); });
    Settle();
    // During the spin and the pause: the close button, the video button and the back key do nothing.
    for (float t : {1.0f, 4.8f}) {
        SCOPED_TRACE(t);
        Seconds(t - (t > 1.0f ? 1.0f : 0.0f) - 0.5f);
        EXPECT_TRUE(wheel.busy());
        EXPECT_FALSE(Interactable("Canvas/WheelView/Panel/Close"));
        EXPECT_FALSE(Interactable("Canvas/WheelView/Panel/Again"));
        EXPECT_FALSE(dialogs().HandleBack());
        wheel.CloseClicked();
        wheel.RewardedVideoClicked();
        EXPECT_EQ(sdk->Count("showRewardVideoAd"), 0);
        EXPECT_TRUE(closed.empty());
    }
    SpinToPrize();
    ASSERT_TRUE(Press("Canvas/GetItemView/Panel/Ok"));
    EXPECT_FALSE(wheel.busy());
    EXPECT_TRUE(Interactable("Canvas/WheelView/Panel/Close"));
    ASSERT_TRUE(Press("Canvas/WheelView/Panel/Close"));
    EXPECT_EQ(closed, std::vector<bool>{true});
    EXPECT_FALSE(dialogs().HasDialog());
}

TEST_F(WheelDialog, AVideoGivesASecondSpin) {
    ScrivelWheelComponent& wheel = *Open();
    SpinToPrize();
    ASSERT_TRUE(Press("Canvas/GetItemView/Panel/Ok"));
    ASSERT_TRUE(Press("Canvas/WheelView/Panel/Again"));
    EXPECT_TRUE(wheel.busy()) << "no second request while one is pending";
    Watch(false);
    EXPECT_EQ(spins, 1);
    EXPECT_FALSE(wheel.busy());
    ASSERT_TRUE(Press("Canvas/WheelView/Panel/Again"));
    Watch();
    EXPECT_EQ(spins, 2);
    EXPECT_TRUE(wheel.wheel->IsRotating());
    SpinToPrize();
    EXPECT_EQ(TopDialog(), "GetItemView");
}

TEST_F(WheelDialog, SkinSectorsPayFiveHundredDiamondsWhenNoSkinIsLeft) {
    OwnAllSkins();
    ScriptRandom({35});  // id 2, a skin sector
    ScrivelWheelComponent& wheel = *Open();
    const auto& list = ScrivelWheelComponent::WheelList();
    EXPECT_EQ(list[1].type, ItemType::DIAMOND);
    EXPECT_EQ(list[1].count, 500);
    EXPECT_EQ(wheel.wheelNums[1]->text(), "x500");
    EXPECT_EQ(wheel.wheelIcons[1]->spriteName, "icon_coin");
    SpinToPrize();
    EXPECT_EQ(TextAt("Canvas/GetItemView/Panel/Count"), "+500");
}

TEST_F(WheelDialog, ASkinSectorWinsATrialSkinOrAPermanentOne) {
    ScriptRandom({0, 0, 35});  // both skin sectors show the first skin on offer (2); the draw: id 2, a trial
    Open();
    SpinToPrize();
    ASSERT_TRUE(Press("Canvas/GetItemView/Panel/Ok"));
    EXPECT_TRUE(player().HasSkin(2));
    EXPECT_TRUE(player().IsExperienceSkin(2));
    EXPECT_EQ(player().GetCurrentSkinId(), 2);
}

}  // namespace
