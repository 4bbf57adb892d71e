#include "run/AutoPlanner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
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
constexpr float kNoFinish = std::numeric_limits<float>::max();
constexpr int kNothingChanged = std::numeric_limits<int>::max();
constexpr int kAllChanged = std::numeric_limits<int>::min();
// Rows kept: the slices ahead the plan needs, and those laid beyond them at once.
constexpr int kRows = AutoPlanner::kSlices - 1 + AutoPlanner::kSpare;
}  // namespace

int AutoPlanner::Ring(int slice) const {
    return ((slice % kRows) + kRows) % kRows;
}

void AutoPlanner::LayPatches(Slot& slot) const {
    slot.patches.clear();
    const Piece& p = slot.piece;
    const float band = band_;
    auto cellX = [&](int i) { return -band + kCell * static_cast<float>(i); };
    // World slices a z range touches, and cells whose x lies strictly inside an x range (or
    // within it, for the track).
    auto slices = [&](float zlo, float zhi, int& a, int& b) {
        a = static_cast<int>(std::floor(zlo / kSlice)) - 1;
        b = static_cast<int>(std::floor(zhi / kSlice));
        while (a <= b && kSlice * static_cast<float>(a) + kSlice < zlo) ++a;
        return a <= b;
    };
    auto cellsIn = [&](float lo, float hi, bool inclusive, int& a, int& b) {
        a = std::max(0, static_cast<int>(std::floor((lo + band) / kCell)) - 1);
        b = std::min(cells_ - 1, static_cast<int>(std::ceil((hi + band) / kCell)) + 1);
        while (a <= b && !(inclusive ? cellX(a) >= lo : cellX(a) > lo)) ++a;
        while (b >= a && !(inclusive ? cellX(b) <= hi : cellX(b) < hi)) --b;
        return a <= b;
    };
    auto add = [&](float zm, float lo, float hi, double amount) {
        Patch patch;
        patch.amount = amount;
        if (slices(p.min.z - zm, p.max.z + zm, patch.s0, patch.s1) &&
            cellsIn(lo, hi, false, patch.i0, patch.i1))
            slot.patches.push_back(patch);
    };
    switch (p.kind) {
        case Kind::Support: {
            Patch patch;
            patch.support = true;
            if (slices(p.min.z, p.max.z, patch.s0, patch.s1) &&
                cellsIn(p.min.x + kEdgeMargin, p.max.x - kEdgeMargin, true, patch.i0, patch.i1))
                slot.patches.push_back(patch);
            break;
        }
        case Kind::Block: {
            // Keep clear of what hurts a little before and after it too: the plan's timing is
            // only as good as a slice. A little more room than needed costs something too.
            const float hard = kHalfWidth + kBlockMargin, soft = kHalfWidth + kSoftMargin;
            add(kZMargin, p.min.x - hard, p.max.x + hard, 1e6);
            add(kZMargin, p.min.x - soft, p.min.x - hard + 1e-4f, 30.0);
            add(kZMargin, p.max.x + hard - 1e-4f, p.max.x + soft, 30.0);
            break;
        }
        case Kind::Cut:
            if (p.min.y < top_) {
                add(kZMargin, p.min.x - kHalfWidth - 0.05f, p.max.x + kHalfWidth + 0.05f,
                    40.0 + 40.0 * (top_ - p.min.y));
                // A cutter across the whole band is on every road and changes no choice: it is
                // left out, and the pencil's length never makes the plan over for it.
                if (!slot.patches.empty() && slot.patches.back().i0 == 0 &&
                    slot.patches.back().i1 == cells_ - 1)
                    slot.patches.pop_back();
            }
            break;
        case Kind::Danger:
            add(0.0f, p.min.x - kHalfWidth, p.max.x + kHalfWidth, 6.0);
            break;
        case Kind::Grow:
            add(0.0f, p.min.x - 0.05f, p.max.x + 0.05f, -25.0);
            break;
        case Kind::Gold:
            add(0.0f, p.min.x - 0.08f, p.max.x + 0.08f, -10.0);
            break;
        case Kind::Finish:
            break;
    }
}

void AutoPlanner::DirtyRange(int s0, int s1) {
    if (!windowed_) return;  // the first window lays every row anyway
    s0 = std::max(s0, lo_);
    s1 = std::min(s1, hi_ - 1);
    for (int k = s0; k <= s1; ++k) dirty_[static_cast<std::size_t>(Ring(k))] = 1;
    if (s0 <= s1) {
        anyDirty_ = true;
        planFrom_ = std::max(planFrom_, s1);
        changedFrom_ = std::min(changedFrom_, s0);
    }
}

void AutoPlanner::Dirty(const std::vector<Patch>& patches) {
    for (const Patch& p : patches) DirtyRange(p.s0, p.s1);
}

