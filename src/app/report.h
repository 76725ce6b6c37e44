// The --report summary of a run, written as JSON when the game exits.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "shared/report_figures.h"

namespace engine {
class Engine;
}

namespace game {

struct RunReport {
    long long frames = 0;
    double gameSeconds = 0;
    double wallSeconds = 0;
    double slowestFrameMs = 0;
    double medianFrameMs = 0;
    long peakMemoryKb = 0;
    int warnings = 0;
    std::string scene;
    // The renderer and the video driver it ran on ("headless" without a window): a slowest
    // frame means little without it.
    std::string renderer;
    std::map<std::string, double> figures;
};

// Keeps a paced loop at its period on average: a frame that overslept (the system woke the loop
// late) is made up by a shorter rest after the next one, so N frames take N periods. A loop that
// fell more than a period behind starts afresh from now rather than rushing to catch up.
class FramePacer {
public:
    explicit FramePacer(double periodSeconds) : period_(periodSeconds) {}
    // Seconds to rest after a frame that ended at `now`; 0 when the loop is late.
    double Rest(double now);

private:
    double period_;
    double deadline_ = -1.0;
};

// Which part of a run a frame showed, for the rows of frames a pupil notices: the frame of a
// crash, the frames of its lesson and question, the frames that load a new run and its first one.
enum class FrameKind { play, crash, lesson, newRun, other };

struct RunState {
    bool running = false;  // a run started and its hero alive
    bool dead = false;     // a crash's lesson, question or the final menu up
    int loads = 0;         // scene loads so far
};

// What the frame between `before` and `after` showed; `afterLoad` says the frame before it
// loaded a scene (so this one is the new scene's first).
FrameKind KindOf(const RunState& before, const RunState& after, bool afterLoad);
RunState RunStateOf(engine::Engine& engine);

// Frame times of a run of any length in a fixed amount of memory: a histogram with bins 1 %
// apart from 1 microsecond to 100 seconds, so the median is known to within 1 % and the slowest
// frame exactly.
class FrameTimes {
public:
    static constexpr double kSmallestMs = 0.001;
    static constexpr double kBinRatio = 1.01;
    static constexpr int kBins = 1853;  // 0.001 ms * 1.01^1853 > 100 s

    void Add(double ms);
    long long Count() const { return count_; }
    double SlowestMs() const { return slowest_; }
    // The middle frame's time, to within 1 %; 0 before the first frame.
    double MedianMs() const;

private:
    std::array<std::uint32_t, kBins> bins_{};
    long long count_ = 0;
    double slowest_ = 0.0;
};

// Frame times by kind, with drawing included.
class FrameKinds {
public:
    void Add(FrameKind kind, double ms) { times_[static_cast<size_t>(kind)].Add(ms); }
    const FrameTimes& Of(FrameKind kind) const { return times_[static_cast<size_t>(kind)]; }
    // Adds "<prefix>MedianMs" and "<prefix>SlowestMs" for every kind that had frames.
    void AddFigures(std::map<std::string, double>& figures) const;

private:
    std::array<FrameTimes, 5> times_;
};

// Peak resident memory of this process, in KiB.
long PeakMemoryKb();
// Why the report cannot be written to `file` (its folder missing, not writable, the file itself
// not writable); empty when it can. Leaves no file behind.
std::string ReportPathProblem(const std::filesystem::path& file);
bool WriteReport(const std::filesystem::path& file, const RunReport& report, std::string& error);

}  // namespace game
