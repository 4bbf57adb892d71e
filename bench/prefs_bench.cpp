// Cost of the preference store on the game's hot path: the player record (a ~3 KB JSON text)
// is written whole after every change. Each write is timed alone, so the counters give the
// per-write median and tail, not only the mean.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace {

// Gives valid JSON of 3054 to 3078 bytes: the loop adds 25-byte log entries until the text reaches
// 3050, then four closing bytes follow. Level 41 has 1517 diamonds and level 42 has 1554, so those
// two records are equally long.
std::string PlayerRecord(int level) {
    std::string text = "{\"level\":" + std::to_string(level) + ",\"diamonds\":" + std::to_string(level * 37) +
                       ",\"currentSkinId\":4,\"skins\":[";
    for (int i = 1; i <= 60; ++i) text += std::to_string(i) + (i < 60 ? "," : "");
    text +=
        "],\"skinTimes\":{\"12\":1700000000000,\"31\":1700003600000},\"upgrades\":{\"1\":3,\"2\":5,\"3\":2},";
    text += "\"group\":\"B\",\"log\":[";
    while (text.size() < 3050) text += "{\"day\":19700,\"won\":true},";
    // The empty object takes the place after the last entry's comma, which JSON would refuse
    // before a closing bracket.
    text += "{}]}";
    return text;
}

class TempStore {
public:
    TempStore() {
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable string, and it
        // becomes the directory's path only on success.
        std::string pattern = (std::filesystem::temp_directory_path() / "scrivel-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        ok_ = prefs.Open((dir_ / "prefs.db").string());
    }
    ~TempStore() {
        // The store is closed before its directory goes. The error_code form of remove_all reports
        // failure without throwing, as a destructor needs.
        prefs.Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    bool ok() const { return ok_; }
    engine::Prefs prefs;

private:
    std::filesystem::path dir_;
    bool ok_ = false;
};

// Sorts the samples in place and reads each percentile at index q * n, capped at the last. With
// 200 samples p50 is us[100], p99 is us[198] and p999 is us[199], the same as the maximum. Without
// samples no counters are set.
void ReportPercentiles(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<size_t>(q * us.size()))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p90_us"] = at(0.90);
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);
    state.counters["max_us"] = us.back();
}

// Alternating records of slightly different text, as consecutive saves are.
void BM_SetString3KB(benchmark::State& state) {
    TempStore store;
    if (!store.ok()) {
        state.SkipWithError("cannot open the store");
        return;
    }
    const std::string records[2] = {PlayerRecord(41), PlayerRecord(42)};
    std::vector<double> us;
    // Room for 65536 samples, so that up to there the vector does not reallocate inside the
    // measured loop.
    us.reserve(1 << 16);
    size_t i = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = store.prefs.SetString("scrivel_player_key", records[i++ & 1]);
        const auto t1 = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError("write failed");
            // SkipWithError does not leave the loop by itself.
            break;
        }
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * records[0].size()));
    ReportPercentiles(state, us);
}
BENCHMARK(BM_SetString3KB)->UseRealTime()->MinTime(2.0);

void BM_GetString3KB(benchmark::State& state) {
    TempStore store;
    // The write is tried only once the store is open, and the loop then reads back what it stored.
    if (!store.ok() || !store.prefs.SetString("scrivel_player_key", PlayerRecord(7))) {
        state.SkipWithError("cannot prepare the store");
        return;
    }
    std::vector<double> us;
    us.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::string text = store.prefs.GetString("scrivel_player_key");
        const auto t1 = std::chrono::steady_clock::now();
        // Placed after t1, so that keeping the string alive for the optimizer is not part of the
        // sample.
        benchmark::DoNotOptimize(text);
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    ReportPercentiles(state, us);
}
BENCHMARK(BM_GetString3KB)->UseRealTime();

// The settings switches are single ints.
void BM_SetInt(benchmark::State& state) {
    TempStore store;
    if (!store.ok()) {
        state.SkipWithError("cannot open the store");
        return;
    }
    int32_t v = 0;
    for (auto _ : state) {
        // The flip writes 1, 0, 1 and so on, so each write changes the stored value.
        if (!store.prefs.SetInt("music_on", v ^= 1)) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(BM_SetInt)->UseRealTime();

}  // namespace
