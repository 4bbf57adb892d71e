#pragma once

namespace scrivel {

// How a skin is meant to be won. Reward skins are kept for fixed rewards: random offers skip them.
enum class SkinRewardType : int {
    Normal = 1,
    Reward = 2,
    WatchAds = 3,
    Purchase = 4,
};

}  // namespace scrivel
