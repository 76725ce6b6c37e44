// The rules for what comes from outside: forms, counts, scores, names, cookies, CSV.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <vector>

#include "csv.h"
#include "easy_words.h"
#include "rules.h"
#include "time_zone.h"
#include "totp.h"

namespace portal {
namespace {

// Escapes are decoded after the text is split into pairs, so %26 and %3D become part of the
// password instead of starting a new field. A name with an empty value and a name with no equals
// sign both give an empty string.
TEST(FormTest, DecodesFieldsAndRefusesMalformedOnes) {
    const auto form = parse_form("username=ana+k%C3%A9&password=a%26b%3Dc&empty=&flag");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->at("username"), "ana k\xC3\xA9");
    EXPECT_EQ(form->at("password"), "a&b=c");
    EXPECT_EQ(form->at("empty"), "");
    EXPECT_EQ(form->at("flag"), "");
    EXPECT_TRUE(parse_form("")->empty());

    // In order: escapes cut short, digits that are not hex, a name given twice, and bytes that are
    // not UTF-8. The last, %C3, decodes to a lead byte with nothing after it.
    for (const char* bad : {"a=%", "a=%4", "a=%zz", "a=1&a=2", "a=%FF%FE", "a=%C3"}) {
        EXPECT_FALSE(parse_form(bad)) << bad;
    }
}

TEST(CountTest, TakesPlainDecimalsOnly) {
    EXPECT_EQ(parse_count("0"), 0);
    EXPECT_EQ(parse_count("460"), 460);
    // Ten digits pass and eleven are refused below. This value does not fit in 32 bits, so the
    // count must be held in a wider type.
    EXPECT_EQ(parse_count("9999999999"), 9999999999);
    for (const char* bad : {"", "-1", "+1", " 1", "1 ", "01", "1.5", "1e3", "0x10", "12345678901",
                            "abc", "1;DROP TABLE scores"}) {
        EXPECT_FALSE(parse_count(bad)) << bad;
    }
}

TEST(NumberTest, TakesTheWholeTextWithinItsRangeOnly) {
    EXPECT_EQ(parse_number("8443", 0, 65535), 8443);
    EXPECT_EQ(parse_number("0", 0, 65535), 0);
    EXPECT_EQ(parse_number("-3", -5, 5), -3);
    for (const char* bad : {"", "abc", "12abc", " 5", "5 ", "+5", "65536", "-1", "1e3", "0x10",
                            "99999999999999999999"}) {
        EXPECT_FALSE(parse_number(bad, 0, 65535)) << bad;
    }
}

TEST(ScoreTest, AcceptsWhatARunCanReachAndNothingElse) {
    struct Case {
        Form form;
        ScoreFault fault;
    };
    // The arguments are level, run, coins and total, as text, because a form carries nothing else.
    const auto score = [](std::string level, std::string run, std::string coins,
                          std::string total) {
        return Form{{"levelid", level},
                    {"total_run", run},
                    {"total_collectibles", coins},
                    {"total_score", total}};
    };
    // The total must be the run plus ten for each coin: 340 + 10 * 12 = 460, so 461 is a mismatch.
    // A run of 50000000 and 1000000 coins are the largest accepted. The two Implausible totals add
    // up, as in 0 + 10 * 1000001 = 10000010, so the limit alone refuses them.
    const Case cases[] = {
        {score("1", "340", "12", "460"), ScoreFault::None},
        {score("4", "0", "0", "0"), ScoreFault::None},
        {score("2", "50000000", "1000000", "60000000"), ScoreFault::None},
        {score("0", "340", "12", "460"), ScoreFault::LevelOutOfRange},
        {score("5", "340", "12", "460"), ScoreFault::LevelOutOfRange},
        {score("1", "340", "12", "461"), ScoreFault::TotalMismatch},
        {score("1", "-340", "12", "-220"), ScoreFault::NotANumber},
        {score("1", "87.9", "0", "87"), ScoreFault::NotANumber},
        {score("1", "50000001", "0", "50000001"), ScoreFault::Implausible},
        {score("1", "0", "1000001", "10000010"), ScoreFault::Implausible},
        {score("1", "99999999999", "0", "99999999999"), ScoreFault::NotANumber},
        {Form{{"levelid", "1"}, {"total_run", "3"}, {"total_score", "3"}},
         ScoreFault::MissingField},
    };
    // The failure message reads levelid and total_run with at(), which throws if they are absent,
    // so a new case must carry both.
    for (const Case& c : cases) {
        Score out;
        EXPECT_EQ(read_score(c.form, out), c.fault)
            << c.form.at("levelid") << " " << c.form.at("total_run");
    }
    Score out;
    ASSERT_EQ(read_score(score("3", "340", "12", "460"), out), ScoreFault::None);
    EXPECT_EQ(out.level, 3);
    EXPECT_EQ(out.total_run, 340);
    EXPECT_EQ(out.total_collectibles, 12);
    EXPECT_EQ(out.total_score, 460);
}

TEST(NameTest, UserNamesAreShortAndPlainAndNeverNone) {
    for (const char* good : {"ana", "Ana.K", "pupil_07", "a-b"}) EXPECT_TRUE(valid_username(good));
    for (const char* bad : {"", "none", "NONE", "a b", "ana'--", "<b>x</b>", "\xC3\xA9", "a;b"}) {
        EXPECT_FALSE(valid_username(bad)) << bad;
    }
    EXPECT_FALSE(valid_username(std::string(65, 'a')));
    EXPECT_TRUE(valid_display_name("Ana Kovač"));
    EXPECT_FALSE(valid_display_name("tab\there"));
    EXPECT_FALSE(valid_display_name("\xC3"));
    EXPECT_FALSE(valid_display_name(std::string(101, 'a')));
    // Limits count characters, not bytes.
    std::string zh;
    for (int i = 0; i < 51; ++i) zh += "Ž";
    EXPECT_TRUE(valid_display_name(zh));
    for (int i = 0; i < 49; ++i) zh += "Ž";
    EXPECT_TRUE(valid_display_name(zh));
    EXPECT_FALSE(valid_display_name(zh + "Ž"));
}

TEST(PluralTest, EachLanguageTakesItsFormOfACountedWord) {
    struct Case {
        const char* language;
        std::int64_t n;
        const char* form;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"EN", 0, "many"},  {"EN", 1, "one"},   {"EN", 2, "many"},   {"EN", 21, "many"},
             {"DE", 1, "one"},   {"DE", 11, "many"}, {"ES", 1, "one"},    {"ES", 100, "many"},
             {"BAQ", 1, "one"},  {"BAQ", 3, "many"}, {"HR", 0, "many"},   {"HR", 1, "one"},
             {"HR", 2, "few"},   {"HR", 4, "few"},   {"HR", 5, "many"},   {"HR", 11, "many"},
             {"HR", 12, "many"}, {"HR", 14, "many"}, {"HR", 21, "one"},   {"HR", 22, "few"},
             {"HR", 25, "many"}, {"HR", 101, "one"}, {"HR", 111, "many"}, {"HR", 112, "many"},
             {"HR", 1002, "few"}}) {
        EXPECT_STREQ(plural_form(c.language, c.n), c.form) << c.language << " " << c.n;
    }
}

