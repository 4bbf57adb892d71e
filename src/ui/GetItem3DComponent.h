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

// A prize shown as a 3D model with one material ("GetItem3DView").
class GetItem3DComponent : public DialogComponent {
public:
    engine::Ref<engine::Text> itemCount;
    engine::Ref<engine::GameObject> itemImage;
    std::function<void()> endAction;

    // `materialPath` is a resource path ("Scrivel/3DModels/SkinMaterials/Skin 3").
    static GetItem3DComponent* CreateAndPop(const std::string& materialPath, int count, std::function<void()> endAction);
    void BindFields(engine::FieldBinder& b) override;
    void InitWith(const std::string& materialPath, int count, std::function<void()> action);
    void Start() override { ShowOwnBanner(); }
    void OkClicked();
    bool OnBackPressed() override {
        OkClicked();
        return true;
    }
};

}  // namespace scrivel
