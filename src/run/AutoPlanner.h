#pragma once
#include <glm/vec3.hpp>
#include <vector>

namespace scrivel {

// Chooses where the pencil should be a moment from now, from what lies ahead on the track: the
// track it can stand on, obstacles, cutters, "Danger" strips, pencil pieces and diamonds.
class AutoPlanner {
public:
    enum class Kind { Support, Block, Cut, Danger, Grow, Gold, Finish };
    struct Piece {
        Kind kind = Kind::Support;
        glm::vec3 min{0.0f};
        glm::vec3 max{0.0f};
    };
    struct Input {
        float x = 0.0f;           // pencil's x
        float z = 0.0f;           // pencil's z
        float speed = 5.0f;       // forward speed
        float band = 1.0f;        // the pencil stays within [-band, band]
        float pencilTop = 2.0f;   // world y of the pencil's top
        float steerSpeed = 4.0f;  // sideways units per second the bot allows itself
        std::vector<Piece> pieces;
    };

    static constexpr float kCell = 0.05f;
    static constexpr float kSlice = 0.25f;
    static constexpr int kSlices = 44;
    static constexpr int kAimSlices = 1;

    // The x to steer towards.
    static float TargetX(const Input& in);
};

}  // namespace scrivel
