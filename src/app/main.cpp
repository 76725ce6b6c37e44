// The game's entry point: command line, engine, main loop, report.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "app/report.h"
#include "platform/engine.h"
#include "scenes/scenes.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

double Median(std::vector<float> v) {
    if (v.empty()) return 0.0;
    const size_t mid = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(mid), v.end());
    return v[mid];
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const game::ParseResult parsed = game::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "game: %s (try --help)\n", parsed.error.c_str());
        return 2;
    }
    const game::CommandLine& cl = parsed.options;
    if (cl.help) {
        std::fputs(game::CommandLineUsage(), stdout);
        return 0;
    }

    const std::string scene = cl.scene.empty() ? game::kStartScene : cl.scene;
    {
        engine::SceneRegistry known;
        game::RegisterScenes(known);
        if (!known.Has(scene)) {
            std::fprintf(stderr, "game: there is no scene named '%s'\n", scene.c_str());
            return 2;
        }
    }

    engine::EngineConfig config;
    config.dataDir = cl.dataDir;
    config.contentDir = cl.contentDir.empty()
                            ? engine::Resources::DefaultRoot(std::filesystem::absolute(argv[0]))
                            : std::filesystem::path(cl.contentDir);
    config.seed = cl.seed;
    engine::Engine engine(config);
    engine.SetModule(std::make_unique<game::ReportFigures>());
    game::RegisterScenes(engine.scenes());

    if (!cl.headless) {
        engine.log().Info("This build draws nothing yet; running without a window");
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    engine.Start(scene);

    std::vector<float> frameMs;
    long long frames = 0;
    auto last = Clock::now();
    while (!g_stop && !engine.QuitRequested() && (!cl.frames || frames < *cl.frames)) {
        const auto frameStart = Clock::now();
        float dt = cl.fixedDt ? *cl.fixedDt : std::chrono::duration<float>(frameStart - last).count();
        last = frameStart;
        if (!cl.fixedDt && frames == 0) dt = 1.0f / 60.0f;
        engine.RunFrame(dt);
        ++frames;
        const float ms = std::chrono::duration<float, std::milli>(Clock::now() - frameStart).count();
        frameMs.push_back(ms);
        if (!cl.fixedDt) {
            // Without a display to pace us, keep to about 60 frames a second.
            const auto next = frameStart + std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }

    if (!cl.report.empty()) {
        game::RunReport report;
        report.frames = frames;
        report.gameSeconds = engine.time().NowPrecise();
        report.wallSeconds = std::chrono::duration<double>(Clock::now() - started).count();
        report.slowestFrameMs = frameMs.empty() ? 0.0 : *std::max_element(frameMs.begin(), frameMs.end());
        report.medianFrameMs = Median(frameMs);
        report.peakMemoryKb = game::PeakMemoryKb();
        report.warnings = engine.log().WarningCount();
        report.scene = engine.scenes().Current();
        if (auto* figures = engine.module<game::ReportFigures>()) report.figures = figures->All();
        std::string error;
        if (!game::WriteReport(cl.report, report, error)) {
            std::fprintf(stderr, "game: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
