// The level check's kept verdicts: a level checked once is not checked again on a revival, and
// one that passed is not checked again at the next launch either.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "world/level/level_data.h"

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace game::level {

// The names of the object files whose contents the fingerprint of the compiled check covers
// (made by the build, cmake/level_check_version.cmake).
extern const char kCheckerBuildInputs[];

// The check's verdicts, so that loading a level again (a revival) does not check it again, and,
// given a folder, so that a level that passed is not checked again on the next launch either. An
// engine module of the game's make-up.
//
// A verdict's key is a SHA-256 of everything it depends on: the level file's name (messages
// carry it) and text, the hero's figures, and the fingerprint of the compiled check that the
// build bakes in (CMakeLists.txt), so a kept verdict can never outlive a change of the file or of
// the check. Only passes are kept on disk: they are what every launch of a good level would
// otherwise pay for, a key alone says it all, and a failing level is being edited anyway. The
// folder holds one file ("passed") with one line per level file, rewritten whole through a
// temporary file; one that is unreadable, malformed or from another check is ignored.
class CheckedLevels {
public:
    // `folder` empty: verdicts live only as long as this object. Warnings go to `log` (if any).
    explicit CheckedLevels(std::filesystem::path folder = {}, engine::Log* log = nullptr);

    // The engine's verdicts (Engine::module); an engine without them is a wiring fault.
    static CheckedLevels& Of(engine::Engine& engine);

    // CheckLevelData(data) for the file whose text is `text` (`data` is what it reads as, named
    // data.file), worked out once per text and check.
    std::vector<std::string> Verdict(const std::string& text, const LevelData& data);

    // How often this object ran the check itself (not counting kept verdicts).
    int checksRun() const { return checksRun_; }

    // The file passes are kept in, inside the folder.
    static constexpr const char* kPassedFile = "passed";

private:
    void LoadPassed();
    void KeepPass(const std::string& nameKey, const std::string& key);

    std::filesystem::path folder_;
    engine::Log* log_ = nullptr;
    struct Known {
        std::string text;
        std::vector<std::string> verdict;
        bool checked = false;
    };
    std::map<std::string, Known> known_;  // this launch's, by file name
    bool loaded_ = false;
    std::map<std::string, std::string> passed_;  // the kept file: key by the key of the file name
    bool unwritable_ = false;                    // said once; nothing more is written
    int checksRun_ = 0;
};

}  // namespace game::level
