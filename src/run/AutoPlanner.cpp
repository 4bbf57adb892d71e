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
    std::vector<char> supported(static_cast<std::size_t>(S * cells), 0);
    float finishZ = std::numeric_limits<float>::max();
    for (const Piece& p : in.pieces)
        if (p.kind == Kind::Finish) finishZ = std::min(finishZ, p.min.z);

    // Slices [z0, z0 + kSlice) that a z range touches, and cells whose x lies strictly inside an
    // x range (or within it, for the track).
    auto slices = [&](float zlo, float zhi, int& a, int& b) {
        a = std::max(0, static_cast<int>(std::floor((zlo - in.z) / kSlice)) - 1);
        b = std::min(S - 1, static_cast<int>(std::floor((zhi - in.z) / kSlice)));
        while (a <= b && in.z + kSlice * static_cast<float>(a) + kSlice < zlo) ++a;
        return a <= b;
    };
    auto cellsIn = [&](float lo, float hi, bool inclusive, int& a, int& b) {
        a = std::max(0, static_cast<int>(std::floor((lo + in.band) / kCell)) - 1);
        b = std::min(cells - 1, static_cast<int>(std::ceil((hi + in.band) / kCell)) + 1);
        while (a <= b && !(inclusive ? cellX(a) >= lo : cellX(a) > lo)) ++a;
        while (b >= a && !(inclusive ? cellX(b) <= hi : cellX(b) < hi)) --b;
        return a <= b;
    };
    auto add = [&](const Piece& p, float zm, float lo, float hi, double amount) {
        int s0, s1, i0, i1;
        if (!slices(p.min.z - zm, p.max.z + zm, s0, s1) || !cellsIn(lo, hi, false, i0, i1)) return;
        for (int s = s0; s <= s1; ++s)
            for (int i = i0; i <= i1; ++i) cost[static_cast<std::size_t>(s * cells + i)] += amount;
    };

    for (const Piece& p : in.pieces) {
        switch (p.kind) {
            case Kind::Support: {
                int s0, s1, i0, i1;
                if (!slices(p.min.z, p.max.z, s0, s1) ||
                    !cellsIn(p.min.x + kEdgeMargin, p.max.x - kEdgeMargin, true, i0, i1))
                    break;
                for (int s = s0; s <= s1; ++s)
                    for (int i = i0; i <= i1; ++i) supported[static_cast<std::size_t>(s * cells + i)] = 1;
                break;
            }
            case Kind::Block: {
                // Keep clear of what hurts a little before and after it too: the plan's timing is
                // only as good as a slice. A little more room than needed costs something too.
                const float hard = kHalfWidth + kBlockMargin, soft = kHalfWidth + kSoftMargin;
                add(p, kZMargin, p.min.x - hard, p.max.x + hard, 1e6);
                add(p, kZMargin, p.min.x - soft, p.min.x - hard + 1e-4f, 30.0);
                add(p, kZMargin, p.max.x + hard - 1e-4f, p.max.x + soft, 30.0);
                break;
            }
            case Kind::Cut:
                if (p.min.y < in.pencilTop)
                    add(p, kZMargin, p.min.x - kHalfWidth - 0.05f, p.max.x + kHalfWidth + 0.05f,
                        40.0 + 40.0 * (in.pencilTop - p.min.y));
                break;
            case Kind::Danger:
                add(p, 0.0f, p.min.x - kHalfWidth, p.max.x + kHalfWidth, 6.0);
                break;
            case Kind::Grow:
                add(p, 0.0f, p.min.x - 0.05f, p.max.x + 0.05f, -25.0);
                break;
            case Kind::Gold:
                add(p, 0.0f, p.min.x - 0.08f, p.max.x + 0.08f, -10.0);
                break;
            case Kind::Finish:
                break;
        }
    }
    for (int s = 0; s < S; ++s) {
        const float z0 = in.z + kSlice * static_cast<float>(s);
        const float z1 = z0 + kSlice;
        const bool pastFinish = z0 >= finishZ;
        const bool nearFinish = z1 > finishZ - 3.0f && z0 < finishZ + 1.0f;
        for (int i = 0; i < cells; ++i) {
            const double ax = std::fabs(cellX(i));
            double& c = cost[static_cast<std::size_t>(s * cells + i)];
            if (!pastFinish && !supported[static_cast<std::size_t>(s * cells + i)]) c += 1e8;
            // Come onto the finish straight and centred.
            if (nearFinish) c += 4.0 * ax;
            // A slight pull to the middle keeps the bot off the edges when nothing matters.
            c += 0.01 * ax;
        }
    }

    // Best cost from each cell of each slice to the end, moving at most `reach` cells a slice. The
    // plan assumes slower steering than the bot has, so it can always keep up with it.
    const float slicesPerSecond = in.speed > 0.01f ? in.speed / kSlice : 1.0f;
    const int reach = std::max(1, static_cast<int>(0.5f * in.steerSpeed / slicesPerSecond / kCell + 1e-4f));
    // best[s][i] = cost[s][i] + min over |j - i| <= reach of best[s + 1][j] + kMoveCost |j - i|. The
    // minimum splits into j <= i, where it is kMoveCost i + min(best[j] - kMoveCost j) over a window
    // sliding right, and j >= i, kMoveCost (-i) + min(best[j] + kMoveCost j) over a window sliding
    // left; a monotone queue gives each window's minimum, so a slice costs O(cells), not O(cells × reach).
    std::vector<double> best(cost.size());
    std::vector<double> key(static_cast<std::size_t>(cells));
    std::vector<int> queue(static_cast<std::size_t>(cells));
    std::vector<double> fromLeft(static_cast<std::size_t>(cells));
    for (int i = 0; i < cells; ++i)
        best[static_cast<std::size_t>((S - 1) * cells + i)] = cost[(S - 1) * cells + i];
    for (int s = S - 2; s >= 0; --s) {
        const double* next = &best[static_cast<std::size_t>((s + 1) * cells)];
        int head = 0, tail = 0;
        for (int i = 0; i < cells; ++i) {
            key[i] = next[i] - kMoveCost * i;
            while (tail > head && key[queue[tail - 1]] >= key[i]) --tail;
            queue[tail++] = i;
            if (queue[head] < i - reach) ++head;
            fromLeft[i] = next[queue[head]] + kMoveCost * (i - queue[head]);
        }
        head = tail = 0;
        for (int i = cells - 1; i >= 0; --i) {
            key[i] = next[i] + kMoveCost * i;
            while (tail > head && key[queue[tail - 1]] >= key[i]) --tail;
            queue[tail++] = i;
            if (queue[head] > i + reach) ++head;
            const double fromRight = next[queue[head]] + kMoveCost * (queue[head] - i);
            best[static_cast<std::size_t>(s * cells + i)] =
                cost[static_cast<std::size_t>(s * cells + i)] + std::min(fromLeft[i], fromRight);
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
