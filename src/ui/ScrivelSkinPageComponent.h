#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/SkinConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace scrivel {

class ScrivelSkinItemComponent;

// One page of the skin store: up to nine cells in a 3 x 3 grid, filled row by row from the top
// left, and the random pick's highlight that hops over the locked cells for about three seconds.
class ScrivelSkinPageComponent : public engine::Component {
public:
    static constexpr int COL_COUNT = 3;
    static constexpr int ROW_COUNT = 3;
    static constexpr float CELL_PITCH = 185.0f;
    static constexpr float ANIM_TIME = 3.0f;
    static constexpr float STEP_TIME = 0.1f;

    std::string skinItemPrefab;  // resource path of the cell template
    engine::Ref<engine::GameObject> skinContainer;
    std::vector<SkinConfig> skinConfigs;
    std::vector<engine::Ref<engine::GameObject>> cells;
    std::optional<SkinConfig> skinConfig;
    std::function<void(const SkinConfig&)> endAction;
    float totalAnimTime = 0.0f;
    float currentDelayTime = 0.0f;

    void BindFields(engine::FieldBinder& b) override;
    void InitWith(const std::vector<SkinConfig>& configs);
    // Runs the highlight, which ends on `config` (chosen before), then calls `callback(config)`.
    void ShowRandomSkinAnim(const SkinConfig& config, std::function<void(const SkinConfig&)> callback);
    std::vector<engine::Ref<engine::GameObject>> GetLockedCells(
        const std::vector<engine::Ref<engine::GameObject>>& totalCells) const;
    engine::GameObject* GetSelectedCell() const;
    // Highlights shown by the current pick so far.
    int highlightCount() const { return highlights_; }

private:
    void ShowCellAnim();
    void EndAnim();
    static ScrivelSkinItemComponent* Cell(const engine::Ref<engine::GameObject>& go);
    int highlights_ = 0;
};

}  // namespace scrivel
