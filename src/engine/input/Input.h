#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <glm/vec2.hpp>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/input/Touch.h"

union SDL_Event;

namespace engine {

class Window;

// Per-frame touches. Real fingers (SDL touch events), the mouse (finger 0 while a button is held)
// and injected touches all become the same raw events, which BeginFrame turns into this frame's
// touch list: each finger once, with one phase. A finger that goes down and up between two frames
// shows Began in one frame and Ended in the next, so no phase is lost.
// Touches that began on the UI belong to it: touchCount()/GetTouch() leave them out.
class Input : public EngineSystem {
public:
    explicit Input(Window* window = nullptr);
    ~Input() override;

    // The running engine's Input, or null.
    static Input* Current();
    // Game-side view (UI touches removed); 0 / a default touch when there is no Input.
    static int touchCount();
    static Touch GetTouch(int index);

    const std::vector<Touch>& touches() const { return touches_; }  // game-side
    const std::vector<Touch>& allTouches() const { return all_; }   // including the UI's

    // Raw events, taken at the next BeginFrame.
    void InjectDown(int fingerId, glm::vec2 position);
    void InjectMove(int fingerId, glm::vec2 position);
    void InjectUp(int fingerId, glm::vec2 position);
    void InjectCancel(int fingerId);
    // Puts a left-button mouse event into SDL's event queue at a game screen position, in window
    // points, as a person's mouse would: it comes back through the next frame's event poll and
    // the same window → screen → touch road (finger 0). False without a window.
    enum class Mouse { Down, Move, Up };
    bool PostMouse(Mouse action, glm::vec2 screenPosition);
    // Taps the centre of the UI object at the path ("Canvas/ResultView/BtnClaim"): down in the
    // next frame, up in the one after. False (and a log line) when the object is missing, inactive
    // or covered at its centre by another raycast target.
    bool PressButton(std::string_view path);
    // The back key (Android back, Escape on the desktop) went down since the last frame.
    bool backPressed() const { return backPressed_; }
    // A back key press, seen in the next frame.
    void InjectBack() { pending_.push_back({InputEvent::Kind::Back, 0, {}, true}); }
    // A finger id no real or injected finger is using.
    int FreeFingerId() const;

    void HandleSdlEvent(const SDL_Event& e);
    // The UI claims a finger for the rest of its life.
    void Claim(int fingerId) { claimed_.insert(fingerId); }
    bool claimed(int fingerId) const { return claimed_.count(fingerId) != 0; }

    // Sees, at the start of every frame, the raw events that arrived since the last one (from the
    // window, injected, posted): a recorder writes them down, a replay puts its own in their place.
    // Events a frame held back for the next one (a second phase of one finger) are not shown again.
    using Feed = std::function<void(std::vector<InputEvent>& arrived)>;
    void SetFeed(Feed feed) { feed_ = std::move(feed); }

    void BeginFrame() override;

private:
    using Kind = InputEvent::Kind;
    void Push(Kind k, int finger, glm::vec2 pos) { pending_.push_back({k, finger, pos, false}); }
    int MapSdlFinger(std::int64_t sdlId, bool create);

    Window* window_;
    std::deque<InputEvent> pending_;
    std::size_t carried_ = 0;  // the front of pending_ held back by the last frame
    Feed feed_;
    std::vector<Touch> all_;
    std::vector<Touch> touches_;
    std::set<int> claimed_;
    std::map<std::int64_t, int> sdlFingers_;
    bool mouseDown_ = false;
    glm::ivec2 lastPostedMouse_{0, 0};
    bool backPressed_ = false;
};

}  // namespace engine
