// The web client's transport on libcurl's multi interface: every request is an easy handle added
// to one multi handle, driven by Poll() once per frame and never waited on. One share handle holds
// the cookie cache of all requests, so clearing it once clears it for every later request.

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dynamic_library.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/http_internal.h"

namespace engine {

namespace {

// libcurl is loaded when the game first goes to the portal, not linked: linked, it and the many
// libraries it pulls in cost every launch about 15 ms and 6 MB, also for guests who never go
// online. Without it on the device, requests fail with a message that says so.
struct CurlApi {
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_share_cleanup) share_cleanup = nullptr;
    decltype(&::curl_share_init) share_init = nullptr;
    decltype(&::curl_share_setopt) share_setopt = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

constexpr const char* kCurlLibrary = "libcurl.so.4";

// The loaded library, or null with `error` saying why. Loaded once per process; libcurl wants
// curl_global_init once before any handle is made and stays initialised for the process.
const CurlApi* LoadCurl(std::string& error) {
    static std::string failure;
    static const CurlApi* const api = []() -> const CurlApi* {
        static DynamicLibrary library(kCurlLibrary);
        static CurlApi loaded;
        library.Bind(loaded.easy_cleanup, "curl_easy_cleanup");
        library.Bind(loaded.easy_getinfo, "curl_easy_getinfo");
        library.Bind(loaded.easy_init, "curl_easy_init");
        library.Bind(loaded.easy_setopt, "curl_easy_setopt");
        library.Bind(loaded.easy_strerror, "curl_easy_strerror");
        library.Bind(loaded.global_init, "curl_global_init");
        library.Bind(loaded.multi_add_handle, "curl_multi_add_handle");
        library.Bind(loaded.multi_cleanup, "curl_multi_cleanup");
        library.Bind(loaded.multi_info_read, "curl_multi_info_read");
        library.Bind(loaded.multi_init, "curl_multi_init");
        library.Bind(loaded.multi_perform, "curl_multi_perform");
        library.Bind(loaded.multi_remove_handle, "curl_multi_remove_handle");
        library.Bind(loaded.share_cleanup, "curl_share_cleanup");
        library.Bind(loaded.share_init, "curl_share_init");
        library.Bind(loaded.share_setopt, "curl_share_setopt");
        library.Bind(loaded.slist_append, "curl_slist_append");
        library.Bind(loaded.slist_free_all, "curl_slist_free_all");
        if (!library.ok()) {
            failure = library.Failure("The web library");
            return nullptr;
        }
        loaded.global_init(CURL_GLOBAL_DEFAULT);
        return &loaded;
    }();
    if (!api) error = failure;
    return api;
}

// Only reached once LoadCurl has succeeded: every handle is made after it.
const CurlApi& Curl() {
    std::string ignored;
    return *LoadCurl(ignored);
}

struct MultiDeleter {
    void operator()(CURLM* m) const { Curl().multi_cleanup(m); }
};
struct ShareDeleter {
    void operator()(CURLSH* s) const { Curl().share_cleanup(s); }
};
struct EasyDeleter {
    void operator()(CURL* e) const { Curl().easy_cleanup(e); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { Curl().slist_free_all(l); }
};
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using ShareHandle = std::unique_ptr<CURLSH, ShareDeleter>;
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

// What the client and its requests share. Requests keep it alive, so a request that outlives the
// client can still take itself out of the multi handle.
struct CurlCore {
    MultiHandle multi;
    ShareHandle share;
    EasyHandle cookieKeeper;  // an idle handle on the share, through which the cache is cleared
};

class CurlRequest final : public HttpRequest {
public:
    CurlRequest(std::shared_ptr<CurlCore> core, std::size_t maxBody)
        : core_(std::move(core)), maxBody_(maxBody) {}
    ~CurlRequest() override { Detach(); }

    bool IsDone() const override { return done_; }
    bool isNetworkError() const override { return done_ && networkError_; }
    bool isHttpError() const override { return done_ && httpError_; }
    long responseCode() const override { return code_; }
    const std::string& error() const override { return error_; }
    const std::string& text() const override { return body_; }
    const HttpHeaders& responseHeaders() const override { return headers_; }

    void Abort() override {
        if (done_) return;
        Detach();
        FailNetwork("Request aborted");
    }

