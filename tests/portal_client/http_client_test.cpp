// The web client against a real HTTPS server: what a request carries and brings back, the
// failures a school network can produce (each must end as a clear error, never a hang), the
// cookie cache, and the portal address check.

#include <gtest/gtest.h>

#include <chrono>

#include "platform/http.h"
#include "portal/portal_address.h"
#include "portal_client/test_portal.h"

namespace {

using portal_testing::Certificates;
using portal_testing::RunUntil;
using portal_testing::TestPortal;
using testing_support::TestEngine;

// Steps the engine until the request is done and hands the same request back. The pointer is taken
// by value, so the request stays held for the whole wait; one that nobody holds is aborted. A
// time-out here is only an EXPECT, so the caller's own checks still run and report on the
// unfinished request.
std::shared_ptr<engine::HttpRequest> Finish(TestEngine& t,
                                            std::shared_ptr<engine::HttpRequest> request) {
    EXPECT_TRUE(RunUntil(t, [&] { return request->IsDone(); })) << "the request never ended";
    return request;
}

TEST(HttpClientTest, GetAndPostCarryHeadersAndFormAndBringBackBodyAndHeaders) {
    TestPortal portal;
    portal.On("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Greeting", "hi there");
        res.set_content("{\"ok\":true}", "application/json");
    });
    // The address ends in a slash and the path starts with one. The two must join so that the
    // server still sees "/hello", which the lookup by that path further down relies on.
    TestEngine t(portal_testing::PortalOptions(portal.Url() + "/"));
    engine::HttpClient& client = engine::HttpClient::Of(t.engine());
    EXPECT_TRUE(client.HasPortal());

    auto get = Finish(t, client.Get("/hello", {{"Cookie", "sid=abc"}}));
    EXPECT_FALSE(get->isNetworkError()) << get->error();
    EXPECT_FALSE(get->isHttpError());
    EXPECT_EQ(get->responseCode(), 200);
    EXPECT_EQ(get->text(), "{\"ok\":true}");
    // The server sent "X-Greeting"; both other spellings must find it, because header names are
    // compared without regard to case.
    EXPECT_EQ(get->Header("x-greeting").value_or(""), "hi there");
    EXPECT_EQ(get->Header("X-GREETING").value_or(""), "hi there");
    EXPECT_EQ(portal.Last("/hello").Header("Cookie"), "sid=abc");

    engine::HttpForm form;
    // These values hold characters that mean something in a form body. Sent unescaped,
    // "p&ss=word%" would break at the ampersand into two fields, so the comparison with the
    // decoded form proves the escaping.
    form.Add("username", "Ana María");
    form.Add("password", "p&ss=word%");
    auto post = Finish(t, client.Post("/hello", form));
    EXPECT_FALSE(post->isNetworkError()) << post->error();
    const auto seen = portal.Last("/hello");
    EXPECT_EQ(seen.method, "POST");
    // An ASSERT, because the lines below dereference the result of find().
    ASSERT_EQ(seen.form.count("username"), 1u);
    EXPECT_EQ(seen.form.find("username")->second, "Ana María");
    EXPECT_EQ(seen.form.find("password")->second, "p&ss=word%");
    // Finished requests leave the count even though `get` and `post` still hold them.
    EXPECT_EQ(client.PendingCount(), 0);
}

