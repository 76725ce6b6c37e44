// The rules for what comes from outside: forms, counts, scores, names, cookies, CSV.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <vector>

#include "csv.h"
#include "rules.h"

namespace portal {
namespace {

TEST(FormTest, DecodesFieldsAndRefusesMalformedOnes) {
    const auto form = parse_form("username=ana+k%C3%A9&password=a%26b%3Dc&empty=&flag");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->at("username"), "ana k\xC3\xA9");
    EXPECT_EQ(form->at("password"), "a&b=c");
    EXPECT_EQ(form->at("empty"), "");
    EXPECT_EQ(form->at("flag"), "");
    EXPECT_TRUE(parse_form("")->empty());

    for (const char* bad : {"a=%", "a=%4", "a=%zz", "a=1&a=2", "a=%FF%FE", "a=%C3"}) {
        EXPECT_FALSE(parse_form(bad)) << bad;
    }
}

TEST(CountTest, TakesPlainDecimalsOnly) {
    EXPECT_EQ(parse_count("0"), 0);
    EXPECT_EQ(parse_count("460"), 460);
    EXPECT_EQ(parse_count("9999999999"), 9999999999);
    for (const char* bad : {"", "-1", "+1", " 1", "1 ", "01", "1.5", "1e3", "0x10", "12345678901",
                            "abc", "1;DROP TABLE scores"}) {
        EXPECT_FALSE(parse_count(bad)) << bad;
    }
}

TEST(ScoreTest, AcceptsWhatARunCanReachAndNothingElse) {
    struct Case {
        Form form;
        ScoreFault fault;
    };
    const auto score = [](std::string level, std::string run, std::string coins,
                          std::string total) {
        return Form{{"levelid", level},
                    {"total_run", run},
                    {"total_collectibles", coins},
                    {"total_score", total}};
    };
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

// Every page text with a count has the forms its language takes, the "many" one at least.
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
        for (const char* key : {"classes.pupils"}) {
            for (const std::string& form : wanted) {
                const std::string name = std::string(key) + "." + form;
                ASSERT_TRUE(table.contains(name)) << language << ": " << name;
                EXPECT_NE(table[name].get<std::string>().find("{n}"), std::string::npos)
                    << language << ": " << name;
            }
        }
    }
}

TEST(CookieTest, FindsTheNamedPair) {
    EXPECT_EQ(cookie_value("portal_session=abc", "portal_session"), "abc");
    EXPECT_EQ(cookie_value("theme=dark; portal_session=abc; x=1", "portal_session"), "abc");
    EXPECT_FALSE(cookie_value("xportal_session=abc", "portal_session"));
    EXPECT_FALSE(cookie_value("", "portal_session"));
}

TEST(CsvTest, ReadsQuotedFieldsAndWritesSafeOnes) {
    const auto rows = parse_csv("username,name\r\nana,\"Kovač, Ana\"\n\nben,\"say \"\"hi\"\"\"\n");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[1][1], "Kovač, Ana");
    EXPECT_EQ((*rows)[2][1], "say \"hi\"");
    EXPECT_FALSE(parse_csv("ana,\"open"));

    EXPECT_EQ(csv_field("plain"), "plain");
    EXPECT_EQ(csv_field("a,b"), "\"a,b\"");
    EXPECT_EQ(csv_field("=HYPERLINK(\"x\")"), "\"'=HYPERLINK(\"\"x\"\")\"");
    EXPECT_EQ(csv_field("@SUM(A1)"), "'@SUM(A1)");
}

}  // namespace
}  // namespace portal
