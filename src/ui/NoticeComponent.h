/*
 * Declares a message dialog that serves both as a plain notice and as a yes / no question. An
 * InitWith method selects the layout and stores the callbacks, and the click handlers and the back
 * key then resolve to one of the two.
 */
#pragma once
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "ui/DialogComponent.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace scrivel {

// A notice with one button (OK) or two (yes / no) ("NoticeView"). The close button acts as OK.
class NoticeComponent : public DialogComponent {
public:
    // The containers of the two layouts; the InitWith methods switch one on and the other off.
    engine::Ref<engine::GameObject> ndYesNoParent, ndYesParent;
    engine::Ref<engine::Text> lbYes, lbNo, lbOk, lbTitle, lbInfo;
    engine::Ref<engine::GameObject> ndClose;
    // At most one of these runs per dialog, since answering clears both. Either may be empty: the
    // dialog then just closes.
    std::function<void()> okCallback, noCallback;

    static NoticeComponent* CreateAndPopYes(const std::string& info, std::function<void()> okAction);
    static NoticeComponent* CreateAndPopYes(const std::string& info, std::function<void()> okAction,
                                            const std::string& button);
    // Runs `noAction` at once and returns null when the view cannot be made; the one-button forms
    // run `okAction` instead.
    static NoticeComponent* CreateAndPopYesNo(const std::string& info, const std::string& yesInfo,
                                              const std::string& cancelInfo, std::function<void()> okAction,
                                              std::function<void()> noAction);
    void BindFields(engine::FieldBinder& b) override;
    void InitWithYes(const std::string& info, std::function<void()> okAction, const std::string& button);
    void InitWithYesNo(const std::string& info, const std::string& yesInfo, const std::string& cancelInfo,
                       std::function<void()> okAction, std::function<void()> noAction);
    void OkClicked();
    void ConfirmClicked() { OkClicked(); }
    void CloseClicked() { OkClicked(); }
    void CancelClicked();
    // Back is "no" when there is a no, else OK.
    bool OnBackPressed() override;

private:
    // Must be given one of the two callback members, by reference, as it takes the action out of
    // it.
    void Answer(std::function<void()>& which);
    // Set by the InitWith methods; decides what the back key means.
    bool twoButtons_ = false;
};

}  // namespace scrivel
