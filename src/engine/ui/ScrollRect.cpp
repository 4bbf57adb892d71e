/*
 * Moves a content rect under a viewport by finger drags, by calls from code or by the speed left
 * after a drag, and all three go through MoveContent, where clamping happens. Measure compares the
 * two rects in the viewport's space and feeds both the clamping and the normalised position. Drag
 * steps blend into velocity_, which Update spends frame by frame once the finger is up. Listener
 * lists are copied before the calls, so a callback may change them.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void ScrollRect::BindFields(FieldBinder& b) {
    b.Field("content", content);
    b.Field("viewport", viewport);
    b.Field("horizontal", horizontal);
    b.Field("vertical", vertical);
    b.Field("inertia", inertia);
    b.Field("decelerationRate", decelerationRate);
    b.Field("clamped", clamped);
}

RectTransform* ScrollRect::viewRect() const {
    if (viewport) return viewport.get();
    return dynamic_cast<RectTransform*>(&transform());
}

void ScrollRect::Measure(glm::vec2& offset, glm::vec2& hidden) const {
    offset = hidden = {0, 0};
    RectTransform* view = viewRect();
    RectTransform* c = content.get();
    if (!view || !c) return;
    // The content's matrix is read below, so a position still waiting for layout has to be applied
    // first.
    UiSystem::SyncLayout(*c);
    // Content corners in the viewport's space (content is normally the viewport's child).
    const glm::vec4 cr = UiSystem::LocalRect(*c);
    const glm::mat4 toView = view->worldToLocalMatrix() * c->localToWorldMatrix();
    const glm::vec2 cmin = glm::vec2(toView * glm::vec4(cr.x, cr.y, 0, 1));
    const glm::vec2 cmax = glm::vec2(toView * glm::vec4(cr.x + cr.z, cr.y + cr.w, 0, 1));
    const glm::vec4 vr = UiSystem::LocalRect(*view);
    offset = glm::vec2(vr.x, vr.y) - cmin;  // how far the content's left/bottom lies outside
    // Content 1000 wide in a viewport 300 wide hides 700; the value is negative when the content
    // is smaller.
    hidden = (cmax - cmin) - glm::vec2(vr.z, vr.w);
}

glm::vec2 ScrollRect::normalizedPosition() const {
    glm::vec2 off, hidden;
    Measure(off, hidden);
    glm::vec2 n{0.0f};
    // With 700 hidden, an offset of 350 gives 0.5. Content that fits reads 0, which also avoids
    // dividing by zero.
    for (int i = 0; i < 2; ++i) n[i] = hidden[i] > 0.001f ? off[i] / hidden[i] : 0.0f;
    return n;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 p) {
    glm::vec2 off, hidden;
    Measure(off, hidden);
    glm::vec2 delta{0.0f};
    // Moving the content by delta lowers the offset by delta: from offset 350 to position 1 with
    // 700 hidden, delta is -350.
    for (int i = 0; i < 2; ++i)
        if (hidden[i] > 0.001f) delta[i] = off[i] - std::clamp(p[i], 0.0f, 1.0f) * hidden[i];
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    MoveContent(delta);
    Notify();
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    const glm::vec2 cur = normalizedPosition();
    SetNormalizedPosition({x, cur.y});
}

void ScrollRect::MoveContent(glm::vec2 delta) {
    RectTransform* c = content.get();
    if (!c || (delta.x == 0 && delta.y == 0)) return;
    if (clamped) {
        glm::vec2 off, hidden;
        Measure(off, hidden);
        // The offset after the move must stay within [0, hidden]: content covers the viewport.
        for (int i = 0; i < 2; ++i) {
            // With offset 100 and delta 250 the target is 0, so delta shrinks to 100. The max
            // keeps the clamp bounds in order and holds content that fits at the left or bottom
            // edge.
            const float target = std::clamp(off[i] - delta[i], 0.0f, std::max(0.0f, hidden[i]));
            delta[i] = off[i] - target;
        }
    }
    // Takes a local position set since the last pass into the anchored one, which would otherwise
    // win and lose that move.
    UiSystem::SyncLayout(*c);
    c->SetAnchoredPosition(c->anchoredPosition() + delta);
    UiSystem::SyncLayout(*c);
}

void ScrollRect::Notify() {
    const glm::vec2 n = normalizedPosition();
    const auto fns = onValueChanged;
    for (const auto& f : fns) f(n);
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
    dragging_ = true;
    velocity_ = {0, 0};
    const auto fns = onBeginDrag;
    for (const auto& f : fns) f(e);
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    RectTransform* c = content.get();
    if (!c) return;
    // Screen pixels to the content parent's units.
    const glm::vec3 s = c->parent() ? c->parent()->lossyScale() : glm::vec3(1.0f);
    glm::vec2 d{horizontal ? e.delta.x / (s.x != 0 ? s.x : 1.0f) : 0.0f,
                vertical ? e.delta.y / (s.y != 0 ? s.y : 1.0f) : 0.0f};
    MoveContent(d);
    const float dt = Time::unscaledDeltaTime();
    // Uses the finger's step, not the clamped one. From rest, a steady 800 units per second reads
    // 400 after one step and 600 after two.
    if (dt > 0) velocity_ = glm::mix(velocity_, d / dt, 0.5f);
    Notify();
}

void ScrollRect::OnEndDrag(const PointerEvent& e) {
    dragging_ = false;
    if (!inertia) velocity_ = {0, 0};
    const auto fns = onEndDrag;
    for (const auto& f : fns) f(e);
}

void ScrollRect::OnDisable() {
    // A disabled component gets no OnEndDrag from the UI, so the flag is cleared here or Update
    // would stay blocked.
    dragging_ = false;
    velocity_ = {0, 0};
}

void ScrollRect::Update() {
    if (dragging_ || !inertia) return;
    if (std::abs(velocity_.x) < 1.0f && std::abs(velocity_.y) < 1.0f) {
        velocity_ = {0, 0};
        return;
    }
    const float dt = Time::unscaledDeltaTime();
    const glm::vec2 before = normalizedPosition();
    MoveContent(velocity_ * dt);
    // Raising to dt makes the slowdown independent of frame rate: at 0.135, about 0.37 of the
    // speed is left after half a second.
    velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
    const glm::vec2 after = normalizedPosition();
    if (after == before) velocity_ = {0, 0};  // stopped against an edge
    Notify();
}

}  // namespace engine
