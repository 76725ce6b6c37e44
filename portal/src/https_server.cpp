// Beast's string views are the standard ones.
#define BOOST_BEAST_USE_STD_STRING_VIEW 1

#include "https_server.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "routes.h"
#include "rules.h"
#include "static_files.h"
#include "tls_socket.h"

namespace portal {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Tls = std::shared_ptr<SSL_CTX>;
using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// Room for one whole request head and a share of its body; the parser never needs more.
constexpr std::size_t READ_BUFFER = 32 * 1024;
// What a connection that is being closed may still send us before the close (the rest of a
// refused body): read and thrown away, so the answer is not lost to a reset.
constexpr std::size_t DRAIN_BYTES = 64 * 1024;
constexpr std::chrono::milliseconds DRAIN_TIME{1000};
constexpr int RETRY_AFTER_SECONDS = 2;
constexpr std::size_t LARGE_ANSWER = 1024 * 1024;

// TLS 1.2 with forward-secret AEAD suites only, and TLS 1.3; the server's order, fastest first
// on a machine with AES instructions.
constexpr const char* TLS12_SUITES =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305:"
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384";
constexpr const char* TLS13_SUITES =
    "TLS_AES_128_GCM_SHA256:TLS_CHACHA20_POLY1305_SHA256:TLS_AES_256_GCM_SHA384";

Tls make_tls(const ServerOptions& options, std::string& error) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) {
        error = "out of memory";
        return nullptr;
    }
    Tls tls(ctx, SSL_CTX_free);
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(ctx, SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_COMPRESSION |
                                 SSL_OP_NO_RENEGOTIATION | SSL_OP_PRIORITIZE_CHACHA);
    // An idle connection gives its read and write buffers back; a write that has to wait is
    // tried again with the same bytes wherever they are.
    SSL_CTX_set_mode(ctx, SSL_MODE_RELEASE_BUFFERS | SSL_MODE_ENABLE_PARTIAL_WRITE |
                              SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (SSL_CTX_set_cipher_list(ctx, TLS12_SUITES) != 1 ||
        SSL_CTX_set_ciphersuites(ctx, TLS13_SUITES) != 1 ||
        SSL_CTX_set1_groups_list(ctx, "X25519:P-256:P-384") != 1) {
        error = "the TLS suites cannot be set";
        return nullptr;
    }
    if (SSL_CTX_use_certificate_chain_file(ctx, options.certificate.c_str()) != 1) {
        error = "cannot read the certificate " + options.certificate;
        return nullptr;
    }
    if (SSL_CTX_use_PrivateKey_file(ctx, options.private_key.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx) != 1) {
        error = "cannot read the key " + options.private_key + " for the certificate";
        return nullptr;
    }
    return tls;
}

// The teachers' pages take uploads larger than the game's forms.
bool page_upload(const std::string& method, const std::string& path) {
    return method == "POST" && path.starts_with("/teacher/");
}

// At most `cap` holders at once; taking never waits.
class Gate {
public:
    explicit Gate(int cap) : cap_(cap) {}
    bool try_take() {
        int used = used_.load();
        do {
            if (used >= cap_) return false;
        } while (!used_.compare_exchange_weak(used, used + 1));
        return true;
    }
    void give() { used_.fetch_sub(1); }

private:
    const int cap_;
    std::atomic<int> used_{0};
};

// Open connections in all and per address.
class Admission {
public:
    Admission(int total, int per_address) : total_cap_(total), per_address_cap_(per_address) {}
    bool admit(const std::string& address, bool proxy) {
        const std::lock_guard lock(mutex_);
        if (total_ >= total_cap_) return false;
        int& mine = per_address_[address];
        if (!proxy && mine >= per_address_cap_) {
            if (mine == 0) per_address_.erase(address);
            return false;
        }
        ++mine;
        ++total_;
        return true;
    }
    void leave(const std::string& address) {
        const std::lock_guard lock(mutex_);
        --total_;
        const auto it = per_address_.find(address);
        if (it != per_address_.end() && --it->second <= 0) per_address_.erase(it);
    }

private:
    const int total_cap_;
    const int per_address_cap_;
    std::mutex mutex_;
    int total_ = 0;
    std::unordered_map<std::string, int> per_address_;
};

