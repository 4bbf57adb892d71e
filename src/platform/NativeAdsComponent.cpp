/*
 * Shows the native ad at start and then follows the dialog events, counting open dialogs in
 * popedCount so that stacked ones are handled.
 */
#include "platform/NativeAdsComponent.h"

#include "app/TTEventDispatcher.h"
#include "config/Constant.h"
#include "engine/core/FieldBinder.h"
#include "platform/AdsManager.h"

namespace scrivel {

void NativeAdsComponent::BindFields(engine::FieldBinder& b) {
    b.Field("offsetY", offsetY);
}

void NativeAdsComponent::Start() {
    auto* d = TTEventDispatcher::Instance();
    d->AddEventListener(Constant::DialogPoped,
                        TTListenerSelector::Bind(this, &NativeAdsComponent::OnDialogPoped));
    d->AddEventListener(Constant::DialogClosed,
                        TTListenerSelector::Bind(this, &NativeAdsComponent::OnDialogClosed));
    AdsManager::Instance()->ShowNativeAd(PLACEMENT, 0, offsetY);
}

void NativeAdsComponent::OnDialogPoped(const TTEvent&) {
    ++popedCount;
    AdsManager::Instance()->RemoveNativeAd(PLACEMENT);
}

// With two dialogs open the count is 2: closing one leaves 1 and the ad stays away, closing the
// other gives 0 and brings it back.
void NativeAdsComponent::OnDialogClosed(const TTEvent&) {
    --popedCount;
    if (popedCount <= 0) AdsManager::Instance()->ShowNativeAd(PLACEMENT, 0, offsetY);
}

// The listeners hold this pointer and must go before the object does. Exists is asked first
// because either singleton may already be gone.
void NativeAdsComponent::OnDestroy() {
    if (TTEventDispatcher::Exists()) TTEventDispatcher::Instance()->RemoveAllEventListenersWithTarget(this);
    if (AdsManager::Exists()) AdsManager::Instance()->RemoveNativeAd(PLACEMENT);
}

}  // namespace scrivel
