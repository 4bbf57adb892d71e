/*
 * Times two pieces of engine work, running a frame over many updating objects and building an
 * object tree from JSON. Each benchmark sets up its own headless Engine before the clock starts,
 * and both use one tiny component.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"

using namespace engine;

namespace {

class Spinner : public Component {
public:
    float angle = 0.0f;
    void Update() override { angle += 90.0f * Time::deltaTime(); }
};

EngineOptions Options() {
    EngineOptions o;
    o.headless = true;
    o.openLogFile = false;
    return o;
}

// One whole frame of the loop with 1,000 objects, each with an Update.
void BM_Frame1000Objects(benchmark::State& state) {
    Engine e(Options());
    for (int i = 0; i < 1000; ++i)
        e.world().CreateGameObject(std::string("o").append(std::to_string(i)))->AddComponent<Spinner>();
    // One untimed frame first, so that work done only on the first frame stays out of the figures.
    e.Frame(1.0f / 60.0f);
    for (auto _ : state) e.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_Frame1000Objects)->Unit(benchmark::kMicrosecond);

// Instantiating (and freeing) a prefab of 200 objects with a component and a transform each.
void BM_Instantiate200(benchmark::State& state) {
    Engine e(Options());
    e.registry().Register<Spinner>("Spinner");
    nlohmann::ordered_json root = {{"name", "Root"}, {"children", nlohmann::ordered_json::array()}};
    // 199 children plus the root make the 200 objects; the root itself has no component.
    for (int i = 0; i < 199; ++i)
        root["children"].push_back({{"name", std::string("c").append(std::to_string(i))},
                                    {"transform", {{"position", {i, 0, 0}}, {"rotation", {0, 90, 0}}}},
                                    {"components", {{{"type", "Spinner"}}}}});
    auto doc = std::make_shared<const nlohmann::ordered_json>(root);
    for (auto _ : state) {
        GameObject* go = Prefab::InstantiateJson(doc, "bench");
        benchmark::DoNotOptimize(go);
        // The clock stops while the tree is destroyed, so only instantiation is timed. Destroying
        // it on each pass keeps the world from growing by 200 objects per iteration.
        state.PauseTiming();
        e.world().DestroyImmediate(go);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate200)->Unit(benchmark::kMicrosecond);

}  // namespace
