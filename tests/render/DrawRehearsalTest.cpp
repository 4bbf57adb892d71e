// The first start's rehearsal: the plan handed to the rehearsing process, the textures it makes
// from it, the process's failures, and the whole first start of the game binary under Xvfb.
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../support/TestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/DrawRehearsal.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGen.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

// Callers use the pointer straight away and without a check, so a window that cannot be made shows
// up as a crash in the test that asked for it.
std::unique_ptr<Window> Headless(int width, int height) {
    WindowConfig cfg;
    cfg.mode = DisplayMode::Headless;
    cfg.width = width;
    cfg.height = height;
    return Window::Create(cfg);
}

// A file that cannot be opened gives an empty string, not an error. A check that some text is
// absent from a log would then pass, so the tests here also look for text that must be present.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(DrawRehearsal, ThePlanReadsBackFromItsArguments) {
    DrawRehearsal::Plan p;
    p.window.mode = DisplayMode::Offscreen;
    p.window.width = 45;
    p.window.height = 80;
    p.window.designSize = {72.0f, 128.0f};
    p.window.highDpi = false;
    p.window.gles = true;
    p.window.msaaSamples = 2;
    p.quality = Quality::ForLevel(0);
    p.programDir = "/tmp/a folder/with = signs/shaders";
    p.textures = {"pixels 1 1 1024 256", "file 1 /tmp/some dir/UI.png"};
    p.draw = false;
    p.rounds = 3;
    const auto back = DrawRehearsal::Parse(DrawRehearsal::Arguments(p));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->window.mode, p.window.mode);
    EXPECT_EQ(back->window.width, 45);
    EXPECT_EQ(back->window.height, 80);
    EXPECT_EQ(back->window.designSize, p.window.designSize);
    EXPECT_FALSE(back->window.highDpi);
    EXPECT_TRUE(back->window.gles);
    EXPECT_EQ(back->window.msaaSamples, 2);
    EXPECT_EQ(back->quality.level, p.quality.level);
    EXPECT_EQ(back->quality.msaaSamples, p.quality.msaaSamples);
    EXPECT_EQ(back->quality.shadows, p.quality.shadows);
    EXPECT_FLOAT_EQ(back->quality.resolutionScale, p.quality.resolutionScale);
    EXPECT_EQ(back->programDir, p.programDir);
    EXPECT_EQ(back->textures, p.textures);
    EXPECT_FALSE(back->draw);
    EXPECT_EQ(back->rounds, 3);
}

