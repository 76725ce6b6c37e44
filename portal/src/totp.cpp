#include "totp.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sodium.h>

#include <array>
#include <cctype>
#include <stdexcept>

#include "credentials.h"

namespace portal {
namespace {

constexpr std::string_view BASE32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

std::string base32(const unsigned char* data, std::size_t size) {
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (std::size_t i = 0; i < size; ++i) {
        buffer = (buffer << 8) | data[i];
        bits += 8;
        while (bits >= 5) {
            out += BASE32[(buffer >> (bits - 5)) & 31];
            bits -= 5;
        }
    }
    if (bits > 0) out += BASE32[(buffer << (5 - bits)) & 31];
    return out;
}

std::optional<std::string> from_base32(const std::string& text) {
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char ch : text) {
        if (ch == '=' || ch == ' ') continue;
        const auto at =
            BASE32.find(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
        if (at == std::string_view::npos) return std::nullopt;
        buffer = (buffer << 5) | static_cast<std::uint32_t>(at);
        bits += 5;
        if (bits >= 8) {
            out += static_cast<char>((buffer >> (bits - 8)) & 0xFF);
            bits -= 8;
        }
    }
    return out;
}

std::string percent_encoded(const std::string& text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || ch == '-' || ch == '.' || ch == '_' || ch == '~') {
            out += ch;
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string new_totp_secret() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    std::array<unsigned char, 20> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    std::string secret = base32(bytes.data(), bytes.size());
    sodium_memzero(bytes.data(), bytes.size());
    return secret;
}

std::string totp_code(const std::string& secret_base32, std::int64_t step) {
    const auto key = from_base32(secret_base32);
    if (!key || key->empty()) return {};
    std::array<unsigned char, 8> counter{};
    for (int i = 7; i >= 0; --i) {
        counter[static_cast<std::size_t>(i)] = static_cast<unsigned char>(step & 0xFF);
        step >>= 8;
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int length = 0;
    if (!HMAC(EVP_sha1(), key->data(), static_cast<int>(key->size()), counter.data(),
              counter.size(), mac.data(), &length) ||
        length < 20) {
        return {};
    }
    const unsigned offset = mac[length - 1] & 0x0F;
    const std::uint32_t value = ((mac[offset] & 0x7Fu) << 24) | (mac[offset + 1] << 16) |
                                (mac[offset + 2] << 8) | mac[offset + 3];
    std::string code = std::to_string(value % 1'000'000);
    return std::string(6 - code.size(), '0') + code;
}

std::optional<std::int64_t> totp_step_of(const std::string& secret_base32, const std::string& code,
                                         std::int64_t now) {
    std::string digits;
    for (const char ch : code) {
        if (ch >= '0' && ch <= '9')
            digits += ch;
        else if (ch != ' ')
            return std::nullopt;
    }
    if (digits.size() != 6) return std::nullopt;
    const std::int64_t step = now / TOTP_STEP_SECONDS;
    for (const std::int64_t s : {step, step - 1, step + 1}) {
        const std::string expected = totp_code(secret_base32, s);
        if (expected.size() == 6 && sodium_memcmp(expected.data(), digits.data(), 6) == 0) return s;
    }
    return std::nullopt;
}

std::string totp_uri(const std::string& secret_base32, const std::string& account,
                     const std::string& issuer) {
    return "otpauth://totp/" + percent_encoded(issuer) + ":" + percent_encoded(account) +
           "?secret=" + secret_base32 + "&issuer=" + percent_encoded(issuer) +
           "&algorithm=SHA1&digits=6&period=30";
}

std::vector<std::string> new_recovery_codes() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    static constexpr std::string_view ALPHABET = "abcdefghijkmnpqrstuvwxyz23456789";
    std::vector<std::string> codes;
    for (int i = 0; i < 10; ++i) {
        std::string code;
        for (int k = 0; k < 8; ++k) {
            if (k == 4) code += '-';
            code += ALPHABET[randombytes_uniform(static_cast<std::uint32_t>(ALPHABET.size()))];
        }
        codes.push_back(code);
    }
    return codes;
}

std::string recovery_code_hash(const std::string& code) {
    std::string plain;
    for (const char ch : code) {
        if (ch == '-' || ch == ' ') continue;
        plain += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return token_hash(plain);
}

}  // namespace portal
