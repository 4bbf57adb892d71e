/*
 * Ties text names to C++ classes and methods, so that components and click handlers can be looked
 * up by string. Component names go into the registry passed in, while handler names go into the
 * static table of ClickHandlers. A dialog with buttons therefore needs entries in both: its class
 * in the first and each method a button calls in the second. The last call fills a third table,
 * the openers that DebugDialogs searches by view name.
 */
#include "ui/DialogComponents.h"

#include "economy/StoreMan.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/ClickHandlers.h"
#include "platform/NativeAdsComponent.h"
#include "ui/BackComponent.h"
#include "ui/DebugDialogs.h"
#include "ui/DialogManager.h"
#include "ui/DiamondsComponent.h"
#include "ui/EffectMan.h"
#include "ui/FailComponent.h"
#include "ui/GetItem3DComponent.h"
#include "ui/GetItemComponent.h"
#include "ui/HelpComponent.h"
#include "ui/IdComponent.h"
#include "ui/ImportComponent.h"
#include "ui/LackDiamondsComponent.h"
#include "ui/LuckySpinComponent.h"
#include "ui/NewbieComponent.h"
#include "ui/NoticeComponent.h"
#include "ui/NumberAnimation.h"
#include "ui/PauseComponent.h"
#include "ui/PlayerOtherComponent.h"
#include "ui/ReviveComponent.h"
#include "ui/SceneGate.h"
#include "ui/ScrivelDebugComponent.h"
#include "ui/ScrivelGetSkinComponent.h"
#include "ui/ScrivelResultComponent.h"
#include "ui/SettingComponent.h"
#include "ui/TipsComponent.h"

