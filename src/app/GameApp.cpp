/*
 * Turns the command line into one run of the game and an exit code. Main hands the arguments to
 * Parse and the filled LaunchOptions to Run, which settles settings, folders and clock, builds the
 * engine, calls Boot, turns the frame loop and reports the end. The order matters: what the engine
 * is built from must be settled before it is made, and a replay's stored values must be in place
 * before Boot loads the entry scene. Recording and replaying share this one path, so that both
 * meet the same start conditions. Exit codes are 0 for a finished run, 2 for bad options or
 * recordings, 3 for folders and the store, 4 for a scene or input failure and 5 for missing
 * tables.
 */
#include "app/GameApp.h"

#include <unistd.h>

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/AppConstant.h"
#include "app/GameComponents.h"
#include "app/GamePrepare.h"
#include "app/InputRecorder.h"
#include "app/InputReplay.h"
#include "app/LogicMan.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/FramePacer.h"
#include "engine/core/Log.h"
#include "engine/core/SafeJson.h"
#include "engine/http/HttpSystem.h"
#include "engine/http/HttpWorker.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/DrawRehearsal.h"
#include "engine/render/RenderSystem.h"
#include "platform/DesktopSdk.h"
#include "platform/SdkSystem.h"
#include "player/PlayerMan.h"
#include "util/GameClock.h"

namespace scrivel {
namespace fs = std::filesystem;

namespace {

// About a century either way: far enough for any test, near enough that the clock cannot overflow.
constexpr int kMaxClockOffsetHours = 24 * 365 * 100;

// Accepts the text only when strtol stops at its very end: "12" passes, "12x" leaves end on the x
// and is refused. The empty text needs its own test, since there end already points at the
// terminator. `out` stays untouched on failure.
bool ParseInt(const std::string& s, int& out) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0') return false;
    out = static_cast<int>(v);
    return true;
}

// A variable that is set but empty counts as unset, so the search goes on. With only HOME=/home/u
// the result is /home/u/.local/share/scrivel; with neither variable it is a folder relative to the
// working directory.
std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "scrivel").string();
    if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".local/share/scrivel").string();
    return "scrivel-data";
}

// Asks the kernel for the running binary, so the answer does not depend on the working directory
// or on how the program was called. When the link cannot be read, the working directory stands in.
std::string ExeDir() {
    std::error_code ec;
    const fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : p.parent_path().string();
}

// The environment wins and is returned unchecked; Run tests afterwards that the folder exists.
// Then come the places around the binary, nearest first, and last the source tree known at build
// time.
std::string FindResources() {
    if (const char* env = std::getenv("SCRIVEL_RESOURCES"); env && *env) return env;
    const fs::path exe = ExeDir();
    for (const fs::path& c : {exe / "resources", exe / "../resources", exe / "../../resources"}) {
        std::error_code ec;
        // Looking for the Scrivel subfolder keeps an unrelated folder named resources from being
        // picked. The canonical form removes the "../" parts before the path is logged and stored.
        if (fs::is_directory(c / "Scrivel", ec)) return fs::weakly_canonical(c, ec).string();
    }
    return std::string(SCRIVEL_SOURCE_DIR) + "/resources";
}

// The data folder must exist and take a file, or nothing can be saved: say so and stop.
bool PrepareDataDir(const std::string& dir) {
    std::error_code ec;
    // The error code is not looked at here: if the folder could not be made, opening the probe
    // below fails and reports it.
    fs::create_directories(dir, ec);
    const fs::path probe = fs::path(dir) / ".write-probe";
    {
        // The inner block closes the probe before it is removed.
        std::ofstream f(probe);
        // The flush belongs to the test. The stream buffers its two bytes, so an error in writing
        // them out, such as a full disk, would not show in the << alone.
        if (!f || !(f << "ok") || !f.flush()) {
            engine::Log::Error("data folder " + dir + " is not writable; nothing can be saved, stopping");
            return false;
        }
    }
    fs::remove(probe, ec);
    return true;
}

