// The web client's transport in a browser: the browser's fetch, polled once per frame and never
// waited on. Requests go to the page's own origin with the browser's cookies, which the game never
// sees: the session cookie is HttpOnly, kept and sent by the browser alone. The rules are the
// desktop client's: no redirect followed, a body over the cap refused, time-outs for the answer to
// start (the connection) and to end (the whole request).

#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/browser_session.h"
#include "platform/http.h"
#include "platform/http_internal.h"

// The browser's side. Each request is an entry of Module.gameRequests under a number; its outcome
// is read back once it is done, and the entry is let go.
// clang-format off
EM_JS(int, game_fetch_start, (const char* method, const char* url, const char* headers,
                              const char* body, int connectMs, int totalMs, int maxBody), {
    const requests = Module.gameRequests || (Module.gameRequests = { next: 1, all: new Map() });
    const id = requests.next++;
    const request = { done: false, status: 0, error: "", body: new Uint8Array(0), headers: "",
                      controller: new AbortController(), why: "" };
    requests.all.set(id, request);
    const finish = (error) => {
        if (request.done) return;
        request.done = true;
        request.error = error;
        clearTimeout(request.connectTimer);
        clearTimeout(request.totalTimer);
    };
    const abortFor = (why) => { request.why = why; request.controller.abort(); };
    request.connectTimer = setTimeout(() => abortFor("Connection timed out"), connectMs);
    request.totalTimer = setTimeout(() => abortFor("Request timed out"), totalMs);
    request.abortFor = abortFor;
    const lines = UTF8ToString(headers).split("\n");
    const sent = new Headers();
    for (let i = 0; i + 1 < lines.length; i += 2) {
        // The browser sends its own cookies; a "Cookie" header is its alone to write.
        if (lines[i].toLowerCase() !== "cookie") sent.append(lines[i], lines[i + 1]);
    }
    const init = { method: UTF8ToString(method), headers: sent, credentials: "same-origin",
                   redirect: "manual", cache: "no-store", signal: request.controller.signal };
    if (body) {
        init.body = UTF8ToString(body);
        sent.set("Content-Type", "application/x-www-form-urlencoded");
    }
    fetch(UTF8ToString(url), init).then(async (response) => {
        clearTimeout(request.connectTimer);
        if (response.type === "opaqueredirect") {
            finish("HTTP redirect: redirects are not followed");
            return;
        }
        request.status = response.status;
        // The headers count against the body's cap, as a line each ("name: value" and its line
        // end): a flood of them ends the request too.
        let names = "", headerBytes = 0;
        response.headers.forEach((value, name) => {
            names += name + "\n" + value + "\n";
            headerBytes += name.length + value.length + 4;
        });
        if (headerBytes > maxBody) {
            abortFor("");
            finish("The answer is larger than " + maxBody + " bytes");
            return;
        }
        request.headers = names;
        const length = Number(response.headers.get("Content-Length") || "0");
        if (length > maxBody) {
            abortFor("");
            finish("The answer is larger than " + maxBody + " bytes");
            return;
        }
        const reader = response.body ? response.body.getReader() : null;
        const parts = [];
        let size = 0;
        while (reader) {
            const part = await reader.read();
            if (part.done) break;
            size += part.value.length;
            if (size > maxBody) {
                abortFor("");
                finish("The answer is larger than " + maxBody + " bytes");
                return;
            }
            parts.push(part.value);
        }
        const whole = new Uint8Array(size);
        let at = 0;
        for (const part of parts) { whole.set(part, at); at += part.length; }
        request.body = whole;
        finish("");
    }).catch((e) => {
        finish(request.why || (request.controller.signal.aborted ? "Request aborted"
                                                                  : "The portal cannot be reached (" + e.message + ")"));
    });
    return id;
});

EM_JS(int, game_fetch_done, (int id), {
    const request = Module.gameRequests.all.get(id);
    return request && request.done ? 1 : 0;
});

EM_JS(int, game_fetch_status, (int id), {
    return Module.gameRequests.all.get(id).status;
});

// Which text of a done request: 0 its error, 1 its headers (name and value lines), 2 its body.
EM_JS(int, game_fetch_size, (int id, int which), {
    const request = Module.gameRequests.all.get(id);
    if (which === 2) return request.body.length;
    return lengthBytesUTF8(which === 0 ? request.error : request.headers);
});

EM_JS(void, game_fetch_copy, (int id, int which, char* out, int size), {
    const request = Module.gameRequests.all.get(id);
    if (which === 2) HEAPU8.set(request.body.subarray(0, size), out);
    else stringToUTF8(which === 0 ? request.error : request.headers, out, size + 1);
});

EM_JS(void, game_fetch_abort, (int id), {
    const request = Module.gameRequests.all.get(id);
    if (request && !request.done) request.abortFor("Request aborted");
});

EM_JS(void, game_fetch_release, (int id), {
    const request = Module.gameRequests.all.get(id);
    if (request && !request.done) request.abortFor("Request aborted");
    Module.gameRequests.all.delete(id);
});
// clang-format on

