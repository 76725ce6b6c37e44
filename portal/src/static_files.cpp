#include "static_files.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>

namespace portal {
namespace {

constexpr const char* kYear = "public, max-age=31536000, immutable";
constexpr const char* kCheckEachTime = "no-cache";

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool plain_name(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == '_';
    });
}

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

const char* StaticFiles::type_of(std::string_view name) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".css", "text/css; charset=utf-8"},
        {".webmanifest", "application/manifest+json"},
        {".json", "application/json"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
    };
    for (const auto& [suffix, type] : kTypes)
        if (ends_with(name, suffix)) return type;
    return "application/octet-stream";
}

namespace {

// "game.1a2b3c4d5e6f.wasm": a name that carries its content's hash (12 hex digits).
bool hashed(std::string_view name) {
    const std::size_t last = name.rfind('.');
    if (last == std::string_view::npos || last < 13) return false;
    const std::size_t dot = last - 13;
    if (name[dot] != '.') return false;
    const std::string_view digits = name.substr(dot + 1, 12);
    return std::all_of(digits.begin(), digits.end(),
                       [](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}

// Whether `encoding` is in the Accept-Encoding list with a weight above zero.
bool accepts(const std::string& header, std::string_view encoding) {
    const std::string text = lower(header);
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        std::string_view item(text.data() + at, end - at);
        at = end + 1;
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        const std::size_t semi = item.find(';');
        std::string_view name = item.substr(0, semi);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (name != encoding) continue;
        if (semi == std::string_view::npos) return true;
        const std::size_t q = item.find("q=", semi);
        if (q == std::string_view::npos) return true;
        std::string_view weight = item.substr(q + 2);
        // q=0, q=0.0, q=0.000: refused; anything else accepted.
        return weight.find_first_not_of("0. ") != std::string_view::npos;
    }
    return false;
}

std::optional<std::string> read_file(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// A strong validator of one form of a file: its size and FNV-1a hash.
std::string etag_of(const std::string& bytes, std::string_view encoding) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char text[64];
    std::snprintf(text, sizeof text, "\"%zx-%016llx", bytes.size(),
                  static_cast<unsigned long long>(h));
    std::string tag = text;
    if (!encoding.empty()) tag += "-" + std::string(encoding);
    return tag + "\"";
}

bool etag_matches(const std::string& header, const std::string& etag) {
    if (header.empty()) return false;
    if (header == "*") return true;
    std::size_t at = 0;
    while (at < header.size()) {
        std::size_t end = header.find(',', at);
        if (end == std::string::npos) end = header.size();
        std::string_view item(header.data() + at, end - at);
        at = end + 1;
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (item.substr(0, 2) == "W/") item.remove_prefix(2);
        if (item == etag) return true;
    }
    return false;
}

StaticReply message(int status, std::string text) {
    StaticReply reply;
    reply.status = status;
    reply.body = std::move(text) + "\n";
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

}  // namespace

StaticFiles::StaticFiles(std::filesystem::path folder, std::string mount)
    : folder_(std::move(folder)), mount_(std::move(mount)) {}

const char* StaticFiles::content_security_policy() {
    return "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; "
           "img-src 'self' blob: data:; connect-src 'self'; worker-src 'self'; "
           "manifest-src 'self'; media-src 'self' blob:; base-uri 'none'; form-action 'none'; "
           "frame-ancestors 'none'";
}

StaticReply StaticFiles::serve(const StaticRequest& request) const {
    if (request.method != "GET" && request.method != "HEAD") {
        StaticReply reply = message(405, "method not allowed");
        reply.headers.emplace_back("Allow", "GET, HEAD");
        return reply;
    }
    if (request.path.empty()) {
        StaticReply reply = message(308, "the game is at " + mount_ + "/");
        reply.headers.emplace_back("Location", mount_ + "/");
        return reply;
    }
    std::string name = request.path.substr(1);
    if (name.empty()) name = "index.html";
    if (request.path.front() != '/' || !plain_name(name) || ends_with(name, ".gz") ||
        ends_with(name, ".br"))
        return message(404, "no such file");

    const std::filesystem::path file = folder_ / name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (name == "index.html" && !std::filesystem::is_directory(folder_, ec))
            return message(404, "the game for the browser is not installed on this portal");
        return message(404, "no such file");
    }
    // The smallest form the client takes: brotli, then gzip, then the file itself.
    std::optional<std::string> bytes;
    std::string encoding;
    for (const char* form : {"br", "gzip"}) {
        if (!accepts(request.accept_encoding, form)) continue;
        const std::string suffix = std::string(form) == "br" ? ".br" : ".gz";
        bytes = read_file(file.string() + suffix);
        if (bytes) {
            encoding = form;
            break;
        }
    }
    if (!bytes) bytes = read_file(file);
    if (!bytes) return message(500, "the file cannot be read");

    StaticReply reply;
    reply.status = 200;
    reply.content_type = type_of(name);
    const std::string etag = etag_of(*bytes, encoding);
    reply.headers.emplace_back("Cache-Control", hashed(name) ? kYear : kCheckEachTime);
    reply.headers.emplace_back("ETag", etag);
    reply.headers.emplace_back("Vary", "Accept-Encoding");
    if (!encoding.empty()) reply.headers.emplace_back("Content-Encoding", encoding);
    if (name == "index.html" || name == "sw.js") {
        reply.headers.emplace_back("Content-Security-Policy", content_security_policy());
        reply.headers.emplace_back("Referrer-Policy", "same-origin");
    }
    if (etag_matches(request.if_none_match, etag)) {
        reply.status = 304;
        return reply;
    }
    if (request.method == "GET") reply.body = std::move(*bytes);
    return reply;
}

}  // namespace portal