// The body of an answer that the routes did not write.
std::string fallback_message(int status) {
    switch (status) {
        case 400:
            return "bad request";
        case 404:
            return "no such operation";
        case 405:
            return "method not allowed";
        case 413:
            return "the request is too large";
        case 415:
            return "send the body without a Content-Encoding";
        case 431:
            return "the request's header is too large";
        case 503:
            return "the portal is busy; try again in a moment";
        default:
            return status < 500 ? "bad request" : "the portal could not answer";
    }
}

Reply refusal(int status) {
    Reply r = error_reply(status, fallback_message(status));
    if (status == 503) r.headers.emplace_back("Retry-After", std::to_string(RETRY_AFTER_SECONDS));
    return r;
}

bool same_name(std::string_view a, std::string_view b) {
    return beast::iequals(a, b);
}

Response response_of(const Reply& reply, unsigned version, bool keep_alive, bool head) {
    Response res;
    res.version(version);
    res.result(static_cast<unsigned>(reply.http_status));
    res.set(http::field::cache_control, "no-store");
    res.set("X-Content-Type-Options", "nosniff");
    res.set(http::field::strict_transport_security, "max-age=31536000");
    bool has_policy = false;
    for (const auto& [name, value] : reply.headers) {
        if (same_name(name, "Cache-Control")) {
            res.set(http::field::cache_control, value);
        } else {
            res.insert(name, value);
        }
        has_policy = has_policy || same_name(name, "Content-Security-Policy");
    }
    if (!has_policy) {
        res.set("Content-Security-Policy", "default-src 'none'; frame-ancestors 'none'");
    }
    res.set(http::field::content_type, reply.content_type);
    res.body() = reply.body;
    res.keep_alive(keep_alive);
    res.prepare_payload();
    if (head) res.body().clear();  // the length stays the GET's
    return res;
}

class Client;

}  // namespace

struct HttpsServer::Impl {
    Impl(PortalService& s, const ServerOptions& o, TeacherPages* p)
        : service(s),
          options(o),
          limits(o.limits),
          play(o.play_folder, "/play"),
          routes(routes_of(s, p, play)),
          proxies(o.proxies.begin(), o.proxies.end()),
          passwords(o.limits.password_requests),
          large_bodies(o.limits.large_bodies),
          large_answers(o.limits.large_answers),
          admission(o.limits.connections, o.limits.connections_per_address),
          inline_handlers(o.io_threads <= 0),
          threads(inline_handlers ? std::max(1, o.workers) : o.io_threads),
          ioc(threads),
          acceptor(ioc),
          retry(ioc),
          workers(inline_handlers ? 1 : static_cast<std::size_t>(std::max(1, o.workers))) {}

    ~Impl() {
        ioc.stop();
        workers.stop();
        workers.join();
    }

    Reply route(const Incoming& in) const {
        bool known = false;
        const auto found = find_route(routes, in.method, in.path, known);
        if (!found) return refusal(known ? 405 : 404);
        return service.guarded([&] { return answer(*found, in); });
    }

    Tls current_tls() {
        const std::lock_guard lock(tls_mutex);
        return tls;
    }

    void accept();
    void admit(tcp::socket socket);

    PortalService& service;
    const ServerOptions options;
    const FrontLimits limits;
    const StaticFiles play;
    const std::vector<Route> routes;
    const std::unordered_set<std::string> proxies;
    Gate passwords;
    Gate large_bodies;
    Gate large_answers;
    Admission admission;
    std::mutex tls_mutex;
    Tls tls;
    std::mutex log_mutex;
    const bool inline_handlers;
    const int threads;  // that run the connections
    // Declared last of what connections use, so they are all gone before the above.
    asio::io_context ioc;
    tcp::acceptor acceptor;
    asio::steady_timer retry;
    asio::thread_pool workers;
};

