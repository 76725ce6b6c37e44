// The --report summary of a run, written as JSON when the game exits.
#pragma once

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

// Peak resident memory of this process, in KiB.
long PeakMemoryKb();
bool WriteReport(const std::filesystem::path& file, const RunReport& report, std::string& error);

}  // namespace game
