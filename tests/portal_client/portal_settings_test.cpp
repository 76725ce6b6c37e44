// Where the game finds its portal: the command line (kept), the kept address, the build's own.

#include <gtest/gtest.h>

#include "portal/portal_settings.h"
#include "portal_client/test_portal.h"

namespace {

TEST(PortalSettingsTest, TheCommandLineIsKeptThenTheKeptAddressThenTheBuildsOwn) {
    struct Case {
        const char* name;
        const char* commandLine;
        const char* stored;  // nullptr: nothing kept
        const char* build;
        // The address expected in baseUrl; empty means the game ends up without a portal.
        const char* used;
        bool warning;
    };
    // The sources are tried in the order command line, kept, build. A refused address does not
    // fall through to the next source: the kept http address gives an empty result and a warning
    // although the build has a valid one. Having no address anywhere is no reason to warn.
    const Case cases[] = {
        {"command line", "https://a.example", "https://b.example", "https://c.example",
         "https://a.example", false},
        {"kept", "", "https://b.example", "https://c.example", "https://b.example", false},
        {"build", "", nullptr, "https://c.example", "https://c.example", false},
        {"none", "", nullptr, "", "", false},
        {"kept address refused", "", "http://b.example", "https://c.example", "", true},
        {"build address refused", "", nullptr, "ftp://c.example", "", true},
    };
    for (const Case& c : cases) {
        testing_support::TestEngine t;
        // A null leaves the key unset, which is the state of a device that never kept an address.
        if (c.stored) t.prefs().SetString("portal", c.stored);
        const engine::HttpSettings s =
            game::PortalSettings(c.commandLine, "", t.prefs(), t.log(), c.build);
        EXPECT_EQ(s.baseUrl, c.used) << c.name;
        EXPECT_EQ(!t.captured().Warnings().empty(), c.warning) << c.name;
        if (*c.commandLine) {
            EXPECT_EQ(t.prefs().GetString("portal"), c.commandLine) << c.name;
        }
    }
}

TEST(PortalSettingsTest, TheSchoolsAuthorityIsKeptAndAMissingFileIsReported) {
    testing_support::TestEngine t;
    const std::string ca = portal_testing::Certificates::Get().ca.string();
    EXPECT_EQ(game::PortalSettings("", ca, t.prefs(), t.log(), "").extraCaFile, ca);
    // The argument is empty this time, so the path can only come from what the previous call
    // stored in the preferences.
    EXPECT_EQ(game::PortalSettings("", "", t.prefs(), t.log(), "").extraCaFile, ca) << "kept";
    EXPECT_TRUE(t.captured().Warnings().empty());
    game::PortalSettings("", "/no/such/ca.pem", t.prefs(), t.log(), "");
    // No warning had been logged up to the line before the last call, so this one belongs to the
    // missing file.
    EXPECT_EQ(t.captured().Warnings().size(), 1u);
}

TEST(PortalSettingsTest, TheMachinesSettingsFileComesAfterTheCommandLineAndTheKeptAddress) {
    testing_support::TestEngine t;
    const game::SystemPortalSettings file = game::ReadSystemPortalSettings(
        "# set up by the school's IT\n\nportal = https://portal.school.example\r\n"
        "  portal-ca=/etc/planet-runner/school-ca.pem  \nportals: wrong\n",
        "portal.conf", t.log());
    EXPECT_EQ(file.portal, "https://portal.school.example");
    EXPECT_EQ(file.ca, "/etc/planet-runner/school-ca.pem");
    ASSERT_EQ(t.captured().Warnings().size(), 1u);
    EXPECT_NE(t.captured().Warnings()[0].find("portal.conf:5"), std::string::npos);

    struct Case {
        const char* name;
        const char* commandLine;
        const char* stored;
        const char* used;
    };
    const Case cases[] = {
        {"the file", "", nullptr, "https://portal.school.example"},
        {"the kept address wins", "", "https://kept.example", "https://kept.example"},
        {"the command line wins", "https://given.example", "https://kept.example",
         "https://given.example"},
    };
    for (const Case& c : cases) {
        testing_support::TestEngine e;
        if (c.stored) e.prefs().SetString("portal", c.stored);
        const engine::HttpSettings s = game::PortalSettings(c.commandLine, "", e.prefs(), e.log(),
                                                            "https://build.example", file);
        EXPECT_EQ(s.baseUrl, c.used) << c.name;
        EXPECT_EQ(s.extraCaFile, file.ca) << c.name;
    }
    // The file's address is not kept: the school can change it for every machine at once.
    testing_support::TestEngine fresh;
    game::PortalSettings("", "", fresh.prefs(), fresh.log(), "", file);
    EXPECT_FALSE(fresh.prefs().HasKey("portal"));
    // A kept authority wins over the file's.
    fresh.prefs().SetString("portalca", "/kept/ca.pem");
    EXPECT_EQ(game::PortalSettings("", "", fresh.prefs(), fresh.log(), "", file).extraCaFile,
              "/kept/ca.pem");
}

}  // namespace
