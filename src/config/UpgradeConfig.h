#pragma once
#include <vector>

namespace scrivel {

// The upgrade table: one price list and one value list per upgrade. Entry k of a price list is
// the price of the next level when k have been bought; its length is the number of levels.
struct UpgradeConfig {
    std::vector<int> upgradeCost1;  // RewardCount
    std::vector<float> upgrade1;    // RewardCount, indexed by the purchase count itself
    std::vector<int> upgradeCost2;  // PencilAdd
    std::vector<float> upgrade2;    // PencilAdd, one increment per level
    std::vector<int> upgradeCost3;  // PencilConsume
    std::vector<float> upgrade3;    // PencilConsume, one increment per level
};

}  // namespace scrivel
