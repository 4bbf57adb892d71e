/*
 * Carries a draw plan from the window's process to short-lived child processes and turns it back
 * into drawing there. For builds a Plan from the live window, renderer and textures; Arguments
 * flattens it to key=value strings, which Spawn passes after kFlag. In the child, Main hands them
 * to Parse and builds textures from the plan lines with Make. The plan travels only in the
 * arguments and the result only in the exit status, which Await reads. So a key written by
 * Arguments needs its branch in Parse, and a line from Describe must stay readable by Make.
 */
#include "engine/render/DrawRehearsal.h"

#include <sys/wait.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "engine/core/ChildProcess.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

bool PowerOfTwo(int v) {
    // A power of two has a single set bit, which v & (v - 1) clears: 8 & 7 is 0, but 6 & 5 is 4.
    // The v > 0 test keeps 0 from passing.
    return v > 0 && (v & (v - 1)) == 0;
}

bool ReadInts(const std::string& text, std::initializer_list<int*> out) {
    std::istringstream in(text);
    for (int* v : out)
        if (!(in >> *v)) return false;
    // Anything left after the last number refuses the text, so "4 5" is no answer where one number
    // is wanted. Numbers read before a failure have already been stored in the caller's variables.
    std::string rest;
    return !(in >> rest);
}

}  // namespace

std::string DrawRehearsal::KindOf(const Texture& t) {
    std::ostringstream k;
    // The key holds no sizes, only whether each side is a power of two: 64 x 64 and 256 x 256
    // share a kind, 64 x 100 is another. The compressed copy counts only for a texture that has a
    // source file.
    k << static_cast<int>(t.format()) << ' ' << static_cast<int>(t.filter()) << ' '
      << (!t.sourceFile().empty() && t.wantsCompressedCopy()) << ' ' << PowerOfTwo(t.width()) << ' '
      << PowerOfTwo(t.height());
    return k.str();
}

std::string DrawRehearsal::Describe(const Texture& t) {
    // A texture with a file is named by its path, so the child loads the same picture. Without
    // one, only format, filter and size go over, not the pixels.
    if (!t.sourceFile().empty())
        return std::string("file ") + (t.wantsCompressedCopy() ? "1 " : "0 ") + t.sourceFile();
    std::ostringstream d;
    d << "pixels " << static_cast<int>(t.format()) << ' ' << static_cast<int>(t.filter()) << ' ' << t.width()
      << ' ' << t.height();
    return d.str();
}

std::shared_ptr<Texture> DrawRehearsal::Make(const std::string& line) {
    // In "file 1 a.png" the flag is at index 5, a space at 6 and the path from 7 on; a size above
    // 7 means the path is not empty. The path is the rest of the line, so it may contain spaces.
    if (line.rfind("file ", 0) == 0 && line.size() > 7 && (line[5] == '0' || line[5] == '1') &&
        line[6] == ' ')
        return Texture::Load(line.substr(7), line[5] == '1');
    if (line.rfind("pixels ", 0) != 0) return nullptr;
    int format = 0, filter = 0, w = 0, h = 0;
    if (!ReadInts(line.substr(7), {&format, &filter, &w, &h})) return nullptr;
    // The ranges are checked before the casts to enums and before anything is allocated; the cap
    // on the sides holds the area to 8192 * 8192 = 67,108,864 pixels.
    if (format < 0 || format > 1 || filter < 0 || filter > 2 || w <= 0 || h <= 0 || w > 8192 || h > 8192)
        return nullptr;
    const auto f = static_cast<Texture::Filter>(filter);
    const auto area = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (static_cast<Texture::Format>(format) == Texture::Format::Alpha8)
        return Texture::FromAlpha(w, h, std::vector<std::uint8_t>(area, 0), "rehearsal", f);
    Bitmap image(w, h);
    return Texture::FromBitmap(std::move(image), "rehearsal", f);
}

