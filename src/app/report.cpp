#include "app/report.h"

#include <sys/resource.h>

#include <fstream>
#include <nlohmann/json.hpp>

namespace game {

long PeakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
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
