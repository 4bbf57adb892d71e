/*
 * Runs a prize wheel dialog in which the result is drawn first and the animation then follows it.
 * InitWith paints the sectors, creates the Wheel that turns them and starts the first spin at
 * once. The end of a spin leads through OnRotateEnd and a one-second pause to OnShowReward, which
 * presents the prize and frees the buttons afterwards. A further spin goes from
 * RewardedVideoClicked back to StartWheel. busy_ holds off presses along this chain, and
 * wheelConfig carries the drawn row from the draw to the prize.
 */
#include "ui/ScrivelWheelComponent.h"

#include <cmath>

#include "app/AppConstant.h"
#include "config/ConfigMan.h"
#include "economy/PopupMan.h"
#include "economy/StoreMan.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/AdsManager.h"
#include "platform/AnalyseManager.h"
#include "platform/AudioPlayer.h"
#include "ui/DialogManager.h"
#include "util/Utils.h"

namespace scrivel {

ScrivelWheelComponent* ScrivelWheelComponent::CreateAndPop(std::function<void()> s,
                                                           std::function<void(bool)> c) {
    auto* dlg = Load<ScrivelWheelComponent>(ViewPath("WheelView"));
    if (!dlg) {
        // The caller still gets its answer when the view can't be loaded: no prize was shown.
        if (c) c(false);
        return nullptr;
    }
    dlg->InitWith(std::move(s), std::move(c));
    dlg->Popup();
    return dlg;
}

void ScrivelWheelComponent::BindFields(engine::FieldBinder& b) {
    b.Field("ndWheel", ndWheel);
    b.Field("wheelIcons", wheelIcons);
    b.Field("wheelNums", wheelNums);
    b.Field("btnVideo", btnVideo);
    b.Field("btnClose", btnClose);
}

std::vector<RewardConfig>& ScrivelWheelComponent::WheelList() {
    // Callers get the live list, so what RefreshWheel writes into a row outlasts this dialog and
    // is what the next one reads.
    return ConfigMan::Instance()->wheelConfigList;
}

void ScrivelWheelComponent::InitWith(std::function<void()> s, std::function<void(bool)> c) {
    startWheelCallback = std::move(s);
    closeCallback = std::move(c);
    // Runs before StartWheel because it settles what each row pays, and the draw may pick any of
    // them.
    for (int i = 0; i < static_cast<int>(WheelList().size()); ++i) RefreshWheel(i);
    engine::GameObject* holder = engine::Engine::Get().world().CreateGameObject("wheel", &transform());
    wheel = engine::Ref<Wheel>(holder->AddComponent<Wheel>());
    if (ndWheel) wheel->InitWith(&ndWheel->transform(), WHEEL_ITEM_ANGLE);
    StartWheel();
}

void ScrivelWheelComponent::RefreshWheel(int row) {
    std::vector<RewardConfig>& list = WheelList();
    if (row < 0 || row >= static_cast<int>(list.size())) return;
    RewardConfig& cfg = list[static_cast<std::size_t>(row)];
    // A row without an icon slot gets nullptr: its reward is still settled below, only the picture
    // is left out.
    engine::Image* icon = row < static_cast<int>(wheelIcons.size()) ? wheelIcons[row].get() : nullptr;
    auto showCoin = [icon] {
        if (icon && icon->SetSprite(AppConstant::GamePrefix + "UI", "icon_coin")) {
            icon->SetNativeSize();
            icon->transform().SetLocalScale(glm::vec3(0.75f));
        }
    };
    if (cfg.type == ItemType::DIAMOND) {
        showCoin();
    } else if (cfg.type == ItemType::SKIN) {
        if (auto skin = PopupMan::Instance()->GetRandomSkinConfig()) {
            cfg.skinConfig = *skin;
            if (icon && icon->SetSprite(AppConstant::GamePrefix + "SkinsUI", skin->image)) {
                icon->SetNativeSize();
                icon->transform().SetLocalScale(glm::vec3(0.4f));
            }
        } else {
            // No skin left to win: the sector pays diamonds instead, until the tables load again.
            cfg.type = ItemType::DIAMOND;
            cfg.count = 500;
            cfg.image = "icon_coin";
            cfg.skinConfig.reset();
            showCoin();
        }
    }
    if (row < static_cast<int>(wheelNums.size()) && wheelNums[row])
        wheelNums[row]->SetText("x" + std::to_string(cfg.count));
}

int ScrivelWheelComponent::GetRandomWheel() const {
    const std::vector<RewardConfig>& list = WheelList();
    const int r = Utils::RandomRange(0, 100);
    engine::Log::Info("randomNum:" + std::to_string(r));
    int sum = 0;
    // Lays the probabilities end to end and returns the row whose stretch holds r. With 30, 50 and
    // 20, r = 30 fails 30 < 30, then passes 30 < 80 and gives row 1. If the probabilities add up
    // to r or less, the loop finds nothing and row 0 wins.
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        if (r < sum + list[static_cast<std::size_t>(i)].probability) return i;
        sum += list[static_cast<std::size_t>(i)].probability;
    }
    return 0;
}

void ScrivelWheelComponent::SetBusy(bool busy) {
    // The flag is needed beside the disabled buttons because OnBackPressed doesn't go through a
    // button.
    busy_ = busy;
    if (btnVideo) btnVideo->interactable = !busy;
    if (btnClose) btnClose->interactable = !busy;
}

