// Whole-level measurements, headless, with the demo player running: the cost of one frame of a
// level scene (median and slowest, physics steps included), the same without the demo player's
// own share (it times its OnFrame), heap allocations per frame in steady running, and peak
// memory. The last line repeats the figures as "key=value" words for bench/perf_table.
//
//   build/bench/level_frame_bench [scene] [warm-up frames] [measured frames]
//   build/bench/level_frame_bench beach-level 3000 6000
//
// Every allocation of the process is counted by replacing the global operator new. With
// LEVEL_BENCH_TRACE set, the call stacks of the allocations made in a frame of steady running are
// printed to stderr (addr2line -f -C -i -e build/bench/level_frame_bench OFFSET... names the
// "+0x..." offsets).

#include <execinfo.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/demo_player.h"
#include "app/engine_makeup.h"
#include "app/report.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "run/game_manager.h"
#include "scenes/scenes.h"
#include "shared/report_figures.h"
#include "world/level_generator.h"

namespace {
std::atomic<long long> g_allocations{0};

// The stacks of the allocations of the frame being measured, when tracing.
bool g_trace = false;
constexpr int kTraceDepth = 24;
constexpr int kTraceStacks = 16;
void* g_stacks[kTraceStacks][kTraceDepth];
int g_stackDepth[kTraceStacks];
int g_stackCount = 0;

void NoteStack();
inline void NoteAllocation() {
    ++g_allocations;
    if (g_trace) NoteStack();
}
}  // namespace
// Set while a frame of steady running is measured; a debugger can break on allocations then.
volatile bool g_watchAllocations = false;

namespace {
__attribute__((noinline)) void NoteStack() {
    if (!g_watchAllocations || g_stackCount >= kTraceStacks) return;
    g_stackDepth[g_stackCount] = backtrace(g_stacks[g_stackCount], kTraceDepth);
    ++g_stackCount;
}

void PrintStacks(int frame) {
    std::fprintf(stderr, "frame %d allocated:\n", frame);
    for (int i = 0; i < g_stackCount; ++i) {
        std::fprintf(stderr, "  allocation %d:\n", i + 1);
        std::fflush(stderr);
        backtrace_symbols_fd(g_stacks[i] + 1, g_stackDepth[i] - 1, 2);
    }
}
}  // namespace

