/*
 * Builds a page of skin cells and plays the random pick over those still locked. The skin is
 * chosen by the caller; the hops are pure show and have no say in the result. ShowCellAnim lights
 * one cell and is called again by that cell's callback, until the time is used up and EndAnim
 * hands the skin to the stored action. The pick narrows `cells` for good, so later picks start
 * from that shorter list.
 */
#include "ui/ScrivelSkinPageComponent.h"

#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/RectTransform.h"
#include "platform/AudioPlayer.h"
#include "player/PlayerMan.h"
#include "ui/ScrivelSkinItemComponent.h"
#include "util/Utils.h"

namespace scrivel {

void ScrivelSkinPageComponent::BindFields(engine::FieldBinder& b) {
    b.Field("skinItemPrefab", skinItemPrefab);
    b.Field("skinContainer", skinContainer);
}

ScrivelSkinItemComponent* ScrivelSkinPageComponent::Cell(const engine::Ref<engine::GameObject>& go) {
    return go ? go->GetComponent<ScrivelSkinItemComponent>() : nullptr;
}

void ScrivelSkinPageComponent::InitWith(const std::vector<SkinConfig>& configs) {
    skinConfigs = configs;
    if (!skinContainer) {
        engine::Log::Error("skin page: no cell container");
        return;
    }
    int i = 0;
    for (int r = 0; r < ROW_COUNT; ++r) {
        // Stops at the ninth cell or at the last config, whichever comes first, so a short page
        // leaves its last places empty.
        for (int c = 0; c < COL_COUNT && i < static_cast<int>(configs.size()); ++c, ++i) {
            engine::GameObject* go = engine::Prefab::Instantiate(skinItemPrefab, &skinContainer->transform());
            if (!go) return;  // the reader logged why
            if (auto* cell = go->GetComponent<ScrivelSkinItemComponent>())
                cell->Init(configs[static_cast<std::size_t>(i)], i);
            // The middle cell sits at the container's origin. Index 5 is row 1, column 2, which
            // gives x = -185 + 2 * 185 = 185 and y = 185 - 185 = 0.
            if (auto* rt = dynamic_cast<engine::RectTransform*>(&go->transform()))
                rt->SetAnchoredPosition({-CELL_PITCH + static_cast<float>(c) * CELL_PITCH,
                                         CELL_PITCH - static_cast<float>(r) * CELL_PITCH});
            go->transform().SetLocalScale(glm::vec3(1.0f));
            cells.emplace_back(go);
        }
    }
}

std::vector<engine::Ref<engine::GameObject>> ScrivelSkinPageComponent::GetLockedCells(
    const std::vector<engine::Ref<engine::GameObject>>& totalCells) const {
    std::vector<engine::Ref<engine::GameObject>> locked;
    for (const auto& go : totalCells)
        if (auto* cell = Cell(go);
            cell && cell->skinConfig && !PlayerMan::Instance()->HasSkin(cell->skinConfig->id))
            locked.push_back(go);
    return locked;
}

engine::GameObject* ScrivelSkinPageComponent::GetSelectedCell() const {
    for (const auto& go : cells)
        if (auto* cell = Cell(go);
            cell && cell->skinConfig && skinConfig && cell->skinConfig->id == skinConfig->id)
            return go.get();
    // With no match the last cell stands in, so the result is null only for an empty list.
    return cells.empty() ? nullptr : cells.back().get();
}

void ScrivelSkinPageComponent::ShowRandomSkinAnim(const SkinConfig& config,
                                                  std::function<void(const SkinConfig&)> callback) {
    skinConfig = config;
    endAction = std::move(callback);
    totalAnimTime = 0.0f;
    highlights_ = 0;
    // Must come before the list is narrowed: the frame of the worn skin sits on an owned cell,
    // which the next step drops from `cells`.
    for (const auto& go : cells)
        if (auto* cell = Cell(go)) cell->HideSelect();
    cells = GetLockedCells(cells);
    currentDelayTime = STEP_TIME;
    ShowCellAnim();
}

void ScrivelSkinPageComponent::ShowCellAnim() {
    totalAnimTime += currentDelayTime;
    // The time is added before the check, so steps of 0.1 up to 3.0 give about thirty hops. With
    // no locked cell the pick ends at once, and the action is still called.
    if (totalAnimTime > ANIM_TIME || cells.empty()) {
        EndAnim();
        return;
    }
    AudioPlayer::Instance()->PlayEffectByKey("scatter_1");
    // The result indexes `cells` directly, so the upper bound has to be exclusive. The same cell
    // may come up twice in a row.
    const int pick = Utils::RandomRange(0, static_cast<int>(cells.size()));
    ScrivelSkinItemComponent* cell = Cell(cells[static_cast<std::size_t>(pick)]);
    if (!cell) {
        EndAnim();
        return;
    }
    ++highlights_;
    const engine::Ref<ScrivelSkinPageComponent> self(this);
    cell->ShowSelectAnim(currentDelayTime, [self] {
        if (self) self->ShowCellAnim();
    });
}

void ScrivelSkinPageComponent::EndAnim() {
    if (engine::GameObject* go = GetSelectedCell()) {
        if (auto* cell = go->GetComponent<ScrivelSkinItemComponent>()) cell->ShowSelectedAnim();
    }
    // Moved out and cleared before the call, so the action runs once per pick and may set up a new
    // one.
    if (auto action = std::move(endAction)) {
        endAction = nullptr;
        if (skinConfig) action(*skinConfig);
    }
}

}  // namespace scrivel
