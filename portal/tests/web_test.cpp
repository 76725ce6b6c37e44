// The web layer's own pieces: markup that cannot carry an unescaped value, the one way a cookie
// is set, and the route table every request goes through.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "cookies.h"
#include "credentials.h"
#include "html.h"
#include "page_handlers.h"
#include "pages.h"
#include "portal_test_support.h"
#include "routes.h"
#include "static_files.h"

namespace portal {
namespace {

// ---- Html ----

// Nothing made at run time becomes markup without being escaped: the compiler refuses it.
template <typename T>
concept Appendable = requires(Html h, T t) {
    h += t;
};
template <typename T>
concept Addable = requires(Html h, T t) {
    h + t;
};
template <typename T>
concept Prependable = requires(Html h, T t) {
    t + h;
};

static_assert(!std::is_constructible_v<Html, std::string>);
static_assert(!std::is_constructible_v<Html, std::string_view>);
static_assert(!std::is_constructible_v<Html, const char*>);
static_assert(!std::is_convertible_v<std::string, Html>);
static_assert(!std::is_convertible_v<Html, std::string>);
static_assert(!std::is_constructible_v<Markup, std::string>);
static_assert(!std::is_constructible_v<Markup, const char*>);
static_assert(!std::is_constructible_v<Markup, char (&)[8]>);
static_assert(!Appendable<std::string> && !Appendable<const char*> && !Appendable<char (&)[8]>);
static_assert(!Addable<std::string> && !Addable<const char*> && !Addable<std::string_view>);
static_assert(!Prependable<std::string> && !Prependable<const char*>);
// Markup written in the source goes in as it stands.
static_assert(Appendable<const char (&)[4]> && Addable<const char (&)[4]>);

TEST(HtmlTest, EscapedTextReadsAsItselfInAnElementOrAnAttribute) {
    const struct {
        std::string_view text;
        std::string_view html;
    } cases[] = {
        {"plain words", "plain words"},
        {"Tom & Jerry", "Tom &amp; Jerry"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"\" onclick=\"x", "&quot; onclick=&quot;x"},
        {"it's", "it&#39;s"},
        {"&amp;", "&amp;amp;"},  // an entity a pupil typed stays what they typed
        {"Škola Ćiro ·", "Škola Ćiro ·"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Html::escape(c.text).str(), c.html) << c.text;
        EXPECT_EQ(escape_html(c.text), c.html) << c.text;
    }
}

TEST(HtmlTest, PiecesJoinInOrderAndNumbersAreDigits) {
    Html html = "<p>" + Html::escape("a<b") + "</p>";
    html += Html::number(-42);
    html += "<br>";
    html += Html::escape("\"");
    EXPECT_EQ(html.str(), "<p>a&lt;b</p>-42<br>&quot;");
    EXPECT_TRUE(Html().empty());
    EXPECT_EQ(std::move(html).release(), "<p>a&lt;b</p>-42<br>&quot;");
}

TEST(HtmlTest, ATextsFieldsAreFilledInEscapedAndTheTextToo) {
    const struct {
        std::string_view text;
        Html::Fields fields;
        std::string_view html;
    } cases[] = {
        {"{n} pupils in {class}", {{"n", "3"}, {"class", "5B"}}, "3 pupils in 5B"},
        {"Remove {name}?", {{"name", "<b>Ana</b>"}}, "Remove &lt;b&gt;Ana&lt;/b&gt;?"},
        {"{name} and {name}", {{"name", "A&B"}}, "A&amp;B and A&amp;B"},
        {"Rock & roll: {x}", {{"x", "'"}}, "Rock &amp; roll: &#39;"},
        {"no fields", {{"unused", "<"}}, "no fields"},
        {"{missing} stays", {}, "{missing} stays"},
        // A value that looks like a field is not filled in again.
        {"{a}", {{"a", "{a}"}}, "{a}"},
    };
    for (const auto& c : cases) EXPECT_EQ(Html::text(c.text, c.fields).str(), c.html) << c.text;
}

// ---- Cookie ----

TEST(CookieTest, SetsEachAttributeInOneOrder) {
    Cookie session("portal_session", "tok-EN_123", "/");
    session.max_age = 30 * 24 * 3600;
    session.expires_at = 30 * 24 * 3600;
    Cookie teacher("portal_teacher", "abc", "/teacher");
    teacher.max_age = 8 * 3600;
    Cookie for_now("plain", "v");
    Cookie loose("loose", "v", "/teacher");
    loose.http_only = false;
    loose.secure = false;
    loose.same_site = SameSite::Lax;
    const struct {
        Cookie cookie;
        std::string header;
    } cases[] = {
        {session,
         "portal_session=tok-EN_123; Path=/; Max-Age=2592000; Expires=Sat, 31 Jan 1970 00:00:00 "
         "GMT; Secure; HttpOnly; SameSite=Strict"},
        {teacher,
         "portal_teacher=abc; Path=/teacher; Max-Age=28800; Secure; HttpOnly; "
         "SameSite=Strict"},
        {for_now, "plain=v; Path=/; Secure; HttpOnly; SameSite=Strict"},
        {loose, "loose=v; Path=/teacher; SameSite=Lax"},
        {Cookie::cleared("portal_teacher", "/teacher"),
         "portal_teacher=; Path=/teacher; Max-Age=0; Secure; HttpOnly; SameSite=Strict"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.cookie.header(), c.header);
}

TEST(CookieTest, RefusesWhatWouldAddAnAttributeOrBreakTheHeader) {
    const struct {
        const char* name;
        const char* value;
        const char* path;
    } cases[] = {
        {"a", "x; Domain=evil.example", "/"},
        {"a", "x\r\nSet-Cookie: b=1", "/"},
        {"a", "two words", "/"},
        {"a", "x,y", "/"},
        {"a", "\"quoted\"", "/"},
        {"a", "back\\slash", "/"},
        {"a", "tab\there", "/"},
        {"", "x", "/"},
        {"a=b", "x", "/"},
        {"a b", "x", "/"},
        {"a;", "x", "/"},
        {"a", "x", "/teacher; Secure=no"},
        {"a", "x", "teacher"},
        {"a", "x", ""},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(Cookie(c.name, c.value, c.path).header(), std::invalid_argument)
            << c.name << " " << c.value << " " << c.path;
    }
}

// ---- the route table ----

class RouteTableTest : public testing::Test {
protected:
    RouteTableTest()
        : store_(open_store(*test::database_address(test::Backend::SQLite, dir_, skip_))),
          passwords_(HashCost::ForTestsOnly),
          service_(*store_, passwords_),
          pages_(service_),
          play_(dir_.file("no-game"), "/play"),
          rows_(routes_of(service_, &pages_, play_)) {}

    // The row's path that answers, "404" or "405".
    std::string answering(const std::string& method, const std::string& path) const {
        return answering_in(rows_, method, path);
    }
    static std::string answering_in(const std::vector<Route>& rows, const std::string& method,
                                    const std::string& path) {
        bool known = false;
        const auto found = find_route(rows, method, path, known);
        if (found) return found->route->path;
        return known ? "405" : "404";
    }

    test::TempDir dir_;
    std::string skip_;
    std::unique_ptr<Store> store_;
    Passwords passwords_;
    PortalService service_;
    TeacherPages pages_;
    StaticFiles play_;
    std::vector<Route> rows_;
};

TEST_F(RouteTableTest, NoTwoRowsAnswerTheSameRequest) {
    EXPECT_EQ(clashes(rows_), std::vector<std::string>{});
}

TEST_F(RouteTableTest, APlantedClashIsFound) {
    const Route& classes = rows_.front();
    const auto planted = [this](const char* method, const char* path, Match match) {
        return page_row(method, path, Access::Teacher, &Pages::not_found, pages_, match);
    };
    const struct {
        Route row;
        bool clashes;
    } cases[] = {
        {planted("GET", "/teacher/class/{class}", Match::Page), true},
        {planted("GET", "/teacher/class/{pupil}", Match::Page), true},  // only the name differs
        {planted("GET", "/teacher/class/7", Match::Page), true},        // a field takes "7"
        {planted("GET", "/teacher/{x}/3", Match::Page), true},          // and no page takes {x}
        {planted("POST", "/teacher/school", Match::PagesBelow), true},
        {planted("GET", "/teacher", Match::Exact), true},
        {Route{"POST", "/app/login", Match::Exact, classes.handle, nullptr, {}, false}, true},
        {Route{"GET",
               "/api/users/leaderboards/levels/4",
               Match::Exact,
               classes.handle,
               nullptr,
               {},
               false},
         true},
        {planted("PUT", "/teacher/class/{class}", Match::Page), false},  // another method
        {planted("GET", "/teacher/class/{class}/extra", Match::PagesBelow), false},  // a folder
        {planted("GET", "/teacher/classes", Match::Page), false},
    };
    for (const auto& c : cases) {
        std::vector<Route> rows = rows_;
        rows.push_back(c.row);
        EXPECT_EQ(!clashes(rows).empty(), c.clashes) << c.row.method << " " << c.row.path;
    }
}

TEST_F(RouteTableTest, EachRequestGoesToTheClosestRow) {
    const struct {
        const char* method;
        const char* path;
        const char* row;
    } cases[] = {
        {"POST", "/app/login", "/app/login"},
        {"GET", "/app/login", "405"},
        {"GET", "/app/login/", "404"},
        {"GET", "/api/users/leaderboards/levels/3", "/api/users/leaderboards/levels/"},
        {"GET", "/api/users/leaderboards/levels/", "/api/users/leaderboards/levels/"},
        {"GET", "/api/users/leaderboards/levels/3/x", "404"},
        {"GET", "/play", "/play"},
        {"GET", "/play/index.html", "/play"},
        {"GET", "/", "/"},
        {"GET", "/nothing", "404"},
        {"GET", "/teacher", "/teacher"},
        {"POST", "/teacher", "405"},
        {"DELETE", "/teacher/class/3", "405"},
        {"GET", "/teacher/", "/teacher/"},
        {"GET", "/teacher/class/3", "/teacher/class/{class}"},
        {"GET", "/teacher//class/3/", "/teacher/class/{class}"},
        {"GET", "//teacher/class/3", "404"},
        {"GET", "/teachers", "404"},
        {"POST", "/teacher/class/3/level/2", "/teacher/class/{class}/level/{level}"},
        {"GET", "/teacher/class/3/level/2", "/teacher"},  // not a page: not found once logged in
        {"GET", "/teacher/class/3/questions/2/q-7",
         "/teacher/class/{class}/questions/{level}/"
         "{question}"},
        {"GET", "/teacher/school/nothing", "/teacher/school"},
        {"POST", "/teacher/school", "/teacher/school"},
        {"GET", "/teacher/two-factor/off", "/teacher/two-factor"},
        {"POST", "/teacher/two-factor/off", "/teacher/two-factor/off"},
        {"GET", "/teacher/pupil/5/reset", "/teacher/pupil/{pupil}/reset"},
        {"POST", "/teacher/pupil/5/reset", "/teacher/pupil/{pupil}/reset"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(answering(c.method, c.path), c.row) << c.method << " " << c.path;
    }
}

TEST_F(RouteTableTest, TheRowsThatCheckOrMakeAPasswordAreTheOnesHeldToTheCap) {
    const struct {
        const char* method;
        const char* path;
        bool hashes;
    } cases[] = {
        {"POST", "/app/login", true},
        {"POST", "/teacher/login", true},
        {"POST", "/teacher/password", true},
        {"POST", "/teacher/class/3/pupils", true},
        {"POST", "/teacher/class/3/import", true},
        {"POST", "/teacher/class/3/logins", true},
        {"POST", "/teacher/pupil/5/reset", true},
        {"POST", "/teacher/school/teachers", true},
        {"GET", "/teacher/pupil/5/reset", false},  // asks first; nothing is hashed
        {"GET", "/teacher/login", false},
        {"POST", "/teacher/logout", false},
        {"POST", "/teacher/nothing/pupils", false},  // not a page
        {"POST", "/api/users/newscore", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hashes_passwords(rows_, c.method, c.path), c.hashes) << c.method << " " << c.path;
    }
}

TEST_F(RouteTableTest, APageOutOfTheTableIsServedByTheRowThatWouldServeItOverHttps) {
    // The pages' own entry (for callers without the server) looks pages up in the same rows.
    PageRequest r;
    r.method = "GET";
    r.path = "/login";
    const Reply form = pages_.handle(r);
    EXPECT_EQ(form.http_status, 200);
    bool token_cookie = false;
    for (const auto& [name, value] : form.headers) {
        if (name != "Set-Cookie") continue;
        token_cookie = value.starts_with(std::string(LOGIN_TOKEN_COOKIE) + "=") &&
                       value.ends_with(
                           "; Path=/teacher; Max-Age=3600; Secure; HttpOnly; "
                           "SameSite=Strict");
    }
    EXPECT_TRUE(token_cookie);

    r.path = "/class/1";
    const Reply away = pages_.handle(r);  // no session: the login first
    EXPECT_EQ(away.http_status, 303);

    r.language = "DE";
    const Reply german = pages_.handle(r);
    EXPECT_EQ(german.http_status, 303);
    ASSERT_EQ(german.headers.size(), 2u);
    EXPECT_EQ(german.headers[0].second, "/teacher/class/1");
    EXPECT_EQ(german.headers[1].second,
              "portal_language=DE; Path=/teacher; Max-Age=31536000; Secure; HttpOnly; "
              "SameSite=Strict");
}

}  // namespace
}  // namespace portal
