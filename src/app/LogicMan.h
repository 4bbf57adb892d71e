#pragma once
#include "app/SceneSingleton.h"

namespace scrivel {

// Starts the game once per process: the player record, then the tables.
class LogicMan : public SceneSingleton<LogicMan> {
public:
    bool started = false;

    void StartGame();
    void OnGameEnter();
    // False when the tables could not be loaded (the binary then stops).
    bool tablesReady() const { return tablesReady_; }
    // True once the tables have loaded and are sound; nothing is stored before.
    bool tablesKnownGood() const { return started && tablesReady_; }

private:
    bool tablesReady_ = true;
};

}  // namespace scrivel