namespace scrivel {

// The compiler does not check the strings against the code. Renaming a class or method still
// builds with the old string, so a string may only change together with whatever refers to it.
void RegisterDialogComponents(engine::ComponentRegistry& r) {
    using engine::ClickHandlers;
    // The classes in this first group are registered as components only; no click handler is tied
    // to them here.
    r.Register<DialogManager>("DialogManager");
    r.Register<StoreMan>("StoreMan");
    r.Register<EffectMan>("EffectMan");
    r.Register<NumberAnimation>("NumberAnimation");
    r.Register<DiamondsComponent>("DiamondsComponent");
    r.Register<SceneGate>("SceneGate");
    r.Register<IdComponent>("IdComponent");
    r.Register<ImportComponent>("ImportComponent");
    r.Register<NativeAdsComponent>("NativeAdsComponent");

    r.Register<BackComponent>("BackComponent");
    // A handler is named "Class.Method", with the method spelled exactly as in the code, including
    // an "On" where it has one. The member pointer carries no object, so a click also needs an
    // instance of the component to call it on.
    ClickHandlers::Register("BackComponent.OnBackClicked", &BackComponent::OnBackClicked);
    r.Register<PlayerOtherComponent>("PlayerOtherComponent");
    ClickHandlers::Register("PlayerOtherComponent.OnPlayOtherClicked",
                            &PlayerOtherComponent::OnPlayOtherClicked);

    using R = ScrivelResultComponent;
    // The short alias serves only the C++ side; the strings keep the full class name, as they must
    // not depend on it.
    r.Register<R>("ScrivelResultComponent");
    ClickHandlers::Register("ScrivelResultComponent.ClaimClicked", &R::ClaimClicked);
    ClickHandlers::Register("ScrivelResultComponent.WatchAdsClaimClicked", &R::WatchAdsClaimClicked);
    ClickHandlers::Register("ScrivelResultComponent.RestartClicked", &R::RestartClicked);
    ClickHandlers::Register("ScrivelResultComponent.SkipClicked", &R::SkipClicked);
    ClickHandlers::Register("ScrivelResultComponent.ReviveClicked", &R::ReviveClicked);
    ClickHandlers::Register("ScrivelResultComponent.CloseClicked", &R::CloseClicked);
    // Not named like a click, yet reachable by name in the same way as the others.
    ClickHandlers::Register("ScrivelResultComponent.RealCloseAndEnterNext", &R::RealCloseAndEnterNext);

    r.Register<GetItemComponent>("GetItemComponent");
    ClickHandlers::Register("GetItemComponent.OkClicked", &GetItemComponent::OkClicked);
    ClickHandlers::Register("GetItemComponent.CloseClicked", &GetItemComponent::CloseClicked);
    ClickHandlers::Register("GetItemComponent.OnWatchAdsClicked", &GetItemComponent::OnWatchAdsClicked);
    r.Register<GetItem3DComponent>("GetItem3DComponent");
    // Several dialogs have an OkClicked; the class prefix keeps their entries apart.
    ClickHandlers::Register("GetItem3DComponent.OkClicked", &GetItem3DComponent::OkClicked);
    r.Register<LackDiamondsComponent>("LackDiamondsComponent");
    ClickHandlers::Register("LackDiamondsComponent.OkClicked", &LackDiamondsComponent::OkClicked);
    ClickHandlers::Register("LackDiamondsComponent.CloseClicked", &LackDiamondsComponent::CloseClicked);
    // No handler is registered for this dialog, so adding a button to it that calls a method by
    // name takes a new entry here.
    r.Register<LuckySpinComponent>("LuckySpinComponent");
    r.Register<ScrivelGetSkinComponent>("ScrivelGetSkinComponent");
    ClickHandlers::Register("ScrivelGetSkinComponent.WatchClicked", &ScrivelGetSkinComponent::WatchClicked);
    ClickHandlers::Register("ScrivelGetSkinComponent.CloseClicked", &ScrivelGetSkinComponent::CloseClicked);
    using D = ScrivelDebugComponent;
    r.Register<D>("ScrivelDebugComponent");
    ClickHandlers::Register("ScrivelDebugComponent.AddClicked", &D::AddClicked);
    ClickHandlers::Register("ScrivelDebugComponent.DecreaseClicked", &D::DecreaseClicked);
    ClickHandlers::Register("ScrivelDebugComponent.ConfirmClicked", &D::ConfirmClicked);
    // A toggle's change goes through the same table as the button clicks.
    ClickHandlers::Register("ScrivelDebugComponent.ToggleChanged", &D::ToggleChanged);
    ClickHandlers::Register("ScrivelDebugComponent.CloseClicked", &D::CloseClicked);

    using N = NoticeComponent;
    // Both the one-button and the yes/no notice are made by this class, so all four handlers are
    // registered whichever form is shown.
    r.Register<N>("NoticeComponent");
    ClickHandlers::Register("NoticeComponent.OkClicked", &N::OkClicked);
    ClickHandlers::Register("NoticeComponent.ConfirmClicked", &N::ConfirmClicked);
    ClickHandlers::Register("NoticeComponent.CloseClicked", &N::CloseClicked);
    ClickHandlers::Register("NoticeComponent.CancelClicked", &N::CancelClicked);
    using S = SettingComponent;
    r.Register<S>("SettingComponent");
    ClickHandlers::Register("SettingComponent.AudioClicked", &S::AudioClicked);
    ClickHandlers::Register("SettingComponent.MusicClicked", &S::MusicClicked);
    ClickHandlers::Register("SettingComponent.VibrateClicked", &S::VibrateClicked);
    ClickHandlers::Register("SettingComponent.ContactClicked", &S::ContactClicked);
    ClickHandlers::Register("SettingComponent.CloseClicked", &S::CloseClicked);
    r.Register<PauseComponent>("PauseComponent");
    // Pause and fail each have their own RestartClicked and HomeClicked; a change to one does not
    // reach the other.
    ClickHandlers::Register("PauseComponent.ResumeClicked", &PauseComponent::ResumeClicked);
    ClickHandlers::Register("PauseComponent.RestartClicked", &PauseComponent::RestartClicked);
    ClickHandlers::Register("PauseComponent.HomeClicked", &PauseComponent::HomeClicked);
    r.Register<FailComponent>("FailComponent");
    ClickHandlers::Register("FailComponent.RestartClicked", &FailComponent::RestartClicked);
    ClickHandlers::Register("FailComponent.HomeClicked", &FailComponent::HomeClicked);
    r.Register<ReviveComponent>("ReviveComponent");
    ClickHandlers::Register("ReviveComponent.ContinueClicked", &ReviveComponent::ContinueClicked);
    ClickHandlers::Register("ReviveComponent.CloseClicked", &ReviveComponent::CloseClicked);
    r.Register<HelpComponent>("HelpComponent");
    ClickHandlers::Register("HelpComponent.CloseClicked", &HelpComponent::CloseClicked);
    r.Register<NewbieComponent>("NewbieComponent");
    // The only handler of this dialog: there is no CloseClicked entry for it as there is for the
    // help view.
    ClickHandlers::Register("NewbieComponent.NextClicked", &NewbieComponent::NextClicked);
    r.Register<TipsComponent>("TipsComponent");
    // Not a dialog itself, but a component because it relies on Update to open a queued view.
    r.Register<DebugDialogs>("DebugDialogs");
    // Has to run before a debug view is opened, or Open would not know these names.
    RegisterPlayLoopDebugViews();
}

}  // namespace scrivel