// What a broken or hostile network can do; every row ends as an error and leaves no body.
TEST(HttpClientTest, EveryTransportFailureEndsAsAClearError) {
    TestPortal trusted;
    TestPortal otherHost(portal_testing::ServerCert::kOtherHost);
    TestPortal selfSigned(portal_testing::ServerCert::kSelfSigned);
    portal_testing::SilentServer silent;
    const std::string big(2 * 1024 * 1024, 'x');
    trusted.Json("/unauthorised", "{\"status\":401}", 401);
    trusted.Json("/broken", "{}", 500);
    trusted.Json("/refused", R"({"status":400,"result":[{"rank":1}]})", 400);
    trusted.On("/redirect", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/elsewhere");
    });
    trusted.On("/big", [&big](const httplib::Request&, httplib::Response& res) {
        res.set_content(big, "text/plain");
    });
    trusted.On("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            if (offset >= 3u * 1024 * 1024) {
                sink.done();
                return true;
            }
            const std::string chunk(64 * 1024, 'y');
            sink.write(chunk.data(), chunk.size());
            return true;
        });
    });
    trusted.On("/cut", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(
            100000, "application/json", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) return false;  // the connection drops after the first piece
                sink.write("{\"result\":[", 11);
                return true;
            });
    });
    trusted.On("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        res.set_content("{}", "application/json");
    });

    struct Case {
        const char* name;
        std::string url;
        const char* path;
        bool httpError;
        const char* errorHolds;
    };
    const Case cases[] = {
        {"HTTP 401", trusted.Url(), "/unauthorised", true, "401"},
        {"HTTP 500", trusted.Url(), "/broken", true, "500"},
        {"HTTP 400 with a body that reads as data", trusted.Url(), "/refused", true, "400"},
        {"HTTP 404", trusted.Url(), "/nowhere", true, "404"},
        {"redirect", trusted.Url(), "/redirect", false, "302"},
        {"body over 1 MiB", trusted.Url(), "/big", false, "larger"},
        {"chunked body over 1 MiB", trusted.Url(), "/big-chunked", false, "larger"},
        {"connection reset mid-body", trusted.Url(), "/cut", false, ""},
        {"server slower than the time-out", trusted.Url(), "/slow", false, ""},
        {"connection refused", "https://127.0.0.1:" + std::to_string(portal_testing::ClosedPort()),
         "/x", false, ""},
        {"server that never answers", "https://127.0.0.1:" + std::to_string(silent.port()), "/x",
         false, ""},
        {"certificate for another host", otherHost.Url(), "/x", false, ""},
        {"self-signed certificate", selfSigned.Url(), "/x", false, ""},
        {"plain http to another host", "http://192.0.2.1", "/x", false, "https://"},
    };
    for (const Case& c : cases) {
        TestEngine t(portal_testing::PortalOptions(c.url));
        engine::HttpClient& client = engine::HttpClient::Of(t.engine());
        auto request = Finish(t, client.Get(c.path));
        EXPECT_NE(request->isNetworkError(), c.httpError) << c.name << ": " << request->error();
        EXPECT_EQ(request->isHttpError(), c.httpError) << c.name;
        EXPECT_FALSE(request->error().empty()) << c.name;
        EXPECT_NE(request->error().find(c.errorHolds), std::string::npos)
            << c.name << ": " << request->error();
        EXPECT_TRUE(request->text().empty()) << c.name;
        EXPECT_EQ(client.PendingCount(), 0) << c.name;
    }
}

// A portal that takes the connection and never finishes the handshake is given up after the
// connect time-out, well before the total one: an unreachable portal does not hold a screen for
// the whole time a slow answer may take.
TEST(HttpClientTest, AHandshakeThatNeverEndsIsGivenUpAtTheConnectTimeOut) {
    portal_testing::SilentServer silent;
    auto options =
        portal_testing::PortalOptions("https://127.0.0.1:" + std::to_string(silent.port()));
    options.http.connectTimeoutMs = 300;
    options.http.totalTimeoutMs = 4000;
    TestEngine t(options);
    const auto start = std::chrono::steady_clock::now();
    auto request = Finish(t, engine::HttpClient::Of(t.engine()).Get("/x"));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_LT(seconds, 2.0) << "the connect time-out is 0.3 s, the total 4 s";
}