// A tester's shift of the game's clock, so day and trial rules can be played without waiting.
void ApplyClockOffset(const engine::Settings& settings) {
    // Checked here as well as in Parse, because the value may also come from a settings file,
    // --set or a recording, none of which pass through the test of --clock-offset-hours.
    const double hours = settings.GetDouble("clock.offsetHours", 0.0);
    // Finiteness has its own test because a NaN compares false with the limit and would pass the
    // second one.
    if (!std::isfinite(hours) || std::fabs(hours) > kMaxClockOffsetHours) {
        engine::Log::Error("clock.offsetHours " + std::to_string(hours) + " ignored: not within +/-" +
                           std::to_string(kMaxClockOffsetHours) + " hours");
        return;
    }
    // One hour is 3,600,000,000 microseconds, so 1.5 hours becomes 5,400,000,000. The largest
    // accepted offset, 876,000 hours, is about 3.2e15 and fits 64 bits easily.
    GameClock::SetOffset(std::chrono::microseconds(std::llround(hours * 3'600'000'000.0)));
    if (hours != 0.0) engine::Log::Info("clock offset " + std::to_string(hours) + " hours");
}

// Settings that name this machine's files or how it shows the game: a replay takes its own.
bool MachineLocal(const std::string& key) {
    for (const char* prefix :
         {"dataDir", "resources", "headless", "sdk.log", "audio.", "screenshot.", "window."}) {
        const std::string p = prefix;
        // An entry matches as a whole key, as a group written with its dot, or as the parent of
        // deeper keys. So "window.width" falls under "window." and "headless" matches itself,
        // while "sdk.logLevel" is not caught by "sdk.log".
        if (key == p || (p.back() == '.' && key.rfind(p, 0) == 0) || key.rfind(p + ".", 0) == 0) return true;
    }
    return false;
}

// Every leaf of `now` that differs from `defaults`, as dotted keys (arrays are leaves).
void SettingsDiff(const engine::Settings::Json& now, const engine::Settings::Json* defaults,
                  const std::string& at, std::vector<std::pair<std::string, engine::Settings::Json>>& out) {
    // An empty object is treated as a leaf. Walking into it would yield nothing, and a group that
    // was emptied would go missing from the recording.
    if (now.is_object() && !now.empty()) {
        for (const auto& [k, v] : now.items()) {
            // Stays null when the defaults lack this key; every leaf below it then counts as
            // different.
            const engine::Settings::Json* d = nullptr;
            if (defaults && defaults->is_object())
                if (auto it = defaults->find(k); it != defaults->end()) d = &*it;
            // The path grows by one name at each level. If physics.fixedStep defaults to 0.02 and
            // now holds 0.01, the walk ends with the pair "physics.fixedStep" and 0.01.
            SettingsDiff(v, d, at.empty() ? k : at + "." + k, out);
        }
        return;
    }
    if (!defaults || *defaults != now)
        if (!MachineLocal(at)) out.emplace_back(at, now);
}

// The stored values a recording starts from. Only text and whole numbers are kept: the game writes
// nothing else.
std::vector<ReplayHeader::Stored> StoredValues(engine::Prefs& prefs) {
    std::vector<ReplayHeader::Stored> out;
    for (const std::string& key : prefs.Keys()) {
        const auto raw = prefs.GetRaw(key);
        if (!raw) continue;
        using T = engine::Prefs::RawValue::Type;
        if (raw->type != T::Text && raw->type != T::Int) {
            engine::Log::Warning("record-input: the stored " + key + " holds " +
                                 engine::Prefs::RawTypeName(raw->type) + "; the recording starts without it");
            continue;
        }
        // The isInt flag is what tells PrepareReplayStore to use SetInt or SetString, so the value
        // comes back with the type it had.
        out.push_back({key, raw->type == T::Int, raw->bytes});
    }
    return out;
}

// The level the stored record holds (1 when there is none).
int StoredLevel(const std::vector<ReplayHeader::Stored>& store) {
    for (const ReplayHeader::Stored& s : store) {
        if (s.key != AppConstant::ScrivelPlayerKey) continue;
        std::string error;
        const auto j = engine::SafeJson::Parse<engine::Settings::Json>(s.value, error);
        if (j && j->is_object() && j->contains("level") && (*j)["level"].is_number_integer())
            return (*j)["level"].get<int>();
    }
    return 1;
}

// A replay plays from the recording's stored values: it needs a store of its own to write them in.
bool PrepareReplayStore(engine::Prefs& prefs, const InputReplay& replay, const std::string& dataDir) {
    // Tested before the first write, so a refused folder keeps its values unchanged.
    if (!prefs.Keys().empty()) {
        engine::Log::Error("replay: the data folder " + dataDir +
                           " already holds stored values; a replay starts from the recording's own and would "
                           "overwrite them; give it an empty --data-dir");
        return false;
    }
    for (const ReplayHeader::Stored& s : replay.file().header.store) {
        if (s.isInt)
            prefs.SetInt(s.key, std::stoi(s.value));
        else
            prefs.SetString(s.key, s.value);
    }
    return true;
}

}  // namespace

// Main prints this to standard output for --help, with exit code 0, and to standard error after a
// bad option, with exit code 2.
std::string GameApp::Usage() {
    return "usage: scrivel [options]\n"
           "  --headless            run without a window, GL or audio device\n"
           "  --frames N            stop after N frames\n"
           "  --data-dir DIR        where the preference store and the log live (default: XDG data folder)\n"
           "  --resources DIR       the resources folder\n"
           "  --settings FILE       a JSON settings file (see README)\n"
           "  --seed N              seed of every random draw\n"
           "  --fixed-dt S          fixed frame time in seconds (default 1/60 headless)\n"
           "  --audio-wave FILE     write everything played to a WAV file\n"
           "  --sdk-log FILE        write every SDK call and message as JSON lines\n"
           "  --screenshot FILE     write a PNG of frame --at-frame N (windowed)\n"
           "  --at-frame N          the frame of --screenshot\n"
           "  --autoplay            a bot plays the levels\n"
           "  --levels N            with --autoplay: stop after N levels\n"
           "  --debug               show the debug controls\n"
           "  --dialog NAME         with --debug: open the view NAME on the start screen (sample contents)\n"
           "  --clock-offset-hours H  move the game's clock H hours (may be negative or fractional)\n"
           "  --set KEY=VALUE       override one setting (dotted key; VALUE as JSON, else text)\n"
           "  --record-input FILE   write every touch with its frame, and what a replay needs, to FILE\n"
           "  --replay FILE         play a recording again, frame for frame (seed and settings from FILE)\n"
           "  --help                this text\n";
}

// Returns the message for the first bad option, or nothing when all is well. Options are written
// into `o` as they are met, so after an error it is only partly filled and must not be run.
std::optional<std::string> GameApp::Parse(int argc, char** argv, LaunchOptions& o) {
    // Only remembered during the loop and judged after it, so --replay conflicts with these
    // options whichever comes first on the line.
    std::string shapesTheRun;  // the first option a replay takes from its file instead
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (shapesTheRun.empty())
            for (const char* f : {"--seed", "--settings", "--set", "--fixed-dt", "--autoplay", "--levels",
                                  "--debug", "--dialog", "--clock-offset-hours", "--record-input"})
                if (a == f) shapesTheRun = a;
        // Takes the next argument and moves `i` past it, so the loop never reads a value as an
        // option of its own. For "--frames 600" the loop goes on after the 600. False means the
        // line ended too early.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--debug") {
            o.debug = true;
        } else if (a == "--frames") {
            // Zero is allowed and runs no frame at all. Negative counts are refused because Run
            // reads a negative limit as no limit.
            if (!value(v) || !ParseInt(v, o.frames) || o.frames < 0) return "--frames needs a count";
        } else if (a == "--levels") {
            // Zero passes but has no effect: Run sets autoplay.levels only for a count above zero.
            if (!value(v) || !ParseInt(v, o.levels) || o.levels < 0) return "--levels needs a count";
        } else if (a == "--at-frame") {
            // A negative number is accepted; Run then falls back to frame 60.
            if (!value(v) || !ParseInt(v, o.screenshotFrame)) return "--at-frame needs a frame number";
        } else if (a == "--seed") {
            int s = 0;
            if (!value(v) || !ParseInt(v, s)) return "--seed needs a number";
            // A negative seed wraps to its unsigned counterpart, so -1 becomes 4294967295 where
            // unsigned has 32 bits.
            o.seed = static_cast<unsigned>(s);
        } else if (a == "--fixed-dt") {
            if (!value(v)) return "--fixed-dt needs seconds";
            char* end = nullptr;
            o.fixedDt = std::strtof(v.c_str(), &end);
            // An empty value needs no test of its own: strtof gives 0 for it, and 0 is out of
            // range.
            if (*end != '\0' || o.fixedDt <= 0.0f || o.fixedDt > 1.0f)
                return "--fixed-dt needs seconds in (0, 1]";
        } else if (a == "--clock-offset-hours") {
            if (!value(v)) return "--clock-offset-hours needs hours";
            char* end = nullptr;
            const double h = std::strtod(v.c_str(), &end);
            // Zero is a valid offset, so the empty text, which strtod also reads as 0, has to be
            // refused explicitly.
            if (v.empty() || *end != '\0' || !std::isfinite(h) || std::fabs(h) > kMaxClockOffsetHours)
                return "--clock-offset-hours needs hours within +/-" + std::to_string(kMaxClockOffsetHours);
            o.clockOffsetHours = h;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return "--data-dir needs a folder";
            // An empty name would quietly fall back to the default folder and its progress.
            if (o.dataDir.empty()) return "--data-dir needs a folder, not an empty name";
        } else if (a == "--resources") {
            if (!value(o.resources)) return "--resources needs a folder";
        } else if (a == "--settings") {
            if (!value(o.settingsFile)) return "--settings needs a file";
        } else if (a == "--audio-wave") {
            if (!value(o.audioWave)) return "--audio-wave needs a file";
        } else if (a == "--sdk-log") {
            if (!value(o.sdkLog)) return "--sdk-log needs a file";
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return "--screenshot needs a file";
        } else if (a == "--dialog") {
            if (!value(o.dialog)) return "--dialog needs a view name";
        } else if (a == "--set") {
            if (!value(v) || v.find('=') == std::string::npos) return "--set needs KEY=VALUE";
            // Splits at the first equals sign, so the value may hold more of them: "a.b=c=d" sets
            // a.b to "c=d".
            o.overrides.emplace_back(v.substr(0, v.find('=')), v.substr(v.find('=') + 1));
        } else if (a == "--record-input") {
            if (!value(o.recordInput) || o.recordInput.empty()) return "--record-input needs a file";
        } else if (a == "--replay") {
            if (!value(o.replay) || o.replay.empty()) return "--replay needs a file";
        } else {
            return "unknown option " + a;
        }
    }
    if (!o.replay.empty() && !shapesTheRun.empty())
        return "--replay takes the seed, the settings and the frame times from its file; " + shapesTheRun +
               " cannot be given with it";
    return std::nullopt;
}

