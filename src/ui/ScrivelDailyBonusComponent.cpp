/*
 * Shows the login cycle and pays today's prize. InitWith must run before a claim: it copies the
 * bonus table, works out today's place in the cycle, fills the cells and sets claimed and
 * curConfig. ClaimClicked then takes the prize from TodayReward, has Grantable check it and opens
 * the reward dialog, directly or after a video. FinishClaim runs from that dialog's callback, so
 * the day is recorded only once the reward dialog has called back.
 */
#include "ui/ScrivelDailyBonusComponent.h"

#include "config/ConfigMan.h"
#include "economy/StoreMan.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "player/PlayerMan.h"
#include "ui/DialogManager.h"
#include "ui/ScrivelDailyBonusItemComponent.h"

namespace scrivel {

ScrivelDailyBonusComponent* ScrivelDailyBonusComponent::CreateAndPop() {
    auto* dlg = Load<ScrivelDailyBonusComponent>(ViewPath("DailyRewardView"));
    if (!dlg) return nullptr;
    dlg->InitWith();
    dlg->Popup();
    return dlg;
}

void ScrivelDailyBonusComponent::BindFields(engine::FieldBinder& b) {
    b.Field("btnClaim", btnClaim);
    b.Field("lblDoubleTips", lblDoubleTips);
    b.Field("toggle", toggle);
    b.Field("dailyBonusNodes", dailyBonusNodes);
}

int ScrivelDailyBonusComponent::CycleDay(int consecutiveLoginDays) {
    // Day 8 gives 8 % 7 = 1. Day 7 gives 0, which stands for the last day and becomes 7; a counter
    // of zero or below also lands on 7.
    const int d = consecutiveLoginDays % DAY_COUNT;
    return d <= 0 ? DAY_COUNT : d;
}

void ScrivelDailyBonusComponent::InitWith() {
    ConfigMan& cm = *ConfigMan::Instance();
    cm.ReplaceConfig();
    // A copy taken after ReplaceConfig, so the skin details filled in below change this dialog's
    // rows and not the shared table.
    configs = cm.dailyBonusList;
    for (DailyBonusConfig& row : configs) {
        if (row.type != ItemType::SKIN) continue;
        // On a skin row, extra is the skin's id. An unknown id leaves the row without a
        // skinConfig, and Grantable refuses a skin prize that has none.
        if (const SkinConfig* skin = cm.GetSkinConfig(row.extra))
            row.skinConfig = *skin;
        else
            row.skinConfig.reset();
    }
    PlayerMan& pm = *PlayerMan::Instance();
    const int today = pm.CurrentDay();
    // The test is >= and not ==, so a current day below the last claimed one still counts as
    // claimed: last claim 120, today 119, nothing to claim.
    const bool todayClaimed = pm.player.lastClaimDailyBonusDay >= today;
    claimed = todayClaimed;
    if (btnClaim) btnClaim->interactable = !todayClaimed;
    // The counter moves on the first login after a claimed day, so today's cell is the one claimed
    // today as well: reopening the dialog shows that cell claimed, not tomorrow's.
    const int d = CycleDay(pm.player.consecutiveLoginDays);
    engine::Log::Info("consecutiveDay:" + std::to_string(d) +
                      ",dailyBonusNodes length:" + std::to_string(dailyBonusNodes.size()) +
                      ",currentDayClaimed:" + (todayClaimed ? "True" : "False"));
    curConfig = -1;
    for (int i = 1; i <= DAY_COUNT; ++i) {
        engine::Log::Info("initUI:" + std::to_string(i));
        if (i > static_cast<int>(configs.size())) {
            engine::Log::Error("daily bonus table has no day " + std::to_string(i));
            continue;
        }
        const DailyBonusConfig& row = configs[static_cast<std::size_t>(i - 1)];
        engine::GameObject* node =
            i <= static_cast<int>(dailyBonusNodes.size()) ? dailyBonusNodes[i - 1].get() : nullptr;
        if (!node) {
            engine::Log::Warning("daily bonus node is null:" + std::to_string(i));
            continue;
        }
        auto* cell = node->GetComponent<ScrivelDailyBonusItemComponent>();
        if (!cell) {
            engine::Log::Warning("daily bonus controller is null:" + std::to_string(i));
            continue;
        }
        // With d = 3, days 1 and 2 show as claimed, day 3 follows todayClaimed, and days 4 to 7
        // stay open.
        const bool cellClaimed = i < d ? true : (i == d ? todayClaimed : false);
        if (i == d) curConfig = i - 1;
        cell->InitWith(row, i, i == d, cellClaimed);
    }
    // A missing node or cell skips the assignment in the loop. The prize depends on the table and
    // not on the layout, so today's row is set here as well. When the table is too short for
    // today, curConfig stays -1 and the claim has no row to pay from.
    if (curConfig < 0 && d <= static_cast<int>(configs.size())) curConfig = d - 1;
    // The label must match what ClaimClicked does after a video: extra diamonds on these days, a
    // doubled count on the others.
    const bool skinDay =
        curConfig >= 0 && (configs[static_cast<std::size_t>(curConfig)].type == ItemType::SKIN ||
                           configs[static_cast<std::size_t>(curConfig)].type == ItemType::EGG_SKIN);
    if (lblDoubleTips)
        lblDoubleTips->SetText(engine::Engine::Get().localization().GetTerm(skinDay ? "watch_ads_win_gifts"
                                                                                    : "watch_ads_double"));
}

ItemConfig ScrivelDailyBonusComponent::TodayReward() const {
    if (curConfig < 0 || curConfig >= static_cast<int>(configs.size())) return {};
    ItemConfig item = configs[static_cast<std::size_t>(curConfig)].CreateItemCfg();
    // Converted here, before the check, because Grantable accepts diamonds and skins but no COINS
    // prize.
    if (item.type == ItemType::COINS) {
        item.type = ItemType::DIAMOND;
        item.image = "icon_coin";
    }
    return item;
}

bool ScrivelDailyBonusComponent::Grantable(const ItemConfig& item) const {
    const bool ok = (item.type == ItemType::DIAMOND && item.count > 0) ||
                    (item.type == ItemType::SKIN && item.skinConfig.has_value());
    if (!ok)
        engine::Log::Error("daily bonus day " + std::to_string(curConfig + 1) + ": the prize (" +
                           ItemTypeName(item.type) + " x" + std::to_string(item.count) +
                           ") grants nothing; the day stays unclaimed");
    return ok;
}

void ScrivelDailyBonusComponent::PopupClaimReward(const ItemConfig& config, std::function<void()> callback) {
    StoreMan::Instance()->PopupRewardItemDlg(config, "daily_bonus_tips", std::move(callback));
}

void ScrivelDailyBonusComponent::FinishClaim() {
    SetClaimed();
    Close();
}

void ScrivelDailyBonusComponent::ClaimClicked() {
    PlayButton();
    if (claimed) return;
    ItemConfig item = TodayReward();
    if (!Grantable(item)) return;
    const engine::Ref<ScrivelDailyBonusComponent> self(this);
    // A dialog without a bound toggle claims as if it were off, with no video.
    if (!toggle || !toggle->isOn) {
        PopupClaimReward(item, [self] {
            if (self) self->FinishClaim();
        });
        return;
    }
    StoreMan::Instance()->CheckAndShowRewardVideo("daily_bonus", [self, item](bool watched) mutable {
        // An unwatched video changes nothing: the day stays unclaimed and the player can try
        // again.
        if (!watched || !self) return;
        if (item.type == ItemType::SKIN || item.type == ItemType::EGG_SKIN) {
            self->PopupClaimReward(item, [self] {
                ItemConfig extra;
                extra.type = ItemType::DIAMOND;
                extra.count = SKIN_DAY_EXTRA_DIAMONDS;
                extra.image = "icon_coin";
                // Opened from the first reward's callback, so the two prizes follow one another.
                // It needs no callback of its own, since FinishClaim comes next, and it does not
                // depend on the calendar still being there.
                StoreMan::Instance()->PopupRewardItemDlg(extra, "daily_bonus_tips", nullptr);
                if (self) self->FinishClaim();
            });
            return;
        }
        // Doubles the lambda's own copy, which is why the lambda is mutable: a prize of 50 is
        // handed over as 100.
        item.count *= 2;
        self->PopupClaimReward(item, [self] {
            if (self) self->FinishClaim();
        });
    });
}

void ScrivelDailyBonusComponent::CloseClicked() {
    PlayButton();
    Close();
}

void ScrivelDailyBonusComponent::SetClaimed() {
    // The stored day marks today as claimed when the dialog is next opened; the flag below blocks
    // a second claim in this one.
    PlayerMan::Instance()->SetLastClaimDailyBonusDay(PlayerMan::Instance()->CurrentDay());
    claimed = true;
}

}  // namespace scrivel
