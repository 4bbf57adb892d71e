#pragma once
#include "engine/core/Component.h"

namespace scrivel {

// The boot component of the entry scene: creates the process-wide services once and turns the
// app's pause and resume into "GameHide" and "GameShow".
class GamePrepare : public engine::Component {
public:
    bool mPaused = false;

    void Awake() override;
    void OnApplicationFocus(bool focus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void OnGameHide();
    void OnGameShow();
    void ScheduleNotifications();

    // The boot work has run in this process.
    static bool inited() { return _inited; }
    // For tests that boot more than one engine in a process.
    static void ResetForTests() { _inited = false; }

private:
    inline static bool _inited = false;
};

}  // namespace scrivel
