#include "run/AutoPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace scrivel {
namespace {
constexpr float kHalfWidth = 0.16f;  // the pencil's half thickness
constexpr float kBlockMargin = 0.12f;
constexpr float kSoftMargin = 0.3f;
constexpr float kZMargin = 0.4f;
constexpr double kMoveCost = 0.02;    // per cell moved: no needless weaving
constexpr float kEdgeMargin = 0.06f;  // the foot must stay this far inside the track
constexpr double kInf = 1e12;
}  // namespace

float AutoPlanner::TargetX(const Input& in) {
    const int cells = std::max(1, static_cast<int>(std::floor(2.0f * in.band / kCell + 0.5f)) + 1);
    auto cellX = [&](int i) { return -in.band + kCell * static_cast<float>(i); };
    const int S = kSlices;
    std::vector<double> cost(static_cast<std::size_t>(S * cells), 0.0);
    float finishZ = std::numeric_limits<float>::max();
    for (const Piece& p : in.pieces)
        if (p.kind == Kind::Finish) finishZ = std::min(finishZ, p.min.z);

    for (int s = 0; s < S; ++s) {
        const float z0 = in.z + kSlice * static_cast<float>(s);
        const float z1 = z0 + kSlice;
        const bool pastFinish = z0 >= finishZ;
        for (int i = 0; i < cells; ++i) {
            const float x = cellX(i);
            double c = 0.0;
            bool supported = pastFinish;
            for (const Piece& p : in.pieces) {
                // Keep clear of what hurts a little before and after it too: the plan's timing is
                // only as good as a slice.
                const float zm = (p.kind == Kind::Block || p.kind == Kind::Cut) ? kZMargin : 0.0f;
                if (p.max.z + zm < z0 || p.min.z - zm > z1) continue;
                switch (p.kind) {
                    case Kind::Support:
                        if (x >= p.min.x + kEdgeMargin && x <= p.max.x - kEdgeMargin) supported = true;
                        break;
                    case Kind::Block:
                        if (x + kHalfWidth + kBlockMargin > p.min.x &&
                            x - kHalfWidth - kBlockMargin < p.max.x)
                            c += 1e6;
                        else if (x + kHalfWidth + kSoftMargin > p.min.x &&
                                 x - kHalfWidth - kSoftMargin < p.max.x)
                            c += 30.0;  // keep a little more room than needed
                        break;
                    case Kind::Cut:
                        if (p.min.y < in.pencilTop && x + kHalfWidth + 0.05f > p.min.x &&
                            x - kHalfWidth - 0.05f < p.max.x)
                            c += 40.0 + 40.0 * (in.pencilTop - p.min.y);
                        break;
                    case Kind::Danger:
                        if (x + kHalfWidth > p.min.x && x - kHalfWidth < p.max.x) c += 6.0;
                        break;
                    case Kind::Grow:
                        if (x + 0.05f > p.min.x && x - 0.05f < p.max.x) c -= 25.0;
                        break;
                    case Kind::Gold:
                        if (x + 0.08f > p.min.x && x - 0.08f < p.max.x) c -= 10.0;
                        break;
                    case Kind::Finish:
                        break;
                }
            }
            if (!supported) c += 1e8;
            // Come onto the finish straight and centred.
            if (z1 > finishZ - 3.0f && z0 < finishZ + 1.0f) c += 4.0 * std::fabs(x);
            // A slight pull to the middle keeps the bot off the edges when nothing matters.
            c += 0.01 * std::fabs(x);
            cost[static_cast<std::size_t>(s * cells + i)] = c;
        }
    }

    // Best cost from each cell of each slice to the end, moving at most `reach` cells a slice. The
    // plan assumes slower steering than the bot has, so it can always keep up with it.
    const float slicesPerSecond = in.speed > 0.01f ? in.speed / kSlice : 1.0f;
    const int reach = std::max(1, static_cast<int>(0.5f * in.steerSpeed / slicesPerSecond / kCell + 1e-4f));
    std::vector<double> best(cost.size());
    for (int i = 0; i < cells; ++i)
        best[static_cast<std::size_t>((S - 1) * cells + i)] = cost[(S - 1) * cells + i];
    for (int s = S - 2; s >= 0; --s) {
        for (int i = 0; i < cells; ++i) {
            double m = kInf;
            for (int j = std::max(0, i - reach); j <= std::min(cells - 1, i + reach); ++j)
                m = std::min(
                    m, best[static_cast<std::size_t>((s + 1) * cells + j)] + kMoveCost * std::abs(j - i));
            best[static_cast<std::size_t>(s * cells + i)] = cost[static_cast<std::size_t>(s * cells + i)] + m;
        }
    }
    // Aim where the best path is in the next slice(s).
    const int here = std::clamp(static_cast<int>(std::lround((in.x + in.band) / kCell)), 0, cells - 1);
    int at = here;
    int pick = here;
    for (int s = 1; s <= kAimSlices && s < S; ++s) {
        int next = at;
        double nextCost = kInf;
        for (int j = std::max(0, at - reach); j <= std::min(cells - 1, at + reach); ++j) {
            const double c = best[static_cast<std::size_t>(s * cells + j)] + kMoveCost * std::abs(j - at);
            if (c < nextCost) {
                nextCost = c;
                next = j;
            }
        }
        at = next;
        if (std::abs(at - here) > std::abs(pick - here)) pick = at;
    }
    return cellX(pick);
}

}  // namespace scrivel
