#pragma once
#include <glm/vec3.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/TTEvent.h"
#include "config/LevelConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/input/Touch.h"
#include "run/GameStep.h"

namespace scrivel {

class ScrivelLevelComponent;

// Runs one level: builds it, lays out the heads-up display and drives the run once per frame.
// One level is one load of the game scene; the controller never outlives its scene.
class ScrivelGameView : public engine::Component {
public:
    // The controller of the loaded game scene, or null.
    static ScrivelGameView* instance;

    // Tuning, set in the scene.
    float GameMoveSpeed = 5.0f;
    float PencilDangerRemoveSpeed = 0.1f;
    float PencilNormalRemoveSpeed = 0.03f;
    float AddPencilScale = 1.0f;
    float RoadMoveMaxOffset = 1.0f;
    float GameRewardAccelerate = 5.0f;

    // Scene references.
    engine::Ref<engine::GameObject> startLevelText, endLevelText, canvas, playerTrail, levelProgress, camera,
        player, pencilBody, pencilHead, ndLevel, fps, successEffect, tapToStart, ndLevelStep, ndLevelProgress,
        ndUpgrade, ndSkin, ndHome, ndSetting, ndCurDiamond, lblCurDiamond, ndTotalDiamond, ndClear;
    // Run-screen controls: the sound and vibration switches (start screen), pause and skip (during
    // the run), and the countdown label of a revive.
    engine::Ref<engine::GameObject> ndAudio, ndVibrate, ndPause, ndSkip, lblReviveCountdown;
    std::vector<engine::Ref<engine::GameObject>> ndLevelSteps;
    std::vector<engine::Ref<engine::GameObject>> ndUpgradeList;

    // Run state.
    GameStep gameStep = GameStep::TapToStart;
    LevelConfig config;
    bool stopped = false;
    float elpasedTime = 0.0f;
    float effectCameraZOffset = 0.0f;
    float moveDistance = 0.0f;
    float moveTotalDistance = 100.0f;
    float pencilBodyHeight = 1.0f;
    int rewardMulti = 1;
    int goldCount = 0;
    engine::Ref<ScrivelLevelComponent> levelComp;
    float lastSliceTime = 0.0f;
    int triggerRoadCount = 0;
    glm::vec3 lastTouchLocation{0.0f};
    bool hasTouch = false;

    void BindFields(engine::FieldBinder& b) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Set-up.
    void Init();
    void CreatePlayer();
    void InitGrids();
    void InitView();
    void InitData();

    void OnStartClicked();
    float GetLevelProgress() const;
    void UpdateLevelProgress();
    void RefreshDiamonds();
    bool HasTopUI() const;
    void PauseGame();
    void ResumeGame();

    // Pencil body.
    void AddPencilBodyHeight(float width);
    void TriggerDanger();
    void SlicePencilBody(const glm::vec3& slicePos);
    void OnCollectGold(engine::GameObject& gold);
    void OnUpdateSkin(const TTEvent& e);

    // Steering.
    void StartTouch();
    bool OnTouchBegan(const glm::vec3& touchPosition, int touchId);
    void OnTouchMoved(const glm::vec3& touchPosition, int touchId);
    void OnTouchEnd(const glm::vec3& touchPosition, int touchId);
    float GetPlayerPositionX() const;

    // Outcome.
    void SwitchLose();
    void ShowFailView();
    void ShowSuccessView();
    void OnGetFinalReward();
    void CheckGameOver();
    void SwitchWin() { ShowSuccessView(); }
    void OnGameFail() { SwitchLose(); }
    void OnGameSuccess();
    // A watched revive video: the pencil stands again where it last stood on the track, at least as
    // long as it started, and the run goes on after a short countdown. Once per run.
    void OnRevive();
    // The fail view closed: revive, or (without a revive) report the loss and enter the level again.
    void OnFailViewClosed(bool revived);
    bool revivedThisRun() const { return revivedThisRun_; }
    static constexpr float REVIVE_COUNTDOWN = 3.0f;
    engine::Routine DelayShowFail();
    engine::Routine DelayShowAds();
    engine::Routine DelayShowWin();

    // Buttons of the game screen.
    void OnSettingClicked();
    void OnClearClicked();
    void OnAudioClicked();
    void OnVibrateClicked();
    void OnSkinClicked();
    void OnPauseClicked();
    void OnSkipClicked();

    // Times the run was won or lost in this scene (at most one of them is ever 1).
    int winCount() const { return winCount_; }
    int loseCount() const { return loseCount_; }

private:
    void UpdateStart(float dt);
    void UpdateRevive(float dt);
    // The loss analytics go out once, when the run really ends lost.
    void ReportLoss();
    void RefreshSwitches();
    void ShowRunControls(bool running);
    void MoveForward(float d);
    void SetShown(const engine::Ref<engine::GameObject>& r, bool shown);
    void StopCameraFlow();
    void StartCameraFlow();
    std::string Prefix() const;

    // Touches pressed on the UI belong to it, but one pressed on the start control also steers:
    // the hint shows a finger sliding sideways from there.
    bool ReadsTouch(const engine::Touch& t, bool claimedByUi);
    int startControlFinger_ = -1;  // the finger pressed on the start control, or -1

    bool initialized_ = false;
    int winCount_ = 0;
    int loseCount_ = 0;
    bool revivedThisRun_ = false;
    bool lossPending_ = false;
    float lossProgress_ = 0.0f;
    float startLength_ = 1.0f;
    float reviveLeft_ = 0.0f;
    // Where the pencil stood on the track lately (run time, position), oldest first.
    std::vector<std::pair<float, glm::vec3>> groundTrail_;
};

}  // namespace scrivel
