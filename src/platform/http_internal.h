// What the engine's two transports (libcurl on the desktop, the browser's fetch) share.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
// the settings' own check refuses it.
inline void TidyBaseUrl(HttpSettings& settings, std::string& refusal) {
    while (!settings.baseUrl.empty() && settings.baseUrl.back() == '/') settings.baseUrl.pop_back();
    if (!settings.baseUrl.empty() && settings.checkBaseUrl &&
        !settings.checkBaseUrl(settings.baseUrl, refusal))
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

// The requests a client has sent and not seen end. It holds them weakly: a request its caller
// lets go of is forgotten.
template <class Request>
class PendingRequests {
public:
    void Add(const std::shared_ptr<Request>& request) { list_.push_back(request); }
    bool Empty() const { return list_.empty(); }
    // Calls `f` on each request still held.
    template <class F>
    void ForEach(F&& f) {
        for (auto& weak : list_)
            if (auto r = weak.lock()) f(*r);
    }
    // Forgets the requests that ended or were let go.
    void DropFinished() {
        list_.erase(std::remove_if(list_.begin(), list_.end(),
                                   [](const std::weak_ptr<Request>& w) {
                                       const auto r = w.lock();
                                       return !r || r->IsDone();
                                   }),
                    list_.end());
    }
    int Count() const {
        return static_cast<int>(
            std::count_if(list_.begin(), list_.end(), [](const std::weak_ptr<Request>& w) {
                const auto r = w.lock();
                return r && !r->IsDone();
            }));
    }

private:
    std::vector<std::weak_ptr<Request>> list_;
};

}  // namespace engine::http_internal
