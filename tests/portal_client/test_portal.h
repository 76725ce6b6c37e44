// An HTTPS server on 127.0.0.1 for the web client's and the portal client's tests (cpp-httplib with
// OpenSSL), with certificates made when the test program starts: a throwaway school certificate
// authority, a server certificate it signed for 127.0.0.1, one it signed for another host name,
// and a self-signed one nobody trusts. Every request the server gets is recorded.
#pragma once

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/http.h"
#include "support/test_engine.h"

namespace portal_testing {

struct Certificates {
    std::filesystem::path ca;          // the school's authority, handed to the client
    std::filesystem::path serverCert;  // for 127.0.0.1 and localhost, signed by `ca`
    std::filesystem::path serverKey;
    std::filesystem::path otherCert;  // for other.example, signed by `ca`
    std::filesystem::path otherKey;
    std::filesystem::path selfCert;  // self-signed for 127.0.0.1
    std::filesystem::path selfKey;
    // Made once per test program (with the openssl command), in a folder removed at exit.
    static const Certificates& Get();
};

struct SeenRequest {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> headers;    // names as sent
    std::multimap<std::string, std::string> form;       // a POST's URL-encoded fields, decoded
    std::string Header(const std::string& name) const;  // any letter case; "" when absent
};

enum class ServerCert { kTrusted, kOtherHost, kSelfSigned };

class TestPortal {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit TestPortal(ServerCert cert = ServerCert::kTrusted);
    ~TestPortal();
    TestPortal(const TestPortal&) = delete;
    TestPortal& operator=(const TestPortal&) = delete;

    // "https://127.0.0.1:PORT"
    std::string Url() const;
    int port() const { return port_; }
    // Answers requests to `path` (GET and POST); unknown paths answer 404.
    void On(const std::string& path, Handler handler);
    // Answers `path` with `status` and a JSON body.
    void Json(const std::string& path, const std::string& body, int status = 200);
    std::vector<SeenRequest> Seen() const;
    SeenRequest Last(const std::string& path) const;

private:
    void Serve(const httplib::Request& req, httplib::Response& res);

    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Handler> handlers_;
    std::vector<SeenRequest> seen_;
};

// A port on 127.0.0.1 where nothing listens.
int ClosedPort();

// A socket that takes connections and never says a word (a portal that hangs).
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Short time-outs so that the failure cases end quickly.
engine::HttpSettings QuickSettings(const std::string& url);

// A test engine whose web client talks to `url` with QuickSettings.
testing_support::TestEngineOptions PortalOptions(const std::string& url);

// Runs frames (sleeping a millisecond between them, as a real frame would take time) until `done`
// holds or `wallSeconds` of real time have passed; false on time-out.
bool RunUntil(testing_support::TestEngine& t, const std::function<bool()>& done,
              double wallSeconds = 10.0);

}  // namespace portal_testing
