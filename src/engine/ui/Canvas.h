#pragma once
#include "engine/core/Census.h"
#include "engine/core/Component.h"
#include "engine/core/FieldBinder.h"

namespace engine {

// The root of a screen UI: its rect is the whole game screen (the design resolution), and
// everything below it is laid out, drawn (in sibling order) and touched through it. Canvases
// draw in ascending sortingOrder; the game's is the root object named "Canvas".
class Canvas : public Component {
public:
    int sortingOrder = 0;
    void BindFields(FieldBinder& b) override { b.Field("sortingOrder", sortingOrder); }
    // A canvas that shows (or stops showing) asks for a layout pass: what was marked below it while
    // it was hidden is laid out then.
    void OnEnable() override;
    void OnDisable() override;

private:
    Census<Canvas> census_{this};
};

}  // namespace engine
