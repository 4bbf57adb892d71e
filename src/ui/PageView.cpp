/*
 * Snaps a horizontal scroll view to whole pages. Start lays out the content and records a scroll
 * position per page, then hooks the drag events. While a drag lasts, Update stands aside; on
 * release OnEndDrag picks a page, reports a change and sets the target that Update glides to.
 * pageTo jumps without a glide, and SetPageIndex changes the index alone. Page positions exist
 * only after Start has run.
 */
#include "ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/UiSystem.h"

namespace scrivel {

void PageView::BindFields(engine::FieldBinder& b) {
    b.Field("smooting", smooting);
    b.Field("sensitivity", sensitivity);
}

void PageView::Start() {
    started_ = true;
    rect = engine::Ref<engine::ScrollRect>(gameObject().GetComponent<engine::ScrollRect>());
    if (!rect) {
        engine::Log::Error("PageView on " + gameObject().name() + " has no scroll view");
        return;
    }
    content = rect->content;
    if (!content) {
        engine::Log::Error("PageView on " + gameObject().name() + " has a scroll view without content");
        return;
    }
    auto* own = dynamic_cast<engine::RectTransform*>(&transform());
    const glm::vec2 size = own ? engine::UiSystem::SizeOf(*own) : glm::vec2(0.0f);
    const int n = content->childCount();
    // The content becomes as wide as all pages side by side, each the size of this view.
    content->SetSizeDelta({size.x * static_cast<float>(n), size.y});
    engine::UiSystem::SyncLayout(*content);
    posList.clear();
    const float contentWidth = size.x * static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        // With a single page there is nothing to scroll: its position is 0 (not 0 / 0).
        const float hidden = contentWidth - size.x;
        // Normalised positions cover the hidden width, not the full one. Four pages of 100 give a
        // hidden width of 300 and the positions 0, 1/3, 2/3 and 1.
        posList.push_back(hidden > 0.0f ? size.x * static_cast<float>(i) / hidden : 0.0f);
    }
    // The scroll view keeps these handlers, so they test a Ref to the pager before using it.
    const engine::Ref<PageView> self(this);
    rect->onBeginDrag.push_back([self](const engine::PointerEvent&) {
        if (self) self->OnBeginDrag();
    });
    rect->onEndDrag.push_back([self](const engine::PointerEvent&) {
        if (self) self->OnEndDrag();
    });
}

void PageView::OnDestroy() {
    OnPageChanged = nullptr;
}

float PageView::CurrentPosition() const {
    return rect ? rect->horizontalNormalizedPosition() : 0.0f;
}

void PageView::SetPosition(float pos) {
    if (rect) rect->SetHorizontalNormalizedPosition(pos);
}

void PageView::Update() {
    if (isDrag || stopMove) return;
    startTime += engine::Time::deltaTime();
    // The share of the remaining distance covered in this frame. It grows with the time since
    // release and reaches 1 after 0.25 s at a smooting of 4, when the page lands exactly on its
    // target.
    const float k = std::min(1.0f, startTime * smooting);
    const float cur = CurrentPosition();
    SetPosition(cur + (targethorizontal - cur) * k);
    if (k >= 1.0f) stopMove = true;
}

void PageView::OnBeginDrag() {
    isDrag = true;
    // OnEndDrag measures the drag's length and direction from here.
    startDragHorizontal = CurrentPosition();
}

int PageView::NearestPage(float pos) const {
    int best = 0;
    // An empty list gives 0, which is no valid entry; callers must check before using it as an
    // index.
    for (int i = 1; i < static_cast<int>(posList.size()); ++i)
        if (std::fabs(posList[i] - pos) < std::fabs(posList[best] - pos)) best = i;
    return best;
}

void PageView::OnEndDrag() {
    const float cur = CurrentPosition();
    // A drag from 0.3 to 0.4 with a sensitivity of 0.5 is judged at 0.45. The clamp keeps a strong
    // swipe within the first and last page.
    const float a = std::clamp(cur + (cur - startDragHorizontal) * sensitivity, 0.0f, 1.0f);
    // Ends the scroll view's own motion, which would otherwise compete with the glide.
    if (rect) rect->StopMovement();
    const int index = posList.empty() ? 0 : NearestPage(a);
    // The change is reported at release, before the glide ends. As the index starts at -1, the
    // first release reports even page 0.
    if (index != currentPageIndex) {
        currentPageIndex = index;
        if (OnPageChanged) OnPageChanged(index);
    }
    targethorizontal = posList.empty() ? 0.0f : posList[index];
    startTime = 0.0f;
    isDrag = false;
    stopMove = false;
}

void PageView::pageTo(int index) {
    if (index < 0 || index >= GetMaxPageCount()) return;
    SetPosition(posList[index]);
    // The target moves along and the glide is stopped, so Update does not pull the view back to an
    // older page.
    targethorizontal = posList[index];
    stopMove = true;
    if (index != currentPageIndex) {
        currentPageIndex = index;
        if (OnPageChanged) OnPageChanged(index);
    }
}

void PageView::SetPageIndex(int index) {
    if (index == currentPageIndex) return;
    currentPageIndex = index;
    if (OnPageChanged) OnPageChanged(index);
}

}  // namespace scrivel
