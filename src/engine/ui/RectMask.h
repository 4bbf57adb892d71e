#pragma once
#include "engine/core/Census.h"
#include "engine/core/Component.h"

namespace engine {

// Clips the drawing and the touching of this object's children to its rect.
class RectMask : public Component {
private:
    Census<RectMask> census_{this};
};

}  // namespace engine
