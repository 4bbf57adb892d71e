// Random runs of video offers, button presses and SDK answers against a model of what the player
// is owed: diamonds are credited exactly once per earned video and once per claim, every request
// hears back at most once (exactly once unless it is still the pending one), and rewardedAdCount
// counts the earned videos.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "../support/GameUiFixture.h"
#include "ui/GetItemComponent.h"

using namespace scrivel;

namespace {

class RewardProperty : public ::testing::Test, public game_ui::GameUi {};

struct Model {
    int balance = 0;
    int rewarded = 0;
    int pending = -1;  // the request whose answer is awaited, or -1
    bool pendingHasAction = false;
    int openGetItems = 0;       // earned videos without an action, waiting for their dialog's close
    std::map<int, int> amount;  // request → diamonds its action credits
};

TEST_F(RewardProperty, BalanceAndVideoCountMatchTheModel) {
    PlayerMan& pm = player();
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        const auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        dialogs().CloseAll();
        Seconds(0.6f);
        StoreMan::Instance()->watchAdsAction = nullptr;
        StoreMan::Instance()->isRewarded = false;
        pm.AddDiamonds(-pm.GetDiamonds(), "test", "", 0, false);
        pm.player.rewardedAdCount = 0;
        Model m;
        std::map<int, int> heard;  // request → answers received
        std::map<int, bool> answer;
        int next = 0;

        for (int step = 0; step < 40; ++step) {
            switch (pick(9)) {
                case 0:
                case 1: {  // an offer with an action that credits on true
                    const int id = next++;
                    const int amount = 10 + pick(90);
                    m.amount[id] = amount;
                    const bool ready = pick(5) != 0;
                    sdk->videoReady = ready;
                    StoreMan::Instance()->CheckAndShowRewardVideo(
                        "offer", [id, amount, &heard, &answer, &pm](bool r) {
                            ++heard[id];
                            answer[id] = r;
                            if (r) pm.AddDiamonds(amount, "test_offer", "", 0, false);
                        });
                    if (ready) {
                        if (m.pending >= 0 && m.pendingHasAction) {
                            EXPECT_FALSE(answer.at(m.pending)) << "replaced";
                        }
                        m.pending = id;
                        m.pendingHasAction = true;
                    } else {
                        EXPECT_EQ(heard[id], 1) << "not ready: answered at once";
                        EXPECT_FALSE(answer[id]);
                    }
                    break;
                }
                case 2: {  // an offer without an action (the standard 200)
                    const bool ready = pick(5) != 0;
                    sdk->videoReady = ready;
                    StoreMan::Instance()->CheckAndShowRewardVideo("free", nullptr);
                    if (ready) {
                        m.pending = next++;
                        m.pendingHasAction = false;
                    }
                    break;
                }
                case 3:
                case 4:
                case 5: {  // the SDK answers, in one of its ways
                    const int how = pick(6);
                    const bool earned = how == 0 || how == 5;
                    switch (how) {
                        case 0:  // watched
                            Video(false);
                            break;
                        case 1:  // skipped
                            Video(true);
                            break;
                        case 2:  // closed before it finished
                            Message("onShowVideoAdBegin");
                            Message("onShowVideoAdEnd");
                            break;
                        case 3:  // a finished message that is not the JSON it should be
                            Message("onShowVideoAdBegin");
                            Message("onVideoAdFinished", pick(2) ? "{\"isSkipped\":" : "[false]");
                            Message("onShowVideoAdEnd");
                            break;
                        case 4:  // never answered: nothing at all
                            break;
                        case 5:  // watched, and the end message comes twice
                            Video(false);
                            Message("onShowVideoAdEnd");
                            break;
                    }
                    Seconds(0.6f);
                    if (how == 4) break;
                    if (earned) {
                        ++m.rewarded;
                        if (m.pending >= 0 && m.pendingHasAction)
                            m.balance += m.amount.at(m.pending);
                        else
                            ++m.openGetItems;
                    }
                    m.pending = -1;
                    break;
                }
                case 6:
                case 7: {  // the player closes the prize dialog, maybe with a quick second tap
                    if (!fx.engine().world().Find("Canvas/GetItemView")) break;
                    Seconds(0.25f);  // the pop-in has settled
                    ASSERT_TRUE(PressOnTop("Panel/Ok"));
                    int tapsLanded = 1;
                    if (pick(2) && PressOnTop("Panel/Ok")) ++tapsLanded;
                    // A quick second tap lands on the next prize dialog, if there is one.
                    const int closed = std::min(m.openGetItems, tapsLanded);
                    m.openGetItems -= closed;
                    m.balance += closed * StoreMan::GetWatchAdsDiamonds();
                    break;
                }
                case 8:
                    Seconds(0.1f * static_cast<float>(pick(10)));
                    break;
            }
            ASSERT_EQ(pm.GetDiamonds(), m.balance) << "after step " << step;
            ASSERT_EQ(pm.player.rewardedAdCount, m.rewarded) << "after step " << step;
            ASSERT_EQ(static_cast<int>(fx.engine().world().FindObjectsOfType<GetItemComponent>().size()),
                      m.openGetItems);
        }
        for (const auto& [id, n] : heard) {
            EXPECT_LE(n, 1) << "request " << id << " heard back twice";
            if (id != m.pending) {
                EXPECT_EQ(n, 1) << "request " << id << " never heard back";
            }
        }
    }
}

}  // namespace
