// One TLS connection on a non-blocking TCP socket, driven by readiness: OpenSSL reads and writes
// the socket itself when Asio says it is ready, so a connection that waits holds no TLS buffers
// (with SSL_MODE_RELEASE_BUFFERS) and no copy of them. Beast reads and writes it as any stream.
// An answer's header and body go out in one TLS write.
//
// Not thread-safe: a connection's operations run on its strand, one read and one write at most.
#pragma once

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <boost/asio.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/error.hpp>
#include <string>
#include <utility>

namespace portal {

class TlsSocket {
public:
    using tcp = boost::asio::ip::tcp;
    using executor_type = tcp::socket::executor_type;
    using error_code = boost::beast::error_code;

    // The most one write sends: one TLS record.
    static constexpr std::size_t WRITE_PIECE = 16 * 1024;

    explicit TlsSocket(tcp::socket&& socket) : socket_(std::move(socket)) {
        error_code ignored;
        socket_.non_blocking(true, ignored);
    }
    ~TlsSocket() {
        if (ssl_) SSL_free(ssl_);
    }
    TlsSocket(const TlsSocket&) = delete;
    TlsSocket& operator=(const TlsSocket&) = delete;

    executor_type get_executor() { return socket_.get_executor(); }
    tcp::socket& socket() { return socket_; }

    // Makes the TLS side of the connection (the server's) from `ctx`; false when out of memory.
    bool begin(SSL_CTX* ctx) {
        ssl_ = SSL_new(ctx);
        if (!ssl_ || SSL_set_fd(ssl_, static_cast<int>(socket_.native_handle())) != 1) return false;
        SSL_set_accept_state(ssl_);
        return true;
    }

    // Completes `handler(error_code)` once the client has sent something (or gone).
    template <class Handler>
    void async_wait_readable(Handler&& handler) {
        socket_.async_receive(
            boost::asio::buffer(&peeked_, 1), tcp::socket::message_peek,
            [h = std::forward<Handler>(handler)](error_code ec, std::size_t) mutable { h(ec); });
    }

    template <class Handler>
    void async_handshake(Handler&& handler) {
        drive([this](std::size_t&) { return SSL_do_handshake(ssl_); },
              std::forward<Handler>(handler));
    }

    template <class Buffers, class Token>
    auto async_read_some(const Buffers& buffers, Token&& token) {
        return boost::asio::async_initiate<Token, void(error_code, std::size_t)>(
            [this](auto handler, boost::asio::mutable_buffer b) {
                if (b.size() == 0) return done(std::move(handler), error_code{}, 0);
                drive(
                    [this, b](std::size_t& n) { return SSL_read_ex(ssl_, b.data(), b.size(), &n); },
                    std::move(handler));
            },
            token, first_of<boost::asio::mutable_buffer>(buffers));
    }

    template <class Buffers, class Token>
    auto async_write_some(const Buffers& buffers, Token&& token) {
        return boost::asio::async_initiate<Token, void(error_code, std::size_t)>(
            [this](auto handler, const Buffers& b) {
                // Gathered into one piece: a header and its body make one TLS record. The piece
                // is the thread's own while the socket takes it at once; only a write that has
                // to wait copies it into the connection.
                thread_local std::string gathered;
                gathered.resize(std::min(boost::asio::buffer_size(b), WRITE_PIECE));
                boost::asio::buffer_copy(boost::asio::buffer(gathered), b);
                if (gathered.empty()) return done(std::move(handler), error_code{}, 0);
                std::size_t n = 0;
                const int e = attempt(
                    [&](std::size_t& written) {
                        return SSL_write_ex(ssl_, gathered.data(), gathered.size(), &written);
                    },
                    n);
                if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
                    return done(std::move(handler), outcome(e), n);
                }
                pending_ = gathered;
                wait_then(
                    e,
                    [this](std::size_t& written) {
                        return SSL_write_ex(ssl_, pending_.data(), pending_.size(), &written);
                    },
                    [this, handler = std::move(handler)](error_code ec,
                                                         std::size_t written) mutable {
                        pending_.clear();
                        pending_.shrink_to_fit();
                        handler(ec, written);
                    });
            },
            token, buffers);
    }

    // Sends the TLS close (when the socket takes it at once) and ends the sending side.
    void close_sending() {
        if (ssl_ && SSL_is_init_finished(ssl_)) {
            ERR_clear_error();
            SSL_shutdown(ssl_);
            ERR_clear_error();
        }
        error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_send, ignored);
    }

private:
    template <class Buffer, class Buffers>
    static Buffer first_of(const Buffers& buffers) {
        for (auto it = boost::asio::buffer_sequence_begin(buffers);
             it != boost::asio::buffer_sequence_end(buffers); ++it) {
            Buffer b(*it);
            if (b.size() > 0) return b;
        }
        return Buffer();
    }

    template <class Handler>
    void done(Handler&& handler, error_code ec, std::size_t n) {
        boost::asio::post(get_executor(),
                          boost::beast::bind_front_handler(std::forward<Handler>(handler), ec, n));
    }

    // Runs an SSL call: 0 when it did its work, else SSL_get_error's reason.
    template <class Call>
    int attempt(Call call, std::size_t& n) {
        ERR_clear_error();
        const int r = call(n);
        if (r > 0) return 0;
        const int e = SSL_get_error(ssl_, r);
        ERR_clear_error();
        return e;
    }

    static error_code outcome(int e) {
        if (e == 0) return error_code{};
        return e == SSL_ERROR_ZERO_RETURN ? error_code(boost::asio::error::eof)
                                          : error_code(boost::asio::error::connection_aborted);
    }

    // Tries `call` (an SSL call); waits for the socket and tries again while OpenSSL wants to
    // read or write, then completes `handler`.
    template <class Call, class Handler>
    void drive(Call call, Handler&& handler) {
        std::size_t n = 0;
        const int e = attempt(call, n);
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
            return wait_then(e, call, std::forward<Handler>(handler));
        }
        done(std::forward<Handler>(handler), outcome(e), n);
    }

    // Waits until the socket can give what OpenSSL wants (`e`), then drives `call` again. The
    // wait for bytes to read is a peek of one byte: it looks at the socket when it starts, so
    // bytes that arrived before it are never missed.
    template <class Call, class Handler>
    void wait_then(int e, Call call, Handler&& handler) {
        auto again = [this, call, h = std::forward<Handler>(handler)](error_code ec,
                                                                      std::size_t = 0) mutable {
            if (ec) return h(ec, std::size_t{0});
            drive(call, std::move(h));
        };
        if (e == SSL_ERROR_WANT_READ) {
            socket_.async_receive(boost::asio::buffer(&peeked_, 1), tcp::socket::message_peek,
                                  std::move(again));
        } else {
            socket_.async_wait(tcp::socket::wait_write, std::move(again));
        }
    }

    tcp::socket socket_;
    SSL* ssl_ = nullptr;
    std::string pending_;  // the piece being written, while it waits for the socket
    char peeked_ = 0;
};

}  // namespace portal
