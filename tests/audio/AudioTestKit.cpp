/*
 * Writes sine tones for the audio tests to play and measures what the wave output holds
 * afterwards. Each test gets a folder inside one run folder named by the process id, and a global
 * GoogleTest environment deletes that run folder at the end if everything passed. Analyze turns a
 * recording into segments with start, length and peak, so tests can compare sounds without
 * comparing samples.
 */
#include "AudioTestKit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

namespace audiotest {

namespace fs = std::filesystem;

namespace {

fs::path RunDir() {
    return fs::temp_directory_path() / ("scrivel-audiotest-" + std::to_string(::getpid()));
}

// The run's folder is kept only when something failed, to listen to what was written.
class CleanUp : public ::testing::Environment {
public:
    void TearDown() override {
        if (::testing::UnitTest::GetInstance()->Passed()) {
            // With an error code, a folder that cannot be deleted does not throw out of the
            // tear-down.
            std::error_code ec;
            fs::remove_all(RunDir(), ec);
        }
    }
};

// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// object, so it must not be deleted here.
[[maybe_unused]] const auto* const kCleanUp = ::testing::AddGlobalTestEnvironment(new CleanUp);

}  // namespace

fs::path TestDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
    // Names of parameterised tests contain slashes, which would otherwise make nested folders.
    std::replace(name.begin(), name.end(), '/', '_');
    const fs::path dir = RunDir() / name;
    // A second call in the same test therefore deletes what the first one's folder held.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void WriteTone(const fs::path& file, double seconds, int rate, int channels, int format, double amplitude) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* snd = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(snd, nullptr) << sf_strerror(nullptr);
    // Rounded, not cut, so 0.3 s at 44100 gives 13230 frames even if the product falls just below
    // it.
    const auto frames = static_cast<sf_count_t>(std::llround(seconds * rate));
    std::vector<float> pcm(static_cast<size_t>(frames * channels));
    for (sf_count_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm[static_cast<size_t>(i * channels + c)] =
                static_cast<float>(amplitude * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / rate));
    EXPECT_EQ(sf_writef_float(snd, pcm.data(), frames), frames);
    sf_close(snd);
}

Recording Analyze(const fs::path& file) {
    Recording rec;
    SF_INFO info{};
    SNDFILE* snd = sf_open(file.c_str(), SFM_READ, &info);
    if (!snd) {
        ADD_FAILURE() << "cannot read " << file << ": " << sf_strerror(nullptr);
        return rec;
    }
    rec.rate = info.samplerate;
    rec.channels = info.channels;
    std::vector<float> pcm(static_cast<size_t>(info.frames * info.channels));
    const sf_count_t frames = sf_readf_float(snd, pcm.data(), info.frames);
    sf_close(snd);
    rec.seconds = static_cast<double>(frames) / info.samplerate;

    // At 44100 a block is 220 frames and the bridge 882.
    const sf_count_t block = info.samplerate / 200;  // 5 ms
    const double threshold = 0.01;
    const sf_count_t bridge = info.samplerate / 50;  // 20 ms
    sf_count_t segStart = -1, lastLoud = -1;
    double peak = 0;
    // Ends the open segment, if there is one, and resets the peak for the next.
    auto close = [&] {
        if (segStart < 0) return;
        rec.segments.push_back({static_cast<double>(segStart) / info.samplerate,
                                static_cast<double>(lastLoud - segStart) / info.samplerate, peak});
        segStart = -1;
        peak = 0;
    };
    for (sf_count_t b = 0; b < frames; b += block) {
        double blockPeak = 0;
        sf_count_t firstLoud = -1, lastInBlock = -1;
        for (sf_count_t i = b; i < std::min(frames, b + block); ++i) {
            for (int c = 0; c < info.channels; ++c) {
                const double v = std::fabs(pcm[static_cast<size_t>(i * info.channels + c)]);
                blockPeak = std::max(blockPeak, v);
                if (v > threshold) {
                    if (firstLoud < 0) firstLoud = i;
                    // One past the last loud frame, so that end minus start is the length in
                    // frames.
                    lastInBlock = i + 1;
                }
            }
        }
        if (firstLoud < 0) continue;
        // The gap runs from the last loud frame to the next, wherever the block borders lie.
        if (segStart >= 0 && firstLoud - lastLoud > bridge) close();
        if (segStart < 0) segStart = firstLoud;
        lastLoud = lastInBlock;
        peak = std::max(peak, blockPeak);
    }
    // A sound that lasts until the end of the file has no gap after it to close its segment.
    close();
    return rec;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The condition is checked before the clock, so one that already holds succeeds even with a
    // zero timeout.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void Sleep(std::chrono::milliseconds ms) {
    std::this_thread::sleep_for(ms);
}

}  // namespace audiotest
