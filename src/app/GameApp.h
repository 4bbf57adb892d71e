#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
struct WindowConfig;
}  // namespace engine

namespace scrivel {

// What the command line asked for.
struct LaunchOptions {
    bool headless = false;
    bool help = false;
    int frames = -1;  // -1: until the window closes (windowed) or the game quits
    std::string dataDir;
    std::string resources;
    std::string settingsFile;
    unsigned seed = 1;
    float fixedDt = 0.0f;  // 0: real time windowed, 1/60 headless
    std::string audioWave;
    std::string sdkLog;
    std::string screenshot;
    int screenshotFrame = -1;
    bool autoplay = false;
    int levels = 0;
    bool debug = false;
    std::string dialog;                      // with --debug: a view to open on the start screen
    std::optional<double> clockOffsetHours;  // --clock-offset-hours
    std::vector<std::pair<std::string, std::string>> overrides;  // --set key=value
    std::string recordInput;                                     // --record-input FILE
    std::string replay;                                          // --replay FILE
};

class GameApp {
public:
    // Parses argv; an error text when the line is malformed.
    static std::optional<std::string> Parse(int argc, char** argv, LaunchOptions& out);
    static std::string Usage();
    // The whole program: returns the exit code.
    static int Main(int argc, char** argv);
    static int Run(const LaunchOptions& options);
    // Everything the game runs with, on an engine just made: its components, the desktop SDK,
    // physics, audio and the renderer in `window`'s mode; then the entry scene. False when the
    // entry scene cannot be loaded.
    static bool Boot(engine::Engine& eng, const engine::WindowConfig& window);
};

}  // namespace scrivel