void AutoPlanner::Relay(Slot& slot) {
    // The patches as they were go to `before_`, and the new ones are laid in its room.
    std::swap(slot.patches, before_);
    LayPatches(slot);
    if (before_ == slot.patches || !slot.shown) return;
    Dirty(before_);
    Dirty(slot.patches);
}

void AutoPlanner::FindFinish() {
    float z = kNoFinish;
    for (const Slot& s : slots_)
        if (s.used && s.shown && s.piece.kind == Kind::Finish) z = std::min(z, s.piece.min.z);
    if (z == finishZ_) return;
    finishZ_ = z;
    DirtyRange(lo_, hi_ - 1);  // the rows near and past the finish cost differently
}

AutoPlanner::PieceId AutoPlanner::Add(const Piece& p) {
    PieceId id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<PieceId>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[static_cast<std::size_t>(id)];
    s.piece = p;
    s.used = true;
    s.shown = true;
    LayPatches(s);
    Dirty(s.patches);
    if (p.kind == Kind::Finish) FindFinish();
    return id;
}

void AutoPlanner::Move(PieceId id, const Piece& p) {
    Slot& s = slots_.at(static_cast<std::size_t>(id));
    s.piece = p;
    Relay(s);
    if (p.kind == Kind::Finish) FindFinish();
}

void AutoPlanner::Show(PieceId id, bool shown) {
    Slot& s = slots_.at(static_cast<std::size_t>(id));
    if (s.shown == shown) return;
    s.shown = shown;
    Dirty(s.patches);
    if (s.piece.kind == Kind::Finish) FindFinish();
}

void AutoPlanner::Remove(PieceId id) {
    Slot& s = slots_.at(static_cast<std::size_t>(id));
    if (!s.used) return;
    if (s.shown) Dirty(s.patches);
    s.used = false;
    s.patches.clear();
    free_.push_back(id);
    if (s.piece.kind == Kind::Finish) FindFinish();
}

void AutoPlanner::Clear() {
    slots_.clear();
    free_.clear();
    windowed_ = false;
    band_ = -1.0f;
    finishZ_ = kNoFinish;
}

void AutoPlanner::Forget() {
    for (Slot& s : slots_)
        if (s.used) LayPatches(s);
    DirtyRange(lo_, hi_ - 1);
}

void AutoPlanner::Reset(float band, int reach) {
    band_ = band;
    reach_ = reach;
    cells_ = std::max(1, static_cast<int>(std::floor(2.0f * band / kCell + 0.5f)) + 1);
    const auto n = static_cast<std::size_t>(kRows * cells_);
    cost_.assign(n, 0.0);
    // Each plan row has kPad cells on either side that cost more than anything, so a row is
    // worked out without a test at the band's edges.
    best_.assign(static_cast<std::size_t>(kRows) * BestStride(), std::numeric_limits<double>::infinity());
    supported_.assign(n, 0);
    dirty_.assign(static_cast<std::size_t>(kRows), 0);
    reachable_.assign(static_cast<std::size_t>(cells_), 0.0);
    pull_.resize(static_cast<std::size_t>(cells_));
    finishPull_.resize(static_cast<std::size_t>(cells_));
    for (int i = 0; i < cells_; ++i) {
        const double ax = std::fabs(-band_ + kCell * static_cast<float>(i));
        pull_[static_cast<std::size_t>(i)] = 0.01 * ax;
        finishPull_[static_cast<std::size_t>(i)] = 4.0 * ax;
    }
    for (Slot& s : slots_)
        if (s.used) LayPatches(s);
    windowed_ = false;
}

