// The bot's planner: it keeps to the track, goes round obstacles and cutters, and takes pieces.
// Each case follows the planner's targets frame by frame, as the bot does, and checks where the
// pencil is when it reaches the piece that matters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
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

namespace {

// What the planner keeps from one plan to the next must be what it would lay from nothing: a
// pencil runs down a track while pieces come into reach, diamonds are picked up, a slider moves,
// the pencil shortens under a cutter and grows again, and pieces are left behind. At every plan the
// kept plan is checked against the same planner made to lay everything again.
TEST(AutoPlanner, KeptPlanMatchesOneLaidAgain) {
    struct Held {
        AutoPlanner::Piece piece;
        AutoPlanner::PieceId id = -1;
        bool gone = false;
    };
    std::vector<Held> level;
    level.push_back({P(Kind::Support, -1.3f, 1.3f, -2, 30, -0.4f, 0.0f)});
    level.push_back({P(Kind::Support, -1.3f, 0.0f, 30, 60, -0.4f, 0.0f)});
    level.push_back({P(Kind::Finish, -1.3f, 1.3f, 55, 56)});
    for (int i = 0; i < 12; ++i) {
        const float z = 3.0f + 4.0f * static_cast<float>(i);
        const float x = (i % 3 - 1) * 0.5f;
        level.push_back({P(Kind::Gold, x - 0.15f, x + 0.15f, z, z + 0.3f)});
        level.push_back({P(Kind::Block, -x - 0.3f, -x + 0.3f, z + 1.5f, z + 2.0f, 0, 0.6f)});
        level.push_back({P(Kind::Cut, -0.6f, 0.6f, z + 3.0f, z + 3.1f, 1.2f, 1.8f)});
        level.push_back({P(Kind::Danger, x - 0.2f, x + 0.2f, z + 2.5f, z + 2.8f)});
        level.push_back({P(Kind::Grow, -x - 0.2f, -x + 0.2f, z + 0.8f, z + 0.9f)});
    }
    const std::size_t slider = 5;  // a block that slides from side to side

    AutoPlanner planner;
    AutoPlanner::Pencil at;
    at.pencilTop = 1.5f;
    std::size_t next = 0;
    const float dt = 1.0f / 60.0f;
    int plans = 0;
    for (int frame = 0; at.z < 50.0f; ++frame) {
        at.z += at.speed * dt;
        // Shorter each frame, taller by a piece now and then: it crosses the cutters' bottom.
        at.pencilTop += frame % 240 == 0 ? 0.5f : -0.002f;
        if (frame % 3 != 0) continue;
        for (; next < level.size(); ++next) {
            if (level[next].piece.min.z > at.z + 16.0f) break;
            level[next].id = planner.Add(level[next].piece);
        }
        for (Held& h : level) {
            if (h.id < 0 || h.gone) continue;
            if (h.piece.max.z < at.z - 1.0f) {
                planner.Remove(h.id);
                h.gone = true;
            } else if (h.piece.kind == Kind::Gold && h.piece.min.z < at.z + 0.1f) {
                planner.Show(h.id, false);  // picked up
            }
        }
        if (level[slider].id >= 0 && !level[slider].gone) {
            AutoPlanner::Piece p = level[slider].piece;
            const float dx = 0.6f * std::sin(0.05f * static_cast<float>(frame));
            p.min.x += dx;
            p.max.x += dx;
            planner.Move(level[slider].id, p);
        }
        AutoPlanner fresh = planner;
        fresh.Forget();
        const float want = fresh.Target(at);
        const float got = planner.Target(at);
        at.x += std::clamp(got - at.x, -at.steerSpeed * 3 * dt, at.steerSpeed * 3 * dt);
        ASSERT_EQ(planner.firstSlice(), fresh.firstSlice());
        ASSERT_EQ(planner.endSlice(), fresh.endSlice());
        for (int s = planner.firstSlice(); s < planner.endSlice(); ++s)
            ASSERT_EQ(planner.BestFrom(s), fresh.BestFrom(s)) << "slice " << s << " at z " << at.z;
        ASSERT_EQ(got, want) << "at z " << at.z;
        ++plans;
    }
    EXPECT_GT(plans, 150);

    // Nothing changed: the plan is reused as it is.
    const auto laid = planner.slicesLaid(), planned = planner.slicesPlanned();
    planner.Target(at);
    EXPECT_EQ(planner.slicesLaid(), laid);
    EXPECT_EQ(planner.slicesPlanned(), planned);
}

}  // namespace