namespace engine {

namespace {

std::string Text(int id, int which) {
    const int size = game_fetch_size(id, which);
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    game_fetch_copy(id, which, text.data(), size);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

class FetchRequest final : public HttpRequest {
public:
    explicit FetchRequest(int id) : id_(id) {}
    ~FetchRequest() override {
        if (id_) game_fetch_release(id_);
    }

    bool IsDone() const override { return done_; }
    bool isNetworkError() const override { return done_ && networkError_; }
    bool isHttpError() const override { return done_ && httpError_; }
    long responseCode() const override { return code_; }
    const std::string& error() const override { return error_; }
    const std::string& text() const override { return body_; }
    const HttpHeaders& responseHeaders() const override { return headers_; }

    void Abort() override {
        if (done_) return;
        game_fetch_release(id_);
        id_ = 0;
        FailNetwork("Request aborted");
    }

    // Reads the outcome once the browser is done with it.
    void Poll() {
        if (done_ || !game_fetch_done(id_)) return;
        code_ = game_fetch_status(id_);
        const std::string failure = Text(id_, 0);
        if (!failure.empty()) {
            FailNetwork(failure);
        } else if (code_ >= 400) {
            httpError_ = true;
            error_ = "HTTP " + std::to_string(code_) + " error";
            done_ = true;
        } else if (code_ >= 300) {
            FailNetwork("HTTP " + std::to_string(code_) + ": redirects are not followed");
        } else if (code_ < 200) {
            FailNetwork("No complete answer (HTTP " + std::to_string(code_) + ")");
        } else {
            body_ = Text(id_, 2);
            ReadHeaders(Text(id_, 1));
            headers_.emplace_back("Set-Cookie", std::string(kCookieHeldByBrowser));
            done_ = true;
        }
        game_fetch_release(id_);
        id_ = 0;
    }

private:
    void ReadHeaders(const std::string& lines) {
        std::size_t at = 0;
        while (at < lines.size()) {
            const std::size_t nameEnd = lines.find('\n', at);
            if (nameEnd == std::string::npos) break;
            const std::size_t valueEnd = lines.find('\n', nameEnd + 1);
            if (valueEnd == std::string::npos) break;
            headers_.emplace_back(lines.substr(at, nameEnd - at),
                                  lines.substr(nameEnd + 1, valueEnd - nameEnd - 1));
            at = valueEnd + 1;
        }
    }

    void FailNetwork(std::string why) {
        networkError_ = true;
        httpError_ = false;
        error_ = std::move(why);
        body_.clear();
        done_ = true;
    }

    int id_;
    bool done_ = false;
    bool networkError_ = false;
    bool httpError_ = false;
    long code_ = 0;
    std::string error_;
    std::string body_;
    HttpHeaders headers_;
};

class FetchClient final : public HttpClient {
public:
    explicit FetchClient(HttpSettings settings) : settings_(std::move(settings)) {
        http_internal::TidyBaseUrl(settings_, refusal_);
    }

    ~FetchClient() override {
        pending_.ForEach([](FetchRequest& r) { r.Abort(); });
    }

    std::shared_ptr<HttpRequest> Get(std::string_view path, const HttpHeaders& headers) override {
        return Send("GET", path, headers, nullptr);
    }
    std::shared_ptr<HttpRequest> Post(std::string_view path, const HttpForm& form,
                                      const HttpHeaders& headers) override {
        const std::string body = form.Encode();
        return Send("POST", path, headers, &body);
    }

    // The browser's cookie jar is not the game's to empty: its session cookie is HttpOnly.
    void ClearCookies() override {}
    bool HasPortal() const override { return !settings_.baseUrl.empty(); }
    const HttpSettings& settings() const override { return settings_; }

    void Poll() override {
        pending_.ForEach([](FetchRequest& r) { r.Poll(); });
        pending_.DropFinished();
    }

    int PendingCount() const override { return pending_.Count(); }

private:
    std::shared_ptr<HttpRequest> Send(const char* method, std::string_view path,
                                      const HttpHeaders& headers, const std::string* body) {
        if (!HasPortal()) return http_internal::NoPortal(refusal_);
        std::string lines;
        for (const auto& [name, value] : headers) {
            if (name.find_first_of("\r\n:") != std::string::npos ||
                value.find_first_of("\r\n") != std::string::npos)
                return std::make_shared<http_internal::FailedRequest>(
                    "A request header holds a line break");
            lines += name + '\n' + value + '\n';
        }
        const std::string url = http_internal::UrlOf(settings_, path);
        const int id = game_fetch_start(
            method, url.c_str(), lines.c_str(), body ? body->c_str() : nullptr,
            static_cast<int>(settings_.connectTimeoutMs),
            static_cast<int>(settings_.totalTimeoutMs), static_cast<int>(settings_.maxBodyBytes));
        auto request = std::make_shared<FetchRequest>(id);
        pending_.Add(request);
        return request;
    }

    HttpSettings settings_;
    std::string refusal_;
    http_internal::PendingRequests<FetchRequest> pending_;
};

}  // namespace

std::unique_ptr<HttpClient> MakeTransportClient(HttpSettings settings) {
    return std::make_unique<FetchClient>(std::move(settings));
}

}  // namespace engine