DrawRehearsal::Plan DrawRehearsal::For(const Window& window, const Renderer& renderer,
                                       const std::string& programDir, const std::vector<Texture*>& textures) {
    Plan p;
    p.window = window.config();
    // A window a whole fraction the size, design size alike, takes the same ways to the screen
    // (letterbox, direct resolve or not) with a fraction of the buffers.
    const glm::ivec2 size = window.windowSize();
    int k = 1;
    // Largest divisor first, and it must divide both sides exactly and leave at least 16 pixels
    // each. 720 x 1280 gives 10, so 72 x 128; 1366 x 768 fails down to 2, so 683 x 384. If none
    // fits, k stays 1 and the size is kept.
    for (const int f : {10, 8, 5, 4, 2})
        if (size.x % f == 0 && size.y % f == 0 && size.x / f >= 16 && size.y / f >= 16) {
            k = f;
            break;
        }
    p.window.width = size.x / k;
    p.window.height = size.y / k;
    p.window.designSize = window.designSize() / static_cast<float>(k);
    p.quality = renderer.quality();
    p.programDir = programDir;
    // The smallest of each kind: the driver sees the kind, not the size. Files read later take a
    // plain texture's format and filter, with sides of either kind.
    std::map<std::string, std::string> kinds;
    std::map<std::string, long> areas;
    const auto add = [&](const std::string& kind, const std::string& line, long area) {
        // Keeps the smallest area seen for a kind; on a tie the first one stays.
        if (auto it = areas.find(kind); it != areas.end() && it->second <= area) return;
        kinds[kind] = line;
        areas[kind] = area;
    };
    for (const Texture* t : textures)
        if (t && t->width() > 0 && t->height() > 0)
            add(KindOf(*t), Describe(*t), static_cast<long>(t->width()) * t->height());
    const Texture plain;
    // 4 is a power of two and 6 is not, so the two squares give both cases. With areas of only 16
    // and 36 they usually replace a larger texture of the same kind.
    for (const int side : {4, 6}) {
        std::ostringstream line;
        line << "pixels " << static_cast<int>(plain.format()) << ' ' << static_cast<int>(plain.filter())
             << ' ' << side << ' ' << side;
        if (const auto t = Make(line.str())) add(KindOf(*t), line.str(), static_cast<long>(side) * side);
    }
    for (const auto& [kind, line] : kinds) p.textures.push_back(line);
    return p;
}

std::vector<std::string> DrawRehearsal::Arguments(const Plan& p) {
    const WindowConfig& w = p.window;
    std::ostringstream design, quality;
    design << w.designSize.x << ' ' << w.designSize.y;
    quality << p.quality.level << ' ' << p.quality.msaaSamples << ' ' << p.quality.shadows << ' '
            << p.quality.resolutionScale;
    std::vector<std::string> a{"mode=" + std::to_string(static_cast<int>(w.mode)),
                               "size=" + std::to_string(w.width) + " " + std::to_string(w.height),
                               "design=" + design.str(),
                               std::string("highDpi=") + (w.highDpi ? "1" : "0"),
                               std::string("gles=") + (w.gles ? "1" : "0"),
                               "msaa=" + std::to_string(w.msaaSamples),
                               "quality=" + quality.str(),
                               "programs=" + p.programDir,
                               std::string("draw=") + (p.draw ? "1" : "0"),
                               "rounds=" + std::to_string(p.rounds)};
    // One argument for each texture, so the key repeats and Parse appends in the same order.
    for (const std::string& t : p.textures) a.push_back("texture=" + t);
    return a;
}

