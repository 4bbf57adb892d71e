#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ChildProcess.h"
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
    // The first frame is drawn first by kShares processes side by side, each with a share of the
    // textures (one with none draws the untextured kinds only), so that the driver builds most
    // variants at once in several processes; then whole by kProcesses more, one after the other,
    // kRounds times each with programs made afresh. These find the shares' variants in the cache
    // and meet the keys the shares did not (see Main).
    // With fewer processes after the shares, the window's process still met keys none had built,
    // on a first or a later start, in some runs.
    static constexpr int kShares = 6;
    static constexpr int kRounds = 2;
    static constexpr int kProcesses = 3;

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
        // True: the process makes its window, then reads more arguments, one a line, on its
        // standard input until it ends (the textures and quality, once the game knows them).
        bool more = false;
    };

    // What the window's process would draw with: its window, quality and program folder, and one
    // of each kind of the textures given.
    static Plan For(const Window& window, const Renderer& renderer, const std::string& programDir,
                    const std::vector<Texture*>& textures);
    // The arguments after kFlag, and back; nullopt (and one log line) for arguments it cannot read.
    static std::vector<std::string> Arguments(const Plan& plan);
    static std::optional<Plan> Parse(const std::vector<std::string>& arguments);

    // Runs the plan in processes of `program` (this binary unless told), one after the other,
    // waiting for each at most `timeout` (then it is killed). True when all ran to the end; false
    // and one log line otherwise.
    static bool RunAside(const Plan& plan, int processes = kProcesses,
                         std::chrono::milliseconds timeout = std::chrono::seconds(30),
                         const std::string& program = "/proc/self/exe");
    // The first frame's rehearsal (see kShares), begun as soon as the window is: its processes
    // start and make their windows while the game loads. Null (and one log line) when they
    // cannot all be started. Those never finished are killed when it goes.
    static std::unique_ptr<DrawRehearsal> Begin(const Plan& plan,
                                                std::chrono::milliseconds timeout = std::chrono::seconds(30),
                                                const std::string& program = "/proc/self/exe");
    ~DrawRehearsal();
    DrawRehearsal(const DrawRehearsal&) = delete;
    DrawRehearsal& operator=(const DrawRehearsal&) = delete;
    // Hands the shares their part of `plan` (the first frame's textures and quality), waits for
    // them, then has the whole frame drawn and waits for that: true when every process ran to the
    // end; false, and one log line for each that did not, otherwise.
    bool Finish(const Plan& plan);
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

    // One rehearsing process and the time it must have ended by; killed and reaped if it is left.
    struct Child {
        ChildProcess process;
        std::chrono::steady_clock::time_point deadline;
    };

private:
    DrawRehearsal();
    std::vector<Child> shares_, wholes_;
    std::chrono::milliseconds timeout_{0};
};

}  // namespace engine
