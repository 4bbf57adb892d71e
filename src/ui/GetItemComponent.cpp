/*
 * Shows a dialog with a picture and a text, and tells its end action on closing whether a video
 * was watched. Both factories load a view, fill it through an InitWith overload, then pop it up;
 * the overload also plays the sound. The buttons lead to Close, directly or, for an offered video,
 * through the answer of the store. Close is where the end action is handed over, so the watched
 * flag has to be settled before it runs.
 */
#include "ui/GetItemComponent.h"

#include "app/AppConstant.h"
#include "economy/StoreMan.h"
#include "engine/core/FieldBinder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/AudioPlayer.h"
#include "ui/DialogManager.h"

namespace scrivel {

GetItemComponent* GetItemComponent::CreateAndPop(const SpriteName& sprite, const std::string& count,
                                                 EndAction endAction, float spriteScale) {
    auto* dlg = Load<GetItemComponent>(ViewPath("GetItemView"));
    if (!dlg) {
        if (endAction) endAction(false);
        return nullptr;
    }
    dlg->InitWith(sprite, count, std::move(endAction), spriteScale);
    dlg->Popup();
    return dlg;
}

GetItemComponent* GetItemComponent::CreateAndPopWatchAds(const SpriteName& sprite, const std::string& desc,
                                                         const std::string& buttonDesc, float spriteScale,
                                                         const std::string& rewardName, EndAction endAction,
                                                         const std::string& audioName) {
    // This view differs from the plain one in its layout, but it is driven by the same class; the
    // longer InitWith fills the button text and the reward name as well.
    auto* dlg = Load<GetItemComponent>(ViewPath("BoxView"));
    if (!dlg) {
        if (endAction) endAction(false);
        return nullptr;
    }
    dlg->InitWith(sprite, desc, buttonDesc, spriteScale, rewardName, audioName, std::move(endAction));
    dlg->Popup();
    return dlg;
}

void GetItemComponent::BindFields(engine::FieldBinder& b) {
    b.Field("itemCount", itemCount);
    b.Field("itemImage", itemImage);
    b.Field("buttonText", buttonText);
}

void GetItemComponent::ShowPicture(const SpriteName& sprite, float spriteScale) {
    // A view without a bound image is accepted: the text and the sound still work.
    if (!itemImage) return;
    if (!sprite.atlas.empty()) {
        // The native size is taken after SetSprite reports success, so a failed lookup leaves the
        // image's size as it was. The scale below is applied in either case.
        if (itemImage->SetSprite(AppConstant::GamePrefix + sprite.atlas, sprite.name))
            itemImage->SetNativeSize();
    }
    itemImage->transform().SetLocalScale(glm::vec3(spriteScale));
}

void GetItemComponent::InitWith(const SpriteName& sprite, const std::string& desc, EndAction action,
                                float spriteScale) {
    endAction = std::move(action);
    if (itemCount) itemCount->SetText(desc);
    ShowPicture(sprite, spriteScale);
    AudioPlayer::Instance()->PlayEffectByKey("get_items");
}

void GetItemComponent::InitWith(const SpriteName& sprite, const std::string& desc,
                                const std::string& buttonDesc, float spriteScale, const std::string& name,
                                const std::string& audioName, EndAction action) {
    endAction = std::move(action);
    if (itemCount) itemCount->SetText(desc);
    ShowPicture(sprite, spriteScale);
    // Kept until the video button is pressed, when it tells the store which reward the video is
    // for.
    rewardName = name;
    if (buttonText) buttonText->SetText(buttonDesc);
    AudioPlayer::Instance()->PlayEffectByKey(audioName);
}

void GetItemComponent::Start() {
    ShowOwnBanner();
}

void GetItemComponent::OkClicked() {
    PlayButton();
    Close();
}

void GetItemComponent::CloseClicked() {
    PlayButton();
    Close();
}

void GetItemComponent::OnWatchAdsClicked() {
    PlayButton();
    if (watched) {
        Close();
        return;
    }
    // Videos belong to this title only (the selected title's name).
    if (AppConstant::CurrentGameName != "Scrivel") return;
    // The answer comes through a callback, and the dialog may have been closed by then. The
    // callback therefore holds a Ref and tests it before touching any member.
    engine::Ref<GetItemComponent> self(this);
    StoreMan::Instance()->CheckAndShowRewardVideo(rewardName, [self](bool result) {
        // A failed or refused video leaves the dialog open with its end action still in place, so
        // the player can try again or close it.
        if (!result || !self) return;
        // Must be set before Close, which passes this flag to the end action.
        self->watched = true;
        self->Close();
    });
}

void GetItemComponent::Close() {
    // The action is taken first, so a second close (a late video answer) cannot run it again.
    EndAction action = std::move(endAction);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly; the test
    // below relies on that at a second close.
    endAction = nullptr;
    DialogManager::Instance()->Close(&gameObject());
    if (action) action(watched);
}

}  // namespace scrivel
