#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <glm/ext/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteBatch.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {

template <class T>
auto AsRect(T* t) {
    return t ? t->AsRect() : nullptr;
}

// On `go` and not destroyed.
template <class T>
bool On(const T* c, const GameObject& go) {
    return c->attached() && &c->gameObject() == &go && !c->destroyed();
}

bool IsCanvasRoot(const Transform& t) {
    if (AsRect(t.parent())) return false;
    const GameObject& go = t.gameObject();
    return std::any_of(Census<Canvas>::All().begin(), Census<Canvas>::All().end(),
                       [&go](const Canvas* c) { return On(c, go); });
}

// The size of `rt` inside its parent rect `parent`, whose own size is `parentSize`.
glm::vec2 SizeInside(const RectTransform& rt, const RectTransform& parent, glm::vec2 parentSize) {
    const glm::vec4 r = rt.ComputeRect(parentSize, parent.pivot());
    return {r.z, r.w};
}

// A rect of `size` around the pivot of `rt`, in its own space.
glm::vec4 AroundPivot(const RectTransform& rt, glm::vec2 size) {
    return {-rt.pivot().x * size.x, -rt.pivot().y * size.y, size.x, size.y};
}

glm::vec4 NoClip() {
    return {0, 0, -1, -1};
}

glm::vec4 Intersect(const glm::vec4& a, const glm::vec4& b) {
    if (a.z < 0) return b;
    if (b.z < 0) return a;
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Screen-space box around a rect drawn with xf.
glm::vec4 Aabb(const glm::mat4& xf, const glm::vec4& r) {
    glm::vec2 lo(1e30f), hi(-1e30f);
    const glm::vec2 corners[4] = {{r.x, r.y}, {r.x + r.z, r.y}, {r.x, r.y + r.w}, {r.x + r.z, r.y + r.w}};
    for (const glm::vec2& c : corners) {
        const glm::vec2 p = glm::vec2(xf * glm::vec4(c, 0, 1));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Masks and scroll views are few, while every object walked asks: the census answers without a
// look at each object's components.
bool Clips(const GameObject& go) {
    const auto& masks = Census<RectMask>::All();
    if (std::any_of(masks.begin(), masks.end(), [&go](const RectMask* m) { return On(m, go); })) return true;
    const ScrollRect* s = nullptr;
    int found = 0;
    for (const ScrollRect* c : Census<ScrollRect>::All())
        if (On(c, go)) {
            s = c;
            ++found;
        }
    if (found > 1) s = go.GetComponent<ScrollRect>();  // the first of its components decides
    return s && (!s->viewport || s->viewport.get() == &go.transform());
}

template <class Want>
Component* NearestHandler(GameObject* from, Want want) {
    for (Transform* t = &from->transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            if (c->destroyed() || !c->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && want(*h)) return c.get();
        }
        if (IsCanvasRoot(*t)) break;
    }
    return nullptr;
}

PointerHandler* AsHandler(const Ref<Component>& r) {
    Component* c = r.get();
    return c && c->isActiveAndEnabled() ? dynamic_cast<PointerHandler*>(c) : nullptr;
}

}  // namespace

UiSystem::UiSystem(glm::vec2 canvasSize) : canvasSize_(canvasSize) {}

UiSystem* UiSystem::Current() {
    return Engine::Exists() ? Engine::Get().GetSystem<UiSystem>() : nullptr;
}

glm::vec2 UiSystem::CanvasSize() {
    UiSystem* ui = Current();
    return ui ? ui->canvasSize_ : glm::vec2(720.0f, 1280.0f);
}

glm::vec2 UiSystem::SizeOf(const RectTransform& rt) {
    if (IsCanvasRoot(rt)) return CanvasSize();
    if (auto* p = AsRect(rt.parent())) return SizeInside(rt, *p, SizeOf(*p));
    const glm::vec4 r = rt.ComputeRect({0, 0}, {0.5f, 0.5f});
    return {r.z, r.w};
}

glm::vec4 UiSystem::LocalRect(const RectTransform& rt) {
    return AroundPivot(rt, SizeOf(rt));
}

void UiSystem::SyncLayout(RectTransform& rt) {
    if (UiSystem* ui = Current()) {
        const bool root = IsCanvasRoot(rt);
        const auto* p = root ? nullptr : AsRect(rt.parent());
        const glm::vec4 r = p ? rt.ComputeRect(SizeOf(*p), p->pivot()) : glm::vec4(0.0f);
        ui->SyncOne(rt, root, p ? &r : nullptr);
        // The rects below still wait for the pass if this one was resized.
        rt.marks_ &= ~(RectTransform::MovedByPosition | RectTransform::MovedByAnchor);
        return;
    }
    // Without the system there is no history: the anchored position rules.
    glm::vec2 ref{0.0f};
    if (auto* p = AsRect(rt.parent())) {
        const glm::vec4 r = rt.ComputeRect(SizeOf(*p), p->pivot());
        ref = glm::vec2(r.x, r.y) + rt.pivot() * glm::vec2(r.z, r.w) - rt.anchoredPosition();
    }
    const glm::vec3 lp = rt.localPosition();
    const glm::vec2 want = ref + rt.anchoredPosition();
    if (glm::vec2(lp) != want) rt.SetLaidPosition({want, lp.z});
}

// rectInParent: the rect as its parent rect places it, or null when the parent is no rect.
void UiSystem::SyncOne(RectTransform& rt, bool isCanvasRoot, const glm::vec4* rectInParent) {
    if (isCanvasRoot) {
        // A canvas is the screen: nothing in a file can move or size it.
        rt.anchorMin_ = {0, 0};
        rt.anchorMax_ = {1, 1};
        rt.pivot_ = {0.5f, 0.5f};
        rt.anchoredPosition_ = {0, 0};
        rt.sizeDelta_ = {0, 0};
        const glm::vec3 want(canvasSize_ * 0.5f, 0.0f);
        if (rt.localPosition() != want) rt.SetLaidPosition(want);
        if (rt.localScale() != glm::vec3(1.0f)) rt.SetLocalScale(glm::vec3(1.0f));
        rt.laidOut_ = true;
        rt.laidLocal_ = want;
        return;
    }
    glm::vec2 ref{0.0f};
    if (rectInParent) {
        const glm::vec4& r = *rectInParent;
        ref = glm::vec2(r.x, r.y) + rt.pivot_ * glm::vec2(r.z, r.w) - rt.anchoredPosition_;
    }
    const glm::vec3 lp = rt.localPosition();
    if (!rt.laidOut_) {
        // First sight: an object placed by position in code (anchored still zero) keeps its place.
        if (rt.anchoredPosition_ == glm::vec2(0.0f) && glm::vec2(lp) != glm::vec2(0.0f))
            rt.anchoredPosition_ = glm::vec2(lp) - ref;
        rt.laidOut_ = true;
    } else {
        // Whichever of the two was set since the last pass wins; the anchored position when both were.
        const bool localMoved =
            (rt.marks_ & RectTransform::MovedByPosition) && glm::vec2(lp) != rt.laidLocal_;
        const bool anchoredMoved = rt.marks_ & RectTransform::MovedByAnchor;
        if (localMoved && !anchoredMoved) rt.anchoredPosition_ = glm::vec2(lp) - ref;
    }
    const glm::vec2 want = ref + rt.anchoredPosition_;
    if (glm::vec2(lp) != want) rt.SetLaidPosition({want, lp.z});
    rt.laidLocal_ = want;
}

// Walks the marked branches of a canvas top-down, handing each child its parent's size so that
// every rect's size is worked out once per pass. `parentResized`: the parent's rect may have changed,
// so this rect is laid out whatever its own marks say.
void UiSystem::LayoutTree(Transform& t, const RectTransform* parent, glm::vec2 parentSize,
                          glm::vec2 canvasSize, bool parentResized) {
    auto* rt = t.AsRect();
    if (!rt) return;
    const std::uint8_t marks = rt->marks_;
    if (!parentResized && marks == 0) return;
    // Below a rect nothing is a canvas root; at the top it is the same test the rest of the UI uses.
    const bool root = !parent && IsCanvasRoot(t);
    glm::vec4 r(0.0f);
    if (!root)
        r = parent ? rt->ComputeRect(parentSize, parent->pivot()) : rt->ComputeRect({0, 0}, {0.5f, 0.5f});
    if (parentResized || (marks & ~RectTransform::Below)) SyncOne(*rt, root, parent ? &r : nullptr);
    rt->marks_ = 0;
    const bool resized = parentResized || (marks & RectTransform::Resized);
    // The sync moves the rect, never resizes it.
    const glm::vec2 size = root ? canvasSize : glm::vec2(r.z, r.w);
    for (Transform* c : t.children()) LayoutTree(*c, rt, size, canvasSize, resized);
}

void UiSystem::UpdateLayout() {
    if (!Engine::Exists()) return;
    // Marks below a canvas, and a canvas showing or hiding, count up the world's layout marks; with
    // none since the last pass there is nothing to do. Hidden canvases keep their marks until shown.
    const World& world = Engine::Get().world();
    if (world.layoutMarks() == laidMarks_) return;
    laidMarks_ = world.layoutMarks();
    for (Canvas* c : Canvases())
        if (static_cast<RectTransform&>(c->transform()).marks_ != 0)
            LayoutTree(c->transform(), nullptr, glm::vec2(0.0f), canvasSize_, false);
}

std::vector<Canvas*> UiSystem::Canvases() const {
    std::vector<Canvas*> out;
    if (!Engine::Exists()) return out;
    // The roots that carry a canvas only change with the roots and with canvases made or freed;
    // what can change between two looks (activation, enabling, a canvas destroyed, the sorting
    // order) is checked each time.
    const World& world = Engine::Get().world();
    if (world.rootsVersion() != canvasRootsVersion_ || Census<Canvas>::Generation() != canvasGeneration_ ||
        &world != canvasWorld_) {
        std::vector<std::pair<std::size_t, GameObject*>> found;
        const auto& roots = world.AllRoots();
        bool unattached = false;  // one made but not yet on an object: look again next time
        for (Canvas* c : Census<Canvas>::All()) {
            if (!c->attached()) {
                unattached = true;
                continue;
            }
            GameObject& go = c->gameObject();
            if (&go.world() != &world || go.destroyed() || go.transform().parent()) continue;
            const auto at = std::find(roots.begin(), roots.end(), &go);
            if (at != roots.end()) found.emplace_back(static_cast<std::size_t>(at - roots.begin()), &go);
        }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        canvasRoots_.clear();
        for (const auto& f : found)
            canvasRoots_.push_back(
                {f.second, f.second->GetComponent<Canvas>(), f.second->transform().AsRect() != nullptr});
        canvasRootsVersion_ = world.rootsVersion();
        canvasGeneration_ = unattached ? ~std::uint64_t{0} : Census<Canvas>::Generation();
        canvasWorld_ = &world;
    }
    for (const CanvasRoot& root : canvasRoots_) {
        GameObject* go = root.object;
        if (go->destroyed() || !go->activeInHierarchy()) continue;
        // The first canvas of the object stays the first until it is destroyed: a new one goes
        // after it, and makes the list anew.
        Canvas* c = root.canvas && !root.canvas->destroyed() ? root.canvas : go->GetComponent<Canvas>();
        if (!c || !c->enabled()) continue;
        if (!root.rect) {
            Log::Error("ui: canvas " + go->name() + " has no rect transform; not drawn");
            continue;
        }
        out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void UiSystem::CollectHits(Transform& t, const glm::mat4& parent, glm::vec4 clip,
                           const RectTransform* parentRect, glm::vec2 parentSize, std::vector<Hit>& out) {
    GameObject& go = t.gameObject();
    auto* rt = t.AsRect();
    if (go.destroyed() || !go.activeInHierarchy() || !rt) return;
    const glm::mat4 m = parent * t.localMatrix();
    // The size SizeOf gives, from the parent's size handed down rather than from the root again.
    const glm::vec2 size = parentRect ? SizeInside(*rt, *parentRect, parentSize) : SizeOf(*rt);
    const glm::vec4 local = AroundPivot(*rt, size);
    for (const auto& c : go.components())
        if (!c->destroyed())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && g->raycastTarget)
                out.push_back({g, m, local, clip});
    if (Clips(go)) clip = Intersect(clip, Aabb(m, local));
    for (Transform* c : t.children()) CollectHits(*c, m, clip, rt, size, out);
}

GameObject* UiSystem::Raycast(glm::vec2 p) {
    UpdateLayout();
    auto canvases = Canvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        std::vector<Hit> hits;
        CollectHits((*it)->transform(), glm::mat4(1.0f), NoClip(), nullptr, glm::vec2(0.0f), hits);
        for (auto h = hits.rbegin(); h != hits.rend(); ++h) {
            if (h->clip.z >= 0 && (p.x < h->clip.x || p.y < h->clip.y || p.x > h->clip.x + h->clip.z ||
                                   p.y > h->clip.y + h->clip.w))
                continue;
            const glm::vec2 l = glm::vec2(glm::inverse(h->xf) * glm::vec4(p, 0, 1));
            const glm::vec4& r = h->rect;
            if (l.x >= r.x && l.y >= r.y && l.x <= r.x + r.z && l.y <= r.y + r.w)
                return &h->graphic->gameObject();
        }
    }
    return nullptr;
}

std::optional<glm::vec4> UiSystem::ScreenRectOf(const GameObject& go) const {
    auto* rt = go.transform().AsRect();
    if (!rt) return std::nullopt;
    const Transform* root = rt;
    while (root->parent()) root = root->parent();
    if (!IsCanvasRoot(*root)) return std::nullopt;
    return Aabb(rt->localToWorldMatrix(), LocalRect(*rt));
}

std::optional<glm::vec2> UiSystem::ScreenCenterOf(const GameObject& go) const {
    auto* rt = go.transform().AsRect();
    auto r = ScreenRectOf(go);
    if (!r || !rt) return std::nullopt;
    const glm::vec4 l = LocalRect(*rt);
    return glm::vec2(rt->localToWorldMatrix() * glm::vec4(l.x + l.z * 0.5f, l.y + l.w * 0.5f, 0, 1));
}

void UiSystem::ProcessTouches(Input& input) {
    UpdateLayout();
    for (const Touch& t : input.allTouches()) {
        PointerEvent e;
        e.fingerId = t.fingerId;
        e.position = t.position;
        if (t.phase == TouchPhase::Began) {
            GameObject* hit = Raycast(t.position);
            if (!hit) continue;
            input.Claim(t.fingerId);
            Pointer p;
            p.press = NearestHandler(hit, [](PointerHandler& h) { return h.wantsPress(); });
            p.drag = NearestHandler(hit, [](PointerHandler& h) { return h.wantsDrag(); });
            if (p.press) p.pressObject = &p.press->gameObject();
            p.start = p.last = t.position;
            e.pressPosition = t.position;
            pointers_[t.fingerId] = p;
            if (PointerHandler* h = AsHandler(p.press)) h->OnPointerDown(e);
            continue;
        }
        auto it = pointers_.find(t.fingerId);
        if (it == pointers_.end()) continue;
        Pointer& p = it->second;
        e.pressPosition = p.start;
        if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Ended) {
            if (!p.dragging && p.drag && glm::length(t.position - p.start) > dragThreshold) {
                p.dragging = true;
                if (PointerHandler* h = AsHandler(p.press); h && p.press.get() != p.drag.get()) {
                    h->OnPointerUp(e, false);
                    p.press = nullptr;
                }
                e.delta = {0, 0};
                if (PointerHandler* d = AsHandler(p.drag)) d->OnBeginDrag(e);
                // The first drag step covers the whole way from the touch-down point.
                p.last = p.start;
            }
            if (p.dragging && t.position != p.last) {
                e.delta = t.position - p.last;
                if (PointerHandler* d = AsHandler(p.drag)) d->OnDrag(e);
            }
            p.last = t.position;
        }
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            e.delta = {0, 0};
            if (p.dragging)
                if (PointerHandler* d = AsHandler(p.drag)) d->OnEndDrag(e);
            if (PointerHandler* h = AsHandler(p.press)) {
                bool inside = false;
                if (t.phase == TouchPhase::Ended && p.pressObject) {
                    GameObject* hit = Raycast(t.position);
                    inside = hit && hit->transform().IsChildOf(&p.pressObject->transform());
                }
                h->OnPointerUp(e, inside);
                if (inside)
                    if (PointerHandler* h2 = AsHandler(p.press)) h2->OnPointerClick(e);
            }
            pointers_.erase(it);
        }
    }
    // Fingers that vanished without an end (the Input was reset) release their handlers.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        const bool alive = std::any_of(input.allTouches().begin(), input.allTouches().end(),
                                       [&](const Touch& t) { return t.fingerId == it->first; });
        it = alive ? std::next(it) : pointers_.erase(it);
    }
}