namespace {

// One client connection, from the TCP accept to the close. Its steps run on its own strand; the
// handler of each request runs on the worker pool.
class Client : public std::enable_shared_from_this<Client> {
public:
    Client(HttpsServer::Impl& front, tcp::socket&& socket, Tls tls, std::string address,
           bool via_proxy)
        : front_(front),
          tls_(std::move(tls)),
          stream_(std::move(socket)),
          deadline_(stream_.get_executor()),
          buffer_(READ_BUFFER),
          address_(std::move(address)),
          via_proxy_(via_proxy) {}

    ~Client() {
        release_permits();
        front_.admission.leave(address_);
    }

    // Until its first bytes arrive a connection holds only its socket: TLS starts then.
    void start() {
        arm(front_.limits.head_deadline);
        stream_.socket().async_wait(tcp::socket::wait_read, [self = self()](beast::error_code ec) {
            if (ec) return;
            if (!self->stream_.begin(self->tls_.get())) return;
            self->tls_.reset();
            self->stream_.async_handshake(beast::bind_front_handler(&Client::on_handshake, self));
        });
    }

private:
    std::shared_ptr<Client> self() { return shared_from_this(); }

    // One deadline at a time: when it passes, the socket is closed and whatever waits on it
    // ends with an error.
    void arm(std::chrono::milliseconds within) {
        deadline_.expires_after(within);
        deadline_.async_wait([weak = weak_from_this()](beast::error_code ec) {
            if (ec) return;
            if (const auto self = weak.lock()) {
                beast::error_code ignored;
                self->stream_.socket().close(ignored);
            }
        });
    }

    void on_handshake(beast::error_code ec, std::size_t) {
        if (!ec) read_head();
    }