void AutoPlanner::LayDirty() {
    anyDirty_ = false;
    const auto cells = static_cast<std::size_t>(cells_);
    // The dirty rows lie within [first, last]: patches outside it are passed over.
    int first = hi_, last = lo_ - 1;
    for (int k = lo_; k < hi_; ++k) {
        const auto r = static_cast<std::size_t>(Ring(k));
        if (!dirty_[r]) continue;
        std::fill_n(&cost_[r * cells], cells, 0.0);
        std::fill_n(&supported_[r * cells], cells, 0);
        ++slicesLaid_;
        first = std::min(first, k);
        last = k;
    }
    for (const Slot& s : slots_) {
        if (!s.used || !s.shown) continue;
        for (const Patch& p : s.patches) {
            for (int k = std::max(p.s0, first); k <= std::min(p.s1, last); ++k) {
                const auto r = static_cast<std::size_t>(Ring(k));
                if (!dirty_[r]) continue;
                if (p.support)
                    std::fill(&supported_[r * cells + static_cast<std::size_t>(p.i0)],
                              &supported_[r * cells + static_cast<std::size_t>(p.i1)] + 1, 1);
                else
                    for (int i = p.i0; i <= p.i1; ++i)
                        cost_[r * cells + static_cast<std::size_t>(i)] += p.amount;
            }
        }
    }
    for (int k = lo_; k < hi_; ++k) {
        const auto r = static_cast<std::size_t>(Ring(k));
        if (!dirty_[r]) continue;
        dirty_[r] = 0;
        const float z0 = kSlice * static_cast<float>(k);
        const float z1 = z0 + kSlice;
        const bool pastFinish = z0 >= finishZ_;
        const bool nearFinish = z1 > finishZ_ - 3.0f && z0 < finishZ_ + 1.0f;
        double* c = &cost_[r * cells];
        const char* supported = &supported_[r * cells];
        if (!pastFinish)
            for (std::size_t i = 0; i < cells; ++i)
                if (!supported[i]) c[i] += 1e8;
        // Come onto the finish straight and centred.
        if (nearFinish)
            for (std::size_t i = 0; i < cells; ++i) c[i] += finishPull_[i];
        // A slight pull to the middle keeps the bot off the edges when nothing matters.
        for (std::size_t i = 0; i < cells; ++i) c[i] += pull_[i];
    }
}

