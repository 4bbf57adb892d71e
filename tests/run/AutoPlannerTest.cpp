// The bot's planner: it keeps to the track, goes round obstacles and cutters, and takes pieces.
#include <gtest/gtest.h>

#include <cmath>

#include "run/AutoPlanner.h"

namespace {

using scrivel::AutoPlanner;
using Kind = AutoPlanner::Kind;

AutoPlanner::Piece P(Kind k, float x0, float x1, float z0, float z1, float y0 = 0.0f, float y1 = 0.2f) {
    return {k, {x0, y0, z0}, {x1, y1, z1}};
}

TEST(AutoPlanner, HeadsForWhatHelpsAndAwayFromWhatHurts) {
    enum Way { Left = -1, Stay = 0, Right = 1, Away = 2 };
    struct Case {
        const char* what;
        float x;
        std::vector<AutoPlanner::Piece> pieces;
        Way way;
    };
    const auto track = P(Kind::Support, -1.3f, 1.3f, -2, 40, -0.4f, 0.0f);
    const Case cases[] = {
        {"nothing ahead, in the middle", 0.0f, {track}, Stay},
        {"nothing ahead: back towards the middle", 0.6f, {track}, Left},
        {"a piece to the right", -0.4f, {track, P(Kind::Grow, 0.38f, 1.18f, 1.8f, 1.9f)}, Right},
        {"diamonds to the left", 0.4f, {track, P(Kind::Gold, -0.6f, -0.3f, 1.5f, 1.9f)}, Left},
        {"an obstacle just ahead", 0.0f, {track, P(Kind::Block, -0.3f, 0.3f, 1.0f, 1.5f, 0, 0.6f)}, Away},
        {"a cutter low enough to cut",
         0.0f,
         {track, P(Kind::Cut, -0.3f, 0.3f, 1.5f, 1.6f, 1.0f, 1.6f)},
         Away},
        {"a cutter above the pencil", 0.0f, {track, P(Kind::Cut, -0.5f, 0.5f, 1.0f, 1.1f, 1.6f, 2.2f)}, Stay},
        {"the track narrows to the right",
         -0.5f,
         {P(Kind::Support, -1.3f, 1.3f, -2, 1.0f, -0.4f, 0),
          P(Kind::Support, 0.0f, 1.3f, 1.0f, 40, -0.4f, 0)},
         Right},
        {"a low cutter across the middle, a piece beyond it on the right",
         -0.43f,
         {track, P(Kind::Cut, -0.68f, 0.67f, 7.2f, 7.3f, 1.11f, 1.96f),
          P(Kind::Grow, 0.38f, 1.18f, 0.8f, 0.95f), P(Kind::Grow, 0.65f, 1.05f, 8.5f, 8.6f)},
         Right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AutoPlanner::Input in;
        in.x = c.x;
        in.pencilTop = 1.47f;
        in.pieces = c.pieces;
        const float t = AutoPlanner::TargetX(in);
        switch (c.way) {
            case Left:
                EXPECT_LT(t, c.x - 0.01f);
                break;
            case Right:
                EXPECT_GT(t, c.x + 0.01f);
                break;
            case Stay:
                EXPECT_NEAR(t, c.x, 0.051f);
                break;
            case Away:
                EXPECT_GT(std::fabs(t - c.x), 0.01f);
                break;
        }
        EXPECT_LE(std::fabs(t), in.band);
    }
}

}  // namespace
