/*
 * Runs a scriptable HTTPS portal on a thread of its own, plus the sockets, settings and waiting
 * loop that client tests need around it. The certificates are made by the first caller that asks
 * and are shared by the servers and the client settings. Each GET or POST goes through Serve,
 * which records it, looks up the handler for its path and lets that handler answer. Tests add
 * handlers and read the records from their own thread while the server works, so one mutex guards
 * both collections.
 */
#include "portal_client/test_portal.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace portal_testing {

namespace fs = std::filesystem;

namespace {

// Comparing the lengths first keeps the index within both strings. The casts matter because
// tolower is undefined for negative char values other than EOF.
bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The command's output is thrown away, so the exception carries the command itself, ready to be
// repeated by hand.
void Run(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
        throw std::runtime_error("test certificates: failed: " + command);
}

// Owns the temporary folder together with the paths into it, so the paths stay usable for as long
// as this object lives.
struct CertificateFolder {
    testing_support::TempDir dir;
    Certificates certs;
    CertificateFolder() {
        const fs::path d = dir.path();
        auto p = [&d](const char* name) { return (d / name).string(); };
        // Elliptic-curve keys are quick to generate, and -nodes leaves them unencrypted, so the
        // server can load them without a passphrase.
        const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        // The authority comes first, since signing the other certificates needs both its key and
        // its certificate.
        Run("openssl req -x509 " + ec + " -keyout " + p("ca.key") + " -out " + p("ca.pem") +
            " -days 2 -subj '/CN=Test School CA'");
        auto signedCert = [&](const std::string& name, const std::string& san) {
            Run("openssl req " + ec + " -keyout " + p((name + ".key").c_str()) + " -out " +
                p((name + ".csr").c_str()) + " -subj '/CN=" + name + "'");
            // The unnamed stream is destroyed at the end of this statement, which flushes and
            // closes the file before openssl reads it. The host names are given here, at signing,
            // because the request itself does not carry them.
            std::ofstream(d / (name + ".ext"))
                << "subjectAltName=" << san << "\nbasicConstraints=CA:FALSE\n";
            Run("openssl x509 -req -in " + p((name + ".csr").c_str()) + " -CA " + p("ca.pem") +
                " -CAkey " + p("ca.key") + " -CAcreateserial -out " + p((name + ".pem").c_str()) +
                " -days 2 -extfile " + p((name + ".ext").c_str()));
        };
        // Clients connect by address, and an address is matched against an IP entry, not a DNS
        // one.
        signedCert("server", "IP:127.0.0.1,DNS:localhost");
        // Signed by the same authority as the server certificate, so the host name is the one
        // thing wrong with it.
        signedCert("other", "DNS:other.example");
        // The address is right here, but the school's authority has not signed it, so a refusal
        // comes from missing trust and not from the name.
        Run("openssl req -x509 " + ec + " -keyout " + p("self.key") + " -out " + p("self.pem") +
            " -days 2 -subj '/CN=127.0.0.1' -addext 'subjectAltName=IP:127.0.0.1'");
        // Filled by position, so the order must follow the members of Certificates. They are all
        // paths, and the compiler would accept a swapped pair.
        certs = {d / "ca.pem",    d / "server.pem", d / "server.key", d / "other.pem",
                 d / "other.key", d / "self.pem",   d / "self.key"};
    }
};

}  // namespace

// The static is built on the first call, even if several threads arrive together, and destroyed at
// normal exit. If openssl fails, the exception reaches the caller and the next call tries again.
const Certificates& Certificates::Get() {
    static CertificateFolder folder;
    return folder.certs;
}

// A header sent several times yields one of its values, the first in the map's order.
std::string SeenRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (SameText(key, name)) return value;
    return {};
}