void UiSystem::Draw(Transform& t, const glm::mat4& parent, const glm::vec4& tintIn, SpriteBatch& batch,
                    float rasterScale) {
    GameObject& go = t.gameObject();
    auto* rt = t.AsRect();
    if (go.destroyed() || !go.activeInHierarchy() || !rt) return;
    glm::mat4 m = parent * t.localMatrix();
    glm::vec4 tint = tintIn;
    if (Button* b = go.GetComponent<Button>(); b && b->enabled()) {
        if (!b->interactable) tint *= b->disabledTint;
        // Press feedback is drawn, not stored: tweens and animators own the real scale.
        if (b->pressed()) m = glm::scale(m, glm::vec3(b->pressedScale, b->pressedScale, 1.0f));
    }
    const glm::vec4 local = LocalRect(*rt);
    for (Graphic* g : go.GetComponents<Graphic>())
        if (g->enabled()) g->Populate(batch, m, local, rasterScale, tint);
    const bool clip = Clips(go);
    if (clip) batch.PushClip(Aabb(m, local));
    for (Transform* c : t.children()) Draw(*c, m, tint, batch, rasterScale);
    if (clip) batch.PopClip();
}

void UiSystem::Populate(SpriteBatch& batch, float rasterScale) {
    UpdateLayout();
    for (Canvas* c : Canvases()) Draw(c->transform(), glm::mat4(1.0f), glm::vec4(1.0f), batch, rasterScale);
}

}  // namespace engine
