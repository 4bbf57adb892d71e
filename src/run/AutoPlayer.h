#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/SceneSingleton.h"
#include "app/TTEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/input/Touch.h"
#include "run/AutoPlanner.h"

namespace scrivel {

class ScrivelGameView;
class SdkOverlayView;

// The bot behind --autoplay: it plays through touches handed to the input, as a finger would,
// looking only at the pieces ahead (their places and tags). It prints one line per level and
// quits after the asked number of levels.
class AutoPlayer : public SceneSingleton<AutoPlayer> {
public:
    // Levels to play before quitting (0: for ever).
    int levels = 0;
    int played = 0;
    int wins = 0;
    int losses = 0;

    // Starts the bot when the settings ask for it; call once per game scene.
    static void StartIfAsked();

    void Update() override;

    // The planner's view of the level around the pencil (what a player sees).
    AutoPlanner::Input Look(const ScrivelGameView& view);
    // Hands the planner the pieces that came into its reach and what changed among those it
    // holds, and returns where to steer.
    float Plan(const ScrivelGameView& view);
    const AutoPlanner& planner() const { return planner_; }

    // What the bot does in the dialogs: "alternate" (plain claim on odd levels, video on even),
    // "plain" or "video"; whether it revives once after a loss; a level it loses on purpose (its
    // first attempt: it runs into the first obstacle ahead).
    std::string claim = "alternate";
    bool revive = true;
    int loseLevel = 0;
    // Diamonds its claims credited, as its log lines report them.
    int claimedDiamonds = 0;

private:
    void BeginLevel(ScrivelGameView& view);
    // Presses what a player would in the topmost dialog, through the input. True while a dialog
    // is open (the run waits under it).
    bool HandleDialogs(ScrivelGameView* view, float dt);
    // Closes a full-screen ad still up long after any ad would have ended (one waiting for its
    // close button, or one its SDK forgot), as a player would. True while an ad covers the screen.
    bool HandleAd(float dt);
    void Press(const std::string& path, const std::string& what);
    // Taps the middle of a UI object, as a finger would.
    void OnDiamonds(const TTEvent& e);
    void Say(const std::string& line);
    bool LosingOnPurpose() const;
    engine::Ref<engine::GameObject> dialog_;
    float dialogFor_ = 0.0f;
    float sincePress_ = 10.0f;
    float adFor_ = 0.0f;
    float sinceAdPress_ = 0.0f;
    engine::Ref<SdkOverlayView> adView_;
    float adLookIn_ = 0.0f;
    int dialogStage_ = 0;
    bool lostOnPurpose_ = false;
    bool listening_ = false;
    int roomDiamonds_ = 0;  // credited while the key box is open
    bool inRoom_ = false;
    bool pendingQuit_ = false;
    float sinceFinish_ = 0.0f;
    void Steer(ScrivelGameView& view);
    void Finish(ScrivelGameView& view, bool won);
    void Touch(engine::TouchPhase phase, float x);

    engine::Ref<ScrivelGameView> view_;
    bool reported_ = false;
    int levelAtStart_ = 0;
    float waited_ = 0.0f;
    int stage_ = 0;  // 0 wait, 1 finger down, 2 steering
    float fingerX_ = 360.0f;
    float fingerY_ = 900.0f;
    float quitIn_ = -1.0f;
    float target_ = 0.0f;
    int planFrame_ = 0;
    bool trace_ = false;
    // autoplay.input = "sdl": touches go into SDL's event queue as mouse events in window points
    // (the road a person's mouse takes); otherwise they are handed to the input directly.
    bool sdlInput_ = false;
    // Seconds the bot looks at the start screen before it drags (autoplay.startDelay).
    float startDelay_ = 0.5f;
    bool fingerDown_ = false;
    // The level's pieces as first seen, nearest first; pieces that move are looked at again each
    // time while the planner holds them.
    struct Tracked {
        engine::Ref<engine::GameObject> object;
        AutoPlanner::Kind kind;
        bool moves = false;
        bool slides = false;
        AutoPlanner::Piece piece;
        AutoPlanner::PieceId id = -1;  // in the planner, once it came into reach
    };
    void Track(ScrivelGameView& view);
    // Where the pencil is and how it moves now; false without a pencil.
    bool PencilNow(const ScrivelGameView& view, AutoPlanner::Pencil& at);
    // Bounds of a moving piece now (a slider over the whole range it has been seen to cover).
    bool LookAgain(Tracked& t);
    std::vector<Tracked> tracked_;
    bool trackedReady_ = false;
    AutoPlanner planner_;
    std::size_t nextTracked_ = 0;    // the nearest piece not yet handed to the planner
    std::vector<std::size_t> held_;  // pieces handed to the planner, by index into tracked_
    float plannedZ_ = 0.0f;          // the pencil's z at the last plan
};

}  // namespace scrivel