std::optional<DrawRehearsal::Plan> DrawRehearsal::Parse(const std::vector<std::string>& arguments) {
    Plan p;
    // A bad argument does not end the loop; ok only ever goes from true to false, as each branch
    // ends in "&& ok". Keys that are absent leave the Plan's defaults in place.
    bool ok = true;
    for (const std::string& a : arguments) {
        // Splits at the first '=' only, so a folder or texture path may contain more of them.
        const auto eq = a.find('=');
        const std::string key = a.substr(0, eq), value = eq == std::string::npos ? "" : a.substr(eq + 1);
        int x = 0, y = 0, z = 0;
        if (eq == std::string::npos) {
            ok = false;
        } else if (key == "mode") {
            ok = ReadInts(value, {&x}) && x >= 0 && x <= 1 && ok;
            p.window.mode = static_cast<DisplayMode>(x);
        } else if (key == "size") {
            ok = ReadInts(value, {&p.window.width, &p.window.height}) && p.window.width > 0 &&
                 p.window.height > 0 && ok;
        } else if (key == "design") {
            std::istringstream in(value);
            ok = static_cast<bool>(in >> p.window.designSize.x >> p.window.designSize.y) && ok;
        } else if (key == "highDpi" || key == "gles" || key == "draw") {
            ok = ReadInts(value, {&x}) && (x == 0 || x == 1) && ok;
            (key == "gles" ? p.window.gles : key == "draw" ? p.draw : p.window.highDpi) = x == 1;
        } else if (key == "msaa") {
            ok = ReadInts(value, {&p.window.msaaSamples}) && ok;
        } else if (key == "quality") {
            std::istringstream in(value);
            ok = static_cast<bool>(in >> p.quality.level >> y >> z >> p.quality.resolutionScale) && ok;
            p.quality.msaaSamples = y;
            p.quality.shadows = z != 0;
        } else if (key == "rounds") {
            ok = ReadInts(value, {&p.rounds}) && p.rounds >= 1 && p.rounds <= 16 && ok;
        } else if (key == "programs") {
            p.programDir = value;
        } else if (key == "texture") {
            // The line is not checked here; Main finds out when Make returns null for it.
            p.textures.push_back(value);
        } else {
            ok = false;
        }
    }
    if (!ok) {
        Log::Error("draw rehearsal: cannot read its arguments");
        return std::nullopt;
    }
    return p;
}

namespace {

// One rehearsing process and the time it must have ended by; killed and reaped if it is left.
struct Child {
    ChildProcess process;
    std::chrono::steady_clock::time_point deadline;
};

std::optional<Child> Spawn(const DrawRehearsal::Plan& plan, const std::string& program,
                           std::chrono::milliseconds timeout) {
    std::vector<std::string> args{DrawRehearsal::kFlag};
    for (std::string& a : DrawRehearsal::Arguments(plan)) args.push_back(std::move(a));
    std::string error;
    auto process = ChildProcess::Start(program, args, false, &error);
    if (!process) {
        Log::Warning("draw rehearsal: cannot start: " + error);
        return std::nullopt;
    }
    // The time allowed starts once the process has been started, separately for each child.
    return Child{std::move(*process), std::chrono::steady_clock::now() + timeout};
}

// Waits for the child until its deadline (then it is killed). True when it ran to the end; false
// and one log line otherwise.
bool Await(Child& c, std::chrono::milliseconds timeout) {
    std::optional<int> status;
    // The status is asked for before the clock is looked at, so a child that has already ended is
    // judged by its exit status even if its deadline has passed meanwhile.
    while (!(status = c.process.TryWait())) {
        if (std::chrono::steady_clock::now() >= c.deadline) {
            c.process.Kill();
            Log::Warning("draw rehearsal: stopped after " + std::to_string(timeout.count()) + " ms");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // An end by a signal and any status other than 0 both count as failure.
    if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return true;
    Log::Warning("draw rehearsal: " + ChildProcess::Describe(*status));
    return false;
}

}  // namespace

bool DrawRehearsal::RunAside(const Plan& plan, int processes, std::chrono::milliseconds timeout,
                             const std::string& program) {
    // A negative count becomes 0; with no plans, Run starts nothing and returns true.
    return Run(std::vector<Plan>(static_cast<std::size_t>(std::max(processes, 0)), plan),
               Start::OneAfterAnother, timeout, program);
}

bool DrawRehearsal::RunFirstFrame(const Plan& plan, std::chrono::milliseconds timeout,
                                  const std::string& program) {
    Plan whole = plan;
    whole.rounds = kRounds;
    // The whole-frame processes start only if every share succeeded. Spread gives the shares one
    // round each, while whole has kRounds whatever the caller's plan said.
    return Run(Spread(plan, kShares), Start::AllAtOnce, timeout, program) &&
           RunAside(whole, kProcesses, timeout, program);
}

std::vector<DrawRehearsal::Plan> DrawRehearsal::Spread(const Plan& plan, int processes) {
    // No more plans than textures, but at least one: 8 textures over 6 processes give 6 plans, 3
    // textures give 3, none gives 1.
    const std::size_t n = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(processes, 1)), 1,
                                                  std::max<std::size_t>(plan.textures.size(), 1));
    std::vector<Plan> plans(n, plan);
    for (Plan& p : plans) {
        p.textures.clear();
        p.rounds = 1;
    }
    // Dealt out in turn: with 8 textures and 6 plans, the first two plans get two textures and the
    // others one.
    for (std::size_t i = 0; i < plan.textures.size(); ++i) plans[i % n].textures.push_back(plan.textures[i]);
    return plans;
}

