// The game executable with a portal: --portal and --portal-ca reach the web client and are kept
// for the next start, and a level played by the demo player asks the portal for the school's best.

#include <gtest/gtest.h>

#include "portal_client/test_portal.h"
#include "support/game_run.h"

namespace {

using testing_support::GameRun;
using testing_support::RunGame;

TEST(GamePortalTest, ThePortalGivenOnceIsKeptAndALevelAsksItForTheSchoolsBest) {
    portal_testing::TestPortal portal;
    portal.Json("/api/users/school/highscore/level/1", R"([{"username":"ana","total_score":10}])");
    testing_support::TempDir data;
    const std::string common =
        "--headless --fixed-dt 0.02 --seed 3 --data-dir " + data.path().string();
    const GameRun first =
        RunGame(common + " --frames 20 --portal " + portal.Url() + " --portal-ca " +
                portal_testing::Certificates::Get().ca.string());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("Portal: " + portal.Url()), std::string::npos) << first.output;

    // Started again without either option, on a level the demo player starts at once.
    const GameRun second = RunGame(common + " --scene arctic-level --autoplay --frames 900");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("Portal: " + portal.Url()), std::string::npos) << second.output;
    EXPECT_FALSE(portal.Last("/api/users/school/highscore/level/1").path.empty())
        << "the level asked the kept portal, trusting the kept authority";
}

TEST(GamePortalTest, WithNoPortalTheGameSaysSoOnceAndPlaysOn) {
    testing_support::TempDir data;
    const GameRun r = RunGame("--headless --frames 5 --data-dir " + data.path().string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("No portal address is set: guest play only"), std::string::npos)
        << r.output;
}

}  // namespace