namespace {

// A cutter is laid for the pencil's length: the bot steers aside for one that reaches below the
// pencil's top, and once the pencil is shorter than where it begins the same planner goes straight
// under it (the first step of a plan is at most a few cells).
TEST(AutoPlanner, KeptPlanFollowsThePencilsLength) {
    AutoPlanner planner;
    planner.Add(P(Kind::Support, -1.3f, 1.3f, -2, 40, -0.4f, 0.0f));
    planner.Add(P(Kind::Cut, -0.5f, 0.5f, 2.0f, 2.1f, 1.2f, 1.8f));
    AutoPlanner::Pencil at;
    at.pencilTop = 1.5f;
    EXPECT_GT(std::fabs(planner.Target(at)), 0.04f) << "steers aside for the cutter";
    at.pencilTop = 1.1f;
    EXPECT_LT(std::fabs(planner.Target(at)), 0.01f) << "goes under the cutter";
    at.pencilTop = 1.5f;
    EXPECT_GT(std::fabs(planner.Target(at)), 0.04f) << "steers aside for the cutter again";
}

}  // namespace

namespace {

// A cutter across the whole band cuts the pencil on every road, so it must not change where the
// bot steers, however deep it reaches down the pencil; and a pencil shortening under it must not
// make the plan over, only a cutter the pencil could go round does.
TEST(AutoPlanner, ACutterAcrossTheBandChangesNoChoice) {
    const std::vector<AutoPlanner::Piece> track = {
        P(Kind::Support, -1.3f, 1.3f, -2, 40, -0.4f, 0.0f), P(Kind::Block, -0.4f, 0.2f, 6.0f, 6.5f, 0, 0.6f),
        P(Kind::Gold, 0.5f, 0.8f, 9.0f, 9.3f), P(Kind::Block, 0.3f, 1.0f, 12.0f, 12.5f, 0, 0.6f)};
    const AutoPlanner::Piece across = P(Kind::Cut, -1.3f, 1.3f, 8.0f, 8.15f, 1.2f, 1.3f);
    const AutoPlanner::Piece aside = P(Kind::Cut, -0.6f, 0.2f, 8.0f, 8.15f, 1.2f, 1.3f);
    AutoPlanner without, with, withAside;
    for (const auto& p : track) {
        without.Add(p);
        with.Add(p);
        withAside.Add(p);
    }
    with.Add(across);
    withAside.Add(aside);
    AutoPlanner::Pencil at;
    at.pencilTop = 2.0f;
    std::int64_t replannedAside = 0;
    for (float top : {2.0f, 1.9f, 1.75f, 1.6f, 1.5f, 1.4f}) {
        at.pencilTop = top;
        for (float x : {-0.8f, -0.2f, 0.0f, 0.4f, 0.9f}) {
            at.x = x;
            without.Target(at);
            const auto plannedWith = with.slicesPlanned();
            const auto plannedAside = withAside.slicesPlanned();
            EXPECT_EQ(with.Target(at), without.Target(at)) << "top " << top << " x " << x;
            withAside.Target(at);
            if (x == -0.8f && top != 2.0f) {
                EXPECT_EQ(with.slicesPlanned(), plannedWith) << "top " << top;
                replannedAside += withAside.slicesPlanned() - plannedAside;
            }
        }
    }
    EXPECT_GT(replannedAside, 0) << "a cutter one can go round is planned again for the new length";
}

}  // namespace

