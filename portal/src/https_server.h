// The portal's web front: an event-driven HTTPS server (Boost.Beast on Asio, TLS by OpenSSL)
// that answers each request by its row of the portal's route table (routes.h).
// There is no plain-HTTP listener.
//
// A pool of threads runs every connection: a connection waiting for its client holds no thread,
// and a request's handler (the store, the pages) runs on the thread that read it while the
// others serve the rest. Everything a client controls is bounded (see FrontLimits): what is
// over a bound is refused at once, never queued, so the server's memory has a ceiling whatever
// the traffic.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "pages.h"
#include "service.h"

namespace portal {

inline constexpr std::size_t MAX_REQUEST_BODY = 8 * 1024;

struct FrontLimits {
    int connections = 10000;               // open at once, in all
    int connections_per_address = 1000;    // a school behind one address has many devices
    std::size_t header_bytes = 16 * 1024;  // the request line and every header line together
    int header_lines = 100;
    // From the TCP accept, the TLS handshake and the whole first request head.
    std::chrono::milliseconds head_deadline{5000};
    // A kept-alive connection's next request head, counted from the last answer.
    std::chrono::milliseconds keep_alive{5000};
    std::chrono::milliseconds body_deadline{10000};
    std::chrono::milliseconds write_deadline{10000};
    // Requests that check or make a password (argon2id: slow and large) at once; the next ones
    // are answered 503 with Retry-After.
    int password_requests = 4;
    // Teachers' uploads over the game's body size (a class list) read at once.
    int large_bodies = 16;
    // Answers over 1 MiB (the browser game's files) being sent at once; the next ones are
    // answered 503 with Retry-After, so clients that read slowly hold a bounded share.
    int large_answers = 32;
};

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8443;          // 0 picks a free port
    std::string certificate;  // PEM files: the certificate chain and its key
    std::string private_key;
    bool access_log = false;
    int workers = 16;  // threads that run the handlers (and, on SQLite, hold a connection each)
    // 0: the workers run the connections too, each request's handler on the thread that read
    // it. N: N threads run the connections and hand each request to a worker (two thread
    // changes a request; at 64 connections on a 1,000-score store 2.5 times slower).
    int io_threads = 0;
    FrontLimits limits;
    // Reverse proxies in front of this server (their addresses): their connections are not
    // capped per address, and the client's address is the X-Real-IP header they set.
    std::vector<std::string> proxies;
    // The game for the browser, served under /play (static_files.h); a folder that is not
    // there makes /play say the game is not installed. portal-server's default is
    // <prefix>/share/planet-runner-portal/play beside its own bin/ folder.
    std::string play_folder = std::string();
};

class HttpsServer {
public:
    // `pages` (the teachers' pages under /teacher) may be null: the game's operations only.
    HttpsServer(PortalService& service, const ServerOptions& options,
                TeacherPages* pages = nullptr);
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    // Binds the listening socket; returns the port, or -1 when the address cannot be taken or
    // the certificate and key cannot be loaded.
    int bind();
    // Serves until stop(); returns false when it could not.
    bool serve();
    // Safe from any thread, also before serve() or more than once.
    void stop();
    // Loads the certificate and key files again (a renewed certificate): new connections get
    // them, open ones keep the ones they started with. False (and the old ones kept, `error`
    // set) when they cannot be loaded.
    bool reload_certificate(std::string& error);

    struct Impl;  // the connections' side, inside https_server.cpp

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace portal
