// The portal's web front: an HTTPS server (cpp-httplib on OpenSSL) that routes the game's
// operations to PortalService. There is no plain-HTTP listener.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "pages.h"
#include "service.h"

namespace portal {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8443;          // 0 picks a free port
    std::string certificate;  // PEM files
    std::string private_key;
    bool access_log = false;
    // Each open connection holds a worker while it is kept alive, so there are as many workers
    // as connections the portal serves at once.
    int workers = 128;
    // The game for the browser, served under /play (static_files.h); a folder that is not
    // there makes /play say the game is not installed. portal-server's default is
    // <prefix>/share/planet-runner-portal/play beside its own bin/ folder.
    std::string play_folder = std::string();
};

inline constexpr std::size_t MAX_REQUEST_BODY = 8 * 1024;

class HttpsServer {
public:
    // `pages` (the teachers' pages under /teacher) may be null: the game's operations only.
    HttpsServer(PortalService& service, const ServerOptions& options,
                TeacherPages* pages = nullptr);
    ~HttpsServer();

    // Binds the listening socket; returns the port, or -1 when the address cannot be taken or
    // the certificate and key cannot be loaded.
    int bind();
    // Serves until stop(); returns false when it could not.
    bool serve();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace portal