    void read_head() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(front_.limits.header_bytes));
        // The largest body any route takes; each route's own limit is set once its head is in.
        parser_->body_limit(MAX_PAGE_BODY);
        http::async_read_header(stream_, buffer_, *parser_,
                                beast::bind_front_handler(&Client::on_head, self()));
    }

    static bool parse_fault(beast::error_code ec) {
        return ec.category() == http::make_error_code(http::error::bad_target).category();
    }

    void on_head(beast::error_code ec, std::size_t) {
        if (ec == http::error::header_limit || ec == http::error::buffer_overflow) {
            return refuse(431);
        }
        if (ec) return parse_fault(ec) ? refuse(400) : void();
        const Request& req = parser_->get();
        version_ = req.version();
        head_ = req.method() == http::verb::head;
        if (std::distance(req.begin(), req.end()) > front_.limits.header_lines) return refuse(431);
        // A compressed body could unpack to any size: only the identity encoding is read.
        if (req.find(http::field::content_encoding) != req.end()) return refuse(415);

        const std::string_view target = req.target();
        const std::size_t question = target.find('?');
        auto path = decode_path(target.substr(0, question));
        if (!path) return refuse(400);
        in_ = Incoming{};
        in_.method = head_ ? "GET" : std::string(req.method_string());
        in_.path = std::move(*path);
        if (question != std::string_view::npos) in_.query = target.substr(question + 1);

        if (hashes_passwords(front_.routes, in_.method, in_.path)) {
            if (!front_.passwords.try_take()) return refuse(503);
            holds_password_ = true;
        }
        std::size_t limit = MAX_REQUEST_BODY;
        const auto length = parser_->content_length();
        if (page_upload(in_.method, in_.path) && (!length || *length > MAX_REQUEST_BODY)) {
            if (length && *length > MAX_PAGE_BODY) return refuse(413);
            if (!front_.large_bodies.try_take()) return refuse(503);
            holds_large_ = true;
            limit = MAX_PAGE_BODY;
        }
        if (length && *length > limit) return refuse(413);
        // A chunked body is counted against the limit as its chunks arrive.
        parser_->body_limit(limit);
        if (parser_->is_done()) return dispatch();
        arm(front_.limits.body_deadline);
        // A client that waits to be told it may send its body (curl with a class list) is told.
        if (beast::iequals(req[http::field::expect], "100-continue")) {
            interim_.emplace(http::status::continue_, version_);
            return http::async_write(stream_, *interim_,
                                     [self = self()](beast::error_code ec, std::size_t) {
                                         self->interim_.reset();
                                         if (!ec) self->read_body();
                                     });
        }
        read_body();
    }

    void read_body() {
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&Client::on_body, self()));
    }

    void on_body(beast::error_code ec, std::size_t) {
        if (ec == http::error::body_limit) return refuse(413);
        if (ec) return parse_fault(ec) ? refuse(400) : void();
        dispatch();
    }

    void dispatch() {
        deadline_.cancel();  // the handler's time is the server's, not the client's
        Request req = parser_->release();
        parser_.reset();
        keep_alive_ = req.keep_alive();
        const auto field = [&req](http::field f) { return std::string(req[f]); };
        in_.cookie = field(http::field::cookie);
        in_.content_type = field(http::field::content_type);
        in_.host = field(http::field::host);
        in_.accept_language = field(http::field::accept_language);
        in_.accept_encoding = field(http::field::accept_encoding);
        in_.if_none_match = field(http::field::if_none_match);
        in_.address = address_;
        if (via_proxy_) {
            const auto real = req.find("X-Real-IP");
            if (real != req.end() && !real->value().empty()) in_.address = real->value();
        }
        in_.body = std::move(req.body());
        if (front_.inline_handlers) {
            // On this connection's thread: the other threads go on serving the rest.
            return answer(front_.route(in_), keep_alive_);
        }
        asio::post(front_.workers, [self = self()] {
            Reply reply = self->front_.route(self->in_);
            asio::post(self->stream_.get_executor(), [self, reply = std::move(reply)] {
                self->answer(reply, self->keep_alive_);
            });
        });
    }

    // An answer before the request was read to its end: the connection closes after it.
    void refuse(int status) {
        parser_.reset();
        answer(refusal(status), false);
    }

    void answer(const Reply& reply, bool keep_alive) {
        if (reply.body.size() > LARGE_ANSWER && !head_) {
            if (!front_.large_answers.try_take()) return answer(refusal(503), false);
            holds_large_answer_ = true;
        }
        keep_alive_ = keep_alive;
        status_ = reply.http_status;
        response_.emplace(response_of(reply, version_, keep_alive, head_));
        arm(front_.limits.write_deadline);
        http::async_write(stream_, *response_,
                          beast::bind_front_handler(&Client::on_written, self()));
    }

    void on_written(beast::error_code ec, std::size_t) {
        release_permits();
        response_.reset();
        if (front_.options.access_log) {
            // The path only: never the headers (the session cookie) nor the body (passwords).
            const std::lock_guard lock(front_.log_mutex);
            std::fprintf(stderr, "%s %s %s %d\n", in_.address.c_str(), in_.method.c_str(),
                         in_.path.c_str(), status_);
        }
        in_ = Incoming{};
        if (ec) return;
        if (!keep_alive_) return linger();
        if (buffer_.size() == 0) buffer_.shrink_to_fit();
        arm(front_.limits.keep_alive);
        read_head();
    }

    // Closes after the answer: no more is sent, and what the client still sends (a refused
    // body) is read and dropped for a moment, so that the answer reaches it before the close.
    void linger() {
        stream_.close_sending();
        drain_ = std::make_unique<char[]>(4096);
        arm(DRAIN_TIME);
        drain_more();
    }

    void drain_more() {
        stream_.socket().async_read_some(asio::buffer(drain_.get(), 4096),
                                         [self = self()](beast::error_code ec, std::size_t n) {
                                             self->drained_ += n;
                                             if (!ec && self->drained_ < DRAIN_BYTES) {
                                                 self->drain_more();
                                             }
                                         });
    }

    void release_permits() {
        if (holds_password_) front_.passwords.give();
        if (holds_large_) front_.large_bodies.give();
        if (holds_large_answer_) front_.large_answers.give();
        holds_password_ = holds_large_ = holds_large_answer_ = false;
    }

    HttpsServer::Impl& front_;
    Tls tls_;  // the certificate this connection starts with, until its TLS begins
    TlsSocket stream_;
    asio::steady_timer deadline_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<Response> response_;
    std::optional<http::response<http::empty_body>> interim_;  // "100 Continue"
    Incoming in_;
    unsigned version_ = 11;
    bool head_ = false;
    bool keep_alive_ = false;
    int status_ = 0;
    bool holds_password_ = false;
    bool holds_large_ = false;
    bool holds_large_answer_ = false;
    std::unique_ptr<char[]> drain_;
    std::size_t drained_ = 0;
    const std::string address_;
    const bool via_proxy_;
};

}  // namespace

