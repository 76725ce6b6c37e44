// The --report summary of a run, written as JSON when the game exits.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace game {

// Figures that parts of the game add to the report (score, coins, segments placed ...).
class ReportFigures {
public:
    void Set(const std::string& name, double value) { figures_[name] = value; }
    void Add(const std::string& name, double amount) { figures_[name] += amount; }
    double Get(const std::string& name) const;
    const std::map<std::string, double>& All() const { return figures_; }

private:
    std::map<std::string, double> figures_;
};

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
