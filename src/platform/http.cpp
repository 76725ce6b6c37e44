// The parts of the web client that do not depend on the transport, and a placeholder transport
// that fails every request at once until the real one lands.

#include "platform/http.h"

#include <cctype>

#include "platform/engine.h"

namespace engine {

void HttpForm::Add(std::string_view name, std::string_view value) {
    fields_.emplace_back(std::string(name), std::string(value));
}

void HttpForm::Add(std::string_view name, long long value) {
    Add(name, std::to_string(value));
}

std::string HttpForm::Encode() const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    auto encode = [&out](std::string_view s) {
        for (const unsigned char c : s) {
            if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += kHex[c >> 4];
                out += kHex[c & 15];
            }
        }
    };
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (i > 0) out += '&';
        encode(fields_[i].first);
        out += '=';
        encode(fields_[i].second);
    }
    return out;
}

std::optional<std::string> HttpRequest::Header(std::string_view name) const {
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    for (const auto& [key, value] : responseHeaders())
        if (same(key, name)) return value;
    return std::nullopt;
}

namespace {

class FailedRequest final : public HttpRequest {
public:
    explicit FailedRequest(std::string error) : error_(std::move(error)) {}
    bool IsDone() const override { return true; }
    bool isNetworkError() const override { return true; }
    bool isHttpError() const override { return false; }
    long responseCode() const override { return 0; }
    const std::string& error() const override { return error_; }
    const std::string& text() const override { return empty_; }
    const HttpHeaders& responseHeaders() const override { return headers_; }
    void Abort() override {}

private:
    std::string error_;
    std::string empty_;
    HttpHeaders headers_;
};

class PlaceholderClient final : public HttpClient {
public:
    explicit PlaceholderClient(HttpSettings settings) : settings_(std::move(settings)) {}
    std::shared_ptr<HttpRequest> Get(std::string_view, const HttpHeaders&) override { return Fail(); }
    std::shared_ptr<HttpRequest> Post(std::string_view, const HttpForm&, const HttpHeaders&) override {
        return Fail();
    }
    void ClearCookies() override {}
    bool HasPortal() const override { return !settings_.baseUrl.empty(); }
    const HttpSettings& settings() const override { return settings_; }
    void Poll() override {}
    int PendingCount() const override { return 0; }

private:
    std::shared_ptr<HttpRequest> Fail() const {
        return std::make_shared<FailedRequest>(HasPortal() ? "Web requests are not available in this build"
                                                           : "No portal address is set");
    }
    HttpSettings settings_;
};

}  // namespace

HttpClient& HttpClient::Install(Engine& engine, HttpSettings settings) {
    if (HttpClient* existing = engine.module<HttpClient>()) return *existing;
    HttpClient& client = engine.SetModule<HttpClient>(std::make_unique<PlaceholderClient>(std::move(settings)));
    engine.AddHook(FrameHook::kFrameBegin, [&client] { client.Poll(); });
    return client;
}

HttpClient& HttpClient::Of(Engine& engine) {
    if (HttpClient* existing = engine.module<HttpClient>()) return *existing;
    Engine::MissingModule("HttpClient");
}

}  // namespace engine
