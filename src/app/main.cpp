// The game's entry point: command line, window, engine, main loop, report.
//
// Per frame: SDL events into the input, Engine::RunFrame (fixed physics steps, frame steps,
// routines, scene change), then the renderer draws and shows the frame.

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/demo_player.h"
#include "app/engine_makeup.h"
#include "app/report.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/frame_loop.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/window.h"
#include "portal/portal_address.h"
#include "portal/portal_settings.h"
#include "run/game_manager.h"
#include "scenes/scenes.h"
#include "shared/graphics_quality.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}

// The loop keeps to about this rate unless frames have a fixed length.
constexpr double kPacedFrameSeconds = 1.0 / 60.0;

}  // namespace

// Where the launch went, for whoever wonders why it is slow on their machine.
std::string LaunchLine(double start, double window, double makeup, double scene, double updated,
                       double shown) {
    auto ms = [](double from, double to) {
        return std::to_string(std::lround((to - from) * 1000.0));
    };
    return "Launch: " + ms(start, shown) + " ms to the first frame (window " + ms(start, window) +
           " ms, engine make-up " + ms(window, makeup) + " ms, scene " + ms(makeup, scene) +
           " ms, first step " + ms(scene, updated) + " ms, first drawing " + ms(updated, shown) +
           " ms)";
}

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

    if (!cl.contentDir.empty()) {
        const std::string problem = engine::Resources::RootProblem(cl.contentDir);
        if (!problem.empty()) {
            std::fprintf(stderr, "game: --content-dir %s: %s\n", cl.contentDir.c_str(),
                         problem.c_str());
            return 2;
        }
    }
    // The report is written at exit; a path it cannot go to is found now, not after the run.
    if (!cl.report.empty()) {
        const std::string problem = game::ReportPathProblem(cl.report);
        if (!problem.empty()) {
            std::fprintf(stderr, "game: --report %s: %s\n", cl.report.c_str(), problem.c_str());
            return 2;
        }
    }

    const double launchStart = engine::Window::ClockSeconds();
    engine::EngineConfig config;
    config.dataDir = cl.dataDir;
    // A game given its own data folder keeps its cache there too, so that a run with a fresh
    // folder (tests, benchmarks) starts with nothing kept.
    config.cacheDir = cl.dataDir.empty() ? engine::Engine::DefaultCacheDir()
                                         : std::filesystem::path(cl.dataDir) / "cache";
    config.contentDir = cl.contentDir.empty() ? engine::Resources::DefaultRoot()
                                              : std::filesystem::path(cl.contentDir);
    if (config.contentDir.empty()) {
        std::fprintf(stderr,
                     "game: no content folder found beside the executable (installed, it is "
                     "<prefix>/share/planet-runner/content); --content-dir names one\n");
        return 1;
    }
    config.seed = cl.seed;
    config.logFiredTriggers = false;
    engine::Engine engine(config);
    game::RegisterScenes(engine.scenes());

    game::EngineMakeup makeup;
    // Sound: silent when headless, and silent (with one line in the log) without a sound device.
    makeup.audio.silent = cl.headless;
    game::SystemPortalSettings systemPortal;
    if (std::ifstream file{game::kSystemPortalFile}) {
        std::stringstream text;
        text << file.rdbuf();
        systemPortal =
            game::ReadSystemPortalSettings(text.str(), game::kSystemPortalFile, engine.log());
    }
    makeup.http = game::PortalSettings(cl.portal, cl.portalCa, engine.prefs(), engine.log(),
                                       game::BuildPortalAddress(), systemPortal);
    // Frames are read back only for a screenshot; otherwise they go straight to the window.
    makeup.render.keepFrames = !cl.screenshot.empty();
    std::string rendererName;
    if (!cl.headless) {
        engine::WindowSettings settings;
        settings.width = cl.width;
        settings.height = cl.height;
        settings.fullscreen = cl.fullscreen;
        std::string error;
        makeup.window = engine::Window::Open(settings, error);
        if (!makeup.window) {
            std::fprintf(stderr, "game: %s (--headless runs without a window)\n", error.c_str());
            return 1;
        }
        engine.log().Info("Graphics: " + makeup.window->GraphicsDescription());
        rendererName = makeup.window->RendererName();
    }
    const double windowReady = engine::Window::ClockSeconds();
    if (!game::AssembleEngine(engine, std::move(makeup))) {
        std::fprintf(stderr, "game: the renderer cannot start (the log says why)\n");
        return 1;
    }
    engine::Renderer& renderer = *engine.module<engine::Renderer>();
    engine::Window* const window = renderer.window();
    if (window) {
        const engine::GraphicsQuality quality =
            game::StartQuality(cl.quality, engine.prefs(), rendererName);
        renderer.SetQuality(quality);
        engine.log().Info(std::string("Graphics quality: ") + engine::QualityName(quality));
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    engine::Ref<game::DemoPlayer> demoPlayer;
    if (cl.autoplay) {
        // The demo player survives every scene change of the run.
        engine::SceneObject& demo = engine.world().Create("DemoPlayer");
        demoPlayer = &demo.Add<game::DemoPlayer>();
        engine.world().KeepAcrossScenes(demo);
    }

    const double started = engine::Window::ClockSeconds();
    engine.Start(scene);
    const double sceneReady = engine::Window::ClockSeconds();

    game::FrameTimes updateMs, frameMs;
    game::FrameKinds kinds;
    game::FramePacer pacer(kPacedFrameSeconds);
    bool lastLoaded = false;
    long long frames = 0;
    double last = engine::Window::ClockSeconds();
    auto frame = [&]() -> bool {
        if (g_stop || engine.QuitRequested() || (cl.frames && frames >= *cl.frames)) return false;
        const double frameStart = engine::Window::ClockSeconds();
        if (window) {
            window->PumpEvents(engine.input());
            if (window->CloseRequested()) return false;
        }
        float dt = cl.fixedDt ? *cl.fixedDt : static_cast<float>(frameStart - last);
        last = frameStart;
        if (!cl.fixedDt && frames == 0) dt = static_cast<float>(kPacedFrameSeconds);
        const game::RunState before = game::RunStateOf(engine);
        engine.RunFrame(dt);
        const double updated = engine::Window::ClockSeconds();
        renderer.Render();
        const double shown = engine::Window::ClockSeconds();
        // bench/perf_table.py times the launch to this line.
        if (frames == 0 && window) {
            engine.log().Info("First frame shown");
            engine.log().Info(
                LaunchLine(launchStart, windowReady, started, sceneReady, updated, shown));
        }
        ++frames;
        updateMs.Add((updated - frameStart) * 1000.0);
        frameMs.Add((shown - frameStart) * 1000.0);
        const game::RunState after = game::RunStateOf(engine);
        // What a pupil would wait for: the demo player's own look-ahead is left out.
        const double demoMs = demoPlayer ? demoPlayer->lastFrameSeconds() * 1000.0 : 0.0;
        kinds.Add(game::KindOf(before, after, lastLoaded), (shown - frameStart) * 1000.0 - demoMs);
        lastLoaded = after.loads != before.loads;
        return true;
    };
    // A fixed frame time runs as fast as it can (benchmarks, soak runs). Otherwise the rest of a
    // 60th of a second is slept out: with vsync the swap has already waited that long, and
    // without it (or where vsync is claimed but does not wait) the loop stays at 60. In a browser
    // its animation frames set the pace instead.
    auto rest = [&]() -> double {
        return cl.fixedDt ? 0.0 : pacer.Rest(engine::Window::ClockSeconds());
    };
    auto finish = [&]() -> int {
        int status = 0;
        if (!cl.screenshot.empty() && !renderer.SaveScreenshot(cl.screenshot)) {
            std::fprintf(stderr, "game: cannot save the screenshot %s\n", cl.screenshot.c_str());
            status = 1;
        }

        if (!cl.report.empty()) {
            game::RunReport report;
            report.frames = frames;
            report.gameSeconds = engine.time().NowPrecise();
            report.wallSeconds = engine::Window::ClockSeconds() - started;
            report.slowestFrameMs = updateMs.SlowestMs();
            report.medianFrameMs = updateMs.MedianMs();
            report.peakMemoryKb = game::PeakMemoryKb();
            report.warnings = engine.log().WarningCount();
            report.scene = engine.scenes().Current();
            report.renderer = window ? rendererName : "headless";
            if (auto* figures = engine.module<game::ReportFigures>())
                report.figures = figures->All();
            if (const game::GameManager* run = game::GameManager::Instance(engine)) {
                report.figures["score"] = run->score;
                report.figures["runCoins"] = run->coinScore;
            }
            // The figures above time the game's frame step; these include drawing and showing it.
            report.figures["slowestFrameWithRenderMs"] = frameMs.SlowestMs();
            report.figures["medianFrameWithRenderMs"] = frameMs.MedianMs();
            kinds.AddFigures(report.figures);
            std::string error;
            if (!game::WriteReport(cl.report, report, error)) {
                std::fprintf(stderr, "game: %s\n", error.c_str());
                return 1;
            }
        }
        return status;
    };
    return engine::RunFrameLoop(frame, rest, finish);
}
