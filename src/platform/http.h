// Web requests to the teachers' portal: GET and POST with URL-encoded forms, never blocking a
// frame.
//
//   auto request = HttpClient::Of(engine()).Get("/api/user/settings", {{"Cookie", cookie}});
//   co_await request;                       // resumes in the first resume pass after it completes
//   if (request->isNetworkError() || request->isHttpError()) Log(request->error());
//
// A request starts at once and is driven once per frame by the engine's frame (the client's hook),
// so the game loop never waits on the network. The client keeps one cookie cache of its own; the
// game clears it after a refused login and at logout.
//
// Transport rules: TLS is always verified against the system's certificate store, plus the
// school's own certificate authority when one is set; redirects are not followed; a response body
// over `maxBodyBytes` is refused; a request that takes longer than the time-outs fails. The error
// text of an HTTP error status carries the status code in decimal ("HTTP 401 ...").
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Engine;

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;
// Header names compare without regard to letter case.
bool SameHeaderName(std::string_view a, std::string_view b);

// Fields of a URL-encoded form, sent in the order they were added.
class HttpForm {
public:
    void Add(std::string_view name, std::string_view value);
    void Add(std::string_view name, long long value);
    // "a=1&b=two%20words": every byte outside the unreserved set percent-encoded.
    std::string Encode() const;
    // The fields of an encoded form, as Encode wrote them ("+" reads as a space).
    static HttpForm Decode(std::string_view encoded);
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

// Whether a base address may be used; on refusal `why` holds one line saying so.
using HttpAddressCheck = std::function<bool(std::string_view url, std::string& why)>;

struct HttpSettings {
    std::string baseUrl;                 // "https://portal.school.example"; empty: no portal set
    std::filesystem::path extraCaFile;   // a school's own certificate authority (PEM), optional
    long connectTimeoutMs = 10'000;      // ms, 1 000 .. 60 000 in play (tests use less)
    long totalTimeoutMs = 30'000;        // ms, whole request, 1 000 .. 120 000 in play
    std::size_t maxBodyBytes = 1 << 20;  // bytes; a longer body fails the request
    // The caller's rule for `baseUrl`: an address it refuses is not used (requests then fail at
    // once with its line). None: the address is used as given.
    HttpAddressCheck checkBaseUrl;
};

// One request and, once done, its outcome. Shared between the client and whoever awaits it; a
// request whose last holder lets go is aborted.
class HttpRequest {
public:
    virtual ~HttpRequest() = default;

    virtual bool IsDone() const = 0;
    // Transport failure: no connection, time-out, TLS refused, body too large, redirect refused.
    virtual bool isNetworkError() const = 0;
    // The server answered with a 4xx or 5xx status.
    virtual bool isHttpError() const = 0;
    // 0 until a status line arrived.
    virtual long responseCode() const = 0;
    // Empty on success; for an HTTP error status it holds the code in decimal.
    virtual const std::string& error() const = 0;
    // The response body (empty for a failed request).
    virtual const std::string& text() const = 0;
    // Every response header in arrival order; names as the server sent them.
    virtual const HttpHeaders& responseHeaders() const = 0;
    // The first header of that name, names compared without regard to case.
    std::optional<std::string> Header(std::string_view name) const;
    // Ends a pending request now; it then reads as a network error "Request aborted".
    virtual void Abort() = 0;
};

class HttpClient;
// The client on libcurl (the desktop's transport).
std::unique_ptr<HttpClient> MakeCurlClient(HttpSettings settings);
// The engine's own transport: libcurl on the desktop; in a browser its fetch, to the page's own
// origin, where the browser keeps the session cookie (HttpOnly, so neither sent nor seen by the
// game: a login's answer carries a stand-in "Set-Cookie" naming it held by the browser, and a
// request's "Cookie" header is left to the browser).
std::unique_ptr<HttpClient> MakeTransportClient(HttpSettings settings);

class HttpClient {
public:
    // Makes the client the engine's module and hooks it into the frame.
    static HttpClient& Install(Engine& engine, HttpSettings settings);
    // Installs `client` instead of the libcurl one (tests that need a client of their own).
    static HttpClient& Install(Engine& engine, std::unique_ptr<HttpClient> client);
    // The installed client (Engine::module); an engine without one is a wiring fault.
    static HttpClient& Of(Engine& engine);

    virtual ~HttpClient() = default;

    // `path` is appended to the base address ("/app/login"). With no portal set (or an address
    // HttpSettings::checkBaseUrl refuses) the request completes at once as a network error.
    virtual std::shared_ptr<HttpRequest> Get(std::string_view path,
                                             const HttpHeaders& headers = {}) = 0;
    virtual std::shared_ptr<HttpRequest> Post(std::string_view path, const HttpForm& form,
                                              const HttpHeaders& headers = {}) = 0;

    // Forgets every cookie the client's own cache holds.
    virtual void ClearCookies() = 0;
    // True when a portal address is set.
    virtual bool HasPortal() const = 0;
    virtual const HttpSettings& settings() const = 0;

    // Drives every pending request once; the engine's frame calls it.
    virtual void Poll() = 0;
    virtual int PendingCount() const = 0;
};

}  // namespace engine
