/*
 * Turns window, mouse, finger and injected events into a per-frame list of touches. HandleSdlEvent
 * and the Inject methods only append to pending_, and BeginFrame drains that queue once a frame,
 * advancing a finger by one began or ended phase at most and leaving the rest queued. The new list
 * goes into all_, the UI gets its chance to claim fingers, and touches_ then receives what is
 * unclaimed. PostMouse takes the longer way through SDL's own queue, while PressButton injects a
 * down and an up directly.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Window.h"
#include "engine/ui/UiSystem.h"

namespace engine {

Input::Input(Window* window) : window_(window) {}
Input::~Input() = default;

Input* Input::Current() {
    return Engine::Exists() ? Engine::Get().GetSystem<Input>() : nullptr;
}

int Input::touchCount() {
    Input* in = Current();
    return in ? static_cast<int>(in->touches_.size()) : 0;
}

// The default touch returned for a bad index has finger 0 and phase Began, so it looks like a real
// one; check touchCount() first.
Touch Input::GetTouch(int index) {
    Input* in = Current();
    if (!in || index < 0 || index >= static_cast<int>(in->touches_.size())) return {};
    return in->touches_[static_cast<std::size_t>(index)];
}

void Input::InjectDown(int f, glm::vec2 p) {
    Push(Kind::Down, f, p);
}
void Input::InjectMove(int f, glm::vec2 p) {
    Push(Kind::Move, f, p);
}
void Input::InjectUp(int f, glm::vec2 p) {
    Push(Kind::Up, f, p);
}
void Input::InjectCancel(int f) {
    Push(Kind::Cancel, f, {});
}

// Collects the ids in the current touches, the queued events, the SDL finger map and the held
// mouse, then returns the lowest gap: with 0, 1 and 3 in use the answer is 2. Touches that ended
// this frame still count, because all_ holds them until the next BeginFrame. Nothing is reserved
// until an event is queued or a mapping stored.
int Input::FreeFingerId() const {
    std::set<int> used;
    for (const Touch& t : all_) used.insert(t.fingerId);
    for (const InputEvent& e : pending_)
        if (e.touch()) used.insert(e.finger);
    for (const auto& [sdl, id] : sdlFingers_) used.insert(id);
    if (mouseDown_) used.insert(0);
    int id = 0;
    while (used.count(id)) ++id;
    return id;
}

bool Input::PressButton(std::string_view path) {
    UiSystem* ui = Engine::Get().GetSystem<UiSystem>();
    GameObject* go = Engine::Get().world().Find(path);
    if (!go || !go->activeInHierarchy()) {
        Log::Error("input: no active object at " + std::string(path) + " to press");
        return false;
    }
    if (!ui) {
        Log::Error("input: no UI to press " + std::string(path) + " on");
        return false;
    }
    // The layout is updated first so that the centre and the raycast work on current positions.
    ui->UpdateLayout();
    const auto centre = ui->ScreenCenterOf(*go);
    if (!centre) {
        Log::Error("input: " + std::string(path) + " is not on a canvas");
        return false;
    }
    GameObject* hit = ui->Raycast(*centre);
    // A hit on a descendant counts as a hit on the object, so a label lying over a button does not
    // block the press.
    if (!hit || !hit->transform().IsChildOf(&go->transform())) {
        Log::Error("input: " + std::string(path) + " is covered at its centre by " +
                   (hit ? hit->name() : std::string("nothing that takes touches")));
        return false;
    }
    const int f = FreeFingerId();
    // Both events enter the queue together. BeginFrame finds the finger in phase Began when it
    // reaches the up, and therefore holds the up back for a frame.
    InjectDown(f, *centre);
    InjectUp(f, *centre);
    return true;
}

// SDL's 64-bit finger ids become small ids that last for one contact. With create false an unknown
// finger gives -1, which lets the caller drop a motion or release whose press was not seen.
int Input::MapSdlFinger(std::int64_t sdlId, bool create) {
    if (auto it = sdlFingers_.find(sdlId); it != sdlFingers_.end()) return it->second;
    if (!create) return -1;
    const int id = FreeFingerId();
    sdlFingers_[sdlId] = id;
    return id;
}

void Input::HandleSdlEvent(const SDL_Event& e) {
    if (!window_) return;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a finger as a mouse with the id SDL_TOUCH_MOUSEID. Those events
            // are skipped, since the finger events already cover the contact and it would
            // otherwise appear twice.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown_ = true;
                Push(Kind::Down, 0,
                     window_->WindowToScreen(
                         {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
                Push(Kind::Move, 0,
                     window_->WindowToScreen(
                         {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown_ = false;
                Push(Kind::Up, 0,
                     window_->WindowToScreen(
                         {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
            }
            break;
        case SDL_FINGERDOWN:
            Push(Kind::Down, MapSdlFinger(e.tfinger.fingerId, true),
                 window_->NormalizedToScreen({e.tfinger.x, e.tfinger.y}));
            break;
        case SDL_FINGERMOTION:
            if (int id = MapSdlFinger(e.tfinger.fingerId, false); id >= 0)
                Push(Kind::Move, id, window_->NormalizedToScreen({e.tfinger.x, e.tfinger.y}));
            break;
        case SDL_FINGERUP:
            if (int id = MapSdlFinger(e.tfinger.fingerId, false); id >= 0) {
                Push(Kind::Up, id, window_->NormalizedToScreen({e.tfinger.x, e.tfinger.y}));
                // The mapping may go now because the queued up, and then the ended touch in all_,
                // keep FreeFingerId from handing the id out too early.
                sdlFingers_.erase(e.tfinger.fingerId);
            }
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                pending_.push_back({Kind::Focus, 0, {}, true});
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                pending_.push_back({Kind::Focus, 0, {}, false});
                // A finger held while the window loses focus will never see its release.
                if (mouseDown_) {
                    // Clearing the flag makes a release that still arrives later be ignored, so
                    // finger 0 is not ended a second time.
                    mouseDown_ = false;
                    Push(Kind::Cancel, 0, {});
                }
            }
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) pending_.push_back({Kind::Pause, 0, {}, true});
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) pending_.push_back({Kind::Pause, 0, {}, false});
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            pending_.push_back({Kind::Pause, 0, {}, true});
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            pending_.push_back({Kind::Pause, 0, {}, false});
            break;
        // Key repeats are left out, so holding the key down counts as one press.
        case SDL_KEYDOWN:
            // Android's back key arrives as AC_BACK; Escape stands in for it on the desktop.
            if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && !e.key.repeat)
                InjectBack();
            break;
        case SDL_QUIT:
            if (Engine::Exists()) Engine::Get().RequestQuit();
            break;
        default:
            break;
    }
}

// Converts to whole window points, so after the trip back through WindowToScreen the touch can lie
// slightly off the requested position. A Move has an effect only after a Down, since
// HandleSdlEvent ignores motion while mouseDown_ is false.
bool Input::PostMouse(Mouse action, glm::vec2 screenPosition) {
    if (!window_ || window_->headless() || !window_->sdlWindow()) return false;
    const glm::vec2 w = window_->ScreenToWindow(screenPosition);
    const int x = static_cast<int>(std::lround(w.x));
    const int y = static_cast<int>(std::lround(w.y));
    SDL_Event e{};
    const Uint32 windowId = SDL_GetWindowID(window_->sdlWindow());
    if (action == Mouse::Move) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId;
        e.motion.which = 0;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
        // Relative motion is measured from the last posted event: going from (100, 50) to (110,
        // 45) gives 10 and -5.
        e.motion.xrel = x - lastPostedMouse_.x;
        e.motion.yrel = y - lastPostedMouse_.y;
    } else {
        e.type = action == Mouse::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = windowId;
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = action == Mouse::Down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    lastPostedMouse_ = {x, y};
    if (SDL_PushEvent(&e) < 0) {
        Log::Warning(std::string("input: SDL refused a mouse event: ") + SDL_GetError());
        return false;
    }
    return true;
}

// The order matters: poll the window, show new events to the feed, age last frame's touches, apply
// the queue, let the UI claim, then build the game's list.
void Input::BeginFrame() {
    if (window_ && !window_->headless())
        window_->PollEvents([this](const SDL_Event& e) { HandleSdlEvent(e); });
    if (feed_) {
        // The first carried_ entries were shown to the feed a frame ago, so they are stepped over:
        // with 1 carried and 3 pending, the feed gets the last 2. The min keeps the iterator
        // inside the queue.
        const auto from = pending_.begin() + static_cast<std::ptrdiff_t>(std::min(carried_, pending_.size()));
        std::vector<InputEvent> arrived(from, pending_.end());
        pending_.erase(from, pending_.end());
        feed_(arrived);
        // Whatever the feed left in the list goes behind the carried events, so older events are
        // still applied first.
        pending_.insert(pending_.end(), arrived.begin(), arrived.end());
    }
    backPressed_ = false;

    // Fingers that ended last frame are gone; the rest stand still until an event moves them.
    std::vector<Touch> next;
    for (const Touch& t : all_) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            // The claim outlives the final frame of the touch, which keeps a UI finger's end
            // hidden from the game, and is dropped here so that the id starts unclaimed when
            // reused.
            claimed_.erase(t.fingerId);
            continue;
        }
        Touch s = t;
        s.phase = TouchPhase::Stationary;
        s.deltaPosition = {0, 0};
        next.push_back(s);
    }
    // The pointer is good only until next grows, so it is looked up again for each touch event.
    const auto find = [&next](int id) -> Touch* {
        for (Touch& t : next)
            if (t.fingerId == id) return &t;
        return nullptr;
    };
    // Events for a finger that already began or ended in this frame wait for the next one.
    std::deque<InputEvent> later;
    // Once a finger is in this set, its remaining events wait too, which keeps them in order. A
    // queued down, up, down, up therefore plays out over four frames as Began, Ended, Began,
    // Ended.
    std::set<int> deferred;
    while (!pending_.empty()) {
        const InputEvent e = pending_.front();
        pending_.pop_front();
        if (e.kind == Kind::Back) {
            backPressed_ = true;
            continue;
        }
        // Handled ahead of the deferred check because these events carry finger 0, and would
        // otherwise be held up along with that finger's touches.
        if (e.kind == Kind::Focus || e.kind == Kind::Pause) {
            if (!Engine::Exists()) continue;
            if (e.kind == Kind::Focus)
                Engine::Get().SetFocus(e.on);
            else
                Engine::Get().SetPaused(e.on);
            continue;
        }
        if (deferred.count(e.finger)) {
            later.push_back(e);
            continue;
        }
        Touch* t = find(e.finger);
        switch (e.kind) {
            case Kind::Down:
                if (t) {
                    // A second down without an up: the old contact is over first.
                    if (t->phase == TouchPhase::Began) {
                        deferred.insert(e.finger);
                        later.push_back(e);
                        break;
                    }
                    // The old contact ends where it last was, and the new down waits to begin in
                    // the next frame.
                    t->phase = TouchPhase::Ended;
                    deferred.insert(e.finger);
                    later.push_back(e);
                    break;
                }
                next.push_back({e.finger, e.position, {0, 0}, TouchPhase::Began});
                break;
            case Kind::Move:
                if (!t) break;
                // Deltas add up over the frame: moves from x 10 to 13 and then 18 give 8. A finger
                // that began this frame moves too but keeps the phase Began.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
                break;
            case Kind::Up:
            case Kind::Cancel:
                if (!t) break;
                if (t->phase == TouchPhase::Began) {
                    deferred.insert(e.finger);
                    later.push_back(e);
                    break;
                }
                if (e.kind == Kind::Up) {
                    // The last stretch up to the release point counts as movement; a cancel
                    // carries no position, so the touch stays put.
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                }
                t->phase = e.kind == Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                deferred.insert(e.finger);
                break;
            case Kind::Back:
            case Kind::Focus:
            case Kind::Pause:
                break;  // handled above
        }
    }
    pending_ = std::move(later);
    // Marks how much of the queue's front is left over, so that the next frame's feed skips it.
    carried_ = pending_.size();
    all_ = std::move(next);
    touches_.clear();
    // The UI takes first look (and claims what lands on it) before the game sees touches.
    if (Engine::Exists())
        if (UiSystem* ui = Engine::Get().GetSystem<UiSystem>()) ui->ProcessTouches(*this);
    // Filtered only after ProcessTouches, so a finger claimed in this very frame is already
    // missing from the game's list.
    for (const Touch& t : all_)
        if (!claimed(t.fingerId)) touches_.push_back(t);
}

}  // namespace engine
