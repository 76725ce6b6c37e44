#include "https_server.h"

#include <httplib.h>

#include <cstdio>

#include "rules.h"
#include "static_files.h"

namespace portal {
namespace {

Call call_of(const httplib::Request& req) {
    return Call{req.get_header_value("Cookie"), req.get_header_value("Content-Type"), req.body,
                req.remote_addr};
}

void send(httplib::Response& res, const Reply& reply) {
    res.status = reply.http_status;
    bool has_policy = false;
    for (const auto& [name, value] : reply.headers) {
        res.set_header(name, value);
        has_policy = has_policy || name == "Content-Security-Policy";
    }
    if (!has_policy) {
        res.set_header("Content-Security-Policy", "default-src 'none'; frame-ancestors 'none'");
    }
    res.set_content(reply.body, reply.content_type.c_str());
}

// The game for the browser, from the play folder. The library here compresses text answers
// itself (and would compress a compressed body again), so text files are read as they are and
// left to it; the large binary ones (the WebAssembly, the content) go out precompressed.
void serve_play(const StaticFiles& files, const httplib::Request& req, httplib::Response& res,
                const std::string& path) {
    StaticRequest request{req.method, path, req.get_header_value("Accept-Encoding"),
                          req.get_header_value("If-None-Match")};
    const std::string type = StaticFiles::type_of(path == "/" ? "index.html" : path);
    if (type.starts_with("text/") || type.starts_with("application/json") ||
        type.starts_with("image/svg"))
        request.accept_encoding.clear();
    const StaticReply reply = files.serve(request);
    res.headers.erase("Cache-Control");  // the server's default (no-store) is not for these
    send(res, Reply{reply.status, reply.body, reply.headers, reply.content_type});
}

// The game's operations take small forms; the teachers' pages may upload a class list.
bool too_large_for_the_game(const httplib::Request& req, httplib::Response& res) {
    if (req.body.size() <= MAX_REQUEST_BODY) return false;
    send(res, error_reply(413, "the request is too large"));
    return true;
}

PageRequest page_request(const httplib::Request& req, const std::string& path) {
    PageRequest r;
    r.method = req.method;
    r.path = path;
    r.cookie = req.get_header_value("Cookie");
    r.address = req.remote_addr;
    r.host = req.get_header_value("Host");
    r.accept_language = req.get_header_value("Accept-Language");
    r.language = req.get_param_value("lang");
    if (req.method == "POST") {
        if (req.is_multipart_form_data()) {
            for (const auto& [name, file] : req.files) {
                if (!r.form.emplace(name, file.content).second || !valid_utf8(file.content)) {
                    r.form_readable = false;
                }
            }
        } else {
            const std::string type = req.get_header_value("Content-Type");
            const auto form = type.starts_with("application/x-www-form-urlencoded")
                                  ? parse_form(req.body)
                                  : std::nullopt;
            if (form) {
                r.form = *form;
            } else {
                r.form_readable = false;
            }
        }
    }
    return r;
}

// The body of an answer that the routes did not write (unknown path, a body over the limit).
std::string fallback_message(int status) {
    switch (status) {
        case 404:
            return "no such operation";
        case 405:
            return "method not allowed";
        case 413:
            return "the request is too large";
        case 414:
            return "the address is too long";
        default:
            return status < 500 ? "bad request" : "the portal could not answer";
    }
}

}  // namespace

struct HttpsServer::Impl {
    TeacherPages* pages = nullptr;
    Impl(PortalService& s, const ServerOptions& o)
        : service(s),
          options(o),
          server(o.certificate.c_str(), o.private_key.c_str()),
          play(o.play_folder, "/play") {}

    PortalService& service;
    ServerOptions options;
    httplib::SSLServer server;
    StaticFiles play;
};

HttpsServer::HttpsServer(PortalService& service, const ServerOptions& options, TeacherPages* pages)
    : impl_(std::make_unique<Impl>(service, options)) {
    impl_->pages = pages;
    httplib::SSLServer& server = impl_->server;
    PortalService& s = impl_->service;

    server.set_payload_max_length(pages ? MAX_PAGE_BODY : MAX_REQUEST_BODY);
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(10000);
    server.set_keep_alive_timeout(10);
    const int workers = options.workers < 1 ? 1 : options.workers;
    server.new_task_queue = [workers] {
        return new httplib::ThreadPool(workers);
    };  // small answers go out at once, not after a delayed ACK
    server.set_read_timeout(10, 0);
    server.set_write_timeout(10, 0);
    server.set_default_headers({
        {"Cache-Control", "no-store"},
        {"X-Content-Type-Options", "nosniff"},
        {"Strict-Transport-Security", "max-age=31536000"},
    });

    server.Post("/app/login",
                [&s](const auto& req, auto& res) { send(res, s.login(call_of(req))); });
    server.Post("/app/logout",
                [&s](const auto& req, auto& res) { send(res, s.logout(call_of(req))); });
    server.Get("/api/user/settings",
               [&s](const auto& req, auto& res) { send(res, s.settings(call_of(req))); });
    server.Get(R"(/api/users/school/highscore/level/([^/]*))", [&s](const auto& req, auto& res) {
        send(res, s.school_highscore(call_of(req), req.matches[1].str()));
    });
    server.Get("/api/users/scores/simple",
               [&s](const auto& req, auto& res) { send(res, s.own_score(call_of(req))); });
    server.Get(R"(/api/users/leaderboards/levels/([^/]*))", [&s](const auto& req, auto& res) {
        send(res, s.leaderboard(call_of(req), req.matches[1].str()));
    });
    server.Post("/api/users/newscore", [&s](const auto& req, auto& res) {
        if (!too_large_for_the_game(req, res)) send(res, s.new_score(call_of(req)));
    });
    const StaticFiles& play = impl_->play;
    server.Get("/play", [&play](const auto& req, auto& res) { serve_play(play, req, res, ""); });
    server.Get("/play(/.*)", [&play](const auto& req, auto& res) {
        serve_play(play, req, res, req.matches[1].str());
    });
    if (pages) {
        const auto page = [pages](const httplib::Request& req, httplib::Response& res) {
            send(res, pages->handle(page_request(
                          req, req.matches.size() > 1 ? req.matches[1].str() : std::string())));
        };
        server.Get("/teacher", page);
        server.Get("/teacher(/.*)", page);
        server.Post("/teacher(/.*)", page);
        server.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.status = 303;
            res.set_header("Location", "/teacher/");
        });
    }

    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) send(res, error_reply(res.status, fallback_message(res.status)));
    });
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            send(res, error_reply(500, fallback_message(500)));
        });
    if (impl_->options.access_log) {
        server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            // The path only: never the headers (the session cookie) nor the body (passwords).
            std::fprintf(stderr, "%s %s %s %d\n", req.remote_addr.c_str(), req.method.c_str(),
                         req.path.c_str(), res.status);
        });
    }
}

HttpsServer::~HttpsServer() = default;

int HttpsServer::bind() {
    if (!impl_->server.is_valid()) return -1;
    if (impl_->options.port == 0) return impl_->server.bind_to_any_port(impl_->options.host);
    return impl_->server.bind_to_port(impl_->options.host, impl_->options.port)
               ? impl_->options.port
               : -1;
}

bool HttpsServer::serve() {
    return impl_->server.listen_after_bind();
}

void HttpsServer::stop() {
    impl_->server.stop();
}

}  // namespace portal
