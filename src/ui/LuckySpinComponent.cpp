/*
 * Plays a short spin of random multipliers that ends on a value the caller has already chosen.
 * ShowRandomMulti reschedules itself until spinCount runs out, then shows multiNum and schedules
 * Close, which runs the end callback.
 */
#include "ui/LuckySpinComponent.h"

#include "engine/core/FieldBinder.h"
#include "engine/core/Tweens.h"
#include "engine/ui/Text.h"
#include "platform/AudioPlayer.h"
#include "ui/DialogManager.h"
#include "util/Utils.h"

namespace scrivel {

LuckySpinComponent* LuckySpinComponent::CreateAndPop(int multi, std::array<int, 2> range,
                                                     std::function<void()> endCallback) {
    // A framework view, shared by every title: no title prefix.
    auto* dlg = Load<LuckySpinComponent>("Prefabs/SlotView");
    if (!dlg) {
        if (endCallback) endCallback();
        return nullptr;
    }
    dlg->multiNum = multi;
    dlg->spinCount = 10;
    dlg->range = range;
    dlg->randomEndCallback = std::move(endCallback);
    // Runs before Popup, so the dialog already has a number when it appears; the fields above must
    // be set by then.
    dlg->ShowRandomMulti();
    dlg->Popup();
    return dlg;
}

void LuckySpinComponent::BindFields(engine::FieldBinder& b) {
    b.Field("lblMulti", lblMulti);
}

void LuckySpinComponent::ShowRandomMulti() {
    // Counted down before the test: from 10, the values 9 to 1 show random numbers and 0 shows the
    // result. That comes after 9 x 0.3 = 2.7 s, and Close follows at about 3.7 s.
    --spinCount;
    AudioPlayer::Instance()->PlayEffectByKey("scatter_1");
    if (spinCount > 0) {
        if (lblMulti) lblMulti->SetText("X" + std::to_string(Utils::RandomRange(range[0], range[1] + 1)));
        engine::Tweens::DelayedCall(
            SPIN_INTERVAL, [this] { ShowRandomMulti(); }, this);
        return;
    }
    if (lblMulti) lblMulti->SetText("X" + std::to_string(multiNum));
    engine::Tweens::DelayedCall(
        SHOW_RESULT, [this] { Close(); }, this);
}

void LuckySpinComponent::Close() {
    // Moved out first, so the callback runs at most once, and after the dialog has been told to
    // close.
    auto cb = std::move(randomEndCallback);
    randomEndCallback = nullptr;
    DialogManager::Instance()->Close(&gameObject());
    if (cb) cb();
}

}  // namespace scrivel
