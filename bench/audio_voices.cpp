// Costs of the audio layer that the game pays per frame or per sound, on the null output.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"

namespace {

namespace fs = std::filesystem;

// Tone files made for this run, removed when it ends.
struct ToneFiles {
    std::vector<fs::path> made;
    ~ToneFiles() {
        std::error_code ec;
        for (const auto& f : made) fs::remove(f, ec);
    }
};

fs::path ToneFile(double seconds) {
    static ToneFiles files;
    const fs::path file =
        fs::temp_directory_path() / ("scrivel-bench-tone-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(static_cast<int>(seconds * 1000)) + ".wav");
    if (fs::exists(file)) return file;
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* snd = sf_open(file.c_str(), SFM_WRITE, &info);
    const auto frames = static_cast<sf_count_t>(seconds * info.samplerate);
    std::vector<float> pcm(static_cast<size_t>(frames));
    for (sf_count_t i = 0; i < frames; ++i) pcm[static_cast<size_t>(i)] = 0.5f * std::sin(0.0627f * i);
    sf_writef_float(snd, pcm.data(), frames);
    sf_close(snd);
    files.made.push_back(file);
    return file;
}

engine::AudioDevice& Device() {
    static engine::AudioDevice device({engine::AudioBackend::Null, "", ""});
    return device;
}

// Decoding a one-second effect into a buffer.
void BM_ClipLoad(benchmark::State& state) {
    Device();
    const std::string file = ToneFile(1.0).string();
    for (auto _ : state) benchmark::DoNotOptimize(engine::AudioClip::Load(file));
}
BENCHMARK(BM_ClipLoad)->Unit(benchmark::kMicrosecond);

// The per-frame sweep over live effects asks each source whether it still plays.
void BM_IsPlayingSweep(benchmark::State& state) {
    Device();
    auto clip = engine::AudioClip::Load(ToneFile(1.0).string());
    std::vector<engine::AudioSource> sources(static_cast<size_t>(state.range(0)));
    for (auto& s : sources) {
        s.SetClip(clip);
        s.SetLoop(true);
        s.SetVolume(0.0f);
        s.Play();
    }
    for (auto _ : state) {
        int playing = 0;
        for (const auto& s : sources) playing += s.IsPlaying() ? 1 : 0;
        benchmark::DoNotOptimize(playing);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IsPlayingSweep)->Arg(1)->Arg(8)->Arg(32);

// Starting an effect on its own new source, the way each keyed effect is played.
void BM_NewSourcePlay(benchmark::State& state) {
    Device();
    auto clip = engine::AudioClip::Load(ToneFile(0.1).string());
    for (auto _ : state) {
        engine::AudioSource s;
        s.SetClip(clip);
        s.Play();
        benchmark::DoNotOptimize(s.IsPlaying());
    }
}
BENCHMARK(BM_NewSourcePlay);

void BM_PlayOneShot(benchmark::State& state) {
    auto clip = engine::AudioClip::Load(ToneFile(0.1).string());
    for (auto _ : state) benchmark::DoNotOptimize(Device().PlayOneShot(clip, 0.0f));
}
BENCHMARK(BM_PlayOneShot);

}  // namespace
