/*
 * Gives a run state its name as a string literal, which the caller need not copy or free.
 */
#include "run/GameStep.h"

namespace scrivel {

const char* GameStepName(GameStep s) {
    // There is no default case, so compilers that check switches over enums can point out a state
    // added without a name.
    switch (s) {
        case GameStep::TapToStart:
            return "TapToStart";
        case GameStep::PreStart:
            return "PreStart";
        case GameStep::Start:
            return "Start";
        case GameStep::Revive:
            return "Revive";
        case GameStep::AimGuide:
            return "AimGuide";
        case GameStep::PreEnd:
            return "PreEnd";
        case GameStep::PreWin:
            return "PreWin";
        case GameStep::MoveCamera:
            return "MoveCamera";
        case GameStep::End:
            return "End";
        case GameStep::Win:
            return "Win";
    }
    // Reached by a value outside the enumerators, such as a bad cast.
    return "?";
}

}  // namespace scrivel