void* operator new(std::size_t size) {
    NoteAllocation();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    NoteAllocation();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

int main(int argc, char** argv) {
    const std::string scene = argc > 1 ? argv[1] : "arctic-level";
    const int warmUp = argc > 2 ? std::atoi(argv[2]) : 3000;
    const int measured = argc > 3 ? std::atoi(argv[3]) : 6000;
    if (std::getenv("LEVEL_BENCH_TRACE")) {
        void* first[1];
        backtrace(first, 1);  // loads the unwinder before any frame is measured
        g_trace = true;
    }
    constexpr float kFrame = 1.0f / 60.0f;

    engine::EngineConfig config;
    config.seed = 7;
    config.logFiredTriggers = false;
    config.useSecretService = false;
    config.echoLog = false;
    config.memoryPreferences = true;
    engine::Engine e(config);
    game::EngineMakeup makeup;
    makeup.audio.silent = true;
    game::AssembleEngine(e, std::move(makeup));
    game::RegisterScenes(e.scenes());
    e.prefs().SetInt("tutorial1", 1);
    e.prefs().SetInt("tutorial2", 1);
    e.prefs().SetInt("tutorial3", 1);
    e.prefs().SetInt("tutorial4", 1);
    engine::SceneObject& demo = e.world().Create("DemoPlayer");
    const game::DemoPlayer& player = demo.Add<game::DemoPlayer>();
    e.world().KeepAcrossScenes(demo);
    if (!e.Start(scene)) {
        std::fprintf(stderr, "no scene named %s\n", scene.c_str());
        return 2;
    }

    for (int i = 0; i < warmUp; ++i) e.RunFrame(kFrame);

    std::vector<double> ms, gameMs, demoMs, steadyGameMs;
    ms.reserve(static_cast<size_t>(measured));
    gameMs.reserve(static_cast<size_t>(measured));
    demoMs.reserve(static_cast<size_t>(measured));
    const long long before = g_allocations.load();
    int framesWithAllocations = 0;
    long long worstFrame = 0;
    // Steady running: frames in which the run is on, before and after, and no scene was loaded.
    // A frame that had to copy a template because a pool ran dry counts: the pools are filled
    // when the level loads, so that play never waits for a copy.
    long long runningAllocations = 0;
    int runningFrames = 0;
    int runningFramesWithAllocations = 0;
    long long poolCopies = 0;  // templates copied in those frames (a pool ran dry)
    // Every frame by what it showed, scene loads included: the crash, its lesson, the new run.
    game::FrameKinds kinds;
    bool lastLoaded = false;
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < measured; ++i) {
        const game::RunState stateBefore = game::RunStateOf(e);
        const game::GameManager* before = game::GameManager::Instance(e);
        const bool wasRunning = before && before->isGameStarted && !before->IsDead;
        const int loads = e.scenes().LoadCount();
        const game::LevelManager* lm = game::LevelManager::Instance(e);
        const size_t copies = lm ? lm->segments.size() + lm->pieces.size() : 0;
        const long long at = g_allocations.load();
        g_stackCount = 0;
        const auto start = Clock::now();
        g_watchAllocations = wasRunning;
        e.RunFrame(kFrame);
        g_watchAllocations = false;
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        const game::RunState stateAfter = game::RunStateOf(e);
        const double ownMs = ms.back() - player.lastFrameSeconds() * 1000.0;
        kinds.Add(game::KindOf(stateBefore, stateAfter, lastLoaded), ownMs);
        lastLoaded = stateAfter.loads != stateBefore.loads;
        // Scene loads are measured apart (the launch figures), not as frames of play.
        if (e.scenes().LoadCount() == loads) {
            demoMs.push_back(player.lastFrameSeconds() * 1000.0);
            gameMs.push_back(ms.back() - demoMs.back());
        }
        const long long made = g_allocations.load() - at;
        const game::GameManager* after = game::GameManager::Instance(e);
        const game::LevelManager* lmAfter = game::LevelManager::Instance(e);
        const bool sameLevel = lmAfter == lm && lm;
        if (wasRunning && after == before && !after->IsDead && e.scenes().LoadCount() == loads &&
            sameLevel) {
            ++runningFrames;
            poolCopies += static_cast<long long>(lm->segments.size() + lm->pieces.size() - copies);
            if (!gameMs.empty()) steadyGameMs.push_back(gameMs.back());
            runningAllocations += made;
            runningFramesWithAllocations += made > 0;
            if (g_trace && made > 0) PrintStacks(warmUp + i);
        }
        framesWithAllocations += made > 0;
        worstFrame = std::max(worstFrame, made);
    }
    const long long allocations = g_allocations.load() - before;

    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    std::sort(gameMs.begin(), gameMs.end());
    std::sort(demoMs.begin(), demoMs.end());
    if (gameMs.empty()) gameMs.push_back(0.0);
    if (demoMs.empty()) demoMs.push_back(0.0);
    std::sort(steadyGameMs.begin(), steadyGameMs.end());
    if (steadyGameMs.empty()) steadyGameMs.push_back(0.0);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto* figures = e.module<game::ReportFigures>();
    const int active = game::LevelManager::Instance(e)
                           ? game::LevelManager::Instance(e)->amountOfActiveSegments
                           : 0;
    std::printf("scene %s: %d measured frames after %d warm-up frames of %.4f s\n", scene.c_str(),
                measured, warmUp, kFrame);
    std::printf(
        "frame (update + physics steps): median %.3f ms, 99th percentile %.3f ms, slowest %.3f "
        "ms\n",
        sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100], sorted.back());
    std::printf(
        "game frame without the demo player (%zu frames, scene loads apart): median %.3f ms, "
        "slowest %.3f ms\n",
        gameMs.size(), gameMs[gameMs.size() / 2], gameMs.back());
    // On a shared machine the slowest frame is often a lone one the system took the core from;
    // the frames above the 99.9th percentile, counted, show whether it stands alone.
    const double steady999 = steadyGameMs[steadyGameMs.size() * 999 / 1000];
    const auto above = std::count_if(steadyGameMs.begin(), steadyGameMs.end(),
                                     [&](double v) { return v > 2.0 * steady999; });
    std::printf(
        "the same in steady running (no crash or lesson): median %.3f ms, 99.9th percentile "
        "%.3f ms, slowest %.3f ms (%td frames above twice the 99.9th percentile)\n",
        steadyGameMs[steadyGameMs.size() / 2], steady999, steadyGameMs.back(), above);
    std::printf("the demo player's own OnFrame: median %.3f ms, slowest %.3f ms\n",
                demoMs[demoMs.size() / 2], demoMs.back());
    std::printf("heap allocations: %lld in all, %.3f per frame, %d frames allocated (worst %lld)\n",
                allocations, static_cast<double>(allocations) / measured, framesWithAllocations,
                worstFrame);
    std::printf(
        "steady running (%d frames: no crash, no scene load): %.4f allocations per frame, %d "
        "frames allocated, %lld pool copies made\n",
        runningFrames,
        runningFrames ? static_cast<double>(runningAllocations) / runningFrames : 0.0,
        runningFramesWithAllocations, poolCopies);
    std::printf("segments placed now: %d; placed in all: %.0f; crashes: %.0f; coins: %.0f\n",
                active, figures ? figures->Get("segmentsPlaced") : 0.0,
                figures ? figures->Get("crashes") : 0.0, figures ? figures->Get("coins") : 0.0);
    std::printf("peak memory: %ld KiB\n", usage.ru_maxrss);
    std::printf("video driver: none (headless, no drawing)\n");
    auto kindLine = [&](const char* what, game::FrameKind kind) {
        const game::FrameTimes& t = kinds.Of(kind);
        std::printf("%s frames without the demo player (%lld): median %.3f ms, slowest %.3f ms\n",
                    what, t.Count(), t.MedianMs(), t.SlowestMs());
    };
    kindLine("crash", game::FrameKind::crash);
    kindLine("lesson", game::FrameKind::lesson);
    kindLine("new-run (scene load and first frame)", game::FrameKind::newRun);
    std::printf(
        "figures: frame_median_ms=%.4f frame_slowest_ms=%.4f game_median_ms=%.4f "
        "game_slowest_ms=%.4f steady_game_slowest_ms=%.4f steady_game_p999_ms=%.4f "
        "demo_median_ms=%.4f "
        "steady_allocations_per_frame=%.5f "
        "steady_frames=%d steady_frames_allocating=%d crash_slowest_ms=%.4f "
        "lesson_median_ms=%.4f lesson_slowest_ms=%.4f new_run_median_ms=%.4f "
        "new_run_slowest_ms=%.4f\n",
        sorted[sorted.size() / 2], sorted.back(), gameMs[gameMs.size() / 2], gameMs.back(),
        steadyGameMs.back(), steady999, demoMs[demoMs.size() / 2],
        runningFrames ? static_cast<double>(runningAllocations) / runningFrames : 0.0,
        runningFrames, runningFramesWithAllocations, kinds.Of(game::FrameKind::crash).SlowestMs(),
        kinds.Of(game::FrameKind::lesson).MedianMs(), kinds.Of(game::FrameKind::lesson).SlowestMs(),
        kinds.Of(game::FrameKind::newRun).MedianMs(),
        kinds.Of(game::FrameKind::newRun).SlowestMs());
    return 0;
}