    // Sets up the easy handle and adds it to the multi handle; false (and done) on failure.
    bool Start(const std::string& url, const HttpHeaders& headers, const std::string* postBody,
               const HttpSettings& settings) {
        easy_.reset(Curl().easy_init());
        if (!easy_) {
            FailNetwork("The web client cannot start a request");
            return false;
        }
        CURL* e = easy_.get();
        Curl().easy_setopt(e, CURLOPT_URL, url.c_str());
        Curl().easy_setopt(e, CURLOPT_PRIVATE, this);
        Curl().easy_setopt(e, CURLOPT_ERRORBUFFER, curlError_);
        Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https,http");
        // Certificates are always checked: against the system's store and, when a school runs its
        // own certificate authority, against that too (the system's folder of certificates stays
        // in use beside the extra file).
        Curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        Curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!settings.extraCaFile.empty())
            Curl().easy_setopt(e, CURLOPT_CAINFO, settings.extraCaFile.c_str());
        Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
        Curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMs);
        Curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody_));
        Curl().easy_setopt(e, CURLOPT_SHARE, core_->share.get());
        // A request that brings its own "Cookie" header sends that one alone: with the cookie
        // engine on as well, a cookie the cache holds would go out as a second "Cookie" line.
        const bool ownCookie = std::any_of(headers.begin(), headers.end(), [](const auto& h) {
            return SameHeaderName(h.first, "Cookie");
        });
        if (!ownCookie)
            Curl().easy_setopt(e, CURLOPT_COOKIEFILE, "");  // cookie engine on, reading no file
        Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlRequest::OnBody);
        Curl().easy_setopt(e, CURLOPT_WRITEDATA, this);
        Curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &CurlRequest::OnHeader);
        Curl().easy_setopt(e, CURLOPT_HEADERDATA, this);
        for (const auto& [name, value] : headers) {
            // A header value with a line break would start a header of its own.
            if (name.find_first_of("\r\n:") != std::string::npos ||
                value.find_first_of("\r\n") != std::string::npos) {
                FailNetwork("A request header holds a line break");
                return false;
            }
            const std::string line = value.empty() ? name + ";" : name + ": " + value;
            curl_slist* grown = Curl().slist_append(requestHeaders_.get(), line.c_str());
            if (!grown) {
                FailNetwork("The web client ran out of memory");
                return false;
            }
            requestHeaders_.release();
            requestHeaders_.reset(grown);
        }
        if (requestHeaders_) Curl().easy_setopt(e, CURLOPT_HTTPHEADER, requestHeaders_.get());
        if (postBody) {
            postBody_ = *postBody;
            Curl().easy_setopt(e, CURLOPT_POST, 1L);
            Curl().easy_setopt(e, CURLOPT_POSTFIELDS, postBody_.c_str());
            Curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                               static_cast<curl_off_t>(postBody_.size()));
        }
        if (Curl().multi_add_handle(core_->multi.get(), e) != CURLM_OK) {
            FailNetwork("The web client cannot start a request");
            return false;
        }
        attached_ = true;
        return true;
    }

    // The multi handle reports the transfer over.
    void Finish(CURLcode result) {
        Detach();
        Curl().easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &code_);
        if (bodyTooLarge_ || result == CURLE_FILESIZE_EXCEEDED) {
            FailNetwork("The answer is larger than " + std::to_string(maxBody_) + " bytes");
        } else if (result != CURLE_OK) {
            std::string why = curlError_[0] ? curlError_ : Curl().easy_strerror(result);
            FailNetwork(why);
        } else if (code_ >= 400) {
            httpError_ = true;
            error_ = "HTTP " + std::to_string(code_) + " error";
            body_.clear();
            done_ = true;
        } else if (code_ >= 300) {
            FailNetwork("HTTP " + std::to_string(code_) + ": redirects are not followed");
        } else if (code_ < 200) {
            FailNetwork("No complete answer (HTTP " + std::to_string(code_) + ")");
        } else {
            done_ = true;
        }
        // The handle is no longer needed; its connection goes back to the multi handle's cache.
        easy_.reset();
        requestHeaders_.reset();
    }

