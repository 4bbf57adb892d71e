#pragma once
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace scrivel {

// A toast: a short text over everything, outside the dialog stack; it rises, fades and removes
// itself ("TipsView", "TipsViewNoPlace").
class TipsComponent : public engine::Component {
public:
    engine::Ref<engine::Text> lbTips;
    std::function<void()> closeAction;  // carried, never called
    float showSeconds = 1.6f;

    static TipsComponent* CreateAndPop(const std::string& tips);
    static TipsComponent* CreateAndPopBounce(const std::string& tips);
    static TipsComponent* CreateAndPopNoPlace(const std::string& tips);
    void BindFields(engine::FieldBinder& b) override;
    void Popup();
    void PopupBounce();
    void OnAnimEnd();

private:
    static TipsComponent* Make(const std::string& view, const std::string& tips);
    void Attach();
};

}  // namespace scrivel
