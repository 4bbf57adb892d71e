#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"

namespace engine {

class Canvas;
class Component;
class GameObject;
class Graphic;
class Input;
class SpriteBatch;
class Transform;
class World;

// Lays out, hit-tests and draws the canvases. Canvas space is the game screen in design pixels
// (x right, y up from the bottom-left), so a UI object's world position is its screen position.
// Layout keeps each rect's anchored position and its transform position in step: whichever of
// the two was changed since the last pass wins (the anchored position when both were). A pass
// visits only rects marked since the last one (see RectTransform) under canvases that are shown,
// so a frame where no rect changed costs one look at each shown canvas.
class UiSystem : public EngineSystem {
public:
    explicit UiSystem(glm::vec2 canvasSize = {720.0f, 1280.0f});

    static UiSystem* Current();
    static glm::vec2 CanvasSize();

    // Size of a rect from its anchors and its parents' sizes; a canvas root is the whole screen.
    static glm::vec2 SizeOf(const RectTransform& rt);
    // The rect around its own pivot: {-pivot.x * w, -pivot.y * h, w, h}.
    static glm::vec4 LocalRect(const RectTransform& rt);
    // Brings one rect's transform position and anchored position into agreement now.
    static void SyncLayout(RectTransform& rt);

    // Lays out what was marked since the last pass; cheap to call when nothing was.
    void UpdateLayout();
    // The object of the topmost raycast target under a screen point, or null.
    GameObject* Raycast(glm::vec2 screen);
    std::optional<glm::vec2> ScreenCenterOf(const GameObject& go) const;
    // Screen-space corners {x, y, w, h} of an object's rect (its bounding box when rotated).
    std::optional<glm::vec4> ScreenRectOf(const GameObject& go) const;

    // Hands this frame's touches to the UI; touches that begin on it are claimed.
    void ProcessTouches(Input& input);
    // Adds every canvas's drawing, in order, to the batch.
    void Populate(SpriteBatch& batch, float rasterScale);
    std::vector<Canvas*> Canvases() const;

    float dragThreshold = 10.0f;  // screen pixels a finger moves before a press becomes a drag

    void BeginFrame() override { UpdateLayout(); }
    void LateFrame() override { UpdateLayout(); }

private:
    struct Pointer {
        Ref<Component> press;
        Ref<Component> drag;
        Ref<GameObject> pressObject;
        glm::vec2 start{0.0f};
        glm::vec2 last{0.0f};
        bool dragging = false;
    };
    struct Hit {
        Graphic* graphic;
        glm::mat4 xf;
        glm::vec4 rect;
        glm::vec4 clip;
    };
    void SyncOne(RectTransform& rt, bool isCanvasRoot, const glm::vec4* rectInParent);
    void LayoutTree(Transform& t, const RectTransform* parent, glm::vec2 parentSize, glm::vec2 canvasSize,
                    bool parentResized);
    void CollectHits(Transform& t, const glm::mat4& parent, glm::vec4 clip, const RectTransform* parentRect,
                     glm::vec2 parentSize, std::vector<Hit>& out);
    void Draw(Transform& t, const glm::mat4& parent, const glm::vec4& tint, SpriteBatch& batch,
              float rasterScale);

    glm::vec2 canvasSize_;
    std::map<int, Pointer> pointers_;
    // Root objects that had a canvas, in root order, as of the world's roots version and the
    // canvases' generation beside them (a superset: each look checks the canvas again).
    struct CanvasRoot {
        GameObject* object;
        Canvas* canvas;  // its first canvas when the list was made
        bool rect;       // its transform is a rect (an object's transform never changes kind)
    };
    mutable std::vector<CanvasRoot> canvasRoots_;
    // The world's count of layout marks at the last pass.
    std::uint64_t laidMarks_ = ~std::uint64_t{0};
    mutable std::uint64_t canvasRootsVersion_ = ~std::uint64_t{0};
    mutable std::uint64_t canvasGeneration_ = ~std::uint64_t{0};
    mutable const World* canvasWorld_ = nullptr;
};

}  // namespace engine
