#pragma once
#include <functional>

#include "app/SceneSingleton.h"
#include "config/LevelConfig.h"

namespace scrivel {

// The game-wide side of a run's end: records the result, moves the player's level on, reports
// the analytics event and loads the next run. Lives for the whole process.
class RunOutcome : public SceneSingleton<RunOutcome> {
public:
    // Runs won since the app started (not saved).
    int successCount = 0;

    // The table row of the player's level; a level beyond the last row gets the last row.
    LevelConfig GetLevelConfig();
    // A run was lost at `progress` (0 … 1) of the track.
    void OnGameEnd(float progress);
    void OnGameWin();
    void CheckAndEnterGameScene();
    // After a result has been handed over: the automatic offers get their turn (the key box, a
    // watch-a-video offer), then the next level loads.
    void EnterNextAfterResult();
    void SkipLevel();
    bool ShowRate();
    void ShowNotification();
};

}  // namespace scrivel
