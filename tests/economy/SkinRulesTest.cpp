// Who owns which skin: the waiting skin and its progress, random unlocks, skins won with a video,
// and the skins the game may offer.
#include "EconomyFixture.h"
#include "economy/PopupMan.h"
#include "economy/StoreMan.h"

namespace {

using namespace scrivel;
using economy_test::Economy;
using economy_test::kHour;

class SkinRules : public Economy {
protected:
    const SkinConfig& Skin(int id) { return *ConfigMan::Instance()->GetSkinConfig(id); }
    GameMan& game() { return *GameMan::Instance(); }
};

TEST_F(SkinRules, TheWaitingSkinStaysUntilItIsOwnedForGood) {
    PlayerMan& pm = player();
    ScriptRandom({4, 0});  // the fifth, then the first of the skins not owned
    EXPECT_EQ(game().GetOrGenerateSkinId(), 6);
    pm.SetSkinPercent(0.8f);
    EXPECT_EQ(game().GetOrGenerateSkinId(), 6) << "kept across wins";
    EXPECT_FLOAT_EQ(pm.player.skinPercent, 0.8f);

    // Worn on trial, the skin may still be taken back: the waiting and its progress stay.
    pm.SetSkinTime(6);
    pm.SetClaimedSkin(6);
    EXPECT_EQ(game().GetOrGenerateSkinId(), 6);
    EXPECT_FLOAT_EQ(pm.player.skinPercent, 0.8f);

    // Won for good elsewhere: the progress goes and a new skin is drawn in the same call.
    pm.ClearExperienceSkin(6);
    pm.SetClaimedSkin(6);
    EXPECT_EQ(game().GetOrGenerateSkinId(), 2);
    EXPECT_FLOAT_EQ(pm.player.skinPercent, 0.0f);
    EXPECT_EQ(pm.player.waitSkinId, 2);

    OwnAllSkins();
    EXPECT_EQ(game().GetOrGenerateSkinId(), 0) << "nothing left to earn";
    EXPECT_EQ(pm.player.waitSkinId, 0);
}

TEST_F(SkinRules, ARandomUnlockIsOwnedWornPaidAndCounted) {
    PlayerMan& pm = player();
    pm.AddDiamonds(620, "pass");
    game().OnRandomSkinOwned(Skin(7));
    EXPECT_TRUE(pm.HasSkin(7));
    EXPECT_EQ(pm.GetCurrentSkinId(), 7);
    EXPECT_EQ(pm.GetDiamonds(), 120);
    EXPECT_EQ(pm.player.randomSkinCount, 1);
}

TEST_F(SkinRules, AWaitingSkinEarnedWhileOnTrialIsNotTakenBackAtTheTrialsEnd) {
    PlayerMan& pm = player();
    pm.SetSkinTime(9);
    pm.SetClaimedSkin(9);
    game().OnWatchAdsSkinOwned(Skin(9));
    EXPECT_EQ(pm.GetSkinTime(9), 0);
    SetClock(economy_test::kT0 + 13 * kHour);
    EXPECT_FALSE(PopupMan::Instance()->CheckExpiredSkin()) << "no keep-it offer for a skin owned for good";
    EXPECT_TRUE(pm.HasSkin(9));
    EXPECT_EQ(pm.GetCurrentSkinId(), 9);
}

TEST_F(SkinRules, OffersPassOverRewardSkinsOwnedSkinsAndRunningTrials) {
    // Skins of the reward kind are earned only through the progress bar.
    std::vector<SkinConfig>& table = ConfigMan::Instance()->skinConfigs;
    for (SkinConfig& s : table) s.type = s.id == 30 ? SkinRewardType::Reward : SkinRewardType::Normal;
    for (const SkinConfig& s : table)
        if (s.id < 28) player().SetClaimedSkin(s.id);
    player().SetSkinTime(28);
    player().SetClaimedSkin(28);
    for (int i = 0; i < 20; ++i) {
        const auto offer = PopupMan::Instance()->GetRandomSkinConfig();
        ASSERT_TRUE(offer.has_value());
        EXPECT_EQ(offer->id, 29);
    }
    player().SetClaimedSkin(29);
    EXPECT_FALSE(PopupMan::Instance()->GetRandomSkinConfig().has_value()) << "skin 30 is a reward skin";
    EXPECT_TRUE(GameMan::GetRandomSkinCfg(table).has_value())
        << "the store and the progress bar still have 30";
}

TEST_F(SkinRules, AllUnlockedMeansEverySkinOfTheList) {
    const std::vector<SkinConfig>& table = ConfigMan::Instance()->skinConfigs;
    EXPECT_TRUE(GameMan::IsSkinAllUnlocked({}));
    EXPECT_TRUE(GameMan::IsSkinAllUnlocked({table[0]}));
    EXPECT_FALSE(GameMan::IsSkinAllUnlocked({table[0], table[1]}));
    OwnAllSkins();
    EXPECT_TRUE(GameMan::IsSkinAllUnlocked(table));
}

}  // namespace
