/*
 * Gathers frame times into a histogram and writes a run's summary as JSON. Add files each time
 * under a logarithmic bin, and MedianMs walks those bins to estimate the middle one. The report
 * path can be probed before the run, so that WriteReport at its end is less likely to fail.
 */
#include "app/report.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

namespace game {

void FrameTimes::Add(double ms) {
    if (!(ms >= 0.0)) ms = 0.0;  // NaN counts as an instant frame
    ++count_;
    slowest_ = std::max(slowest_, ms);
    // Each bin is 1 % wider than the one before: 1 ms gives ln(1000) / ln(1.01), about 694.2, so
    // bin 694.
    const double position =
        ms <= kSmallestMs ? 0.0 : std::log(ms / kSmallestMs) / std::log(kBinRatio);
    // Capping before the cast keeps huge or infinite times in the last bin; converting them to int
    // would be undefined.
    const int bin = static_cast<int>(std::min(position, static_cast<double>(kBins - 1)));
    ++bins_[static_cast<size_t>(bin)];
}

double FrameTimes::MedianMs() const {
    if (count_ == 0) return 0.0;
    // With 4 frames this is 2, the third smallest, so an even count takes the upper of the two
    // middle frames.
    const long long middle = count_ / 2;  // the element std::nth_element would pick
    long long seen = 0;
    for (int i = 0; i < kBins; ++i) {
        seen += bins_[static_cast<size_t>(i)];
        if (seen > middle) {
            // The bin's middle (geometrically), never beyond the slowest frame seen.
            const double low = i == 0 ? 0.0 : kSmallestMs * std::pow(kBinRatio, i);
            const double mid = i == 0 ? kSmallestMs / 2 : low * std::sqrt(kBinRatio);
            // If every frame took 1 ms, bin 694 has its middle near 1.003 ms, and the cap brings
            // that back to 1 ms.
            return std::min(mid, slowest_);
        }
    }
    return slowest_;
}

long PeakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string ReportPathProblem(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) return "it is a folder";
    // Must be asked before the probe, which creates a missing file.
    const bool existed = std::filesystem::exists(file, ec);
    {
        // Append mode leaves an existing report's contents alone; the block closes the file before
        // it may be removed.
        std::ofstream probe(file, std::ios::app);
        if (!probe) return std::string("it cannot be written (") + std::strerror(errno) + ")";
    }
    if (!existed) std::filesystem::remove(file, ec);
    return {};
}

bool WriteReport(const std::filesystem::path& file, const RunReport& r, std::string& error) {
    nlohmann::json j;
    j["frames"] = r.frames;
    j["gameSeconds"] = r.gameSeconds;
    j["wallSeconds"] = r.wallSeconds;
    j["slowestFrameMs"] = r.slowestFrameMs;
    j["medianFrameMs"] = r.medianFrameMs;
    j["peakMemoryKb"] = r.peakMemoryKb;
    j["warnings"] = r.warnings;
    j["scene"] = r.scene;
    // Written last, so a figure named like one of the fields above replaces it.
    for (const auto& [name, value] : r.figures) j[name] = value;
    std::ofstream out(file);
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    out << j.dump(2) << "\n";
    return static_cast<bool>(out);
}

}  // namespace game
