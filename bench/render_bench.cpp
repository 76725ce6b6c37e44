// Renderer benchmarks in a hidden window at 1280x720 (SDL_VIDEODRIVER=offscreen gives Mesa's
// software rasteriser where no GPU is present):
//   Testbed/msaa/shadeMap   one whole frame of the testbed scene: game step, draw, show
//   Interface/quads/picture the interface pass alone with that many quads (GPU waited for)
//
//   SDL_VIDEODRIVER=offscreen build/bench/render_bench --benchmark_min_time=3

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/engine_makeup.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/window.h"
#include "scenes/testbed.h"

namespace {

// Besides sizing the window, these bound where Interface places its quads, so a change here moves
// the quads too.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Each benchmark builds its own, so no engine state carries over between argument sets. The
// renderer pointer is borrowed from the engine and stays null when the window does not open or the
// assembly fails, so callers must test it before use.
struct Rig {
    std::unique_ptr<engine::Engine> engine;
    engine::Renderer* renderer = nullptr;

    explicit Rig(engine::RenderSettings settings) {
        engine::EngineConfig config;
        config.memoryPreferences = true;
        config.useSecretService = false;
        config.echoLog = false;
        engine = std::make_unique<engine::Engine>(config);
        engine::WindowSettings ws;
        ws.width = kWidth;
        ws.height = kHeight;
        ws.hidden = true;
        // Waiting for the display's refresh would cap the frame rate and hide the real cost of a
        // frame.
        ws.vsync = false;
        std::string error;
        game::EngineMakeup makeup;
        makeup.audio.silent = true;
        makeup.window = engine::Window::Open(ws, error);
        makeup.render = settings;
        if (!makeup.window) {
            std::fprintf(stderr, "render_bench: %s\n", error.c_str());
            return;
        }
        if (game::AssembleEngine(*engine, std::move(makeup)))
            renderer = engine->module<engine::Renderer>();
    }
};

void Testbed(benchmark::State& state) {
    engine::RenderSettings settings;
    settings.msaaSamples = static_cast<int>(state.range(0));
    settings.shadeMapSize = static_cast<int>(state.range(1));
    Rig rig(settings);
    if (!rig.renderer) {
        state.SkipWithError("no window");
        return;
    }
    rig.engine->scenes().Register(game::kTestbedScene, game::BuildTestbed);
    rig.engine->Start(game::kTestbedScene);
    for (int i = 0; i < 5; ++i) {  // shaders, uploads, first frames
        rig.engine->RunFrame(1.0f / 60.0f);
        rig.renderer->Render();
    }
    for (auto _ : state) {
        rig.engine->RunFrame(1.0f / 60.0f);
        rig.renderer->Render();
    }
    // A rate counter is divided by the measured time, which is wall time here: 300 iterations in 2
    // s report 150.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // These two describe the last frame drawn, not an average over the iterations.
    state.counters["meshes"] = rig.renderer->stats().meshesDrawn;
    state.counters["drawCalls"] = rig.renderer->stats().drawCalls;
}
// Wall time is measured because CPU time would miss any span in which the thread merely waits for
// the GPU.
BENCHMARK(Testbed)
    ->ArgNames({"msaa", "shadeMap"})
    ->Args({4, 2048})
    ->Args({4, 1024})
    ->Args({0, 2048})
    ->Args({0, 0})
    ->Args({4, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The testbed frame split into its passes (the GPU is waited for after each, so the sum is a
// little above the frame time of Testbed).
void TestbedPasses(benchmark::State& state) {
    engine::RenderSettings settings;
    settings.msaaSamples = static_cast<int>(state.range(0));
    // The shade map keeps its default size here, so only Testbed rows of that size compare
    // directly with these figures.
    settings.timePasses = true;
    Rig rig(settings);
    if (!rig.renderer) {
        state.SkipWithError("no window");
        return;
    }
    rig.engine->scenes().Register(game::kTestbedScene, game::BuildTestbed);
    rig.engine->Start(game::kTestbedScene);
    for (int i = 0; i < 5; ++i) {
        rig.engine->RunFrame(1.0f / 60.0f);
        rig.renderer->Render();
    }
    // Summed over the timed frames only, then divided by their number: 2, 2, 3 and 3 ms give 2.5
    // ms.
    double shade = 0, scene = 0;
    for (auto _ : state) {
        rig.engine->RunFrame(1.0f / 60.0f);
        rig.renderer->Render();
        shade += rig.renderer->stats().shadeMs;
        scene += rig.renderer->stats().sceneMs;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["shadeMs"] = shade / n;
    state.counters["sceneAndSkyMs"] = scene / n;
}
BENCHMARK(TestbedPasses)
    ->ArgNames({"msaa"})
    ->Arg(4)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void Interface(benchmark::State& state) {
    engine::RenderSettings settings;
    settings.timePasses = true;
    settings.msaaSamples = 4;
    Rig rig(settings);
    if (!rig.renderer) {
        state.SkipWithError("no window");
        return;
    }
    const int quads = static_cast<int>(state.range(0));
    const bool pictures = state.range(1) != 0;
    // All picture quads share this one bitmap, so the picture rows do not measure many different
    // textures.
    auto bitmap = std::make_shared<engine::Bitmap>();
    bitmap->width = bitmap->height = 64;
    bitmap->rgba.assign(64 * 64 * 4, 200);
    bitmap->version = 1;
    // Quads of a typical button size, spread over the screen, a third of them see-through.
    engine::UiDrawList list;
    for (int i = 0; i < quads; ++i) {
        engine::UiDrawItem item;
        // The remainders scatter the quads yet keep each one inside the window. Quad 40 lands at
        // 1480 % 1160 = 320 across and 2120 % 660 = 140 down.
        item.rect = {static_cast<float>((i * 37) % (kWidth - 120)),
                     static_cast<float>((i * 53) % (kHeight - 60)), 120, 60};
        item.color = engine::Color::Hex(0x3080ff, i % 3 == 0 ? 0.5f : 1.0f);
        if (pictures) item.bitmap = bitmap;
        if (i % 10 == 0) {
            item.radial = true;
            item.radialFill = 0.7f;
        }
        list.items.push_back(item);
    }
    // The lambda holds the list by reference and ignores the size it is given, so the list must
    // stay alive and unchanged through every Render below.
    rig.renderer->SetInterfaceSource(
        [&](engine::Vec2) -> const engine::UiDrawList& { return list; });
    rig.engine->scenes().Register("empty", [](engine::Engine&) {});
    rig.engine->Start("empty");
    // An untimed first draw keeps one-time work, such as the first use of the bitmap, out of the
    // figures.
    rig.renderer->Render();
    for (auto _ : state) {
        rig.renderer->Render();
        // Only the interface pass counts as the iteration's time, not the whole Render. The
        // library expects seconds, so 2.5 ms is passed as 0.0025.
        state.SetIterationTime(rig.renderer->stats().interfaceMs / 1000.0);
    }
    state.counters["batches"] = rig.renderer->stats().interfaceBatches;
}
// UseManualTime makes the library use the times set in the loop, also when it decides how many
// iterations to run.
BENCHMARK(Interface)
    ->ArgNames({"quads", "picture"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({5000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
