/*
 * Does the work dialogs share: building a view from its template, handing its root to
 * DialogManager to pop and close, translating its labels and keeping the bottom banner. Load only
 * creates the view, with its labels already translated; Popup is a separate step. A banner the
 * dialog itself put up is taken down at the latest when the component is destroyed.
 */
#include "ui/DialogComponent.h"

#include "app/AppConstant.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Text.h"
#include "platform/AdsManager.h"
#include "platform/AudioPlayer.h"
#include "ui/DialogManager.h"

namespace scrivel {

void DialogComponent::Popup() {
    // Kept in a local because the manager takes the map by address and PopupParams() returns a
    // temporary.
    const auto params = PopupParams();
    DialogManager::Instance()->Popup(&gameObject(), &params);
}

void DialogComponent::Close() {
    DialogManager::Instance()->Close(&gameObject());
}

bool DialogComponent::OnBackPressed() {
    PlayButton();
    Close();
    return true;
}

void DialogComponent::OnDestroy() {
    RemoveOwnBanner();
}

std::string DialogComponent::ViewPath(const std::string& viewName) {
    return AppConstant::GamePrefix + "Prefabs/" + viewName;
}

DialogComponent* DialogComponent::LoadErased(const std::string& path,
                                             DialogComponent* (*find)(engine::GameObject&)) {
    engine::GameObject* go = engine::Prefab::Instantiate(path);
    if (!go) return nullptr;  // the prefab reader logged why
    LocalizeTexts(*go);
    DialogComponent* dlg = find(*go);
    if (!dlg) {
        engine::Log::Error("Dialog: the view " + path + " has no dialog component of the expected kind");
        // Without this the unusable view would stay in the world, as the caller gets only null and
        // cannot remove it.
        engine::Engine::Get().world().Destroy(go);
    }
    return dlg;
}

void DialogComponent::LocalizeTexts(engine::GameObject& root) {
    auto& loc = engine::Engine::Get().localization();
    // "@open_title" becomes the term open_title; a lone "@" has no key after it and stays as
    // written.
    for (engine::Text* t : root.GetComponentsInChildren<engine::Text>(true))
        if (t->text().size() > 1 && t->text()[0] == '@') t->SetText(loc.GetTerm(t->text().substr(1)));
}

void DialogComponent::PlayButton() {
    AudioPlayer::Instance()->PlayEffectByKey("button");
}

void DialogComponent::ShowOwnBanner() {
    AdsManager& ads = *AdsManager::Instance();
    if (ownsBanner_ || ads.IsShowBannerAds("bottom")) return;
    ads.ShowBannerAd("bottom");
    ownsBanner_ = true;
}

void DialogComponent::RemoveOwnBanner() {
    if (!ownsBanner_) return;
    // Cleared first, so removing the banner early and then again from OnDestroy takes it down only
    // once.
    ownsBanner_ = false;
    // This also runs during teardown, when the ads manager may already be gone.
    if (AdsManager::Exists()) AdsManager::Instance()->RemoveBannerAd("bottom");
}

}  // namespace scrivel
