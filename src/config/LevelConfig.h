#pragma once

namespace scrivel {

// One row of the level table. The level's geometry lives in its level template, not here.
struct LevelConfig {
    int id = 0;
};

}  // namespace scrivel