private:
    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        auto* r = static_cast<CurlRequest*>(self);
        const size_t n = size * count;
        if (r->body_.size() + n > r->maxBody_) {
            r->bodyTooLarge_ = true;
            return 0;  // ends the transfer
        }
        r->body_.append(data, n);
        return n;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        auto* r = static_cast<CurlRequest*>(self);
        const size_t n = size * count;
        std::string_view line(data, n);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (line.rfind("HTTP/", 0) == 0) {
            r->headers_.clear();  // a new status line (after a "100 Continue"): a new header block
            return n;
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return n;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.remove_suffix(1);
        // A flood of headers must not grow without end either.
        if (r->headerBytes_ + n > r->maxBody_) {
            r->bodyTooLarge_ = true;
            return 0;
        }
        r->headerBytes_ += n;
        r->headers_.emplace_back(std::string(line.substr(0, colon)), std::string(value));
        return n;
    }

    void Detach() {
        if (attached_ && easy_) Curl().multi_remove_handle(core_->multi.get(), easy_.get());
        attached_ = false;
    }

    void FailNetwork(std::string why) {
        networkError_ = true;
        httpError_ = false;
        error_ = std::move(why);
        body_.clear();
        done_ = true;
        easy_.reset();
        requestHeaders_.reset();
    }

    std::shared_ptr<CurlCore> core_;
    EasyHandle easy_;
    HeaderList requestHeaders_;
    std::string postBody_;
    std::size_t maxBody_;
    std::size_t headerBytes_ = 0;
    char curlError_[CURL_ERROR_SIZE] = {};
    bool attached_ = false;
    bool done_ = false;
    bool networkError_ = false;
    bool httpError_ = false;
    bool bodyTooLarge_ = false;
    long code_ = 0;
    std::string error_;
    std::string body_;
    HttpHeaders headers_;
};

class CurlClient final : public HttpClient {
public:
    explicit CurlClient(HttpSettings settings) : settings_(std::move(settings)) {
        http_internal::TidyBaseUrl(settings_, refusal_);
    }

    ~CurlClient() override {
        // Pending requests still held elsewhere end as aborted.
        pending_.ForEach([](CurlRequest& r) { r.Abort(); });
    }

    std::shared_ptr<HttpRequest> Get(std::string_view path, const HttpHeaders& headers) override {
        return Send(path, headers, nullptr);
    }
    std::shared_ptr<HttpRequest> Post(std::string_view path, const HttpForm& form,
                                      const HttpHeaders& headers) override {
        const std::string body = form.Encode();
        return Send(path, headers, &body);
    }

    void ClearCookies() override {
        // Before the first request there is no cache, and nothing in it.
        if (core_ && core_->cookieKeeper)
            Curl().easy_setopt(core_->cookieKeeper.get(), CURLOPT_COOKIELIST, "ALL");
    }
    bool HasPortal() const override { return !settings_.baseUrl.empty(); }
    const HttpSettings& settings() const override { return settings_; }

    void Poll() override {
        if (pending_.Empty()) return;
        int running = 0;
        Curl().multi_perform(core_->multi.get(), &running);
        int left = 0;
        while (CURLMsg* msg = Curl().multi_info_read(core_->multi.get(), &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CurlRequest* request = nullptr;
            Curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &request);
            const CURLcode result = msg->data.result;
            if (request) request->Finish(result);
        }
        pending_.DropFinished();
    }

    int PendingCount() const override { return pending_.Count(); }

private:
    // The library and the shared handles, made with the first request.
    bool Ready() {
        if (core_) return true;
        if (!startError_.empty()) return false;
        if (!LoadCurl(startError_)) return false;
        auto core = std::make_shared<CurlCore>();
        core->multi.reset(Curl().multi_init());
        core->share.reset(Curl().share_init());
        core->cookieKeeper.reset(Curl().easy_init());
        if (!core->multi || !core->share || !core->cookieKeeper) {
            startError_ = "The web client could not start";
            return false;
        }
        Curl().share_setopt(core->share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        // Later connections resume the first one's TLS session: a shorter handshake, so less work
        // inside the frame that drives it.
        Curl().share_setopt(core->share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        Curl().easy_setopt(core->cookieKeeper.get(), CURLOPT_SHARE, core->share.get());
        Curl().easy_setopt(core->cookieKeeper.get(), CURLOPT_COOKIEFILE, "");
        core_ = std::move(core);
        return true;
    }

    std::shared_ptr<HttpRequest> Send(std::string_view path, const HttpHeaders& headers,
                                      const std::string* body) {
        if (!HasPortal()) return http_internal::NoPortal(refusal_);
        if (!Ready()) return std::make_shared<http_internal::FailedRequest>(startError_);
        const std::string url = http_internal::UrlOf(settings_, path);
        auto request = std::make_shared<CurlRequest>(core_, settings_.maxBodyBytes);
        if (request->Start(url, headers, body, settings_)) pending_.Add(request);
        return request;
    }

    HttpSettings settings_;
    std::string refusal_;
    std::shared_ptr<CurlCore> core_;
    std::string startError_;
    http_internal::PendingRequests<CurlRequest> pending_;
};

}  // namespace

std::unique_ptr<HttpClient> MakeCurlClient(HttpSettings settings) {
    return std::make_unique<CurlClient>(std::move(settings));
}

std::unique_ptr<HttpClient> MakeTransportClient(HttpSettings settings) {
    return MakeCurlClient(std::move(settings));
}

}  // namespace engine
