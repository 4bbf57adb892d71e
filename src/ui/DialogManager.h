#pragma once
#include <glm/vec4.hpp>
#include <map>
#include <string>
#include <vector>

#include "app/SceneSingleton.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace scrivel {

// Shows every dialog: the stack of open dialogs, one shared blocking overlay directly beneath the
// topmost one, the pop-in animation, and "DialogPoped" / "DialogClosed" for whoever listens.
// The back key (Escape on the desktop) closes the topmost dialog through its own close path.
class DialogManager : public SceneSingleton<DialogManager> {
public:
    static constexpr glm::vec4 layerBlueColor{79.0f / 255.0f, 98.0f / 255.0f, 210.0f / 255.0f, 0.8f};
    static constexpr glm::vec4 layerNormalColor{0.0f, 0.0f, 0.0f, 0.8f};
    static constexpr glm::vec4 layerDarkColor{100.0f / 255.0f, 56.0f / 255.0f, 175.0f / 255.0f, 0.6f};
    static constexpr const char* OVERLAY_NAME = "OverLay";

    // Shows `dlg`. Only the presence of a key in `param` counts: "withoutAnim", "darkColor",
    // "blueColor". No map at all plays the pop-in, as an empty one does.
    void Popup(engine::GameObject* dlg, const std::map<std::string, std::string>* param = nullptr);
    // Closes `dlg` when it is on the stack; anything else is ignored.
    void Close(engine::GameObject* dlg);
    // Closes every dialog, topmost first, without their close callbacks.
    void CloseAll();
    bool HasDialog() const;
    bool IsTopestDialog(const engine::GameObject* obj) const;
    // The open dialogs, lowest first (dialogs destroyed with their scene left out).
    std::vector<engine::GameObject*> Dialogs() const;
    engine::GameObject* overlay() const { return overLay.get(); }

    void CreateOverlay();
    void AttachScene(engine::GameObject* obj);
    void ShowDialogAnim(engine::GameObject* panel);

    // The back key: the topmost dialog's own close path; nothing while an ad covers the screen.
    // True when a dialog took it.
    bool HandleBack();
    void Update() override;

private:
    void Prune();
    void Restack();
    engine::Ref<engine::GameObject> overLay;
    std::vector<engine::Ref<engine::GameObject>> dialogStack;
};

}  // namespace scrivel
