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

}  // namespace
