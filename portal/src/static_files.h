// The game for the browser, served under /play from a folder that scripts/build-web makes
// (build-web/play; installed in <prefix>/share/planet-runner-portal/play): one flat folder of
// files, each beside its gzip (.gz) and brotli (.br) forms.
//
// What it answers, independent of the HTTP library that carries it:
//   - only GET and HEAD, only the folder's own file names (letters, digits, '.', '-', '_'); the
//     compressed forms are sent in place of their file, never asked for by name;
//   - the form the client accepts (Accept-Encoding: br, then gzip, else the file as it is), with
//     "Vary: Accept-Encoding" and the file's own type;
//   - files named by their hash ("game.1a2b3c4d5e6f.wasm") are kept by browsers for a year; the
//     page, the service worker and the manifest are checked again at each visit (ETag, answered
//     with 304 when unchanged), so a new build is seen at once;
//   - a Content-Security-Policy that lets the page run its own scripts and WebAssembly and reach
//     this origin only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace portal {

struct StaticRequest {
    std::string method;           // "GET", "HEAD"...
    std::string path;             // what follows the mount point: "", "/", "/game.1a2b.js"
    std::string accept_encoding;  // the request's Accept-Encoding, may be empty
    std::string if_none_match;    // the request's If-None-Match, may be empty
};

struct StaticReply {
    int status = 404;
    std::string content_type = "text/plain; charset=utf-8";
    std::string body;  // empty for HEAD and 304
    // Every header the answer needs besides its type and length (Cache-Control included: it
    // replaces the server's default).
    std::vector<std::pair<std::string, std::string>> headers;
};

class StaticFiles {
public:
    // `mount` is where the folder appears ("/play"): a request for it alone is sent to "/play/".
    StaticFiles(std::filesystem::path folder, std::string mount);

    StaticReply serve(const StaticRequest& request) const;
    const std::filesystem::path& folder() const { return folder_; }

    // The policy of the game's page and its service worker.
    static const char* content_security_policy();
    // The Content-Type a file of that name is sent with.
    static const char* type_of(std::string_view name);

private:
    std::filesystem::path folder_;
    std::string mount_;
};

}  // namespace portal