namespace {

// Each row of the plan is its own slice's cost plus the best of the next row within the reach. The
// slice's cost does not depend on the reach, so what each row adds over the next must come out the
// same at every running speed, up to rounding, on a track with something in most places: its edges,
// a narrowing, obstacles, cutters, diamonds and pieces.
TEST(AutoPlanner, EveryReachAddsTheSameCostPerSlice) {
    const std::vector<AutoPlanner::Piece> level = {P(Kind::Support, -1.3f, 1.3f, -2, 6, -0.4f, 0.0f),
                                                   P(Kind::Support, -0.9f, 0.7f, 6, 40, -0.4f, 0.0f),
                                                   P(Kind::Block, -0.4f, 0.2f, 3.0f, 3.5f, 0, 0.6f),
                                                   P(Kind::Block, 0.5f, 1.3f, 7.0f, 7.4f, 0, 0.6f),
                                                   P(Kind::Cut, -0.9f, 0.0f, 5.0f, 5.1f, 1.2f, 1.8f),
                                                   P(Kind::Gold, 0.5f, 0.8f, 2.0f, 2.3f),
                                                   P(Kind::Grow, -0.8f, -0.6f, 9.0f, 9.1f),
                                                   P(Kind::Danger, -0.2f, 0.3f, 10.0f, 10.4f),
                                                   P(Kind::Block, -1.3f, -0.5f, 11.0f, 11.3f, 0, 0.6f),
                                                   P(Kind::Gold, -1.1f, -0.95f, 1.0f, 1.2f),
                                                   P(Kind::Grow, 0.95f, 1.1f, 4.0f, 4.1f)};
    // reach = 0.5 steer speed / (speed / slice) / cell, in whole cells: 1 to 6.
    const float speeds[] = {10.0f, 5.0f, 3.3f, 2.5f, 2.0f, 1.6f};
    // Per reach, per slice, per cell: what the row adds, and the size of the sums it came from.
    std::vector<std::vector<std::vector<double>>> added, size;
    for (std::size_t r = 0; r < std::size(speeds); ++r) {
        const int reach = static_cast<int>(r) + 1;
        AutoPlanner planner;
        for (const auto& p : level) planner.Add(p);
        AutoPlanner::Pencil at;
        at.x = 0.3f;
        at.speed = speeds[r];
        at.pencilTop = 1.5f;
        planner.Target(at);
        std::vector<std::vector<double>> rows, sizes;
        for (int s = planner.firstSlice(); s < planner.endSlice(); ++s) {
            std::vector<double> row = planner.BestFrom(s);
            sizes.push_back(row);
            const std::vector<double> next = planner.BestFrom(s + 1);
            if (!next.empty())
                for (std::size_t i = 0; i < row.size(); ++i) {
                    double best = std::numeric_limits<double>::infinity();
                    for (std::size_t j = 0; j < next.size(); ++j) {
                        const auto d = static_cast<int>(j > i ? j - i : i - j);
                        if (d <= reach) best = std::min(best, next[j] + 0.02 * d);
                    }
                    row[i] -= best;
                }
            rows.push_back(row);
        }
        added.push_back(rows);
        size.push_back(sizes);
    }
    for (std::size_t r = 1; r < added.size(); ++r) {
        ASSERT_EQ(added[r].size(), added[0].size());
        for (std::size_t s = 0; s < added[0].size(); ++s) {
            ASSERT_EQ(added[r][s].size(), added[0][s].size());
            for (std::size_t i = 0; i < added[0][s].size(); ++i)
                ASSERT_NEAR(added[r][s][i], added[0][s][i],
                            1e-9 + 1e-14 * (std::fabs(size[r][s][i]) + std::fabs(size[0][s][i])))
                    << "reach " << r + 1 << " slice " << s << " cell " << i;
        }
    }
}

}  // namespace
