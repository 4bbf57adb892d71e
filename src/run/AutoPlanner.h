#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

namespace scrivel {

// Chooses where the pencil should be a moment from now, from what lies ahead on the track: the
// track it can stand on, obstacles, cutters, "Danger" strips, pencil pieces and diamonds.
//
// The plan is anchored to the world: the track ahead is cut into slices of kSlice at fixed z and
// each slice into cells of kCell across. A piece is laid into the slices it covers once, when it is
// handed over (Add); a slice is laid again only when a piece in it moves to other cells, goes or
// comes back, or when the pencil's length changes what a cutter costs. The best cost from each cell
// to the plan's far end is kept too and worked out again only from the furthest slice that changed
// down to the pencil, or all of it when the plan's far end moves on (every kSpare slices).
class AutoPlanner {
public:
    enum class Kind { Support, Block, Cut, Danger, Grow, Gold, Finish };
    struct Piece {
        Kind kind = Kind::Support;
        glm::vec3 min{0.0f};
        glm::vec3 max{0.0f};
    };
    // Where the pencil is and how it moves.
    struct Pencil {
        float x = 0.0f;           // pencil's x
        float z = 0.0f;           // pencil's z
        float speed = 5.0f;       // forward speed
        float band = 1.0f;        // the pencil stays within [-band, band]
        float pencilTop = 2.0f;   // world y of the pencil's top
        float steerSpeed = 4.0f;  // sideways units per second the bot allows itself
    };
    struct Input : Pencil {
        std::vector<Piece> pieces;
    };

    static constexpr float kCell = 0.05f;
    static constexpr float kSlice = 0.25f;
    // Slices the plan looks ahead of the pencil at least, and slices more it lays at once.
    static constexpr int kSlices = 44;
    static constexpr int kSpare = 16;
    // A cutter's cost follows the pencil's top in steps of this much.
    static constexpr float kTopStep = 0.05f;

    using PieceId = int;
    // A piece comes into the planner's reach.
    PieceId Add(const Piece& p);
    // A piece that moves: laid again only where it covers other cells than before.
    void Move(PieceId id, const Piece& p);
    // A piece picked up or hidden (false), or back (true).
    void Show(PieceId id, bool shown);
    // A piece left behind for good.
    void Remove(PieceId id);
    // Drops every piece and the plan (a new level, a pencil set back).
    void Clear();
    // Lays every slice and works out the plan again from the pieces held, over the same slices:
    // what the plan kept must equal this.
    void Forget();

    // The x to steer towards.
    float Target(const Pencil& at);

    // The pieces held and shown.
    std::vector<Piece> Pieces() const;
    // The plan's slices now, [firstSlice, endSlice), and its best cost from each cell of one of them
    // to the plan's far end.
    int firstSlice() const { return lo_; }
    int endSlice() const { return hi_; }
    std::vector<double> BestFrom(int slice) const;
    // Slices laid and slices of the plan worked out since the planner was made.
    std::int64_t slicesLaid() const { return slicesLaid_; }
    std::int64_t slicesPlanned() const { return slicesPlanned_; }

    // A plan made from nothing: the pieces are handed over and the plan made at once.
    static float TargetX(const Input& in);

private:
    // What a piece adds to the slices and cells it covers. Slices are world slices (slice k covers
    // z [k kSlice, (k + 1) kSlice)), cells are the cells of the current band.
    struct Patch {
        int s0 = 0, s1 = -1, i0 = 0, i1 = -1;
        double amount = 0.0;  // added to the cost; 0 with `support`
        bool support = false;
        bool operator==(const Patch&) const = default;
    };
    struct Slot {
        Piece piece;
        bool used = false;
        bool shown = true;
        std::vector<Patch> patches;
    };

    int Ring(int slice) const;
    void LayPatches(Slot& s) const;
    void Dirty(const std::vector<Patch>& patches);
    void DirtyRange(int s0, int s1);
    void Relay(Slot& s);
    void FindFinish();
    void Reset(float band, int reach);
    void LayDirty();
    void Plan();

    std::vector<Slot> slots_;
    std::vector<Patch> before_;  // a piece's patches as they were, while it is laid again
    std::vector<PieceId> free_;

    // The band and reach the rows were laid and planned for; cells across the band.
    float band_ = -1.0f;
    int reach_ = 0;
    int cells_ = 0;
    float top_ = 0.0f;  // the pencil's top the cutters were laid for
    float finishZ_ = 0.0f;
    // World slices [lo_, hi_) are laid; rows live at Ring(slice).
    int lo_ = 0, hi_ = 0;
    bool windowed_ = false;
    std::vector<double> cost_, best_;
    std::vector<char> supported_;
    std::vector<char> dirty_;  // per ring row: to be laid again
    bool anyDirty_ = false;
    int planFrom_ = 0;  // rows of the plan at or below this slice are out of date
    // The nearest slice whose row or whose next row's reach changed since the plan was worked
    // out: below it, a row that comes out as it was ends the work.
    int changedFrom_ = std::numeric_limits<int>::min();
    std::vector<double> reachable_;  // per cell: the best of the next row within reach
    // Per cell: the pull to the middle every slice has, and the one near the finish.
    std::vector<double> pull_, finishPull_;
    // Plan rows are padded by this many cells each side; a reach up to it is worked out directly.
    static constexpr int kPad = 4;
    std::size_t BestStride() const { return static_cast<std::size_t>(cells_ + 2 * kPad); }
    std::int64_t slicesLaid_ = 0, slicesPlanned_ = 0;
};

}  // namespace scrivel
