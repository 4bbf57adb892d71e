// Cost of the player record on the game's hot path: every change writes the whole record (serialise
// and one store commit), and the game start reads and repairs it. Each operation is timed alone, so
// the counters give the median and the tail, not only the mean. The record is a full one: 27 skins
// owned, trial skins, upgrades, items, keys.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "player/PlayerMan.h"

namespace {

using scrivel::ItemType;
using scrivel::PlayerMan;
using scrivel::UpgradeType;

// A headless engine on a private data folder (a real SQLite store), removed afterwards.
class BenchEngine {
public:
    BenchEngine() {
        engine::Log::SetEcho(false);
        std::string pattern =
            (std::filesystem::temp_directory_path() / "scrivel-player-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        engine::EngineOptions o;
        o.dataDir = dir_.string();
        o.resourceRoot = std::string(SCRIVEL_SOURCE_DIR) + "/resources";
        o.openLogFile = false;
        engine_ = std::make_unique<engine::Engine>(o);
    }
    ~BenchEngine() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        engine::Log::SetEcho(true);
    }
    bool ok() const { return engine_ && engine_->prefsReady(); }

private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
};

PlayerMan& FullRecord() {
    PlayerMan& pm = *PlayerMan::Instance();
    pm.InitData();
    auto& p = pm.player;
    p.level = 137;
    p.diamonds = 48'210;
    p.currentSkinId = 17;
    p.interstitialAdCount = 311;
    p.rewardedAdCount = 97;
    for (int id = 1; id <= 27; ++id) (*p.skinMap)[id] = id != 13;
    for (int id : {28, 29, 30}) (*p.skinTimeMap)[id] = 1'700'000'000'000 + id * 3'600'000;
    for (int level = 5; level <= 135; level += 5) (*p.keyCollectedMap)[level] = true;
    (*p.itemMap)[ItemType::DIAMOND] = 3;
    (*p.upgradeCountMap)[UpgradeType::RewardCount] = 6;
    (*p.upgradeCountMap)[UpgradeType::PencilAdd] = 8;
    (*p.upgradeCountMap)[UpgradeType::PencilConsume] = 7;
    p.lastLoginDay = p.lastClaimDailyBonusDay = 19'675;
    p.consecutiveLoginDays = 41;
    p.groupName.assign(1, 'b');
    p.skinPercent = 0.65f;
    p.waitSkinId = 22;
    return pm;
}

void ReportPercentiles(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<size_t>(q * us.size()))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p90_us"] = at(0.90);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = us.back();
}

template <class Fn>
void Timed(benchmark::State& state, Fn fn) {
    std::vector<double> us;
    us.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = fn();
        const auto t1 = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError("the operation failed");
            return;
        }
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    ReportPercentiles(state, us);
}

// One save: the record serialised and committed to the store, as after every change.
void BM_SaveRecord(benchmark::State& state) {
    BenchEngine eng;
    if (!eng.ok()) return state.SkipWithError("cannot open the store");
    PlayerMan& pm = FullRecord();
    state.counters["bytes"] = static_cast<double>(pm.player.ToJson().size());
    Timed(state, [&] {
        ++pm.player.diamonds;  // consecutive saves differ, as they do in play
        return pm.FlushToStorage();
    });
}
BENCHMARK(BM_SaveRecord)->UseRealTime()->MinTime(2.0);

// The serialisation alone, to see how the save splits.
void BM_SerialiseRecord(benchmark::State& state) {
    BenchEngine eng;
    if (!eng.ok()) return state.SkipWithError("cannot open the store");
    PlayerMan& pm = FullRecord();
    Timed(state, [&] {
        std::string text = pm.player.ToJson();
        benchmark::DoNotOptimize(text);
        return !text.empty();
    });
}
BENCHMARK(BM_SerialiseRecord)->UseRealTime();

// The start: read the stored text, parse it and repair it.
void BM_LoadRecord(benchmark::State& state) {
    BenchEngine eng;
    if (!eng.ok()) return state.SkipWithError("cannot open the store");
    PlayerMan& pm = FullRecord();
    if (!pm.FlushToStorage()) return state.SkipWithError("cannot store the record");
    const auto stored = pm.player;
    Timed(state, [&] {
        pm.inited = false;
        pm.InitData();
        return pm.player == stored;
    });
}
BENCHMARK(BM_LoadRecord)->UseRealTime();

}  // namespace