int GameApp::Main(int argc, char** argv) {
    // Two hidden modes for when this binary is started again as a helper. They are tested before
    // Parse, which does not know their flags and would refuse them as unknown options.
    if (argc >= 2 && std::string(argv[1]) == engine::DrawRehearsal::kFlag)
        return engine::DrawRehearsal::Main(std::vector<std::string>(argv + 2, argv + argc));
    if (argc == 2 && std::string(argv[1]) == engine::HttpWorker::kFlag) return engine::HttpWorker::Main();
    LaunchOptions o;
    if (auto err = Parse(argc, argv, o)) {
        std::cerr << "scrivel: " << *err << "\n" << Usage();
        return 2;
    }
    if (o.help) {
        std::cout << Usage();
        return 0;
    }
    return Run(o);
}

// Fills the component registry first and loads the scene last, so the scene is built with its
// components known and the systems in place. Any false ends the run with exit code 4.
bool GameApp::Boot(engine::Engine& eng, const engine::WindowConfig& window) {
    RegisterAllComponents(eng.registry());
    eng.AddSystem<SdkSystem>(std::make_unique<DesktopSdk>(eng.settings(), eng.options().seed));
    eng.AddSystem<engine::PhysicsSystem>();
    eng.AddSystem<engine::AudioSystem>();
    engine::RenderSystem::Install(eng, window);
    if (!eng.scenes().LoadScene("EntryScene")) {
        engine::Log::Error("the entry scene could not be built (see above); stopping");
        return false;
    }
    // Everything starts from the entry scene's boot object; without it nothing would ever happen.
    if (!GamePrepare::inited()) {
        engine::Log::Error("the entry scene has no boot object (GamePrepare); nothing can start; stopping");
        return false;
    }
    return true;
}