void ScrivelWheelComponent::StartWheel() {
    if (WheelList().empty() || !wheel) {
        engine::Log::Error("wheel: no wheel table, nothing to spin");
        return;
    }
    if (startWheelCallback) startWheelCallback();
    SetBusy(true);
    AnalyseManager::Instance()->TrackEvent("Wheel");
    wheelConfig = GetRandomWheel();
    const RewardConfig& cfg = WheelList()[static_cast<std::size_t>(wheelConfig)];
    engine::Log::Info("random wheel id:" + std::to_string(cfg.id));
    // The angle comes from cfg.id, not from the row's place, so ids must count from 1 in the order
    // of the sectors on the picture. The 1080 adds three whole turns and leaves the resting place
    // alone: id 3 asks for 120 + 1080 = 1200, and Rotate ends at -1320, the same position as 120.
    wheel->Rotate(WHEEL_TIME, WHEEL_ITEM_ANGLE * static_cast<float>(cfg.id - 1) + 1080.0f, WHEEL_ITEM_ANGLE,
                  [this] { OnRotateEnd(); });
    // Read after Rotate has set currentRotation to the start angle, so the first frame has a true
    // sector to compare with. Half a sector is added to put the borders midway between resting
    // angles, and floor keeps negative angles apart: -29 gives sector 0 and -31 gives -1, where a
    // plain cast would give 0 for both.
    lastTickSector_ =
        static_cast<int>(std::floor((wheel->currentRotation + WHEEL_ITEM_ANGLE * 0.5f) / WHEEL_ITEM_ANGLE));
    AudioPlayer::Instance()->PlayMusicByKey("wheel_bg", true);
}

void ScrivelWheelComponent::Update() {
    eplipsedTime += engine::Time::deltaTime();
    if (!wheel || !wheel->IsRotating()) return;
    // A tick each time a sector border passes the pointer, at most one per TICK_INTERVAL.
    const int sector =
        static_cast<int>(std::floor((wheel->currentRotation + WHEEL_ITEM_ANGLE * 0.5f) / WHEEL_ITEM_ANGLE));
    // A border passed too soon after the last tick leaves lastTickSector_ unchanged, so a later
    // frame can still play the tick.
    if (sector != lastTickSector_ && eplipsedTime - wheelSpinTime >= TICK_INTERVAL) {
        lastTickSector_ = sector;
        wheelSpinTime = eplipsedTime;
        AudioPlayer::Instance()->PlayEffectByKey("wheel_pin");
    }
}

void ScrivelWheelComponent::OnRotateEnd() {
    AudioPlayer::Instance()->StopMusic("wheel_bg");
    AudioPlayer::Instance()->PlayEffectByKey("wheel_stop");
    const engine::Ref<ScrivelWheelComponent> self(this);
    engine::Tweens::DelayedCall(
        1.0f,
        [self] {
            if (self) self->OnShowReward();
        },
        this);
}

void ScrivelWheelComponent::OnShowReward() {
    wheeled = true;
    const int row = wheelConfig;
    const RewardConfig& cfg = WheelList()[static_cast<std::size_t>(row)];
    engine::Log::Info("wheel prize id:" + std::to_string(cfg.id) + " (" + ItemTypeName(cfg.type) + " x" +
                      std::to_string(cfg.count) + ")");
    const engine::Ref<ScrivelWheelComponent> self(this);
    StoreMan::Instance()->PopupRewardItemDlg(cfg.CreateItemCfg(), "wheel", [self, row] {
        if (!self) return;
        self->UpdateWheelItems();
        self->RefreshWheel(row);  // a skin sector draws its next skin
        // The prize is handed over: the player may spin again for a video, or leave.
        self->SetBusy(false);
    });
}

bool ScrivelWheelComponent::IsRewardedVideoReady() const {
    return AdsManager::Instance()->IsRewardVideoReady();
}

void ScrivelWheelComponent::RewardedVideoClicked() {
    PlayButton();
    if (busy_ || closed_ || !IsRewardedVideoReady()) return;
    SetBusy(true);  // one request at a time
    const engine::Ref<ScrivelWheelComponent> self(this);
    StoreMan::Instance()->CheckAndShowRewardVideo("wheel_video", [self](bool watched) {
        if (!self) return;
        if (!watched) {
            self->SetBusy(false);
            return;
        }
        // busy_ is still set from the request, so there is no gap for a press between the video
        // and the spin.
        self->StartWheel();
    });
}

void ScrivelWheelComponent::CloseClicked() {
    PlayButton();
    if (busy_) return;
    Close();
}

bool ScrivelWheelComponent::OnBackPressed() {
    if (busy_) return false;
    return DialogComponent::OnBackPressed();
}

// Doesn't look at busy_; CloseClicked and OnBackPressed do that before they get here.
void ScrivelWheelComponent::Close() {
    if (closed_) return;
    closed_ = true;
    AudioPlayer::Instance()->StopMusic("wheel_bg");
    DialogManager::Instance()->Close(&gameObject());
    if (auto cb = std::move(closeCallback)) {
        // A moved-from std::function has no specified content, so it is emptied explicitly before
        // the callback runs.
        closeCallback = nullptr;
        cb(wheeled);
    }
}

void ScrivelWheelComponent::OnDestroy() {
    // Covers a dialog destroyed without Close, whose looping music would otherwise play on.
    if (AudioPlayer::Exists()) AudioPlayer::Instance()->StopMusic("wheel_bg");
    DialogComponent::OnDestroy();
}

}  // namespace scrivel
