// The bot's planner: it keeps to the track, goes round obstacles and cutters, and takes pieces.
// Each case follows the planner's targets frame by frame, as the bot does, and checks where the
// pencil is when it reaches the piece that matters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "run/AutoPlanner.h"

namespace {

using scrivel::AutoPlanner;
using Kind = AutoPlanner::Kind;

constexpr float kHalfWidth = 0.16f;  // the pencil's half thickness

AutoPlanner::Piece P(Kind k, float x0, float x1, float z0, float z1, float y0 = 0.0f, float y1 = 0.2f) {
    return {k, {x0, y0, z0}, {x1, y1, z1}};
}

// The pencil's x at each z it passes from `x` on, steering towards a new target every third frame
// at the bot's 4 units a second, running at 5 units a second.
std::vector<std::pair<float, float>> Follow(float x, const std::vector<AutoPlanner::Piece>& pieces,
                                            float untilZ) {
    AutoPlanner::Input in;
    in.x = x;
    in.pencilTop = 1.47f;
    in.pieces = pieces;
    const float dt = 1.0f / 60.0f;
    float target = x;
    std::vector<std::pair<float, float>> path;
    for (int frame = 0; in.z < untilZ; ++frame) {
        if (frame % 3 == 0) target = AutoPlanner::TargetX(in);
        in.x += std::clamp(target - in.x, -in.steerSpeed * dt, in.steerSpeed * dt);
        in.z += in.speed * dt;
        path.emplace_back(in.z, in.x);
        EXPECT_LE(std::fabs(in.x), in.band) << "at z " << in.z;
    }
    return path;
}

TEST(AutoPlanner, HeadsForWhatHelpsAndAroundWhatHurts) {
    struct Case {
        const char* what;
        float x;
        std::vector<AutoPlanner::Piece> pieces;
        float z0, z1;                   // where the check applies
        std::function<bool(float)> ok;  // the pencil's x there
        const char* want;
    };
    const auto track = P(Kind::Support, -1.3f, 1.3f, -2, 40, -0.4f, 0.0f);
    const auto overlaps = [](float a, float b) {
        return [a, b](float x) { return x + kHalfWidth > a && x - kHalfWidth < b; };
    };
    const auto clear = [](float a, float b) {
        return [a, b](float x) { return x + kHalfWidth <= a || x - kHalfWidth >= b; };
    };
    const Case cases[] = {
        {"nothing ahead, in the middle",
         0.0f,
         {track},
         0,
         5,
         [](float x) { return std::fabs(x) < 0.06f; },
         "stays in the middle"},
        {"nothing ahead, off the middle",
         0.6f,
         {track},
         4,
         5,
         [](float x) { return std::fabs(x) < 0.06f; },
         "back in the middle within a second"},
        {"a piece to the right",
         -0.4f,
         {track, P(Kind::Grow, 0.38f, 1.18f, 3.0f, 3.1f)},
         3.0f,
         3.1f,
         overlaps(0.38f, 1.18f),
         "runs through the piece"},
        {"diamonds to the left",
         0.4f,
         {track, P(Kind::Gold, -0.6f, -0.3f, 1.5f, 1.9f)},
         1.5f,
         1.9f,
         overlaps(-0.6f, -0.3f),
         "runs through the diamonds"},
        {"an obstacle just ahead",
         0.0f,
         {track, P(Kind::Block, -0.3f, 0.3f, 1.0f, 1.5f, 0, 0.6f)},
         1.0f,
         1.5f,
         clear(-0.3f, 0.3f),
         "passes beside the obstacle"},
        {"a cutter low enough to cut",
         0.0f,
         {track, P(Kind::Cut, -0.3f, 0.3f, 1.5f, 1.6f, 1.0f, 1.6f)},
         1.5f,
         1.6f,
         clear(-0.3f, 0.3f),
         "passes beside the cutter"},
        {"a cutter above the pencil",
         0.0f,
         {track, P(Kind::Cut, -0.5f, 0.5f, 1.0f, 1.1f, 1.6f, 2.2f)},
         0,
         2,
         [](float x) { return std::fabs(x) < 0.06f; },
         "goes straight under it"},
        {"the track narrows to the right",
         -0.5f,
         {P(Kind::Support, -1.3f, 1.3f, -2, 2.0f, -0.4f, 0),
          P(Kind::Support, 0.0f, 1.3f, 2.0f, 40, -0.4f, 0)},
         2.0f,
         4.0f,
         [](float x) { return x >= 0.0f; },
         "is over the narrow track where it begins"},
        {"a low cutter across the middle, a piece beyond it on the right",
         -0.43f,
         {track, P(Kind::Cut, -0.68f, 0.67f, 7.2f, 7.3f, 1.11f, 1.96f),
          P(Kind::Grow, 0.38f, 1.18f, 0.8f, 0.95f), P(Kind::Grow, 0.65f, 1.05f, 8.5f, 8.6f)},
         7.2f,
         7.3f,
         clear(-0.68f, 0.67f),
         "passes the cutter on the right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = Follow(c.x, c.pieces, c.z1 + 0.5f);
        int checked = 0;
        for (const auto& [z, x] : path) {
            if (z < c.z0 || z > c.z1) continue;
            ++checked;
            EXPECT_TRUE(c.ok(x)) << c.want << ": x " << x << " at z " << z;
        }
        EXPECT_GT(checked, 0);
    }
}

}  // namespace