void HttpsServer::Impl::accept() {
    acceptor.async_accept(asio::make_strand(ioc), [this](beast::error_code ec, tcp::socket s) {
        if (ec == asio::error::operation_aborted) return;
        if (ec) {
            // Out of descriptors or memory: the waiting clients stay in the kernel's queue.
            retry.expires_after(std::chrono::milliseconds(50));
            retry.async_wait([this](beast::error_code e) {
                if (!e) accept();
            });
            return;
        }
        admit(std::move(s));
        accept();
    });
}

void HttpsServer::Impl::admit(tcp::socket socket) {
    beast::error_code ec;
    const auto peer = socket.remote_endpoint(ec);
    if (ec) return;
    std::string address = peer.address().to_string();
    const bool proxy = proxies.contains(address);
    // Over a cap the connection is closed at once: nothing of it is kept or queued.
    if (!admission.admit(address, proxy)) return;
    socket.set_option(tcp::no_delay(true), ec);
    std::make_shared<Client>(*this, std::move(socket), current_tls(), std::move(address), proxy)
        ->start();
}

HttpsServer::HttpsServer(PortalService& service, const ServerOptions& options, TeacherPages* pages)
    : impl_(std::make_shared<Impl>(service, options, pages)) {}

// Defined here because unique_ptr needs the complete Impl to destroy it.
HttpsServer::~HttpsServer() = default;

int HttpsServer::bind() {
    std::string error;
    auto tls = make_tls(impl_->options, error);
    if (!tls) return -1;
    {
        const std::lock_guard lock(impl_->tls_mutex);
        impl_->tls = std::move(tls);
    }
    beast::error_code ec;
    const auto address = asio::ip::make_address(impl_->options.host, ec);
    if (ec) return -1;
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(impl_->options.port));
    tcp::acceptor& a = impl_->acceptor;
    a.open(endpoint.protocol(), ec);
    if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) a.bind(endpoint, ec);
    if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        a.close(ec);
        return -1;
    }
    return a.local_endpoint().port();
}

bool HttpsServer::serve() {
    if (!impl_->acceptor.is_open()) return false;
    impl_->accept();
    std::vector<std::thread> more;
    for (int i = 1; i < impl_->threads; ++i) {
        more.emplace_back([this] { impl_->ioc.run(); });
    }
    impl_->ioc.run();
    for (std::thread& t : more) t.join();
    return true;
}

void HttpsServer::stop() {
    impl_->ioc.stop();
}

bool HttpsServer::reload_certificate(std::string& error) {
    auto tls = make_tls(impl_->options, error);
    if (!tls) return false;
    const std::lock_guard lock(impl_->tls_mutex);
    impl_->tls = std::move(tls);
    return true;
}

}  // namespace portal
