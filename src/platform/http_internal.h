// What the engine's two transports (libcurl on the desktop, the browser's fetch) share.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/http.h"

namespace engine::http_internal {

// A request that failed before it was sent.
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

// The base address without its trailing slashes, or empty (with `refusal` saying why) when
// CheckPortalAddress refuses it.
inline void TidyBaseUrl(HttpSettings& settings, std::string& refusal) {
    while (!settings.baseUrl.empty() && settings.baseUrl.back() == '/') settings.baseUrl.pop_back();
    if (!settings.baseUrl.empty() && !CheckPortalAddress(settings.baseUrl, refusal))
        settings.baseUrl.clear();
}

// The answer of a client without a usable portal address.
inline std::shared_ptr<HttpRequest> NoPortal(const std::string& refusal) {
    return std::make_shared<FailedRequest>(refusal.empty() ? "No portal address is set" : refusal);
}

// The full address of `path` under the base address.
inline std::string UrlOf(const HttpSettings& settings, std::string_view path) {
    std::string url = settings.baseUrl;
    if (path.empty() || path.front() != '/') url += '/';
    url += path;
    return url;
}

}  // namespace engine::http_internal
