// The parts of the web client that do not depend on the transport (forms, headers, installing the
// module); the transport itself is in http_curl.cpp (the browser's in http_fetch_web.cpp).

#include "platform/http.h"

#include <cctype>

#include "platform/engine.h"

namespace engine {

namespace {

// Compares byte by byte without regard to case. The casts matter: tolower is undefined for a
// negative char, which a byte above 0x7F can be.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

bool SameHeaderName(std::string_view a, std::string_view b) {
    return SameText(a, b);
}

void HttpForm::Add(std::string_view name, std::string_view value) {
    fields_.emplace_back(std::string(name), std::string(value));
}

void HttpForm::Add(std::string_view name, long long value) {
    Add(name, std::to_string(value));
}

// A space (0x20) becomes "%20": the high four bits pick the first digit, the low four the second.
// Names are encoded like values, so an '&' or '=' inside either cannot be taken for a separator. A
// form without fields gives an empty string.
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

HttpForm HttpForm::Decode(std::string_view encoded) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    auto decode = [&hex](std::string_view s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '+') {
                out += ' ';
            } else if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 &&
                       hex(s[i + 2]) >= 0) {
                out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
                i += 2;
            } else {
                out += s[i];
            }
        }
        return out;
    };
    HttpForm form;
    while (!encoded.empty()) {
        const std::size_t amp = encoded.find('&');
        const std::string_view field = encoded.substr(0, amp);
        encoded = amp == std::string_view::npos ? std::string_view{} : encoded.substr(amp + 1);
        if (field.empty()) continue;
        const std::size_t equals = field.find('=');
        form.Add(decode(field.substr(0, equals)), equals == std::string_view::npos
                                                      ? std::string()
                                                      : decode(field.substr(equals + 1)));
    }
    return form;
}

// An absent header gives nullopt, while one sent without a value gives an empty string.
std::optional<std::string> HttpRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : responseHeaders())
        if (SameText(key, name)) return value;
    return std::nullopt;
}

HttpClient& HttpClient::Install(Engine& engine, HttpSettings settings) {
    return Install(engine, MakeTransportClient(std::move(settings)));
}

// The first client installed stays: a later call destroys `made` and returns the existing one, so
// Poll is hooked in once. `made` must not be null, because SetModule dereferences it. The hook may
// hold a plain reference, as the engine owns the client until its own end.
HttpClient& HttpClient::Install(Engine& engine, std::unique_ptr<HttpClient> made) {
    if (HttpClient* existing = engine.module<HttpClient>()) return *existing;
    // Modules are found by the exact type they were stored under, so the type is given as
    // HttpClient, not the derived class.
    HttpClient& client = engine.SetModule<HttpClient>(std::move(made));
    engine.AddHook(FrameHook::kFrameBegin, [&client] { client.Poll(); });
    return client;
}

HttpClient& HttpClient::Of(Engine& engine) {
    return engine.require<HttpClient>();
}

}  // namespace engine
