#pragma once
#include <string>

namespace scrivel {

// The difficulty ramp: later levels wear the pencil faster and give less length per piece.
class RunDifficulty {
public:
    // Extra wear of a level: 0 below level 6.
    static float WearLevelTerm(int levelId, bool newGroup);
    // Growth lost at a level: 0 below level 11.
    static float GrowthLevelTerm(int levelId, bool newGroup);
    // The run's wear before the run start clamps it to [0.04, 0.15]: scene value + level term −
    // bought upgrade.
    static float WearUnclamped(float sceneValue, float levelTerm, float upgrade);
    // The run's growth factor before the run start clamps it to [0.2, 1.5]: upgrade + (scene value −
    // level term).
    static float GrowthUnclamped(float sceneValue, float levelTerm, float upgrade);
    // A float in its shortest decimal form ("0.005", "0", "0.15").
    static std::string Num(float v);
};

}  // namespace scrivel