// The answer's headers count against the same cap as its body: a flood of them ends the request
// as an error instead of growing without end.
TEST(HttpClientTest, AFloodOfResponseHeadersIsRefused) {
    TestPortal portal;
    portal.On("/flood", [](const httplib::Request&, httplib::Response& res) {
        for (int i = 0; i < 200; ++i)
            res.set_header("X-Filler-" + std::to_string(i), std::string(1000, 'h'));
        res.set_content("{}", "application/json");
    });
    portal.On("/fine", [](const httplib::Request&, httplib::Response& res) {
        for (int i = 0; i < 20; ++i)
            res.set_header("X-Filler-" + std::to_string(i), std::string(1000, 'h'));
        res.set_content("{}", "application/json");
    });
    auto options = portal_testing::PortalOptions(portal.Url());
    options.http.maxBodyBytes = 64 * 1024;
    TestEngine t(options);
    engine::HttpClient& client = engine::HttpClient::Of(t.engine());
    auto flood = Finish(t, client.Get("/flood"));
    EXPECT_TRUE(flood->isNetworkError());
    EXPECT_NE(flood->error().find("larger"), std::string::npos) << flood->error();
    EXPECT_TRUE(flood->text().empty());
    auto fine = Finish(t, client.Get("/fine"));
    EXPECT_FALSE(fine->isNetworkError()) << fine->error();
    EXPECT_EQ(fine->text(), "{}");
}

TEST(HttpClientTest, WithNoPortalSetARequestFailsAtOnce) {
    TestEngine t;
    engine::HttpClient& client = engine::HttpClient::Of(t.engine());
    EXPECT_FALSE(client.HasPortal());
    // There is no Finish here on purpose: the request must already be done when Get returns,
    // without a single engine step.
    auto request = client.Get("/api/user/settings");
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_EQ(request->error(), "No portal address is set");
}

// Whatever hands the engine its portal address, the make-up gives the web client the portal's
// rule: an address it refuses is never asked, and a request says why at once.
TEST(HttpClientTest, AnAddressThePortalsRuleRefusesIsNeverAsked) {
    for (const char* url : {"http://portal.school.example", "https://user:pw@portal.example"}) {
        TestEngine t(portal_testing::PortalOptions(url));
        engine::HttpClient& client = engine::HttpClient::Of(t.engine());
        EXPECT_FALSE(client.HasPortal()) << url;
        auto request = client.Get("/api/user/settings");
        EXPECT_TRUE(request->IsDone()) << url;
        EXPECT_TRUE(request->isNetworkError()) << url;
        std::string why;
        ASSERT_FALSE(game::CheckPortalAddress(url, why));
        EXPECT_EQ(request->error(), why) << url;
    }
}

TEST(HttpClientTest, CookiesSetByTheServerAreSentBackUntilTheCacheIsCleared) {
    TestPortal portal;
    portal.On("/set", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Set-Cookie", "session=s3cr3t; Path=/; HttpOnly");
        res.set_content("{}", "application/json");
    });
    portal.Json("/echo", "{}");
    TestEngine t(portal_testing::PortalOptions(portal.Url()));
    engine::HttpClient& client = engine::HttpClient::Of(t.engine());
    // Waiting for the first answer matters, since the cookie reaches the cache only with that
    // answer. A "/echo" sent earlier would go out without it.
    Finish(t, client.Get("/set"));
    Finish(t, client.Get("/echo"));
    EXPECT_NE(portal.Last("/echo").Header("Cookie").find("session=s3cr3t"), std::string::npos);
    client.ClearCookies();
    Finish(t, client.Get("/echo"));
    // Last gives the newest request for the path, so this looks at the third request and not at
    // the one checked above.
    EXPECT_EQ(portal.Last("/echo").Header("Cookie"), "");
}

