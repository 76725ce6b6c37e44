// The --report summary of a run, written as JSON when the game exits.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "shared/report_figures.h"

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
    std::map<std::string, double> figures;
};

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

// Peak resident memory of this process, in KiB.
long PeakMemoryKb();
// Why the report cannot be written to `file` (its folder missing, not writable, the file itself
// not writable); empty when it can. Leaves no file behind.
std::string ReportPathProblem(const std::filesystem::path& file);
bool WriteReport(const std::filesystem::path& file, const RunReport& report, std::string& error);

}  // namespace game