TEST(DrawRehearsal, ArgumentsItCannotReadAreRefusedWithOneLine) {
    const std::vector<std::string> cases[] = {
        {"mode=2"},      {"mode=x"},         {"size=0 80"},   {"size=45"}, {"size=45 80 3"}, {"draw=2"},
        {"quality=5 4"}, {"design=seventy"}, {"colour=blue"}, {"mode"},    {"rounds=0"},     {"rounds=17"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.front());
        LogCapture log;
        EXPECT_FALSE(DrawRehearsal::Parse(c));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
}

// Each texture's plan line makes a texture the driver cannot tell from it; lines that name no
// texture make none.
TEST(DrawRehearsal, APlanLineMakesATextureOfTheSameKind) {
    // The set mixes alpha-only and colour pixels, sides that are powers of two (64 x 64) and sides
    // that are not (6 x 10), two filters, and a texture whose plan line must name a file.
    const std::shared_ptr<Texture> originals[] = {
        Texture::White(),
        Texture::FromAlpha(1024, 256, std::vector<std::uint8_t>(1024 * 256), "glyphs",
                           Texture::Filter::Linear),
        Texture::FromBitmap(Bitmap(6, 10), "npot"),
        Texture::FromBitmap(Bitmap(64, 64), "pot", Texture::Filter::Linear),
        Texture::Load(testing_support::ResourceRoot() + "/Scrivel/UI.png", true),
    };
    for (const auto& t : originals) {
        // This comes before the trace line, which already dereferences the texture; if UI.png did
        // not load, the test ends here.
        ASSERT_TRUE(t);
        SCOPED_TRACE(t->name());
        // Describe writes the texture as a line and Make builds a new texture from that line
        // alone, so whatever the line leaves out would show as a difference in kind or size below.
        const auto made = DrawRehearsal::Make(DrawRehearsal::Describe(*t));
        ASSERT_TRUE(made);
        EXPECT_EQ(DrawRehearsal::KindOf(*made), DrawRehearsal::KindOf(*t));
        EXPECT_EQ(made->width(), t->width());
        EXPECT_EQ(made->height(), t->height());
    }
    // A pixels line is two numbers for the kind, then width and height. The bad ones go wrong one
    // at a time: a kind number too high, a zero width, one number short, one too many, a side of
    // 99999. The rest have a wrong file number, a file that does not exist, an unknown first word,
    // and nothing at all.
    for (const char* bad :
         {"pixels 2 0 1 1", "pixels 0 3 1 1", "pixels 0 0 0 4", "pixels 0 0 4", "pixels 0 0 4 4 9",
          "pixels 0 0 99999 4", "file 2 /x.png", "file 1 /no/such.png", "cube 0 0 1 1", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(DrawRehearsal::Make(bad));
    }
}

TEST(DrawRehearsal, KindsTellFormatFilterCopyAndPowerOfTwoSidesApart) {
    const auto kind = [](const std::shared_ptr<Texture>& t) { return DrawRehearsal::KindOf(*t); };
    const auto rgba = [](int w, int h, Texture::Filter f) {
        return Texture::FromBitmap(Bitmap(w, h), "t", f);
    };
    const auto base = rgba(64, 64, Texture::Filter::Mipmapped);
    // Size alone does not make a new kind: 4 x 4 and 64 x 64 match because all their sides are
    // powers of two.
    EXPECT_EQ(kind(base), kind(rgba(4, 4, Texture::Filter::Mipmapped)));
    // 48 is not a power of two. It is tried first as the height and then as the width, so a KindOf
    // that looked at one side only would fail one of these two lines.
    EXPECT_NE(kind(base), kind(rgba(64, 48, Texture::Filter::Mipmapped)));
    EXPECT_NE(kind(base), kind(rgba(48, 64, Texture::Filter::Mipmapped)));
    EXPECT_NE(kind(base), kind(rgba(64, 64, Texture::Filter::Linear)));
    EXPECT_NE(kind(base), kind(Texture::FromAlpha(64, 64, std::vector<std::uint8_t>(64 * 64), "a",
                                                  Texture::Filter::Mipmapped)));
    const std::string atlas = testing_support::ResourceRoot() + "/Scrivel/UI.png";
    // One file gives two kinds depending on Load's second argument, so a path by itself does not
    // settle which texture is meant.
    EXPECT_NE(kind(Texture::Load(atlas, true)), kind(Texture::Load(atlas, false)));
}

// The plan takes the smallest texture of each kind, and stand-ins for textures read from files
// later; its window is a whole fraction of the game's where one divides both sides.
TEST(DrawRehearsal, APlanHasTheSmallestTextureOfEachKindAndASmallerWindow) {
    auto window = Headless(450, 800);
    Renderer renderer(window.get());
    // Set on the renderer before the plan is made, to be found again in plan.quality: the plan
    // takes its level from the renderer it is given.
    renderer.SetQuality(Quality::ForLevel(3));
    auto bigGlyphs =
        Texture::FromAlpha(1024, 512, std::vector<std::uint8_t>(1024 * 512), "g", Texture::Filter::Linear);
    auto smallGlyphs =
        Texture::FromAlpha(16, 8, std::vector<std::uint8_t>(16 * 8), "g", Texture::Filter::Linear);
    auto bigPot = Texture::FromBitmap(Bitmap(128, 128), "pot");
    auto white = Texture::White();
    // The big glyph texture stands before the small one of the same kind, so keeping the first one
    // found would fail. The null entry must be passed over without adding a line.
    const auto plan =
        DrawRehearsal::For(*window, renderer, "/data/shaders",
                           {bigGlyphs.get(), white.get(), bigPot.get(), smallGlyphs.get(), nullptr});
    EXPECT_EQ(plan.programDir, "/data/shaders");
    EXPECT_EQ(plan.quality.level, 3);
    EXPECT_TRUE(plan.draw);
    const auto has = [&](const std::string& line) {
        return std::find(plan.textures.begin(), plan.textures.end(), line) != plan.textures.end();
    };
    EXPECT_TRUE(has(DrawRehearsal::Describe(*smallGlyphs)));
    EXPECT_FALSE(has(DrawRehearsal::Describe(*bigGlyphs)));
    EXPECT_TRUE(has(DrawRehearsal::Describe(*white)));
    // A file read later: a plain texture of either kind of side, smaller than the one alive.
    EXPECT_FALSE(has(DrawRehearsal::Describe(*bigPot)));
    // 4 x 4 stands for files with power-of-two sides and 6 x 6 for the others. Both are there
    // although the only plain bitmap alive is 128 x 128.
    EXPECT_TRUE(has("pixels 0 2 4 4"));
    EXPECT_TRUE(has("pixels 0 2 6 6"));
    EXPECT_EQ(plan.textures.size(), 4u);

    // 450 x 800 and 720 x 1280 are divided by 10. 40 x 64 is only halved, although 4 and 8 divide
    // it too, so the plan does not shrink a window as far as it can. 451 and 800 share no divisor
    // above 1, so that window keeps its size.
    const struct {
        int w, h, planW, planH;
    } sizes[] = {{450, 800, 45, 80}, {720, 1280, 72, 128}, {40, 64, 20, 32}, {451, 800, 451, 800}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        auto w = Headless(s.w, s.h);
        const auto p = DrawRehearsal::For(*w, renderer, "", {});
        EXPECT_EQ(p.window.width, s.planW);
        EXPECT_EQ(p.window.height, s.planH);
        // The design size shrinks by the same fraction as the window, 45 / 450 = 0.1 in the first
        // case, so the ratio between design units and pixels stays what it was in the game's
        // window.
        EXPECT_FLOAT_EQ(p.window.designSize.x / w->designSize().x, static_cast<float>(s.planW) / s.w);
        EXPECT_FLOAT_EQ(p.window.designSize.y / w->designSize().y, static_cast<float>(s.planH) / s.h);
    }
}

// The shares side by side: every texture in exactly one, in no more shares than textures, each of
// one round and otherwise the whole plan.
TEST(DrawRehearsal, SharesTakeEachTextureOnceAndOneRoundEach) {
    DrawRehearsal::Plan whole;
    whole.programDir = "/data/shaders";
    whole.window.width = 45;
    whole.rounds = 4;
    const struct {
        int textures, processes;
        std::size_t shares;
    } cases[] = {{5, 6, 5}, {5, 2, 2}, {6, 6, 6}, {7, 3, 3}, {0, 6, 1}, {3, 0, 1}, {3, -1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.textures) + " textures, " + std::to_string(c.processes) + " processes");
        whole.textures.clear();
        for (int i = 0; i < c.textures; ++i)
            whole.textures.push_back("pixels 0 0 " + std::to_string(i + 1) + " 1");
        const auto shares = DrawRehearsal::Spread(whole, c.processes);
        ASSERT_EQ(shares.size(), c.shares);
        std::vector<std::string> seen;
        std::size_t fewest = whole.textures.size(), most = 0;
        for (const auto& s : shares) {
            EXPECT_EQ(s.rounds, 1);
            EXPECT_EQ(s.programDir, whole.programDir);
            EXPECT_EQ(s.window.width, whole.window.width);
            EXPECT_TRUE(s.draw);
            seen.insert(seen.end(), s.textures.begin(), s.textures.end());
            fewest = std::min(fewest, s.textures.size());
            most = std::max(most, s.textures.size());
        }
        std::sort(seen.begin(), seen.end());
        auto all = whole.textures;
        std::sort(all.begin(), all.end());
        EXPECT_EQ(seen, all);
        if (c.textures > 0) {
            EXPECT_GE(fewest, 1u);
            EXPECT_LE(most - fewest, 1u);
        }
    }
}

// No way the rehearsal can fail stops the caller: each says so in one line and returns.
TEST(DrawRehearsal, AProcessThatFailsOrHangsIsReportedInOneLine) {
    testing_support::TempDir dir;
    const fs::path hang = dir.path() / "hang.sh";
    {
        std::ofstream f(hang);
        f << "#!/bin/sh\nexec sleep 30\n";
    }
    fs::permissions(hang, fs::perms::owner_all);
    const DrawRehearsal::Plan plan;
    const struct {
        std::string program;
        bool ok;
        const char* line;
    } cases[] = {
        {"/bin/true", true, nullptr},
        {"/bin/false", false, "ended with 1"},
        {(dir.path() / "no-such-program").string(), false, "cannot start"},
        {hang.string(), false, "stopped after 200 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        {
            // One after another, the first failure stops the rest.
            LogCapture log;
            EXPECT_EQ(DrawRehearsal::RunAside(plan, 2, std::chrono::milliseconds(200), c.program), c.ok);
            EXPECT_EQ(log.Count(LogLevel::Warning), c.ok ? 0 : 1);
            if (c.line) {
                EXPECT_EQ(log.Count(c.line), 1);
            }
        }
        {
            // All at once, each process that started is waited for and says how it ended; one that
            // cannot start stops the rest from starting.
            LogCapture log;
            const std::vector<DrawRehearsal::Plan> plans(3, plan);
            EXPECT_EQ(DrawRehearsal::Run(plans, DrawRehearsal::Start::AllAtOnce,
                                         std::chrono::milliseconds(200), c.program),
                      c.ok);
            const int lines = c.ok ? 0 : std::string(c.line) == "cannot start" ? 1 : 3;
            EXPECT_EQ(log.Count(LogLevel::Warning), lines);
            if (c.line) {
                EXPECT_EQ(log.Count(c.line), lines);
            }
        }
    }
}

// The shell's own lookup answers through its exit status, 0 when the command is found, and its
// output is thrown away.
bool HaveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// The game binary rehearses as asked: with draw=0 it stores the programs, so that a renderer on
// that folder compiles none itself; with draw=1 it makes every texture and draw and exits 0.
TEST(DrawRehearsal, TheGameBinaryStoresTheProgramsAndDrawsThePlan) {
    const std::string bin = testing_support::GameBinary();
    if (bin.empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    if (!HaveXvfb()) GTEST_SKIP() << "no xvfb-run";
    testing_support::TempDir dir;
    const std::string shaders = (dir.path() / "shaders").string();
    // Both runs use the same shader and cache folders and differ only in the draw flag, so the
    // second one finds the programs the first one stored.
    const auto run = [&](bool draw) {
        DrawRehearsal::Plan p;
        p.window.width = 45;
        p.window.height = 80;
        p.window.designSize = {72.0f, 128.0f};
        p.programDir = shaders;
        p.textures = {"pixels 0 0 1 1", "pixels 1 1 64 32", "pixels 0 2 6 6",
                      "file 1 " + testing_support::ResourceRoot() + "/Scrivel/UI.png"};
        p.draw = draw;
        // The cache folder is moved into the temporary one so that nothing a driver cached in
        // earlier runs is picked up. Leak reports are turned off because they would change the
        // exit status, which is all this test reads. With -a, xvfb-run picks a free display
        // number, so parallel tests do not collide.
        std::string cmd = "XDG_CACHE_HOME=" + (dir.path() / "cache").string() +
                          " LSAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 720x1280x24\" " + bin +
                          " " + DrawRehearsal::kFlag;
        // Values such as the size and the texture lines contain spaces; the single quotes keep
        // each one a single argument on its way through the shell.
        for (const std::string& a : DrawRehearsal::Arguments(p)) cmd += " '" + a + "'";
        return std::system(cmd.c_str());
    };
    // If the programs were not stored, neither the file checks nor the drawing run would mean
    // anything, so a failure ends the test.
    ASSERT_EQ(run(false), 0);
    for (const char* program : {"mesh", "blob", "sky", "ui", "resolve"})
        EXPECT_TRUE(fs::exists(dir.path() / "shaders" / (std::string(program) + ".bin"))) << program;
    EXPECT_EQ(run(true), 0);
}

// A new machine's first start: the programs are compiled and the first frame drawn by other
// processes, and the window's own process compiles nothing; the next start rehearses nothing.
TEST(DrawRehearsal, AFirstStartRehearsesAsideAndALaterOneDoesNot) {
    const std::string bin = testing_support::GameBinary();
    if (bin.empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    if (!HaveXvfb()) GTEST_SKIP() << "no xvfb-run";
    testing_support::TempDir dir;
    // The game starts with no data folder from an earlier run, which is what makes this a first
    // start. The same command is used for both starts, so they differ only in what the first one
    // left behind.
    const fs::path data = dir.path() / "data";
    const std::string cmd = "XDG_CACHE_HOME=" + (dir.path() / "cache").string() +
                            " LSAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 720x1280x24\" " + bin +
                            " --frames 5 --data-dir " + data.string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string log = ReadFile(data / "scrivel.log");
    EXPECT_NE(log.find("first frame rehearsed aside"), std::string::npos) << log;
    EXPECT_EQ(log.find("programs compiled aside"), std::string::npos) << log;
    EXPECT_EQ(log.find("draw rehearsal:"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(data / "shaders" / "mesh.bin"));
    // Removed so that the first start's rehearsal line cannot be found in the log read after the
    // second one, even if the game appends to it.
    fs::remove(data / "scrivel.log");
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    log = ReadFile(data / "scrivel.log");
    // Proves that the second start wrote a log; an empty string would pass the next check without
    // showing anything.
    EXPECT_NE(log.find("LoadScene"), std::string::npos) << log;
    EXPECT_EQ(log.find("rehearsed"), std::string::npos) << log;
}

// The GL side, in a window of its own: untextured meshes sample the white texture, not what the
// last draw left bound, and a rehearsal frame draws every pipeline with textures of each kind
// without a GL error.
TEST(DrawRehearsal, RehearsalFrameAndUntexturedMeshesUnderGl) {
    // Without a display the test starts its own binary again under xvfb-run, limited to this one
    // test. That run has DISPLAY set, so it goes past this branch and the restart happens once.
    if (!std::getenv("DISPLAY")) {
        if (!HaveXvfb()) GTEST_SKIP() << "no display and no xvfb-run";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // On Linux this link points at the running executable, so the restart does not depend on
        // the working directory or on how the tests were started.
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        const std::string cmd =
            std::string("LSAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 720x1280x24\" ") + self +
            " --gtest_filter=" + info->test_suite_name() + "." + info->name();
        // A failed check in the inner run gives a nonzero status and fails this one as well; a
        // skip in there counts as success.
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return;
    }
    WindowConfig cfg;
    cfg.mode = DisplayMode::Offscreen;
    cfg.width = 72;
    cfg.height = 128;
    auto window = Window::Create(cfg);
    if (!window) GTEST_SKIP() << "no GL here";
    Renderer r(window.get());
    ASSERT_TRUE(r.hasGl());
    auto other = Texture::FromBitmap(Bitmap(8, 8), "other");
    auto mesh = MeshGen::Plane();
    auto plain = Material::Make("plain", {0.5f, 0.5f, 0.5f, 1.0f});
    // Leaves a different texture in unit 0 on purpose. A draw that bound nothing for the
    // untextured material would sample this one, and the binding read back below would still name
    // it.
    other->Bind(0);
    r.Submit({mesh.get(), 0, plain.get(), glm::mat4(1.0f), glm::vec4(1.0f)});
    r.Render(CameraView{});
    GLint bound = 0;
    // The binding query answers for the active unit only, so unit 0 is selected before asking.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), Texture::White()->glName());

    auto glyphs =
        Texture::FromAlpha(16, 8, std::vector<std::uint8_t>(16 * 8, 255), "g", Texture::Filter::Linear);
    // Started after the setup and the first draw, so only errors logged from the rehearsal onwards
    // are counted.
    LogCapture log;
    r.Rehearse({other.get(), glyphs.get()});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // Untextured and two textures: an opaque and a transparent mesh each, and the blob shadow.
    EXPECT_EQ(r.stats().instances, 6);
    EXPECT_EQ(r.stats().uiDrawCalls, 4);
}

int DriverCacheEntries(const fs::path& cache) {
    int n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(cache / "mesa_shader_cache", ec), end; !ec && it != end;
         it.increment(ec))
        n += it->is_regular_file() ? 1 : 0;
    return n;
}

// While a first start rehearses, its window already shows the game's colour, and showing it made
// the driver build no draw code (nothing new in its cache), so the window's process keeps none.
TEST(DrawRehearsal, AWindowShowsItsColourWithoutDrawCode) {
    const char* cache = std::getenv("SCRIVEL_TEST_DRIVER_CACHE");
    if (!cache) {
        if (!HaveXvfb()) GTEST_SKIP() << "no xvfb-run";
        testing_support::TempDir dir;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        const std::string cmd = "SCRIVEL_TEST_DRIVER_CACHE=" + dir.str() + " XDG_CACHE_HOME=" + dir.str() +
                                " LSAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 720x1280x24\" " +
                                self + " --gtest_filter=" + info->test_suite_name() + "." + info->name();
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return;
    }
    WindowConfig cfg;
    cfg.width = 72;
    cfg.height = 128;
    cfg.vsync = false;
    auto window = Window::Create(cfg);
    if (!window) GTEST_SKIP() << "no GL here";
    const int before = DriverCacheEntries(cache);
    window->ShowColor({0.42f, 0.52f, 0.96f});
    glFinish();
    EXPECT_EQ(DriverCacheEntries(cache), before);
    std::uint8_t pixel[4] = {};
    // Mesa's software window keeps its back buffer through a swap.
    glReadBuffer(GL_BACK);
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_NEAR(pixel[0], 107, 1);
    EXPECT_NEAR(pixel[1], 133, 1);
    EXPECT_NEAR(pixel[2], 245, 1);
}

}  // namespace
