#pragma once
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "run/ScrivelCameraFlow.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace scrivel {

// What the player can see of the track: from a little behind the camera to a margin past where the
// fog (or the camera's far plane, if nearer) ends; pieces a little past the fog still show against
// the sky at the horizon. Pieces outside it do not turn, bob or slide; they keep the frames they
// missed and go through them on their first frame back, which comes long before the pencil or the
// bot's look ahead (a few units) can reach them, so they stand exactly where they would have.
// Pieces are only let go of for good (LeftBehind) a margin further back.
class PencilReach {
public:
    static constexpr float kMargin = 20.0f;  // units past the fog still seen; and behind, before letting go
    static constexpr float kBehind = 10.0f;  // units behind the camera still counted as seen
    // Units of track either side of the pencil, beyond a piece's own half length, within which its
    // colliders follow it (see Rigidbody::parked). Only the pencil hears of contacts with a moving
    // piece, and it runs a few tenths of a unit a frame: a piece further away is brought up to date
    // seconds before the pencil could touch it.
    static constexpr float kTouch = 15.0f;

    // Looks up the game's camera and the piece's place along the track (pieces that hold still out
    // of sight never move along it). Without a camera everything counts as near.
    void Attach(const engine::Transform& piece);
    bool Near() const {
        const ScrivelCameraFlow* flow = flow_.get();
        return !flow || (z_ >= flow->seenFromZ && z_ <= flow->seenToZ);
    }
    // Whether the pencil is within kTouch plus `halfLength` of the piece along the track (true
    // without a pencil).
    bool PencilNear(float halfLength) const;
    // Whether a place on the track at `z` is left behind what can be seen for good: the camera only
    // moves on, and a revive steps it back a second's run, far less than kBehind + kMargin.
    bool LeftBehind(float z) const;
    // Out of sight: keeps this frame's time and answers false. Near: first goes through every frame
    // kept, `step(frameTime)` each, then answers true (the caller steps the current frame itself).
    template <class Step>
    bool CatchUp(float dt, Step&& step) {
        if (!Near()) {
            Owe(dt);
            return false;
        }
        if (!owed_.empty()) PayOwed(step);
        return true;
    }
    // The two halves of CatchUp, for a caller that checks Near itself.
    void Owe(float dt) {
        if (!owed_.empty() && owed_.back().first == dt)
            ++owed_.back().second;
        else
            owed_.emplace_back(dt, 1);
    }
    bool Owes() const { return !owed_.empty(); }
    template <class Step>
    void PayOwed(Step&& step) {
        for (const auto& [missed, frames] : owed_)
            for (int i = 0; i < frames; ++i) step(missed);
        owed_.clear();
    }

private:
    engine::Ref<ScrivelCameraFlow> flow_;
    engine::Ref<engine::GameObject> pencil_;
    float z_ = 0.0f;
    std::vector<std::pair<float, int>> owed_;  // frame times missed, as runs of equal times
};

}  // namespace scrivel
