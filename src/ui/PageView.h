#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/ui/ScrollRect.h"

namespace scrivel {

// Turns a horizontal scroll view into a pager: a drag (mouse or finger) moves the pages, and on
// release the view glides to the nearest whole page and reports the page it settled on.
// The pages must be children of the scroll view's content before the first frame.
class PageView : public engine::Component {
public:
    engine::Ref<engine::ScrollRect> rect;
    engine::Ref<engine::RectTransform> content;
    // The normalised scroll position of each page: 0 for the first, 1 for the last.
    std::vector<float> posList;
    int currentPageIndex = -1;
    std::function<void(int)> OnPageChanged;
    float targethorizontal = 0.0f;
    bool isDrag = false;
    bool stopMove = true;
    float startTime = 0.0f;
    float startDragHorizontal = 0.0f;
    // Approach speed: the target is reached after 1 / smooting seconds.
    float smooting = 4.0f;
    // How far a drag's own movement is projected beyond its release point.
    float sensitivity = 0.0f;

    void BindFields(engine::FieldBinder& b) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnBeginDrag();
    void OnEndDrag();
    // Jumps to page `index` at once; an index outside the pages is ignored.
    void pageTo(int index);
    // The index update and its notification, without scrolling.
    void SetPageIndex(int index);
    int GetMaxPageCount() const { return static_cast<int>(posList.size()); }
    void GetIndex(int /*index*/) {}
    // The page whose position lies nearest to `pos`; the lower index on a tie.
    int NearestPage(float pos) const;
    float CurrentPosition() const;

private:
    void SetPosition(float pos);
    bool started_ = false;
};

}  // namespace scrivel