TestPortal::TestPortal(ServerCert cert) {
    const Certificates& c = Certificates::Get();
    const fs::path& certFile = cert == ServerCert::kTrusted     ? c.serverCert
                               : cert == ServerCert::kOtherHost ? c.otherCert
                                                                : c.selfCert;
    const fs::path& keyFile = cert == ServerCert::kTrusted     ? c.serverKey
                              : cert == ServerCert::kOtherHost ? c.otherKey
                                                               : c.selfKey;
    server_ = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
    if (!server_->is_valid())
        throw std::runtime_error("test portal: the HTTPS server cannot start");
    // Both methods lead to Serve for every path, and the path is looked up when a request arrives,
    // so tests may add or replace handlers after the server has started.
    auto serve = [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); };
    server_->Get(".*", serve);
    server_->Post(".*", serve);
    // Binding before the thread starts means the port chosen by the system is known when the
    // constructor returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    // The loop below holds the constructor back until the server is running, so a test can connect
    // at once.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestPortal::~TestPortal() {
    // Stopping makes the listening call return, which lets the thread end. Joining first would
    // wait forever, and destroying a thread that is still joinable would terminate the program.
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string TestPortal::Url() const {
    return "https://127.0.0.1:" + std::to_string(port_);
}

// A second call for the same path replaces the earlier handler. Paths must match exactly.
void TestPortal::On(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[path] = std::move(handler);
}

void TestPortal::Json(const std::string& path, const std::string& body, int status) {
    On(path, [body, status](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, "application/json");
    });
}

// Runs on the server's threads. The request is recorded even when no handler exists, so tests can
// also see calls to unknown paths.
void TestPortal::Serve(const httplib::Request& req, httplib::Response& res) {
    // The handler is copied under the lock and called after its release, so a slow one does not
    // hold up other requests and one that calls On or Last does not deadlock.
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        SeenRequest seen;
        seen.method = req.method;
        seen.path = req.path;
        for (const auto& [k, v] : req.headers) seen.headers.emplace(k, v);
        if (req.method == "POST") {
            httplib::Params params;
            httplib::detail::parse_query_text(req.body, params);
            for (const auto& [k, v] : params) seen.form.emplace(k, v);
        }
        // Recorded before the answer is sent, so a client that has its answer can rely on Last
        // finding the request.
        seen_.push_back(std::move(seen));
        const auto it = handlers_.find(req.path);
        if (it != handlers_.end()) handler = it->second;
    }
    if (handler) {
        handler(req, res);
    } else {
        res.status = 404;
        res.set_content("{\"error\":\"no such path\"}", "application/json");
    }
}

std::vector<SeenRequest> TestPortal::Seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

// Searches from the newest backwards. If the path was never requested the record is empty: no form
// fields, and Header returns an empty string.
SeenRequest TestPortal::Last(const std::string& path) const {
    std::lock_guard lock(mutex_);
    for (auto it = seen_.rbegin(); it != seen_.rend(); ++it)
        if (it->path == path) return *it;
    return {};
}

namespace {

// Binds to port 0, which makes the system pick a free port, then reads the number back with
// getsockname. The caller owns the returned descriptor.
int ListeningSocket(int& port, bool listen) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    // Once listening, the system completes incoming connections by itself and queues them, even
    // though accept is not called.
    if (listen) ::listen(fd, 16);
    return fd;
}

}  // namespace

// The port was bound but never listened on, and is released before returning, so connecting to it
// should be refused.
int ClosedPort() {
    int port = 0;
    const int fd = ListeningSocket(port, false);
    ::close(fd);
    return port;
}

// Connections wait in the queue and nobody reads or writes, so a client gets connected and then
// hears nothing.
SilentServer::SilentServer() {
    fd_ = ListeningSocket(port_, true);
}

SilentServer::~SilentServer() {
    if (fd_ >= 0) ::close(fd_);
}

// Trusts the test authority in addition. Both limits lie well below RunUntil's default of 10
// seconds, so a failing request ends before the wait for it gives up.
engine::HttpSettings QuickSettings(const std::string& url) {
    engine::HttpSettings s;
    s.baseUrl = url;
    s.extraCaFile = Certificates::Get().ca;
    s.connectTimeoutMs = 1000;
    s.totalTimeoutMs = 1500;
    return s;
}

testing_support::TestEngineOptions PortalOptions(const std::string& url) {
    testing_support::TestEngineOptions options;
    options.http = QuickSettings(url);
    return options;
}

// The condition is tested before the clock and before any frame, so one that already holds returns
// true without a step. The limit is checked between frames and cannot interrupt a long one.
bool RunUntil(testing_support::TestEngine& t, const std::function<bool()>& done,
              double wallSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        t.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace portal_testing
