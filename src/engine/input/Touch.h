#pragma once
#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// One finger in one frame. Positions are game screen pixels (the design resolution), x right and
// y up from the bottom-left corner.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// One raw event as it reaches the input, before a frame turns it into touches: a finger going
// down, moving, lifting or cancelled (at game screen pixels), the back key, or the window gaining
// or losing focus or being paused (`on`).
struct InputEvent {
    enum class Kind { Down, Move, Up, Cancel, Back, Focus, Pause };
    Kind kind = Kind::Down;
    int finger = 0;
    glm::vec2 position{0.0f};
    bool on = false;

    bool touch() const {
        return kind == Kind::Down || kind == Kind::Move || kind == Kind::Up || kind == Kind::Cancel;
    }
    bool operator==(const InputEvent&) const = default;
};

}  // namespace engine
