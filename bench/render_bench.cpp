// Frame cost of the display: a 300-object level (draw calls, triangles, CPU time), and the
// layout and drawing lists of 200 UI nodes. With a display (xvfb-run) the GPU frame runs too.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

// Each benchmark run gets its own engine, so no objects carry over from one run to the next.
std::unique_ptr<Engine> MakeEngine() {
    EngineOptions o;
    o.headless = true;
    o.openLogFile = false;
    return std::make_unique<Engine>(o);
}

// A runner level: track segments, obstacles, pick-ups and finish steps, 300 renderers in all.
void BuildLevel(World& w, std::vector<std::shared_ptr<Material>>& keep) {
    const char* meshes[] = {"Box", "Box", "Cylinder", "HexPrism", "SawWheel", "Sphere"};
    // One material for each entry of meshes, at the same index. The two "Box" entries therefore
    // share a mesh but differ in material, with red at 0 and 0.2.
    for (int m = 0; m < 6; ++m)
        keep.push_back(Material::Make(std::string("m").append(std::to_string(m)), {0.2f * m, 0.5f, 0.9f, 1}));
    GameObject* cam = w.CreateGameObject("Camera");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 4.5f, -6});
    cam->transform().SetEulerAngles({28, 0, 0});
    w.CreateGameObject("Sun")->AddComponent<Light>();
    // Pieces stand in three lanes, 0.7 apart along z. Piece 7 is kind 1 at x = 0, z = 4.9. As 6 is
    // a multiple of 3, a kind keeps to one lane: kinds 0 and 3 are both at x = -1.
    for (int i = 0; i < 300; ++i) {
        GameObject* go = w.CreateGameObject("Piece");
        auto* mr = go->AddComponent<MeshRenderer>();
        const int kind = i % 6;
        mr->meshName = meshes[kind];
        mr->SetMaterial(0, keep[static_cast<std::size_t>(kind)]);
        go->transform().SetPosition({static_cast<float>(i % 3) - 1.0f, 0.3f, static_cast<float>(i) * 0.7f});
        go->transform().SetLocalScale({0.8f, 0.6f, 0.8f});
    }
    // One renderer on top of the 300 pieces. It shares keep[0] with the first box kind but has a
    // mesh and a shadow value of its own.
    GameObject* player = w.CreateGameObject("Pencil");
    auto* body = player->AddComponent<MeshRenderer>();
    body->meshName = "PencilBody";
    body->SetMaterial(0, keep[0]);
    body->shadow = 0.4f;
}

void RunLevel(benchmark::State& state, DisplayMode mode) {
    auto engine = MakeEngine();
    WindowConfig cfg;
    cfg.mode = mode;
    cfg.width = 720;
    cfg.height = 1280;
    RenderSystem& rs = RenderSystem::Install(*engine, cfg);
    // Only the modes with a display need GL, and whether there is a context is known only after
    // Install. The check comes before the level is built, so a skipped run ends early.
    if (mode != DisplayMode::Headless && !rs.renderer().hasGl()) {
        state.SkipWithError("no GL context (run under xvfb-run)");
        return;
    }
    rs.SetQualityLevel(static_cast<int>(state.range(0)));
    rs.drawInHeadless = true;
    // Declared after the engine, so these references are released before the engine is destroyed.
    std::vector<std::shared_ptr<Material>> keep;
    BuildLevel(engine->world(), keep);
    for (auto _ : state) rs.RenderFrame();
    // The stats are read once, as they stand after the last frame, and are not averaged over the
    // iterations.
    state.counters["drawCalls"] = rs.stats().drawCalls;
    state.counters["triangles"] = rs.stats().triangles;
    state.counters["instances"] = rs.stats().instances;
}

void BM_Level300Headless(benchmark::State& state) {
    RunLevel(state, DisplayMode::Headless);
}
BENCHMARK(BM_Level300Headless)->Arg(5)->Unit(benchmark::kMicrosecond);

void BM_Level300Gpu(benchmark::State& state) {
    // Checked before RunLevel so that no engine or window is made without a display.
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    RunLevel(state, DisplayMode::Offscreen);
}
// The arguments are quality levels, which RunLevel reads through state.range(0); each gives a
// separate result.
BENCHMARK(BM_Level300Gpu)->Arg(0)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_UiLayout200(benchmark::State& state) {
    auto engine = MakeEngine();
    engine->AddSystem<UiSystem>();
    World& w = engine->world();
    GameObject* canvas = w.CreateGameObject("Canvas", nullptr, true);
    canvas->AddComponent<Canvas>();
    Transform* parent = &canvas->transform();
    for (int i = 0; i < 200; ++i) {
        GameObject* go = w.CreateGameObject("Node", parent, true);
        // The cast is unchecked and holds only if the node has a RectTransform, which the last
        // argument of CreateGameObject asks for. Change the two together.
        auto* rt = static_cast<RectTransform*>(&go->transform());
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        rt->SetSizeDelta({-8, -8});
        if (i % 2)
            go->AddComponent<Image>();
        else
            go->AddComponent<Text>()->SetText("Node " + std::to_string(i));
        // Node 9 sends the parent back to the canvas, so nodes 0 to 9 form one chain and node 10
        // starts the next: 20 chains in all, with Text on even nodes and Image on odd ones.
        if (i % 10 == 9)
            parent = &canvas->transform();  // groups ten deep
        else
            parent = &go->transform();
    }
    UiSystem& ui = *engine->GetSystem<UiSystem>();
    SpriteBatch batch;
    for (auto _ : state) {
        ui.UpdateLayout();
        benchmark::DoNotOptimize(ui.Raycast({360, 640}));
        // The batch is reused. Without clearing it, lists from earlier passes would pile up and
        // the counters after the loop would cover more than one pass.
        batch.Clear();
        ui.Populate(batch, 1.0f);
    }
    state.counters["uiDrawCalls"] = static_cast<double>(batch.drawCalls());
    state.counters["uiTriangles"] = static_cast<double>(batch.triangles());
}
BENCHMARK(BM_UiLayout200)->Unit(benchmark::kMicrosecond);

}  // namespace
