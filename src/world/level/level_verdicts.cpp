#include "world/level/level_verdicts.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string_view>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/sha256.h"
#include "shared/hero_figures.h"
#include "world/level/level_check.h"

namespace game::level {

// The fingerprint of the compiled check, made by the build (cmake/level_check_version.cmake).
extern const char kCheckerBuild[];

namespace {

using engine::Sha256;

// The check as this build runs it: the compiled code's fingerprint and the hero's figures it
// proves the tracks with (exact, as hexadecimal floats).
std::string MakeCheckerVersion() {
    const HeroFigures& h = kHero;
    std::string figures;
    char buf[48];
    for (const float v : {h.radius, h.height, h.skinWidth, h.startSpeed, h.jumpForce, h.gravity,
                          h.speedIncreaseTime, h.speedIncreaseAmount, h.slideSeconds,
                          h.slideDivisor, h.topSpeed, HeroFigures::LANE_DISTANCE}) {
        std::snprintf(buf, sizeof buf, "%a ", static_cast<double>(v));
        figures += buf;
    }
    return Sha256().Field(kCheckerBuild).Field(figures).Hex();
}

const std::string& CheckerVersion() {
    static const std::string version = MakeCheckerVersion();
    return version;
}

// The first line of the kept file; the second holds CheckerVersion().
constexpr std::string_view kPassedHeader = "planet-runner passed level checks 1";
constexpr std::size_t kKeyLength = 64;

bool IsKey(std::string_view s) {
    return s.size() == kKeyLength && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

CheckedLevels::CheckedLevels(std::filesystem::path folder, engine::Log* log)
    : folder_(std::move(folder)), log_(log) {}

CheckedLevels& CheckedLevels::Of(engine::Engine& engine) {
    return engine.require<CheckedLevels>();
}

std::vector<std::string> CheckedLevels::Verdict(const std::string& text, const LevelData& data) {
    // A level loaded again in this launch (a revival) is known by its text alone.
    Known& known = known_[data.file];
    if (known.checked && known.text == text) return known.verdict;
    known = {text, {}, true};
    const std::string nameKey = Sha256().Field(data.file).Hex();
    const std::string key = Sha256().Field(CheckerVersion()).Field(data.file).Field(text).Hex();
    if (!folder_.empty()) {
        LoadPassed();
        const auto kept = passed_.find(nameKey);
        if (kept != passed_.end() && kept->second == key) return known.verdict;  // no problems
    }
    ++checksRun_;
    known.verdict = CheckLevelData(data);
    if (!folder_.empty() && known.verdict.empty()) KeepPass(nameKey, key);
    return known.verdict;
}

// Reads the kept passes once. A file that is missing, unreadable, malformed or from another check
// leaves none: the check runs, and the next pass rewrites the file.
void CheckedLevels::LoadPassed() {
    if (loaded_) return;
    loaded_ = true;
    std::ifstream in(folder_ / kPassedFile, std::ios::binary);
    if (!in) return;
    std::map<std::string, std::string> read;
    std::string line;
    if (!std::getline(in, line) || line != kPassedHeader) return;
    if (!std::getline(in, line) || line != CheckerVersion()) return;
    bool ended = false;
    while (std::getline(in, line)) {
        if (line == "end") {
            ended = true;
            break;
        }
        if (line.size() != 2 * kKeyLength + 1 || line[kKeyLength] != ' ') return;
        const std::string nameKey = line.substr(0, kKeyLength), key = line.substr(kKeyLength + 1);
        if (!IsKey(nameKey) || !IsKey(key)) return;
        read[nameKey] = key;
    }
    // Cut short (no end line) or with anything after it: not a file this game wrote whole.
    if (!ended || in.peek() != std::char_traits<char>::eof()) return;
    passed_ = std::move(read);
}

// Adds a pass to the kept file: all of it written to a temporary file beside it, then renamed over
// it, so that a reader never sees half a file. A folder that cannot take it is said once; then
// this launch keeps its verdicts in memory only.
void CheckedLevels::KeepPass(const std::string& nameKey, const std::string& key) {
    passed_[nameKey] = key;
    if (unwritable_) return;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    // Two launches at once each write their own temporary file; the last rename wins.
    std::string problem = ec ? ec.message() : "";
    if (problem.empty()) {
        std::string text = std::string(kPassedHeader) + '\n' + CheckerVersion() + '\n';
        for (const auto& [name, k] : passed_) text += name + ' ' + k + '\n';
        text += "end\n";
        if (engine::ReplaceFile(folder_ / kPassedFile, {text}, {}, problem)) return;
    }
    unwritable_ = true;
    if (log_)
        log_->Warning("level checks are not kept in " + folder_.string() + " (" + problem +
                      "); each launch checks the levels again");
}

}  // namespace game::level
