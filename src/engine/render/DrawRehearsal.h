#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Quality.h"
#include "engine/render/Window.h"

namespace engine {

class Renderer;
class Texture;

// A new machine's first start, done aside. A software GL driver (Mesa's llvmpipe) builds machine
// code for each draw variant it meets (program, blend and depth state, target, texture kinds)
// and keeps it in a disk cache of its own. Built in the window's process, the compiler's code and
// heap stay in that process for good; built in a short process of this same binary, they go with
// it, and the window's process then finds every variant in the driver's cache, as on any later
// start.
//
// The rehearsal draws the renderer's own frame (Renderer::Rehearse) in a hidden window like the
// game's, at the same quality, with one texture of each kind alive in the game. A kind it missed
// costs the window's process that variant's build, nothing else. No failure of it stops the game.
class DrawRehearsal {
public:
    // The first argument that makes this binary rehearse and exit.
    static constexpr const char* kFlag = "--rehearse-draws";
    // The first frame is drawn first by up to kShares processes side by side, each with a share of
    // the textures, so that the driver builds most variants at once in several processes; then
    // whole by kProcesses more, one after the other, kRounds times each with programs made afresh.
    // These find the shares' variants in the cache and meet the keys the shares did not (see Main).
    static constexpr int kShares = 6;
    static constexpr int kRounds = 2;
    static constexpr int kProcesses = 1;

    struct Plan {
        WindowConfig window;
        Quality quality;
        std::string programDir;
        // One texture of each kind: "file <0|1 compressed copy> <path>" or
        // "pixels <format> <filter> <width> <height>".
        std::vector<std::string> textures;
        // False: only compile and store the missing programs.
        bool draw = true;
        // Times the frame is drawn, each time with programs made afresh (1 to 16).
        int rounds = kRounds;
    };

    // What the window's process would draw with: its window, quality and program folder, and one
    // of each kind of the textures given.
    static Plan For(const Window& window, const Renderer& renderer, const std::string& programDir,
                    const std::vector<Texture*>& textures);
    // The arguments after kFlag, and back; nullopt (and one log line) for arguments it cannot read.
    static std::vector<std::string> Arguments(const Plan& plan);
    static std::optional<Plan> Parse(const std::vector<std::string>& arguments);

    // Runs the plan in `processes` processes of `program` (this binary unless told), one after the
    // other (see Run).
    static bool RunAside(const Plan& plan, int processes = kProcesses,
                         std::chrono::milliseconds timeout = std::chrono::seconds(30),
                         const std::string& program = "/proc/self/exe");
    enum class Start { AllAtOnce, OneAfterAnother };
    // One process of `program` per plan, waiting for each at most `timeout` from its start (then it
    // is killed). True when all ran to the end; false and one log line for each that did not. One
    // after another, none starts after one that failed; all at once, none after one that could not
    // be started.
    static bool Run(const std::vector<Plan>& plans, Start start,
                    std::chrono::milliseconds timeout = std::chrono::seconds(30),
                    const std::string& program = "/proc/self/exe");
    // The first frame's whole rehearsal (see kShares); false after the first step that failed.
    static bool RunFirstFrame(const Plan& plan, std::chrono::milliseconds timeout = std::chrono::seconds(30),
                              const std::string& program = "/proc/self/exe");
    // The plan's textures shared out over at most `processes` plans of one round each (one plan
    // when there are none); each still draws the untextured kinds.
    static std::vector<Plan> Spread(const Plan& plan, int processes);
    // The rehearsing process: arguments after kFlag. 0 when every draw was made.
    static int Main(const std::vector<std::string>& arguments);

    // The texture a plan line stands for, made without GL (uploaded when first bound); null for a
    // line it cannot read or a file that is gone.
    static std::shared_ptr<Texture> Make(const std::string& line);
    // The plan line of one texture.
    static std::string Describe(const Texture& texture);
    // What the driver tells textures apart by: format, filter, compressed copy, power-of-two sides.
    // Textures of one kind build the same variants.
    static std::string KindOf(const Texture& texture);
};

}  // namespace engine
