#pragma once

namespace scrivel {

// States of one run. The run itself uses TapToStart, Start, MoveCamera, PreWin, End and Win.
enum class GameStep {
    TapToStart = 0,
    PreStart = 1,
    Start = 2,
    Revive = 3,
    AimGuide = 4,
    PreEnd = 5,
    PreWin = 6,
    MoveCamera = 7,
    End = 8,
    Win = 9,
};

const char* GameStepName(GameStep s);

}  // namespace scrivel
