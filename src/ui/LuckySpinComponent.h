#pragma once
#include <array>
#include <functional>

#include "engine/core/Ref.h"
#include "ui/DialogComponent.h"

namespace engine {
class Text;
}

namespace scrivel {

// The slot spin that reveals a multiplier drawn beforehand: nine random values 0.3 s apart, then
// the real one for a second, then it closes itself and runs its end callback. No buttons.
class LuckySpinComponent : public DialogComponent {
public:
    static constexpr float SPIN_INTERVAL = 0.3f;
    static constexpr float SHOW_RESULT = 1.0f;

    engine::Ref<engine::Text> lblMulti;
    std::function<void()> randomEndCallback;
    int multiNum = 1;
    int spinCount = 0;
    std::array<int, 2> range{2, 5};

    // When the view cannot be made, `endCallback` runs at once.
    static LuckySpinComponent* CreateAndPop(int multi, std::array<int, 2> range,
                                            std::function<void()> endCallback);
    void BindFields(engine::FieldBinder& b) override;
    void ShowRandomMulti();
    void Close() override;
    // The spin cannot be cut short.
    bool OnBackPressed() override { return false; }
};

}  // namespace scrivel
