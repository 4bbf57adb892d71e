#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace scrivel {

// A count-up (or down) label: the text on its own object runs from one number to another in
// `time` seconds.
class NumberAnimation : public engine::Component {
public:
    bool animing = false;
    int startNum = 0;
    int endNum = 0;
    float step = 0.0f;
    float time = 0.8f;
    engine::Ref<engine::Text> label;
    std::function<void()> endCallback;
    std::string prefix;
    std::string suffix;
    float elapsedTime = 0.0f;

    void BindFields(engine::FieldBinder& b) override;
    void Init(const std::string& prefix, const std::string& suffix = "");
    // A call while a count runs starts over from `startNum`.
    void PlayNumAnim(int startNum, int endNum, std::function<void()> endCallback);
    void Update() override;
    void OnDestroy() override { label.reset(); }

private:
    void Show(long long n);
};

}  // namespace scrivel
