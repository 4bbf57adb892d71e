/*
 * Runs the life of a dialog from Popup to Close. Popup pushes it on the stack, parents it to the
 * Canvas with the shared overlay placed just before it, and sends DialogPoped. Close takes it off,
 * destroys it, sends DialogClosed and lets Restack move the overlay under the next dialog or
 * remove it. The stack holds references that turn empty when their object is destroyed elsewhere,
 * so code that reads its top either prunes first or goes through Dialogs.
 */
#include "ui/DialogManager.h"

#include <algorithm>

#include "app/TTEventDispatcher.h"
#include "config/Constant.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Tweens.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "platform/AdsManager.h"
#include "ui/DialogComponent.h"

namespace scrivel {
namespace {

engine::GameObject* FindCanvas() {
    return engine::Engine::Get().world().Find("Canvas");
}

}  // namespace

void DialogManager::Prune() {
    std::erase_if(dialogStack, [](const engine::Ref<engine::GameObject>& r) { return !r; });
}

std::vector<engine::GameObject*> DialogManager::Dialogs() const {
    std::vector<engine::GameObject*> out;
    for (const auto& r : dialogStack)
        if (engine::GameObject* go = r.get()) out.push_back(go);
    return out;
}

bool DialogManager::HasDialog() const {
    return std::any_of(dialogStack.begin(), dialogStack.end(), [](const auto& r) { return bool(r); });
}

// Compares with the last live dialog, so dead entries above it do not count. Null gives false, as
// does an empty stack.
bool DialogManager::IsTopestDialog(const engine::GameObject* obj) const {
    const auto open = Dialogs();
    return obj && !open.empty() && open.back() == obj;
}

// Leaves the new overlay as the last child of the Canvas, above everything; Popup then has to put
// the dialog after it.
void DialogManager::CreateOverlay() {
    engine::World& w = engine::Engine::Get().world();
    engine::GameObject* go = w.CreateGameObject(OVERLAY_NAME, nullptr, true);
    auto& rt = static_cast<engine::RectTransform&>(go->transform());
    rt.SetSizeDelta({1100.0f, 1865.0f});
    auto* img = go->AddComponent<engine::Image>();
    img->atlas = "UI";
    img->spriteName = "white";
    img->type = engine::Image::Type::Sliced;
    img->color = layerNormalColor;
    img->raycastTarget = true;  // catches every touch that reaches it, and does nothing with it
    overLay = go;
    AttachScene(go);
}

void DialogManager::AttachScene(engine::GameObject* obj) {
    engine::GameObject* canvas = FindCanvas();
    if (!canvas) {
        engine::Log::Warning("DialogManager: no \"Canvas\" in the scene; " + obj->name() + " is not shown");
        return;
    }
    // The parent comes first, because the position, scale and sibling order set below are all
    // relative to it.
    obj->transform().SetParent(&canvas->transform(), false);
    if (auto* rt = dynamic_cast<engine::RectTransform*>(&obj->transform()))
        rt->SetAnchoredPosition({0.0f, 0.0f});
    obj->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    obj->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    obj->transform().SetAsLastSibling();
}

void DialogManager::ShowDialogAnim(engine::GameObject* panel) {
    engine::Transform& t = panel->transform();
    // Starts at 0.8, overshoots to 1.05, dips to 0.98 and settles at 1.0: 0.066 + 0.05 + 0.084 =
    // 0.2 seconds in all.
    t.SetLocalScale({0.8f, 0.8f, 1.0f});
    auto seq = engine::Tweens::NewSequence(panel);
    const auto step = [&t](float s, float d) {
        auto tw = engine::Tweens::Scale(t, glm::vec3(s, s, 1.0f), d);
        tw->SetEase(engine::Ease::OutElastic);
        return tw;
    };
    seq->Append(step(1.05f, 0.066f));
    seq->Append(step(0.98f, 0.05f));
    seq->Append(step(1.0f, 0.084f));
}

void DialogManager::Popup(engine::GameObject* dlg, const std::map<std::string, std::string>* param) {
    if (!dlg) return;
    Prune();
    if (!overLay) CreateOverlay();
    engine::GameObject* ov = overLay.get();
    // Overlay first, dialog second: the later sibling lies on top, so the overlay covers older
    // dialogs but not the new one.
    ov->transform().SetAsLastSibling();
    dlg->transform().SetAsLastSibling();
    dialogStack.emplace_back(dlg);
    AttachScene(dlg);

    auto* tint = ov->GetComponent<engine::Image>();
    // Dereferences param, so it may be called only after the null test that opens the chain below.
    const auto has = [param](const char* key) { return param->count(key) != 0; };
    // The first match wins. A map with both "withoutAnim" and "darkColor" skips the animation and
    // leaves the tint as it was. A colour key also means no pop-in.
    if (!param) {
        ShowDialogAnim(dlg);
    } else if (has("withoutAnim")) {
    } else if (has("darkColor")) {
        if (tint) tint->color = layerDarkColor;
    } else if (has("blueColor")) {
        if (tint) tint->color = layerBlueColor;
    } else {
        ShowDialogAnim(dlg);
    }
    TTEventDispatcher::Instance()->DispatchEvent(Constant::DialogPoped);
}

void DialogManager::Close(engine::GameObject* dlg) {
    if (!dlg) return;
    auto it = std::find_if(dialogStack.rbegin(), dialogStack.rend(),
                           [dlg](const engine::Ref<engine::GameObject>& r) { return r.get() == dlg; });
    if (it == dialogStack.rend()) return;
    // A reverse iterator's base() points one element further on, hence the std::next. With A, B, C
    // on the stack and B to close, it.base() is C and std::next(it).base() is B.
    dialogStack.erase(std::next(it).base());
    // Gone from the scene now; the object itself is freed at the end of the frame, so the dialog's
    // own code can finish the call that closed it.
    engine::Engine::Get().world().Destroy(dlg);
    // Sent while the overlay still stands but the dialog is already off the stack. A listener that
    // pops up another dialog here reuses that overlay, and Restack then finds a stack that is not
    // empty and keeps it.
    TTEventDispatcher::Instance()->DispatchEvent(Constant::DialogClosed);
    Restack();
}

void DialogManager::Restack() {
    Prune();
    if (!dialogStack.empty()) {
        if (!overLay) return;
        overLay->transform().SetAsLastSibling();
        dialogStack.back()->transform().SetAsLastSibling();
        return;
    }
    if (engine::GameObject* ov = overLay.get()) engine::Engine::Get().world().Destroy(ov);
    overLay.reset();
}

// Close shortens the stack by one each time, and pruning after it drops entries that died
// meanwhile, so back() is never read from an empty stack or an empty reference.
void DialogManager::CloseAll() {
    Prune();
    while (!dialogStack.empty()) {
        Close(dialogStack.back().get());
        Prune();
    }
    // Covers a stack that was empty from the start, where Close and its Restack never ran but an
    // overlay may remain.
    if (engine::GameObject* ov = overLay.get()) engine::Engine::Get().world().Destroy(ov);
    overLay.reset();
}

bool DialogManager::HandleBack() {
    Prune();
    if (dialogStack.empty()) return false;
    // An ad on screen takes the key for itself (the ads manager holds interstitials back exactly
    // while an ad is shown).
    if (AdsManager::Exists() && !AdsManager::Instance()->enabledInterstitialAd) return false;
    auto* dlg = dialogStack.back()->GetComponent<DialogComponent>();
    return dlg && dlg->OnBackPressed();
}

void DialogManager::Update() {
    if (engine::Input* in = engine::Input::Current(); in && in->backPressed()) HandleBack();
}

}  // namespace scrivel