// After a login the cache holds the portal's cookie and the game sends its stored one itself:
// the request carries one "Cookie" line, the game's, whatever letter case it is named in.
TEST(HttpClientTest, ARequestWithItsOwnCookieHeaderSendsThatOneAlone) {
    TestPortal portal;
    portal.On("/set", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Set-Cookie", "session=cached; Path=/");
        res.set_content("{}", "application/json");
    });
    portal.Json("/echo", "{}");
    TestEngine t(portal_testing::PortalOptions(portal.Url()));
    engine::HttpClient& client = engine::HttpClient::Of(t.engine());
    Finish(t, client.Get("/set"));
    for (const char* name : {"Cookie", "cookie"}) {
        Finish(t, client.Get("/echo", {{name, "session=stored"}}));
        const auto seen = portal.Last("/echo");
        size_t lines = 0;
        for (const auto& [header, value] : seen.headers)
            if (engine::SameHeaderName(header, "Cookie")) ++lines;
        EXPECT_EQ(lines, 1u) << name;
        EXPECT_EQ(seen.Header("Cookie"), "session=stored") << name;
    }
    // Without a header of its own the request still carries what the cache holds.
    Finish(t, client.Get("/echo"));
    EXPECT_EQ(portal.Last("/echo").Header("Cookie"), "session=cached");
}

TEST(HttpClientTest, ARequestLetGoOrAbortedWhilePendingEndsWithoutHarm) {
    portal_testing::SilentServer silent;
    TestEngine t(
        portal_testing::PortalOptions("https://127.0.0.1:" + std::to_string(silent.port())));
    engine::HttpClient& client = engine::HttpClient::Of(t.engine());
    auto kept = client.Get("/a");
    client.Get("/b");  // nobody holds it: it is aborted at once
    // The silent server never answers, so after these steps `kept` is still pending and only the
    // dropped request has left the count.
    t.Step(3);
    EXPECT_EQ(client.PendingCount(), 1);
    // Abort takes effect at once: the request is done, with its error set, before the engine steps
    // again. The pending count is checked only after further steps.
    kept->Abort();
    EXPECT_TRUE(kept->IsDone());
    EXPECT_TRUE(kept->isNetworkError());
    EXPECT_EQ(kept->error(), "Request aborted");
    t.Step(2);
    EXPECT_EQ(client.PendingCount(), 0);
}

TEST(HttpClientTest, HeaderValuesWithLineBreaksAreNeverSent) {
    TestPortal portal;
    portal.Json("/x", "{}");
    TestEngine t(portal_testing::PortalOptions(portal.Url()));
    engine::HttpClient& client = engine::HttpClient::Of(t.engine());
    // Sent as it stands, the line break would end the Cookie header and turn the rest into a
    // header of its own, "X-Evil: 1". The whole request is refused instead of being sent with a
    // trimmed value, which is why the portal must have seen nothing.
    auto request = Finish(t, client.Get("/x", {{"Cookie", "a=b\r\nX-Evil: 1"}}));
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_TRUE(portal.Seen().empty());
}

TEST(HttpClientTest, PortalAddressesAreHttpsOrPlainHttpToThisMachineOnly) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://portal.school.example", true},
        {"https://portal.school.example:8443/game", true},
        {"HTTPS://Portal.School.Example", true},
        {"http://127.0.0.1:8080", true},
        {"http://localhost", true},
        {"http://localhost:3000/", true},
        {"http://[::1]:8080", true},
        {"http://portal.school.example", false},
        {"http://127.0.0.1.evil.example", false},
        {"http://localhost.evil.example", false},
        {"http://localhost@evil.example", false},
        {"https://user:pw@portal.school.example", false},
        {"ftp://portal.school.example", false},
        {"portal.school.example", false},
        {"https://", false},
        {"https:///path", false},
        {"https://portal school.example", false},
        {"https://portal.school.example/?next=1", false},
        {"https://portal.school.example/#top", false},
        {"", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(game::CheckPortalAddress(c.url, why), c.allowed) << c.url;
        if (!c.allowed) {
            EXPECT_FALSE(why.empty()) << c.url;
        }
    }
}

}  // namespace
