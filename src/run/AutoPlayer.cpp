/*
 * Plays levels unattended by sending touches and button presses to the engine's input and logging
 * what comes of them. Each frame Update deals in turn with a pending quit, an ad, an open dialog
 * and then the run itself, and the first of these that needs the frame keeps it from the rest.
 * During a run, Plan keeps the planner's pieces in step with the scene and asks it for a target x,
 * and Steer turns that target into small finger moves. The stage_ value ties the finger's steps
 * together across frames, while dialogStage_ does the same for the dialog on top. BeginLevel must
 * run for a new view before steering, because it drops the pieces tracked for the old one.
 */
#include "run/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "app/TTEventDispatcher.h"
#include "config/Constant.h"
#include "economy/StoreMan.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiSystem.h"
#include "platform/AdsManager.h"
#include "platform/SdkOverlayView.h"
#include "player/PlayerMan.h"
#include "run/EconomyBot.h"
#include "run/PencilMoveLeftRight.h"
#include "run/PencilMoveUpDown.h"
#include "run/RunOutcome.h"
#include "run/ScrivelGameView.h"
#include "ui/DialogManager.h"
#include "ui/ScrivelResultComponent.h"

namespace scrivel {
namespace {
constexpr float kGain = 0.01f;  // world units per pixel, as the steering reads it
// Sideways units per second. The planner is given the same value in PencilNow, so what it takes to
// be within reach matches what Steer lets the finger do.
constexpr float kSteerSpeed = 4.0f;
}  // namespace

// Returns early if the bot already exists, so a second call does not read the settings again or
// force the level twice. The economy bot is started along with it, since HandleDialogs leaves some
// views to that bot.
void AutoPlayer::StartIfAsked() {
    auto& s = engine::Engine::Get().settings();
    if (!s.GetBool("autoplay.enabled", false)) return;
    if (Exists()) return;
    AutoPlayer* bot = Instance();
    EconomyBot::StartIfAsked();
    bot->levels = s.GetInt("autoplay.levels", 0);
    bot->trace_ = s.GetBool("autoplay.trace", false);
    bot->sdlInput_ = s.GetString("autoplay.input", "inject") == "sdl";
    // A negative delay in the settings counts as zero.
    bot->startDelay_ = static_cast<float>(std::max(0.0, s.GetDouble("autoplay.startDelay", 0.5)));
    if (bot->sdlInput_ && engine::Engine::Get().headless()) {
        engine::Log::Warning("autoplay.input=sdl needs a window; the bot hands its touches over directly");
        bot->sdlInput_ = false;
    }
    bot->claim = s.GetString("autoplay.claim", "alternate");
    if (bot->claim != "alternate" && bot->claim != "plain" && bot->claim != "video") {
        engine::Log::Warning("autoplay: unknown autoplay.claim \"" + bot->claim + "\", using alternate");
        bot->claim = "alternate";
    }
    bot->revive = s.GetBool("autoplay.revive", true);
    bot->loseLevel = s.GetInt("autoplay.loseLevel", 0);
    // A level to begin from, for trying one level again.
    const int from = s.GetInt("autoplay.fromLevel", 0);
    if (from > 0) {
        PlayerMan::Instance()->ForceSetLevel(from);
        // With a view already up, the level scene has to be entered again for the forced level to
        // be the one played.
        if (ScrivelGameView::instance) {
            RunOutcome::Instance()->CheckAndEnterGameScene();
        }
    }
}

// Sends one touch at height fingerY_, either as a posted mouse event or as an injected touch with
// id 0. fingerDown_ is updated before the input is looked up, so it follows the bot's intent even
// when there is no current input.
void AutoPlayer::Touch(engine::TouchPhase phase, float x) {
    if (phase == engine::TouchPhase::Began) fingerDown_ = true;
    if (phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled) fingerDown_ = false;
    engine::Input* in = engine::Input::Current();
    if (!in) return;
    const glm::vec2 at(x, fingerY_);
    if (sdlInput_) {
        using M = engine::Input::Mouse;
        if (phase == engine::TouchPhase::Began) in->PostMouse(M::Down, at);
        if (phase == engine::TouchPhase::Moved) in->PostMouse(M::Move, at);
        if (phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled)
            in->PostMouse(M::Up, at);
        return;
    }
    switch (phase) {
        case engine::TouchPhase::Began:
            in->InjectDown(0, at);
            break;
        case engine::TouchPhase::Moved:
            in->InjectMove(0, at);
            break;
        case engine::TouchPhase::Ended:
            in->InjectUp(0, at);
            break;
        case engine::TouchPhase::Canceled:
            in->InjectCancel(0);
            break;
        case engine::TouchPhase::Stationary:
            break;
    }
}

// Makes the bot's state fresh for a view it has not seen. The old finger has to be lifted before
// fingerX_ is set back to the middle, so that it goes up where it was last moved to.
void AutoPlayer::BeginLevel(ScrivelGameView& view) {
    // A finger left down by a level that went away mid-run is lifted first.
    if (fingerDown_) Touch(engine::TouchPhase::Ended, fingerX_);
    // The last level's dialogs are done once the next level's scene is up.
    if (pendingQuit_ && quitIn_ < 0.0f) quitIn_ = 0.2f;
    view_ = &view;
    reported_ = false;
    // Kept for the whole run, so the report and the check for a deliberate loss use the level the
    // run began with, whatever the player's level is by then.
    levelAtStart_ = PlayerMan::Instance()->GetLevel();
    waited_ = 0.0f;
    stage_ = 0;
    tracked_.clear();
    // The track is not searched here: PencilNow calls Track the first time a plan or a trace needs
    // it and there is a player.
    trackedReady_ = false;
    planner_.Clear();
    held_.clear();
    nextTracked_ = 0;
    const glm::vec2 screen = engine::UiSystem::CanvasSize();
    fingerX_ = screen.x * 0.5f;
    fingerY_ = screen.y * 0.7f;
}

void AutoPlayer::Update() {
    const float dt = engine::Time::deltaTime();
    // A negative quitIn_ means no countdown is running. Once it is zero or more, the bot does
    // nothing but count down, and the summary and the quit request come in the frame where it
    // drops below zero.
    if (quitIn_ >= 0.0f) {
        quitIn_ -= dt;
        if (quitIn_ < 0.0f) {
            const PlayerMan* pm = PlayerMan::Instance();
            const std::string line = "autoplay summary: played " + std::to_string(played) + ", won " +
                                     std::to_string(wins) + ", lost " + std::to_string(losses) +
                                     "; player level " + std::to_string(pm->GetLevel()) + ", diamonds " +
                                     std::to_string(pm->GetDiamonds());
            engine::Log::Info(line);
            std::cout << line << std::endl;
            engine::Engine::Get().RequestQuit();
        }
        return;
    }
    ScrivelGameView* view = ScrivelGameView::instance;
    if (pendingQuit_) {
        // The level's dialogs may lead nowhere (a view the bot does not know): stop all the same,
        // though not before an ad that never answers has been given up on (90 s).
        sinceFinish_ += dt;
        if (sinceFinish_ > 150.0f && quitIn_ < 0.0f) quitIn_ = 0.2f;
    }
    // Ads are timed with unscaled time, so the bot's patience does not depend on the game's time
    // scale.
    if (HandleAd(engine::Time::unscaledDeltaTime())) return;
    if (HandleDialogs(view, dt)) return;
    if (!view) return;
    if (view_.get() != view) BeginLevel(*view);
    // A revived run goes on: the loss it reported does not count.
    if (reported_ && view->revivedThisRun() &&
        (view->gameStep == GameStep::Revive || view->gameStep == GameStep::Start)) {
        // Undoes what Finish did for the loss: with 3 played and 1 lost, the counts go back to 2
        // and 0, and the run is counted again when it really ends. Clearing pendingQuit_ matters
        // when that loss had reached the level limit, or the session would still be set to quit.
        // With reported_ false this block is passed over on later frames.
        reported_ = false;
        --played;
        --losses;
        pendingQuit_ = false;
        sinceFinish_ = 0.0f;
        stage_ = 3;  // put the finger down again
    }
    switch (view->gameStep) {
        // The start gesture is spread over frames: stage 0 waits out the delay and presses, stage
        // 1 moves the finger on a later frame, and stage 2 waits for the game to leave this step.
        // After a second without that, the finger is lifted and the gesture begins again from
        // stage 0, delay included.
        case GameStep::TapToStart:
            waited_ += dt;
            if (stage_ == 0 && waited_ > startDelay_) {
                Touch(engine::TouchPhase::Began, fingerX_);
                stage_ = 1;
            } else if (stage_ == 1) {
                fingerX_ += 8.0f;  // more than the start threshold
                Touch(engine::TouchPhase::Moved, fingerX_);
                stage_ = 2;
                waited_ = 0.0f;
            } else if (stage_ == 2 && waited_ > 1.0f) {
                // Still waiting: something over the screen (an ad) took the touch. Try again.
                Touch(engine::TouchPhase::Ended, fingerX_);
                fingerX_ = engine::UiSystem::CanvasSize().x * 0.5f;
                stage_ = 0;
                waited_ = 0.0f;
            }
            break;
        case GameStep::Start:
            // Stage 3 means the finger is up and must go down before it can steer. The press takes
            // a frame of its own, and moves follow from the next one.
            if (stage_ == 3) {
                Touch(engine::TouchPhase::Began, fingerX_);
                stage_ = 2;
                break;
            }
            Steer(*view);
            break;
        case GameStep::PreWin:
            if (trace_) {
                engine::GameObject* p = view->player.get();
                char line[128];
                std::snprintf(line, sizeof(line),
                              "autoplay trace finish z %.2f y %.2f speed %.2f multi %d length %.3f",
                              p ? p->transform().position().z : 0.0f, p ? p->transform().position().y : 0.0f,
                              view->GameMoveSpeed, view->rewardMulti,
                              view->pencilBody ? view->pencilBody->transform().localScale().y : 0.0f);
                engine::Log::Info(line);
            }
            break;
        case GameStep::End:
            Finish(*view, false);
            break;
        case GameStep::Win:
            Finish(*view, true);
            break;
        default:
            break;
    }
}

// Collects the level's tagged objects with their bounds, once per level. held_ is emptied too
// because it stores indices into tracked_, which are worthless after a rebuild.
void AutoPlayer::Track(ScrivelGameView&) {
    trackedReady_ = true;
    tracked_.clear();
    planner_.Clear();
    held_.clear();
    nextTracked_ = 0;
    engine::World& w = engine::Engine::Get().world();
    const std::pair<const char*, AutoPlanner::Kind> tags[] = {
        {"Wall", AutoPlanner::Kind::Support},  {"Obstacle", AutoPlanner::Kind::Block},
        {"Frame", AutoPlanner::Kind::Cut},     {"Wheel", AutoPlanner::Kind::Cut},
        {"Danger", AutoPlanner::Kind::Danger}, {"PencilS", AutoPlanner::Kind::Grow},
        {"Gold", AutoPlanner::Kind::Gold},     {"Success", AutoPlanner::Kind::Finish}};
    for (const auto& [tag, kind] : tags) {
        for (engine::GameObject* go : w.FindGameObjectsWithTag(tag)) {
            auto b = engine::MeshRenderer::HierarchyBounds(*go);
            if (!b) continue;
            if (kind == AutoPlanner::Kind::Support && b->max().y < -0.3f) continue;  // not a floor
            Tracked t;
            t.object = go;
            t.kind = kind;
            // The parents are searched as well, so a mesh carried by a moving parent counts as
            // moving.
            t.slides = go->GetComponentInParent<PencilMoveLeftRight>() != nullptr;
            // Pieces with moves set have their bounds measured again at each plan; the others keep
            // the bounds taken here.
            t.moves = t.slides || go->GetComponentInParent<PencilMoveUpDown>() != nullptr ||
                      go->GetComponent<engine::Rigidbody>() != nullptr;
            t.piece = AutoPlanner::Piece{kind, b->min(), b->max()};
            tracked_.push_back(t);
        }
    }
    // Plan relies on this order: it takes pieces in from the front and stops at the first whose
    // near edge is out of reach. tracked_ must not be reordered afterwards, or the indices in
    // held_ would point at other pieces.
    std::stable_sort(tracked_.begin(), tracked_.end(),
                     [](const Tracked& a, const Tracked& b) { return a.piece.min.z < b.piece.min.z; });
}

// Measures a moving piece again. The object must still exist, which both callers check first;
// false means it has no bounds now, and the stored piece is left as it was.
bool AutoPlayer::LookAgain(Tracked& t) {
    auto b = engine::MeshRenderer::HierarchyBounds(*t.object.get());
    if (!b) return false;
    AutoPlanner::Piece now{t.kind, b->min(), b->max()};
    // A sliding piece counts over the whole sideways range it has been seen to cover.
    if (t.slides) {
        // Only x is widened; y and z are those of this moment. A piece seen over 0.2..0.6 and now
        // at -0.1..0.3 becomes -0.1..0.6, and as the result is stored back, the range can grow but
        // not shrink.
        now.min.x = std::min(now.min.x, t.piece.min.x);
        now.max.x = std::max(now.max.x, t.piece.max.x);
    }
    t.piece = now;
    return true;
}

// Fills in where the pencil is and how it moves, or returns false and leaves the argument alone
// when there is no player. pencilTop keeps its previous value if the body is gone or has no
// bounds.
bool AutoPlayer::PencilNow(const ScrivelGameView& view, AutoPlanner::Pencil& at) {
    engine::GameObject* player = view.player.get();
    if (!player) return false;
    // The cast only meets Track's signature; Track does not use the view it is given.
    if (!trackedReady_) Track(const_cast<ScrivelGameView&>(view));
    const glm::vec3 pp = player->transform().position();
    at.x = pp.x;
    at.z = pp.z;
    at.speed = view.GameMoveSpeed;
    at.band = view.RoadMoveMaxOffset;
    at.steerSpeed = kSteerSpeed;
    if (engine::GameObject* body = view.pencilBody.get())
        if (auto b = engine::MeshRenderer::HierarchyBounds(*body)) at.pencilTop = b->max().y;
    return true;
}

// Gathers the pieces near the pencil from tracked_ without touching the planner, for Steer's
// trace. It still goes through LookAgain, so it can widen a sliding piece's stored range.
AutoPlanner::Input AutoPlayer::Look(const ScrivelGameView& view) {
    AutoPlanner::Input in;
    if (!PencilNow(view, in)) return in;
    const glm::vec3 pp(in.x, 0.0f, in.z);
    // This is 0.25 * 44 + 2 = 13 units. With the margins below, a pencil at z 50 sees pieces that
    // reach 49 or beyond and begin no later than 64.
    const float ahead = AutoPlanner::kSlice * AutoPlanner::kSlices + 2.0f;
    for (Tracked& t : tracked_) {
        if (t.piece.max.z < pp.z - 1.0f || t.piece.min.z > pp.z + ahead + 1.0f) continue;
        engine::GameObject* go = t.object.get();
        if (!go || !go->activeInHierarchy()) continue;  // picked up or gone
        if (t.moves && !LookAgain(t)) continue;
        in.pieces.push_back(t.piece);
    }
    return in;
}

// Brings the planner up to date and returns the x to steer towards, or the previous target when
// there is no player. held_ lists the tracked pieces within reach, and a piece's id is its handle
// in the planner, -1 while it has none.
float AutoPlayer::Plan(const ScrivelGameView& view) {
    AutoPlanner::Pencil at;
    if (!PencilNow(view, at)) return target_;
    const glm::vec3 pp(at.x, 0.0f, at.z);
    if (pp.z < plannedZ_ - 0.5f) {
        // Set back (a revive): the pieces behind come into reach again.
        planner_.Clear();
        // Clear dropped the planner's pieces, so the old ids must go as well; otherwise Show and
        // Move would be called with handles to pieces no longer there.
        for (std::size_t i : held_) tracked_[i].id = -1;
        held_.clear();
        nextTracked_ = 0;
    }
    plannedZ_ = pp.z;
    // This comes to 0.25 * (44 + 16 + 1) + 1 = 16.25 units ahead. It covers the spare slices too,
    // since the planner lays those in advance and needs their pieces by then.
    const float reach = pp.z + AutoPlanner::kSlice * (AutoPlanner::kSlices + AutoPlanner::kSpare + 1) + 1.0f;
    for (; nextTracked_ < tracked_.size() && tracked_[nextTracked_].piece.min.z <= reach; ++nextTracked_)
        held_.push_back(nextTracked_);
    // held_ is compacted in place: kept never passes the entry being read, so no unread entry is
    // overwritten. With 4, 5, 6 held and 5 behind the pencil, the list becomes 4, 6.
    std::size_t kept = 0;
    for (std::size_t i : held_) {
        Tracked& t = tracked_[i];
        if (t.piece.max.z < pp.z - 1.0f) {  // behind for good
            if (t.id >= 0) planner_.Remove(t.id);
            t.id = -1;
            continue;
        }
        held_[kept++] = i;
        engine::GameObject* go = t.object.get();
        // Picked up or gone; a moving piece is where it is now.
        const bool shown = go && go->activeInHierarchy() && (!t.moves || LookAgain(t));
        // A piece is added only once it is shown. One that is hidden at first stays in held_
        // without an id and is tried again at the next plan.
        if (t.id < 0) {
            if (shown) t.id = planner_.Add(t.piece);
            continue;
        }
        planner_.Show(t.id, shown);
        if (shown && t.moves) planner_.Move(t.id, t.piece);
    }
    held_.resize(kept);
    return planner_.Target(at);
}

// True until the chosen level has been lost once, so the next try at it is played properly. A
// loseLevel of zero turns this off.
bool AutoPlayer::LosingOnPurpose() const {
    return loseLevel > 0 && loseLevel == levelAtStart_ && !lostOnPurpose_;
}

// Plans on every third call but moves the finger on each one, so between plans the pencil keeps
// heading for the last target_.
void AutoPlayer::Steer(ScrivelGameView& view) {
    if ((planFrame_++ % 3) == 0) {
        target_ = Plan(view);
        if (LosingOnPurpose()) {
            // Straight at the nearest obstacle ahead.
            float nearest = 1e9f;
            // Pieces the pencil has not yet fully passed count, judged by their far edge. The
            // nearest is the one with the smallest near edge, and its middle is clamped to the
            // band so that the target can be reached.
            for (const auto& pc : planner_.Pieces())
                if ((pc.kind == AutoPlanner::Kind::Block || pc.kind == AutoPlanner::Kind::Cut) &&
                    pc.max.z > plannedZ_ && pc.min.z < nearest) {
                    nearest = pc.min.z;
                    target_ = std::clamp((pc.min.x + pc.max.x) * 0.5f, -view.RoadMoveMaxOffset,
                                         view.RoadMoveMaxOffset);
                }
        }
    }
    // planFrame_ has already been advanced above, so this is true on every sixth call.
    if (trace_ && planFrame_ % 6 == 0) {
        engine::GameObject* p = view.player.get();
        engine::GameObject* b = view.pencilBody.get();
        char line[128];
        std::snprintf(line, sizeof(line), "autoplay trace z %.2f x %.2f target %.2f length %.3f",
                      p ? p->transform().position().z : 0.0f, view.GetPlayerPositionX(), target_,
                      b ? b->transform().localScale().y : 0.0f);
        engine::Log::Info(line);
        for (const auto& pc : Look(view).pieces) {
            if (pc.kind == AutoPlanner::Kind::Support && !std::getenv("TRACE_ALL")) continue;
            std::snprintf(line, sizeof(line), "  piece %d x %.2f..%.2f y %.2f..%.2f z %.2f..%.2f",
                          static_cast<int>(pc.kind), pc.min.x, pc.max.x, pc.min.y, pc.max.y, pc.min.z,
                          pc.max.z);
            engine::Log::Info(line);
        }
    }
    const float x = view.GetPlayerPositionX();
    // A frame of zero length still gets a tiny step, and the lower limit of the clamp below stays
    // under the upper one.
    const float dt = std::max(engine::Time::deltaTime(), 1e-4f);
    // At 60 frames a second the limit is 4 / 60, about 0.067 units. From x 0.2 to a target of 0.5
    // the step is therefore 0.067, which at kGain is about 6.7 pixels of finger travel.
    float dx = std::clamp(target_ - x, -kSteerSpeed * dt, kSteerSpeed * dt);
    // Stay inside the band, or the move is refused.
    dx = std::clamp(x + dx, -view.RoadMoveMaxOffset, view.RoadMoveMaxOffset) - x;
    const glm::vec2 screen = engine::UiSystem::CanvasSize();
    // Finger moves add up over a run and would in time leave the screen. On a canvas 1000 wide the
    // finger is put back once it is outside 100..900; the lift takes this call and stage 3 presses
    // again on the next, so the jump to the middle is not sent as a move.
    if (fingerX_ < screen.x * 0.1f || fingerX_ > screen.x * 0.9f) {
        // Lift the finger and put it down again in the middle.
        Touch(engine::TouchPhase::Ended, fingerX_);
        fingerX_ = screen.x * 0.5f;
        stage_ = 3;
        return;
    }
    if (stage_ == 3) {
        Touch(engine::TouchPhase::Began, fingerX_);
        stage_ = 2;
        return;
    }
    // Less than a hundredth of a pixel is not worth a touch event.
    if (std::fabs(dx) < 1e-4f) return;
    fingerX_ += dx / kGain;
    Touch(engine::TouchPhase::Moved, fingerX_);
}

// Reports a run's end once. Update calls this on every frame the game stays in its end step, and
// reported_ stops the repeats until a revive or a new level clears it.
void AutoPlayer::Finish(ScrivelGameView& view, bool won) {
    if (reported_) return;
    reported_ = true;
    Touch(engine::TouchPhase::Ended, fingerX_);  // lift the finger
    ++played;
    (won ? wins : losses) += 1;
    std::string how = won ? "win" : "lose";
    if (!won) {
        engine::GameObject* p = view.player.get();
        engine::GameObject* b = view.pencilBody.get();
        // The cause of a loss is inferred from the pencil's state, and the order matters: a pencil
        // with no length left counts as used up even if it is also below the track. What fits
        // neither test is put down to an obstacle.
        if (b && b->transform().localScale().y <= 0.0011f)
            how += " (used up)";
        else if (p && p->transform().position().y < -0.2f)
            how += " (fell)";
        else
            how += " (hit an obstacle)";
        if (p) {
            char at[64];
            std::snprintf(at, sizeof(at), " at x %.2f z %.1f", p->transform().position().x,
                          p->transform().position().z);
            how += at;
        }
    }
    char secs[32];
    std::snprintf(secs, sizeof(secs), "%.2f", view.elpasedTime);
    const std::string line = "autoplay level " + std::to_string(levelAtStart_) + ": " + how +
                             ", multiplier " + std::to_string(won ? view.rewardMulti : 0) + ", diamonds " +
                             std::to_string(view.goldCount) + ", time " + secs + " s";
    engine::Log::Info(line);
    std::cout << line << std::endl;
    // Set only after the loss is in, as LosingOnPurpose is false from then on. A later revive does
    // not take it back.
    if (!won && LosingOnPurpose()) lostOnPurpose_ = true;
    // Zero levels means no limit. Reaching the limit does not quit at once: the dialogs are still
    // played through, and the countdown starts when the next level's view appears or when Update's
    // time limit runs out.
    if (levels > 0 && played >= levels) {
        pendingQuit_ = true;
        sinceFinish_ = 0.0f;
    }
}

void AutoPlayer::Say(const std::string& line) {
    engine::Log::Info("autoplay: " + line);
    std::cout << "autoplay: " << line << std::endl;
}

// Presses a button by its path in the scene and restarts the clock that HandleDialogs uses to
// space out its presses. An empty text makes the press silent.
void AutoPlayer::Press(const std::string& path, const std::string& what) {
    sincePress_ = 0.0f;
    if (!what.empty()) Say(what);
    if (engine::Input* in = engine::Input::Current()) in->PressButton(path);
}

// Adds up diamond changes while the chest room is open, as marked by HandleDialogs. The cast gives
// null for other event data, which is then ignored.
void AutoPlayer::OnDiamonds(const TTEvent& e) {
    if (const auto* u = dynamic_cast<const DiamondsUpdate*>(e.data); u && inRoom_) roomDiamonds_ += u->delta;
}

// Returns true for as long as an ad is showing, which keeps Update from handling dialogs or
// steering.
bool AutoPlayer::HandleAd(float dt) {
    // Longer than any ad the simulator plays; a player's patience.
    constexpr float kPatience = 8.0f;
    constexpr float kPressEvery = 2.0f;
    engine::World& world = engine::Engine::Get().world();
    // Until the overlay is found, it is looked for about once a second rather than on every frame.
    if (!adView_ && (adLookIn_ -= dt) <= 0.0f) {
        adLookIn_ = 1.0f;  // the desktop's overlay is made at boot; other SDKs have none
        if (engine::GameObject* go = world.Find(SdkOverlayView::kObjectName))
            adView_ = go->GetComponent<SdkOverlayView>();
    }
    const SdkOverlayView* overlay = adView_.get();
    if (!overlay || !overlay->showing()) {
        adFor_ = 0.0f;
        return false;
    }
    if (fingerDown_) Touch(engine::TouchPhase::Ended, fingerX_);
    adFor_ += dt;
    sinceAdPress_ += dt;
    // sinceAdPress_ also runs during the wait, so the first press comes at about 8 s and further
    // ones at about 10 s, 12 s and so on while the ad stays up.
    if (adFor_ < kPatience || sinceAdPress_ < kPressEvery) return true;
    sinceAdPress_ = 0.0f;
    const std::string at = std::string(SdkOverlayView::kObjectName) + "/";
    engine::GameObject* card = world.Find(at + "Interstitial/Card/Close");
    // The interstitial's close button being active tells the two kinds of ad apart; otherwise the
    // video's button is pressed.
    const bool interstitial = card && card->activeInHierarchy();
    Say("closes an ad still up after " + std::to_string(static_cast<int>(adFor_)) + " s");
    if (engine::Input* in = engine::Input::Current())
        in->PressButton(interstitial ? at + "Interstitial/Card/Close" : at + "Video/Close");
    return true;
}

// Handles the topmost dialog and returns true while any dialog is open, so the run is not steered
// behind it. dialogStage_ records how far the bot has got with that dialog, and at most one button
// is pressed per call.
bool AutoPlayer::HandleDialogs(ScrivelGameView* view, float dt) {
    if (!DialogManager::Exists()) return false;
    if (!listening_) {
        listening_ = true;
        TTEventDispatcher::Instance()->AddEventListener(
            Constant::UpdateDiamonds, TTListenerSelector::Bind(this, &AutoPlayer::OnDiamonds));
    }
    const auto open = DialogManager::Instance()->Dialogs();
    // Checked before the early return for an empty list, so that closing the room as the last
    // dialog still adds up and reports its diamonds.
    const bool roomOpen =
        std::any_of(open.begin(), open.end(), [](engine::GameObject* d) { return d->name() == "ChestRoom"; });
    if (roomOpen && !inRoom_) {
        inRoom_ = true;
        roomDiamonds_ = 0;
    } else if (!roomOpen && inRoom_) {
        inRoom_ = false;
        claimedDiamonds += roomDiamonds_;
        Say("ChestRoom chests +" + std::to_string(roomDiamonds_));
    }
    if (open.empty()) {
        dialog_.reset();
        return false;
    }
    engine::GameObject* top = open.back();
    // A dialog newly on top starts from stage 0, including one that comes back after another over
    // it has closed. sincePress_ is left running, so the pause between presses also holds from one
    // dialog to the next.
    if (dialog_.get() != top) {
        dialog_ = top;
        dialogFor_ = 0.0f;
        dialogStage_ = 0;
    }
    dialogFor_ += dt;
    sincePress_ += dt;
    if (fingerDown_) Touch(engine::TouchPhase::Ended, fingerX_);
    // A player waits for the dialog to settle, for an ad to go, and does not hammer the buttons.
    if (dialogFor_ < 0.5f || sincePress_ < 0.6f) return true;
    if (AdsManager::Exists() && !AdsManager::Instance()->enabledInterstitialAd) return true;
    // A video's answer is on its way.
    if (StoreMan::Exists() && StoreMan::Instance()->watchAdsAction) return true;
    const std::string name = top->name();
    const std::string at = "Canvas/" + name + "/";
    if (name == "ResultView") {
        auto* dlg = top->GetComponent<ScrivelResultComponent>();
        if (!dlg) return true;
        if (dlg->success()) {
            if (dialogStage_ == 0) {
                // With "alternate" the level number decides: level 4 takes the video, level 5 the
                // plain claim.
                const bool video = claim == "video" || (claim == "alternate" && dlg->currentLevel % 2 == 0);
                dialogStage_ = video ? 1 : 2;
                Press(at + (video ? "SuccessView/WatchClaim" : "SuccessView/Claim"), "");
            } else if (dialogStage_ == 1 && !dlg->isClaiming) {
                // No claim is in progress after the video was asked for, so the plain claim is
                // taken instead and the dialog does not stay stuck at stage 1.
                Say("ResultView video claim not watched");
                dialogStage_ = 2;
                Press(at + "SuccessView/Claim", "");
            } else if (dialogStage_ <= 2 && dlg->claimMultiplier() > 0) {
                // A multiplier above zero shows that the claim went through. Stage 3 then keeps
                // the same diamonds from being added again while the dialog stays open.
                claimedDiamonds += dlg->claimedDiamonds();
                const bool video = dialogStage_ == 1;
                Say(std::string("ResultView ") + (video ? "video" : "plain") + " claim x" +
                    std::to_string(dlg->claimMultiplier()) + " +" + std::to_string(dlg->claimedDiamonds()) +
                    " (level " + std::to_string(dlg->currentLevel) + ")");
                dialogStage_ = 3;
            }
            return true;
        }
        // One revive per run at most, and only if the dialog has the button; the view can be null
        // here.
        const bool canRevive = revive && view && !view->revivedThisRun() &&
                               engine::Engine::Get().world().Find(at + "FailView/Revive") != nullptr;
        if (dialogStage_ == 0 && canRevive) {
            dialogStage_ = 1;
            Press(at + "FailView/Revive", "ResultView revive");
        } else if (dialogStage_ == 0 || (dialogStage_ == 1 && sincePress_ > 3.0f)) {
            // Reached at once when no revive is possible, or more than 3 s after a revive press
            // that left this dialog open.
            dialogStage_ = 2;
            Press(at + "FailView/Close", "ResultView close, level again");
        }
        return true;
    }
    // The chest room, the wheel, the daily bonus and the skin store are the economy bot's
    // (EconomyBot); the diamonds won while the room is open are counted above all the same.
    if (dialogStage_ > 0 && sincePress_ < 3.0f) return true;  // an earlier press is still being answered
    // Counts the tries at this dialog. Views with two choices use the first try for the video and
    // later ones, at least 3 s apart, for the way out.
    ++dialogStage_;
    if (name == "SkinUnlock") {
        if (dialogStage_ == 1)
            Press(at + "Panel/Watch", "SkinUnlock watch video");
        else
            Press(at + "Panel/NoThanks", "SkinUnlock no thanks");
    } else if (name == "GetItemView") {
        Press(at + "Panel/Ok", "GetItemView ok");
    } else if (name == "BoxView") {
        Press(at + (dialogStage_ == 1 ? "Panel/Watch" : "Panel/Close"),
              "BoxView " + std::string(dialogStage_ == 1 ? "watch video" : "close"));
    } else if (name == "NoticeView") {
        // The notice has either a yes/no pair or a single button, and which one exists decides the
        // path to press.
        const bool two = engine::Engine::Get().world().Find(at + "Panel/YesNo") != nullptr;
        Press(at + (two ? "Panel/YesNo/Yes" : "Panel/Yes/Ok"), "NoticeView ok");
    } else if (name == "LackDiamondsView") {
        Press(at + "Panel/Close", "LackDiamondsView close");
    } else {
        --dialogStage_;  // a view this bot does not know: the economy's bot takes it
    }
    return true;
}

}  // namespace scrivel