// Every page text with a count of pupils has the forms its language takes.
TEST(PluralTest, ThePageTextsHaveEveryFormTheirLanguageTakes) {
    const std::map<std::string, std::vector<std::string>> forms = {{"EN", {"one", "many"}},
                                                                   {"DE", {"one", "many"}},
                                                                   {"HR", {"one", "few", "many"}},
                                                                   {"BAQ", {"one", "many"}},
                                                                   {"ES", {"one", "many"}}};
    for (const auto& [language, wanted] : forms) {
        std::ifstream in(std::string(PORTAL_SOURCE_DIR) + "/portal/pages/texts/gc_" + language +
                         ".json");
        ASSERT_TRUE(in) << language;
        const nlohmann::json table = nlohmann::json::parse(in);
        // A form for one may say "its only pupil" instead of the number.
        for (const char* key :
             {"classes.pupils", "class.delete_remove", "confirm.delete_remove", "confirm.logins"}) {
            for (const std::string& form : wanted) {
                const std::string name = std::string(key) + "." + form;
                ASSERT_TRUE(table.contains(name)) << language << ": " << name;
                if (form != "one") {
                    EXPECT_NE(table[name].get<std::string>().find("{n}"), std::string::npos)
                        << language << ": " << name;
                }
            }
            EXPECT_FALSE(table.contains(key)) << language << ": " << key << " without its forms";
        }
    }
}

