/*
 * Shows a message with one or two answers and runs the callback of the answer given. The factories
 * load the same view and choose its layout through InitWithYes or InitWithYesNo, before Popup.
 * Buttons and the back key all end in Answer, which closes the dialog and then runs at most one
 * callback. When the view cannot be loaded, a factory answers in the player's place so that the
 * caller's flow goes on.
 */
#include "ui/NoticeComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/DialogManager.h"

namespace scrivel {

NoticeComponent* NoticeComponent::CreateAndPopYes(const std::string& info, std::function<void()> okAction) {
    // The localized "ok_title" serves as the default button text.
    return CreateAndPopYes(info, std::move(okAction), engine::Engine::Get().localization().GetTerm("ok_title"));
}

NoticeComponent* NoticeComponent::CreateAndPopYes(const std::string& info, std::function<void()> okAction,
                                                  const std::string& button) {
    auto* dlg = Load<NoticeComponent>(ViewPath("NoticeView"));
    if (!dlg) {
        // With one button there is one possible answer, so it is given at once.
        if (okAction) okAction();
        return nullptr;
    }
    dlg->InitWithYes(info, std::move(okAction), button);
    dlg->Popup();
    return dlg;
}

NoticeComponent* NoticeComponent::CreateAndPopYesNo(const std::string& info, const std::string& yesInfo,
                                                    const std::string& cancelInfo, std::function<void()> okAction,
                                                    std::function<void()> noAction) {
    auto* dlg = Load<NoticeComponent>(ViewPath("NoticeView"));
    if (!dlg) {
        // An unseen question counts as refused: the yes action must not run without the player's
        // consent.
        if (noAction) noAction();
        return nullptr;
    }
    dlg->InitWithYesNo(info, yesInfo, cancelInfo, std::move(okAction), std::move(noAction));
    dlg->Popup();
    return dlg;
}

void NoticeComponent::BindFields(engine::FieldBinder& b) {
    b.Field("ndYesNoParent", ndYesNoParent);
    b.Field("ndYesParent", ndYesParent);
    b.Field("lbYes", lbYes);
    b.Field("lbNo", lbNo);
    b.Field("lbOk", lbOk);
    b.Field("lbTitle", lbTitle);
    b.Field("lbInfo", lbInfo);
    b.Field("ndClose", ndClose);
}

void NoticeComponent::InitWithYes(const std::string& info, std::function<void()> okAction,
                                  const std::string& button) {
    if (ndYesNoParent) ndYesNoParent->SetActive(false);
    if (ndYesParent) ndYesParent->SetActive(true);
    if (lbInfo) lbInfo->SetText(info);
    okCallback = std::move(okAction);
    if (lbOk) lbOk->SetText(button);
    // Makes the back key answer OK, the one answer this layout has.
    twoButtons_ = false;
}

void NoticeComponent::InitWithYesNo(const std::string& info, const std::string& yesInfo,
                                    const std::string& cancelInfo, std::function<void()> okAction,
                                    std::function<void()> noAction) {
    if (ndYesNoParent) ndYesNoParent->SetActive(true);
    if (ndYesParent) ndYesParent->SetActive(false);
    if (lbYes) lbYes->SetText(yesInfo);
    if (lbNo) lbNo->SetText(cancelInfo);
    okCallback = std::move(okAction);
    noCallback = std::move(noAction);
    if (lbInfo) lbInfo->SetText(info);
    // The close button acts as OK, which here would mean yes, so it is hidden when there is a real
    // choice.
    if (ndClose) ndClose->SetActive(false);
    twoButtons_ = true;
}

// `which` refers to okCallback or noCallback itself. It has to be moved out before both are
// cleared, or the chosen action would be lost with them. Clearing both means that a second press,
// on either button, runs nothing. The callback comes last, so a dialog it opens appears after this
// one was told to close.
void NoticeComponent::Answer(std::function<void()>& which) {
    PlayButton();
    auto cb = std::move(which);
    okCallback = nullptr;
    noCallback = nullptr;
    DialogManager::Instance()->Close(&gameObject());
    if (cb) cb();
}

void NoticeComponent::OkClicked() { Answer(okCallback); }
void NoticeComponent::CancelClicked() { Answer(noCallback); }

bool NoticeComponent::OnBackPressed() {
    if (twoButtons_)
        CancelClicked();
    else
        OkClicked();
    return true;
}

}  // namespace scrivel
