// The level check's verdicts kept between launches: a level that passed is not checked again by
// the next engine with the same cache folder, anything that could change the verdict checks
// again, a kept file that is damaged is ignored, and a folder that takes nothing costs a warning.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/engine_makeup.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "support/test_engine.h"
#include "world/level/level_check.h"
#include "world/level/level_reader.h"
#include "world/level/level_verdicts.h"

namespace {

namespace fs = std::filesystem;
namespace level = game::level;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// A level file as the game reads it: its text and what the text reads as.
struct LevelFile {
    std::string text;
    level::LevelData data;
};

LevelFile Level(const std::string& fixture, std::string text = "") {
    const fs::path file = fs::path(TEST_FIXTURES_DIR) / "levels" / (fixture + ".json");
    if (text.empty()) text = ReadFile(file);
    level::ParsedLevel parsed = level::ParseLevelData(text, fixture + ".json");
    EXPECT_TRUE(parsed.errors.empty());
    return {text, parsed.data};
}

class KeptVerdictTest : public ::testing::Test {
protected:
    KeptVerdictTest() { log_.SetEcho(false); }

    // One launch: a fresh CheckedLevels on the same folder, as the next engine makes it.
    level::CheckedLevels& Launch() {
        launches_.push_back(std::make_unique<level::CheckedLevels>(folder(), &log_));
        return *launches_.back();
    }
    // The verdict of a new launch, and whether that launch ran the check for it.
    std::pair<std::vector<std::string>, bool> Relaunch(const LevelFile& f) {
        level::CheckedLevels& checked = Launch();
        std::vector<std::string> verdict = checked.Verdict(f.text, f.data);
        return {verdict, checked.checksRun() == 1};
    }
    fs::path folder() const { return dir_.path() / "cache" / "levels"; }
    fs::path kept() const { return folder() / level::CheckedLevels::kPassedFile; }

