#pragma once
#include <map>
#include <string>

#include "engine/core/GameObject.h"

namespace scrivel {

// Base of every dialog: a component on the root of its view template. Popup() hands the root to
// the dialog manager; Close() takes it off again and then runs the dialog's close callback.
class DialogComponent : public engine::Component {
public:
    // The parameter map the dialog pops with ("blueColor", "withoutAnim", …); empty for most.
    virtual std::map<std::string, std::string> PopupParams() const { return {}; }
    void Popup();
    virtual void Close();
    // The back key on the topmost dialog: the dialog's own close path, as its close button would.
    // False when the dialog has no such path right now (the key then does nothing).
    virtual bool OnBackPressed();
    void OnDestroy() override;

    // The resource path of a view template under the title's prefix ("Scrivel/Prefabs/NoticeView").
    static std::string ViewPath(const std::string& viewName);
    // Instantiates the template at `path` and returns its dialog component, or null (one error line,
    // nothing left behind) when the template is missing or has no such component.
    template <class T>
    static T* Load(const std::string& path) {
        return dynamic_cast<T*>(LoadErased(
            path, [](engine::GameObject& go) -> DialogComponent* { return go.GetComponent<T>(); }));
    }
    static void PlayButton();
    // Labels written "@term" in a template show that term of the current language.
    static void LocalizeTexts(engine::GameObject& root);

protected:
    // The "bottom" banner, shown for as long as this dialog lives — unless one was already up, in
    // which case it belongs to whoever showed it and stays when this dialog goes.
    void ShowOwnBanner();
    void RemoveOwnBanner();

private:
    static DialogComponent* LoadErased(const std::string& path,
                                       DialogComponent* (*find)(engine::GameObject&));
    bool ownsBanner_ = false;
};

}  // namespace scrivel
