#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/TTEvent.h"
#include "config/BoxConfig.h"
#include "engine/core/Ref.h"
#include "ui/DialogComponent.h"

namespace engine {
class Text;
}

namespace scrivel {

// The chest room: nine closed chests and three keys. A tap on a closed chest spends a key and opens
// it on a prize drawn at that moment, granted at once; a video gives three more keys until every
// chest is open.
class ScrivelBoxComponent : public DialogComponent {
public:
    static constexpr int COL_COUNT = 3;
    static constexpr int ROW_COUNT = 3;
    static constexpr int KEY_COUNT = 3;
    static constexpr float COL_PITCH = 150.0f;
    static constexpr float ROW_PITCH = 175.0f;

    engine::Ref<engine::GameObject> ndContainer, ndWatchAds, ndAllCompleted;
    // The key marks of the room, lit for each key left.
    std::vector<engine::Ref<engine::GameObject>> keyMarks;
    std::vector<engine::Ref<engine::GameObject>> cells;
    std::vector<BoxConfig> configs;
    std::function<void()> closeAction;

    static ScrivelBoxComponent* CreateAndPop(std::function<void()> callback);

    std::map<std::string, std::string> PopupParams() const override { return {{"blueColor", ""}}; }
    void BindFields(engine::FieldBinder& b) override;
    void InitWith(std::function<void()> callback);
    void ShowTableView();
    void UpdateKey();
    void OnUpdateKeyBox(const TTEvent& e);
    void Start() override;
    void OnDestroy() override;

    void WatchAdsClicked();
    void CloseClicked();
    // Every chest is open: the room closes and a video offers one more prize (the lucky wheel).
    void AllCompletedClicked();
    void Close() override;

private:
    bool closed_ = false;
};

}  // namespace scrivel