namespace {
// Two cells of a row side by side, worked out in one step where the machine can.
using Pair = double __attribute__((vector_size(2 * sizeof(double))));
Pair LoadPair(const double* p) {
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// One row of the plan: best[i] = cost[i] + min over |d| <= reach of next[i + d] + moves[|d|], the
// next row padded with cells dearer than anything. True when the row came out as it was.
template <int Reach>
bool PlanRow(const double* next, const double* cost, double* best, int cells, const double* moves) {
    bool same = true;
    int i = 0;
    for (; i + 1 < cells; i += 2) {
        Pair r = LoadPair(next + i);
        for (int d = 1; d <= Reach; ++d) {
            const Pair fromRight = LoadPair(next + i + d) + moves[d];
            r = fromRight < r ? fromRight : r;
            const Pair fromLeft = LoadPair(next + i - d) + moves[d];
            r = fromLeft < r ? fromLeft : r;
        }
        const Pair b = LoadPair(cost + i) + r;
        const Pair was = LoadPair(best + i);
        same &= b[0] == was[0] && b[1] == was[1];
        std::memcpy(best + i, &b, sizeof b);
    }
    for (; i < cells; ++i) {
        double r = next[i];
        for (int d = 1; d <= Reach; ++d) {
            const double fromRight = next[i + d] + moves[d];
            r = fromRight < r ? fromRight : r;
            const double fromLeft = next[i - d] + moves[d];
            r = fromLeft < r ? fromLeft : r;
        }
        const double b = cost[i] + r;
        same &= b == best[i];
        best[i] = b;
    }
    return same;
}

using PlanRowFn = bool (*)(const double*, const double*, double*, int, const double*);
constexpr PlanRowFn kPlanRow[] = {PlanRow<0>, PlanRow<1>, PlanRow<2>, PlanRow<3>, PlanRow<4>};

// The same for any reach (a very slow pencil), each shift one pass over the row.
bool PlanRowAnyReach(const double* next, const double* cost, double* best, int cells, int reach,
                     const double* moves, double* reachable) {
    std::copy_n(next, cells, reachable);
    for (int d = 1; d <= reach; ++d) {
        for (int i = 0; i + d < cells; ++i) {
            const double fromRight = next[i + d] + moves[d];
            reachable[i] = fromRight < reachable[i] ? fromRight : reachable[i];
        }
        for (int i = d; i < cells; ++i) {
            const double fromLeft = next[i - d] + moves[d];
            reachable[i] = fromLeft < reachable[i] ? fromLeft : reachable[i];
        }
    }
    bool same = true;
    for (int i = 0; i < cells; ++i) {
        const double b = cost[i] + reachable[i];
        same &= b == best[i];
        best[i] = b;
    }
    return same;
}
}  // namespace

void AutoPlanner::Plan() {
    // best[s][i] = cost[s][i] + min over |j - i| <= reach of best[s + 1][j] + kMoveCost |j - i|. The
    // reach is a few cells at any running speed: each cell looks at its few neighbours in the next
    // row directly, with no bookkeeping per cell.
    const int cells = cells_;
    const int reach = std::min(reach_, cells - 1);
    static_assert(std::size(kPlanRow) == kPad + 1);
    double moves[kPad + 1];
    for (int d = 0; d <= kPad; ++d) moves[d] = kMoveCost * d;
    std::vector<double> manyMoves;
    if (reach > kPad) {
        manyMoves.resize(static_cast<std::size_t>(reach) + 1);
        for (int d = 0; d <= reach; ++d) manyMoves[static_cast<std::size_t>(d)] = kMoveCost * d;
    }
    const auto row = [&](int k) { return static_cast<std::size_t>(Ring(k)) * BestStride() + kPad; };
    int s = std::min(planFrom_, hi_ - 1);
    if (s == hi_ - 1) {
        std::copy_n(&cost_[static_cast<std::size_t>(Ring(s) * cells)], cells, &best_[row(s)]);
        ++slicesPlanned_;
        --s;
    }
    for (; s >= lo_; --s) {
        const double* next = &best_[row(s + 1)];
        const double* cost = &cost_[static_cast<std::size_t>(Ring(s) * cells)];
        double* best = &best_[row(s)];
        const bool same = reach <= kPad ? kPlanRow[reach](next, cost, best, cells, moves)
                                        : PlanRowAnyReach(next, cost, best, cells, reach, manyMoves.data(),
                                                          reachable_.data());
        ++slicesPlanned_;
        // Nothing nearer changed and this row came out as it was: the rows below would too.
        if (same && s - 1 < changedFrom_) break;
    }
    planFrom_ = lo_ - 1;
    changedFrom_ = kNothingChanged;
}

float AutoPlanner::Target(const Pencil& at) {
    // The plan assumes slower steering than the bot has, so it can always keep up with it.
    const float slicesPerSecond = at.speed > 0.01f ? at.speed / kSlice : 1.0f;
    const int reach = std::max(1, static_cast<int>(0.5f * at.steerSpeed / slicesPerSecond / kCell + 1e-4f));
    if (at.band != band_) {
        Reset(at.band, reach);
    } else if (reach != reach_) {
        reach_ = reach;
        planFrom_ = hi_ - 1;
        changedFrom_ = kAllChanged;
    }
    // A cutter costs more the lower it reaches down the pencil, and nothing above it.
    bool topMoved = std::fabs(at.pencilTop - top_) >= kTopStep;
    for (const Slot& s : slots_)
        if (!topMoved && s.used && s.piece.kind == Kind::Cut)
            topMoved = (s.piece.min.y < at.pencilTop) != (s.piece.min.y < top_);
    if (topMoved) {
        top_ = at.pencilTop;
        for (Slot& s : slots_)
            if (s.used && s.piece.kind == Kind::Cut) Relay(s);
    }
    // The plan steers towards the best cell of the next slice; it needs kSlices - 1 slices from there.
    const int aim = static_cast<int>(std::floor(at.z / kSlice)) + 1;
    if (!windowed_ || aim < lo_ || aim + kSlices - 1 > hi_) {
        const int lo = aim, hi = aim + kRows;
        for (int k = lo; k < hi; ++k)
            if (!windowed_ || k < lo_ || k >= hi_) {
                dirty_[static_cast<std::size_t>(Ring(k))] = 1;
                changedFrom_ = std::min(changedFrom_, k);
            }
        lo_ = lo;
        hi_ = hi;
        windowed_ = true;
        anyDirty_ = true;
        planFrom_ = hi_ - 1;  // the far end moved on: the whole plan changes
    }
    lo_ = aim;  // rows behind the aim are not planned again
    if (anyDirty_) LayDirty();
    if (planFrom_ >= lo_) Plan();

    const int here = std::clamp(static_cast<int>(std::lround((at.x + band_) / kCell)), 0, cells_ - 1);
    const double* best = &best_[static_cast<std::size_t>(Ring(aim)) * BestStride() + kPad];
    int pick = here;
    double pickCost = kInf;
    for (int j = std::max(0, here - reach_); j <= std::min(cells_ - 1, here + reach_); ++j) {
        const double c = best[j] + kMoveCost * std::abs(j - here);
        if (c < pickCost) {
            pickCost = c;
            pick = j;
        }
    }
    return -band_ + kCell * static_cast<float>(pick);
}

std::vector<AutoPlanner::Piece> AutoPlanner::Pieces() const {
    std::vector<Piece> out;
    for (const Slot& s : slots_)
        if (s.used && s.shown) out.push_back(s.piece);
    return out;
}

std::vector<double> AutoPlanner::BestFrom(int slice) const {
    if (!windowed_ || slice < lo_ || slice >= hi_) return {};
    const auto at = best_.begin() +
                    static_cast<std::ptrdiff_t>(static_cast<std::size_t>(Ring(slice)) * BestStride() + kPad);
    return std::vector<double>(at, at + cells_);
}

float AutoPlanner::TargetX(const Input& in) {
    AutoPlanner planner;
    for (const Piece& p : in.pieces) planner.Add(p);
    return planner.Target(in);
}

}  // namespace scrivel