TEST(CookieTest, FindsTheNamedPair) {
    EXPECT_EQ(cookie_value("portal_session=abc", "portal_session"), "abc");
    EXPECT_EQ(cookie_value("theme=dark; portal_session=abc; x=1", "portal_session"), "abc");
    // The whole name has to match; a longer name that ends in it does not count.
    EXPECT_FALSE(cookie_value("xportal_session=abc", "portal_session"));
    EXPECT_FALSE(cookie_value("", "portal_session"));
}

TEST(CsvTest, ReadsQuotedFieldsAndWritesSafeOnes) {
    // The blank line makes no row, so three remain: the header, ana and ben. Commas and doubled
    // quotes inside a quoted field belong to its text.
    const auto rows = parse_csv("username,name\r\nana,\"Kovač, Ana\"\n\nben,\"say \"\"hi\"\"\"\n");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[1][1], "Kovač, Ana");
    EXPECT_EQ((*rows)[2][1], "say \"hi\"");
    EXPECT_FALSE(parse_csv("ana,\"open"));

    EXPECT_EQ(csv_field("plain"), "plain");
    EXPECT_EQ(csv_field("a,b"), "\"a,b\"");
    // A leading = or @ gets an apostrophe so that a spreadsheet shows text and runs no formula.
    // This field also holds quotes, so it is then quoted with the inner ones doubled.
    EXPECT_EQ(csv_field("=HYPERLINK(\"x\")"), "\"'=HYPERLINK(\"\"x\"\")\"");
    EXPECT_EQ(csv_field("@SUM(A1)"), "'@SUM(A1)");
}

TEST(CsvTest, ReadsWhatSpreadsheetsWriteInEveryLanguageSetting) {
    struct Case {
        const char* name;
        std::string text;
        char separator;
    };
    const Case cases[] = {
        {"comma", "username,name\nana,\"Kovač; Ana\"\n", ','},
        {"semicolon", "Benutzername;Name\nana;\"Kovač, Ana\"\n", ';'},
        {"tab", "username\tname\nana\tKovač, Ana\n", '\t'},
        {"one column", "ana\nben\n", ','},
        {"quoted separators do not count", "\"a;b;c\",x\n", ','},
    };
    for (const Case& c : cases) EXPECT_EQ(guess_separator(c.text), c.separator) << c.name;
    EXPECT_EQ(without_bom("\xEF\xBB\xBFusername"), "username");
    EXPECT_EQ(without_bom("username"), "username");
    // Rows know the line they start on, past blank lines and line breaks inside quotes.
    const auto rows = parse_csv_rows("a;b\n\n\"c\nd\";e\nf\n", ';');
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0].line, 1);
    EXPECT_EQ((*rows)[1].line, 3);
    EXPECT_EQ((*rows)[1].fields[0], "c\nd");
    EXPECT_EQ((*rows)[2].line, 5);
}

TEST(CsvTest, ExportsNoCellASpreadsheetWouldRunWhateverItsSeparator) {
    // Opened with ';' as the separator, an unquoted field would split here into a formula cell.
    EXPECT_EQ(csv_field("Max;=cmd|' /C calc'!A0"), "\"Max;'=cmd|' /C calc'!A0\"");
    EXPECT_EQ(csv_field("a\t+1"), "\"a\t'+1\"");
    EXPECT_EQ(csv_field("x,-2+3"), "\"x,'-2+3\"");
    EXPECT_EQ(csv_field("Anne-Marie"), "Anne-Marie");
    EXPECT_EQ(csv_field("a;b"), "\"a;b\"");
}

