#pragma once
#include <functional>
#include <string>

#include "config/SpriteName.h"
#include "engine/core/Ref.h"
#include "ui/DialogComponent.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace scrivel {

// Hands a prize to the player ("GetItemView"), or offers one for a rewarded video ("BoxView").
// Its end action hears whether a video was watched: a plain dialog always reports false.
class GetItemComponent : public DialogComponent {
public:
    using EndAction = std::function<void(bool)>;

    engine::Ref<engine::Text> itemCount;
    engine::Ref<engine::Image> itemImage;
    engine::Ref<engine::Text> buttonText;
    EndAction endAction;
    bool watched = false;
    std::string rewardName;

    // A sprite without an atlas shows no picture. When the view cannot be made, `endAction` runs at
    // once with false, so a prize is never lost with its dialog.
    static GetItemComponent* CreateAndPop(const SpriteName& sprite, const std::string& count,
                                          EndAction endAction, float spriteScale = 1.0f);
    static GetItemComponent* CreateAndPopWatchAds(const SpriteName& sprite, const std::string& desc,
                                                  const std::string& buttonDesc, float spriteScale,
                                                  const std::string& rewardName, EndAction endAction,
                                                  const std::string& audioName = "open_box");

    void BindFields(engine::FieldBinder& b) override;
    void InitWith(const SpriteName& sprite, const std::string& desc, EndAction action, float spriteScale);
    void InitWith(const SpriteName& sprite, const std::string& desc, const std::string& buttonDesc,
                  float spriteScale, const std::string& name, const std::string& audioName, EndAction action);
    void Start() override;

    void OkClicked();
    void CloseClicked();
    void OnWatchAdsClicked();
    void Close() override;

private:
    void ShowPicture(const SpriteName& sprite, float spriteScale);
};

}  // namespace scrivel