    testing_support::TempDir dir_;
    engine::Log log_;
    engine::LogCapture capture_{log_};
    std::vector<std::unique_ptr<level::CheckedLevels>> launches_;
};

TEST_F(KeptVerdictTest, APassIsCheckedOnceAcrossLaunches) {
    const LevelFile valid = Level("valid-level");
    level::CheckedLevels& first = Launch();
    EXPECT_TRUE(first.Verdict(valid.text, valid.data).empty());
    EXPECT_TRUE(first.Verdict(valid.text, valid.data).empty());
    EXPECT_EQ(first.checksRun(), 1) << "a revival in the same launch does not check again";
    ASSERT_TRUE(fs::exists(kept()));
    for (int i = 0; i < 2; ++i) {
        const auto [verdict, checked] = Relaunch(valid);
        EXPECT_TRUE(verdict.empty());
        EXPECT_FALSE(checked) << "launch " << i + 2;
    }
    EXPECT_TRUE(capture_.Warnings().empty());
    // Nothing is left beside the kept file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1);
}

// Anything a verdict depends on that the kept key could miss: the text (even where it reads the
// same) and the name the messages carry.
TEST_F(KeptVerdictTest, AnotherTextOrNameIsCheckedAgain) {
    const LevelFile valid = Level("valid-level");
    Relaunch(valid);
    LevelFile spaced = Level("valid-level", valid.text + "\n");
    LevelFile renamed = valid;
    renamed.data.file = "other-level.json";
    for (const LevelFile* f : {&spaced, &renamed}) {
        const auto [verdict, checked] = Relaunch(*f);
        EXPECT_TRUE(verdict.empty());
        EXPECT_TRUE(checked);
    }
    // The changed file's pass took the place of the old one; both are kept from now on.
    EXPECT_FALSE(Relaunch(spaced).second);
    EXPECT_FALSE(Relaunch(renamed).second);
    EXPECT_TRUE(Relaunch(valid).second) << "the old text of that file is no longer kept";
}

TEST_F(KeptVerdictTest, ADamagedKeptFileIsIgnoredAndWrittenAgain) {
    const LevelFile valid = Level("valid-level");
    Relaunch(valid);
    const std::string good = ReadFile(kept());
    ASSERT_EQ(good.substr(good.size() - 4), "end\n");
    struct Case {
        const char* what;
        std::string text;
    };
    // `good` with one character changed at `at`.
    auto changed = [&](std::size_t at) {
        std::string s = good;
        s[at] = s[at] == '0' ? '1' : '0';
        return s;
    };
    const Case cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"without its end", good.substr(0, good.size() - 4)},
        {"with more after its end", good + "x"},
        {"a key changed", changed(good.size() - 10)},
        {"from another check", changed(good.find('\n') + 1)},
        {"not ours", "\x7f" + std::string(12, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(kept(), c.text);
        const auto [verdict, checked] = Relaunch(valid);
        EXPECT_TRUE(verdict.empty());
        EXPECT_TRUE(checked);
        EXPECT_EQ(ReadFile(kept()), good) << "written whole again";
        EXPECT_FALSE(Relaunch(valid).second);
    }
    // A kept file that cannot be read as one (a folder in its place) is ignored too.
    fs::remove(kept());
    fs::create_directories(kept() / "x");
    EXPECT_TRUE(Relaunch(valid).second);
    EXPECT_TRUE(Relaunch(valid).second);
    EXPECT_EQ(capture_.Warnings().size(), 2u) << "one line per launch that could not keep it";
}

TEST_F(KeptVerdictTest, AFolderThatTakesNothingChecksEachLaunchWithOneWarning) {
    fs::create_directories(folder().parent_path());
    WriteFile(folder(), "a file where the folder should be");
    const LevelFile valid = Level("valid-level");
    LevelFile other = valid;
    other.data.file = "other-level.json";
    for (int launch = 0; launch < 2; ++launch) {
        capture_.Clear();
        level::CheckedLevels& checked = Launch();
        EXPECT_TRUE(checked.Verdict(valid.text, valid.data).empty());
        EXPECT_TRUE(checked.Verdict(other.text, other.data).empty());
        EXPECT_TRUE(checked.Verdict(valid.text, valid.data).empty());
        EXPECT_EQ(checked.checksRun(), 2);
        ASSERT_EQ(capture_.Warnings().size(), 1u);
        EXPECT_NE(capture_.Warnings()[0].find(folder().string()), std::string::npos);
    }
}

TEST_F(KeptVerdictTest, AFailingLevelFailsAlikeOnEveryLaunch) {
    const LevelFile broken = Level("jumps-too-close");
    const auto [first, firstChecked] = Relaunch(broken);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(firstChecked);
    EXPECT_FALSE(fs::exists(kept())) << "only passes are kept";
    const auto [second, secondChecked] = Relaunch(broken);
    EXPECT_EQ(second, first);
}

// The game's engine keeps passes in its cache folder; an engine without one (tests) keeps none.
TEST(KeptVerdictEngine, TheEnginesCacheFolderKeepsPasses) {
    testing_support::TempDir dir;
    const LevelFile valid = Level("valid-level");
    auto launch = [&](const fs::path& cacheDir) {
        engine::EngineConfig config;
        config.dataDir = dir.path() / "data";
        config.cacheDir = cacheDir;
        config.useSecretService = false;
        config.echoLog = false;
        config.memoryPreferences = true;
        engine::Engine engine(config);
        game::EngineMakeup makeup;
        makeup.audio.silent = true;
        EXPECT_TRUE(game::AssembleEngine(engine, std::move(makeup)));
        level::CheckedLevels& checked = level::CheckedLevels::Of(engine);
        EXPECT_TRUE(checked.Verdict(valid.text, valid.data).empty());
        return checked.checksRun();
    };
    EXPECT_EQ(launch(dir.path() / "cache"), 1);
    EXPECT_TRUE(fs::exists(dir.path() / "cache" / "levels" / level::CheckedLevels::kPassedFile));
    EXPECT_EQ(launch(dir.path() / "cache"), 0);
    EXPECT_EQ(launch({}), 1);
    EXPECT_EQ(launch({}), 1);
}

}  // namespace

namespace {

// A kept verdict must not outlive a change of any code that decides it: besides the check and
// the world folders, the mesh builder (a segment's triangle budget) and the JSON reader.
TEST(CheckerBuildTest, TheFingerprintCoversTheEngineCodeAVerdictDependsOn) {
    const std::string inputs = game::level::kCheckerBuildInputs;
    for (const char* object : {"level_check.cpp.o", "level_reader.cpp.o", "level_builder.cpp.o",
                               "level_generator.cpp.o", "mesh.cpp.o", "json.cpp.o"})
        EXPECT_NE(inputs.find(object), std::string::npos) << object << " in: " << inputs;
}

}  // namespace