// Settings are layered, and a later source wins: a replay's header, the settings file, --set, then
// the dedicated options. The return value is the process's exit code.
int GameApp::Run(const LaunchOptions& o) {
    // Declared before the engine: the input's feed points at them until the engine is gone.
    std::optional<InputReplay> replay;
    std::optional<InputRecorder> recorder;
    if (!o.replay.empty()) {
        std::string error;
        auto file = ReplayFile::Load(o.replay, error);
        if (!file) {
            engine::Log::Error(error + "; not replaying");
            return 2;
        }
        replay.emplace(std::move(*file));
    }
    engine::Settings settings;
    if (replay)
        for (const auto& [k, v] : replay->file().header.settings) settings.SetChecked(k, v);
    if (!o.settingsFile.empty() && !settings.LoadFile(o.settingsFile)) return 2;
    for (const auto& [k, v] : o.overrides) {
        std::size_t at = 0;
        // A value nested too deep is dropped here, before parsing. SafeJson would refuse it too,
        // and the fallback below would then store the whole thing as plain text.
        if (engine::SafeJson::Depth(v, engine::SafeJson::kMaxDepth, at) > engine::SafeJson::kMaxDepth) {
            engine::Log::Warning("--set " + k.substr(0, 64) + ": the value nests deeper than " +
                                 std::to_string(engine::SafeJson::kMaxDepth) + " levels; ignored");
            continue;
        }
        std::string error;
        auto j = engine::SafeJson::Parse<engine::Settings::Json>(v, error);
        // Whatever does not parse as JSON is kept as text: 3 becomes a number, hello becomes the
        // text hello, and "3" in quotes becomes the text 3.
        settings.SetChecked(k, j ? std::move(*j) : engine::Settings::Json(v));
    }
    // Without either display variable the run turns headless by itself, as if --headless had been
    // given.
    const bool noDisplay = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    const bool headless = o.headless || settings.GetBool("headless") || noDisplay;
    if (!o.audioWave.empty()) {
        // The wave file is honoured in headless runs too. Otherwise headless replaces only the
        // "default" backend, so one named in the settings is kept.
        settings.Set("audio.backend", "wave");
        settings.Set("audio.waveFile", o.audioWave);
    } else if (headless && settings.GetString("audio.backend") == "default") {
        settings.Set("audio.backend", "null");
    }
    if (!o.sdkLog.empty()) settings.Set("sdk.log", o.sdkLog);
    if (o.debug) settings.Set("debug", true);
    if (!o.dialog.empty()) settings.Set("debugDialog", o.dialog);
    if (o.autoplay) settings.Set("autoplay.enabled", true);
    if (o.clockOffsetHours) settings.Set("clock.offsetHours", *o.clockOffsetHours);
    if (o.levels > 0) settings.Set("autoplay.levels", o.levels);
    // What shapes the run, for a recording: everything but this machine's files and windows.
    std::vector<std::pair<std::string, engine::Settings::Json>> shaping;
    // Taken after the options above are merged in, so that --debug, --autoplay or a clock offset
    // reach the recording as settings. MachineLocal drops the audio and sdk.log entries set on the
    // way.
    if (!o.recordInput.empty()) {
        const engine::Settings::Json defaults = engine::Settings::Defaults();
        SettingsDiff(settings.root(), &defaults, "", shaping);
    }
    if (!o.screenshot.empty()) {
        settings.Set("screenshot.file", o.screenshot);
        settings.Set("screenshot.atFrame", o.screenshotFrame >= 0 ? o.screenshotFrame : 60);
    }
    settings.Set("headless", headless);

    std::string dataDir = !o.dataDir.empty() ? o.dataDir : settings.GetString("dataDir");
    if (dataDir.empty()) dataDir = DefaultDataDir();
    // Done before the engine exists, because the engine opens its preference store in this folder.
    if (!PrepareDataDir(dataDir)) return 3;
    std::string resources = !o.resources.empty() ? o.resources : settings.GetString("resources");
    if (resources.empty()) resources = FindResources();
    if (!fs::is_directory(resources)) {
        engine::Log::Error("resource folder " + resources + " not found");
        return 3;
    }
    // Writes back the folders actually chosen, so the settings handed to the engine name the same
    // ones as its options.
    settings.Set("dataDir", dataDir);
    settings.Set("resources", resources);
    // A run at a fixed frame time, and any recorded or replayed run, reads its clock off the frames:
    // timers on the wall clock would fire on other frames on a busier machine.
    const bool recording = !o.recordInput.empty();
    if (replay)
        GameClock::FollowFrames(LocalDateTime{std::chrono::microseconds{replay->file().header.clockMicros}});
    else if (headless || recording || o.fixedDt > 0.0f)
        GameClock::FollowFrames(GameClock::WallClock());
    // For a replay, the offset comes from the recorded clock.offsetHours setting and is added to
    // the header's clock, which was saved without it.
    ApplyClockOffset(settings);

    engine::EngineOptions eo;
    eo.dataDir = dataDir;
    eo.resourceRoot = resources;
    eo.headless = headless;
    eo.seed = replay ? replay->file().header.seed : o.seed;
    // A step of zero or less falls back to 0.02 seconds, that is 50 physics steps a second.
    eo.fixedDeltaTime = settings.GetDouble("physics.fixedStep", 0.02) > 0
                            ? static_cast<float>(settings.GetDouble("physics.fixedStep", 0.02))
                            : 0.02f;
    engine::Engine eng(eo, settings);
    if (!eng.prefsReady()) {
        engine::Log::Error("the preference store in " + dataDir + " cannot be opened; stopping");
        return 3;
    }
    engine::Log::Info(std::string("scrivel ") + SCRIVEL_VERSION + (headless ? " headless" : " windowed") +
                      ", data " + dataDir + ", resources " + resources);
    // Zero means that the loop measures each frame. That is the case only for a run with a display
    // and no --fixed-dt.
    const float fixedDt = o.fixedDt > 0.0f ? o.fixedDt : (headless ? 1.0f / 60.0f : 0.0f);
    if (replay) {
        const ReplayHeader& h = replay->file().header;
        // Must come before Boot, so that what the game loads at its start is the recording's
        // record. The different version or data checked next only brings a warning, since the run
        // may still match.
        if (!PrepareReplayStore(eng.prefs(), *replay, dataDir)) return 2;
        if (h.version != SCRIVEL_VERSION)
            engine::Log::Warning("replay: recorded by version " + h.version + ", this is " + SCRIVEL_VERSION +
                                 "; it may not run the same");
        if (const std::string data = ReplayFile::DataFingerprint(resources); h.data != data)
            engine::Log::Warning("replay: recorded on data " + h.data + ", these resources are " + data +
                                 "; it may not run the same");
        engine::Log::Info("replay: " + o.replay + ", seed " + std::to_string(h.seed) + ", level " +
                          std::to_string(h.level) + ", " + std::to_string(replay->file().events.size()) +
                          " events, " + std::to_string(replay->frameLimit()) + " frames");
    }
    if (recording) {
        ReplayHeader h;
        h.version = SCRIVEL_VERSION;
        h.data = ReplayFile::DataFingerprint(resources);
        h.seed = o.seed;
        // The offset is taken out because a replay applies it again from the settings. With a
        // 24-hour offset at noon today, the header holds noon today and the replay arrives at noon
        // tomorrow; left in, it would be shifted by 48 hours.
        h.clockMicros = (GameClock::Now() - GameClock::Offset()).time_since_epoch().count();
        // With measured frames there is no single step, so the header gets 1/60; the real time of
        // each frame goes to the recorder in the loop.
        h.dt = fixedDt > 0.0f ? fixedDt : 1.0f / 60.0f;
        h.headless = headless;
        h.settings = std::move(shaping);
        // Read before Boot, so these are the values the run starts from and not ones the game has
        // since written.
        h.store = StoredValues(eng.prefs());
        h.level = StoredLevel(h.store);
        if (!recorder.emplace().Open(o.recordInput, h)) return 2;
    }
    engine::WindowConfig wc;
    // Headless wins over --screenshot. Without it, a screenshot run draws offscreen and opens no
    // window.
    wc.mode = headless
                  ? engine::DisplayMode::Headless
                  : (!o.screenshot.empty() ? engine::DisplayMode::Offscreen : engine::DisplayMode::Windowed);
    wc.width = eng.settings().GetInt("window.width", 0);
    wc.height = eng.settings().GetInt("window.height", 0);
    wc.vsync = eng.settings().GetBool("window.vsync", true);
    // A negative rate is raised to 0, the same value the pacer gets for an unpaced headless run.
    wc.targetFps = std::max(0.0, eng.settings().GetDouble("window.maxFps", 60.0));
    // The rehearsal and the HTTP requests start this binary again; an Android app is not a binary it
    // can start.
#ifdef __ANDROID__
    constexpr bool kRehearseByDefault = false;
    constexpr bool kRequestsAsideByDefault = false;
#else
    constexpr bool kRehearseByDefault = true;
    constexpr bool kRequestsAsideByDefault = true;
#endif
    wc.rehearseFirstStart = eng.settings().GetBool("render.rehearseFirstStart", kRehearseByDefault);
    // The entry scene's sky, shown while a first start gets its drawing ready.
    wc.waitColor = {0.42f, 0.52f, 0.96f};
    // The HTTP system is there before the game asks: the server's answers are recorded and replayed
    // too, and each request is made by a short process of this binary, so that libcurl and its TLS
    // libraries never load into the game's process.
    engine::HttpSystem& http = engine::HttpSystem::Ensure(eng);
    if (eng.settings().GetBool("http.ownProcess", kRequestsAsideByDefault))
        http.client().SetWorkerProgram("/proc/self/exe");
    if (replay) http.StandIn();
    if (!Boot(eng, wc)) return 4;
    if (replay || recorder) {
        engine::Input* input = eng.GetSystem<engine::Input>();
        // A missing input system ends the run here, since a recording without touches could not be
        // played again.
        if (!input) {
            engine::Log::Error("no input to record or replay; stopping");
            return 4;
        }
        if (replay) replay->Attach(*input, http);
        if (recorder) recorder->Attach(*input, http);
    }

    std::int64_t limit = o.frames;
    // A headless run with no other end stops after 600 frames, ten seconds of game time at the
    // default 1/60. Autoplay and replay are left out because they have ends of their own.
    if (limit < 0 && headless && !o.autoplay && !replay) limit = 600;
    // The shorter one wins: --frames 100 on a recording of 900 frames stops at 100, and the
    // comparison at the end then reports the difference.
    if (replay) limit = limit < 0 ? replay->frameLimit() : std::min(limit, replay->frameLimit());
    // A window is paced to window.maxFps (the rules work per rendered frame); headless runs go as
    // fast as the CPU allows.
    engine::FramePacer pacer(headless ? 0.0 : wc.targetFps);
    using Clock = engine::FramePacer::Clock;
    auto last = Clock::now();
    Clock::time_point firstFrameEnd{};
    std::int64_t frame = 0;
    for (; limit < 0 || frame < limit; ++frame) {
        float dt = replay ? replay->FrameTime(frame) : fixedDt;
        if (dt <= 0.0f) {
            // Measured from the previous measured frame; the first one counts from just before the
            // loop, so start-up time does not enter the game as one huge step.
            const auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        if (recorder) recorder->FrameTime(frame, dt);
        // The clock moves before the frame runs, so game code in this frame already sees its new
        // time. A step of 1/60 second is rounded to 16,667 microseconds.
        GameClock::Tick(std::chrono::microseconds(std::llround(static_cast<double>(dt) * 1e6)));
        eng.Frame(dt);
        if (recorder) recorder->EndFrame();
        if (frame == 0) firstFrameEnd = Clock::now();
        if (eng.quitRequested()) break;
        // Checked after every frame, not just at boot, because a scene may also be loaded while
        // the game runs. The message box is for runs with a display; a headless run has only the
        // log.
        if (const std::string& failed = eng.scenes().failedScene(); !failed.empty()) {
            const std::string text =
                "The scene " + failed + " could not be built (see scrivel.log); stopping.";
            engine::Log::Error(text);
            if (!headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Scrivel", text.c_str(), nullptr);
            return 4;
        }
        // Also tested after the first frame, so the tables must be loaded by the end of that frame
        // or the run stops with exit code 5.
        if (!LogicMan::Instance()->tablesReady()) {
            const std::string text = "The game's tables could not be loaded (see scrivel.log); stopping.";
            engine::Log::Error(text);
            if (!headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Scrivel", text.c_str(), nullptr);
            return 5;
        }
        if (pacer.paced()) engine::FramePacer::WaitUntil(pacer.NextStart(Clock::now()));
    }
    if (replay || recorder) {
        // Read before Shutdown, while the player's data is still there. A run that ended before
        // PlayerMan existed reports level 0 and 0 diamonds.
        const ReplayFile::End end{engine::Time::frameCount(),
                                  PlayerMan::Exists() ? PlayerMan::Instance()->GetLevel() : 0,
                                  PlayerMan::Exists() ? PlayerMan::Instance()->GetDiamonds() : 0};
        // Recording and replay print the same line, so their outputs can be compared directly.
        std::cout << "run end: " << end.frame << " frames, player level " << end.level << ", diamonds "
                  << end.diamonds << std::endl;
        if (recorder) {
            recorder->Close(end);
            engine::Log::Info("record-input: " + std::to_string(recorder->events()) + " events in " +
                              std::to_string(end.frame) + " frames to " + recorder->path());
        }
        if (replay) {
            // The end is empty when the recording was never closed, and then there is nothing to
            // compare with. A mismatch is only logged: the exit code stays 0, so a script has to
            // read the log to notice it.
            const auto& want = replay->file().end;
            const std::string got = std::to_string(end.frame) + " frames, level " +
                                    std::to_string(end.level) + ", diamonds " + std::to_string(end.diamonds);
            if (!want)
                engine::Log::Warning("replay: the recording was cut short; ran " + got + " (" +
                                     std::to_string(replay->fed()) + " events fed)");
            else if (want->frame != end.frame || want->level != end.level || want->diamonds != end.diamonds)
                engine::Log::Warning("replay: ran " + got + "; the recording ended at " +
                                     std::to_string(want->frame) + " frames, level " +
                                     std::to_string(want->level) + ", diamonds " +
                                     std::to_string(want->diamonds));
            else
                engine::Log::Info("replay: ran " + got + " as recorded (" + std::to_string(replay->fed()) +
                                  " events fed)");
        }
    }
    eng.Shutdown();
    // The rate after the first frame, which holds the start-up.
    const double seconds = std::chrono::duration<double>(Clock::now() - firstFrameEnd).count();
    char rate[96];
    // The first frame is left out of both sides: a run stopped by its limit of 600 divides 599
    // frames by the time since the first one ended. The guard prints 0.0 when there is no later
    // frame to measure.
    std::snprintf(rate, sizeof rate, " (%.2f s after the first, %.1f frames a second)", seconds,
                  seconds > 0 && frame > 1 ? (frame - 1) / seconds : 0.0);
    engine::Log::Info("scrivel: exit after " + std::to_string(engine::Time::frameCount()) + " frames" + rate);
    return 0;
}

}  // namespace scrivel