TEST(EasyWordsTest, ThreeWordsOfTheLanguageAndADigitAndRarelyTheSameTwice) {
    for (const char* language : {"EN", "DE", "HR", "BAQ", "ES", "XX"}) {
        std::set<std::string> seen;
        for (int i = 0; i < 50; ++i) {
            const std::string password = easy_password(language);
            EXPECT_TRUE(std::regex_match(password, std::regex("[a-z]+-[a-z]+-[a-z]+-[2-9]")))
                << language << ": " << password;
            seen.insert(password);
        }
        EXPECT_GT(seen.size(), 45u) << language;
    }
    EXPECT_TRUE(has_easy_words("BAQ"));
    EXPECT_FALSE(has_easy_words("FR"));
}

TEST(TotpTest, MakesTheCodesOfAuthenticatorAppsAndTakesOnlyNearbyOnes) {
    // The published test key "12345678901234567890" and its codes (the last six digits).
    const std::string key = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
    EXPECT_EQ(totp_code(key, 59 / 30), "287082");
    EXPECT_EQ(totp_code(key, 1111111109 / 30), "081804");
    EXPECT_EQ(totp_code(key, 2000000000 / 30), "279037");
    EXPECT_EQ(totp_step_of(key, "081804", 1111111109), 1111111109 / 30);
    EXPECT_EQ(totp_step_of(key, "081 804", 1111111109 + 30), 1111111109 / 30);  // a slow phone
    EXPECT_FALSE(totp_step_of(key, "081804", 1111111109 + 90));
    for (const char* bad : {"", "08180", "0818045", "abcdef", "081804x"}) {
        EXPECT_FALSE(totp_step_of(key, bad, 1111111109)) << bad;
    }
    const std::string secret = new_totp_secret();
    EXPECT_EQ(secret.size(), 32u);
    EXPECT_NE(secret, new_totp_secret());
    EXPECT_NE(totp_uri(secret, "mrs.k", "Planet Runner portal")
                  .find("otpauth://totp/Planet%20Runner%20portal:mrs.k?secret=" + secret),
              std::string::npos);
    const auto codes = new_recovery_codes();
    EXPECT_EQ(codes.size(), 10u);
    EXPECT_EQ(recovery_code_hash(codes[0]),
              recovery_code_hash(" " + codes[0].substr(0, 4) + codes[0].substr(5) + " "));
}

TEST(TimeZoneTest, ShowsTheSchoolsClockWithItsZoneAcrossSummerTime) {
    const auto zagreb = TimeZone::load("Europe/Zagreb");
    ASSERT_TRUE(zagreb) << "tzdata (scripts/setup installs it)";
    // 2027-01-15 12:00 UTC is 13:00 in winter; 2027-07-15 12:00 UTC is 14:00 in summer.
    EXPECT_EQ(zagreb->format(1800014400, "%Y-%m-%d %H:%M"), "2027-01-15 13:00 CET");
    EXPECT_EQ(zagreb->format(1815652800, "%H:%M"), "14:00 CEST");
    // The night the clocks go forward (2027-03-28 01:00 UTC).
    EXPECT_EQ(zagreb->offset_at(1806195599), 3600);
    EXPECT_EQ(zagreb->offset_at(1806195600), 7200);
    const auto canary = TimeZone::load("Atlantic/Canary");
    ASSERT_TRUE(canary);
    EXPECT_EQ(canary->format(1800014400, "%H:%M"), "12:00 WET");
    EXPECT_EQ(TimeZone::utc().format(1800014400, "%H:%M"), "12:00 UTC");
    for (const char* bad : {"", "Nowhere/City", "../../etc/passwd", "/etc/passwd", "Europe/../UTC",
                            "Europe/Zagreb\n"}) {
        EXPECT_FALSE(TimeZone::load(bad)) << bad;
    }
}

}  // namespace
}  // namespace portal