bool DrawRehearsal::Run(const std::vector<Plan>& plans, Start start, std::chrono::milliseconds timeout,
                        const std::string& program) {
    if (start == Start::OneAfterAnother) {
        for (const Plan& p : plans) {
            auto child = Spawn(p, program, timeout);
            // The first failure ends the run; the later plans are not started.
            if (!child || !Await(*child, timeout)) return false;
        }
        return true;
    }
    std::vector<Child> children;
    bool ok = true;
    for (const Plan& p : plans) {
        if (auto child = Spawn(p, program, timeout)) {
            children.push_back(std::move(*child));
        } else {
            ok = false;
            // No more are started after a failed start, but those already running are still waited
            // for below.
            break;
        }
    }
    // Await stands before "&& ok" so that it runs for every child, even after a failure. The
    // deadlines run side by side, so waiting in turn takes about one timeout in all, not one for
    // each child.
    for (Child& c : children) ok = Await(c, timeout) && ok;
    return ok;
}

int DrawRehearsal::Main(const std::vector<std::string>& arguments) {
    // The window's process says how it went; only what went wrong here is worth its log.
    Log::SetEcho(false);
    Log::AddSink([](LogLevel level, std::string_view text) {
        if (level != LogLevel::Info) std::cerr << "draw rehearsal: " << text << '\n';
    });
    auto plan = Parse(arguments);
    // Exit statuses: 2 for unreadable arguments, 3 for no usable window, 4 for no GL, 5 for a
    // texture that could not be made, 0 otherwise.
    if (!plan) return 2;
    // Set here and not sent as arguments, so the window is hidden whatever the plan's window was.
    plan->window.hidden = true;
    plan->window.vsync = false;
    plan->window.resizable = false;
    auto window = Window::Create(plan->window);
    if (!window || window->headless()) return 3;
    int status = 0;
    {
        // textures owns what raw points to, and both must outlast the Rehearse calls. The
        // enclosing block ends before window.reset(), so the textures and renderers are destroyed
        // while the window still exists.
        std::vector<std::shared_ptr<Texture>> textures;
        std::vector<Texture*> raw;
        for (const std::string& line : plan->draw ? plan->textures : std::vector<std::string>{}) {
            if (auto t = Make(line)) {
                raw.push_back(t.get());
                textures.push_back(std::move(t));
            } else {
                Log::Warning("no texture for \"" + line + "\"");
                // The remaining textures are still drawn, but the nonzero status makes the parent
                // count this process as failed.
                status = 5;
            }
        }
        // Mesa's llvmpipe does not always give one draw the same cache key: programs made afresh
        // may ask for another key (one of a few) for the same draw. Each round makes the programs
        // again, so that the cache ends up holding the keys the window's process is likely to ask for.
        for (int round = 0; round < (plan->draw ? plan->rounds : 1); ++round) {
            Renderer renderer(window.get(), plan->programDir);
            if (!renderer.hasGl()) return 4;
            // Without drawing, constructing the Renderer is all that is wanted, and the loop runs
            // once.
            if (!plan->draw) break;
            renderer.SetQuality(plan->quality);
            renderer.Rehearse(raw);
        }
    }
    // The window and its context go before the process ends, so that the driver has finished
    // writing its cache.
    window.reset();
    return status;
}

}  // namespace engine
