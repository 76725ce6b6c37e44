#include "credentials.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace portal {
namespace {

struct SodiumInit {
    SodiumInit() {
        if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    }
};

void ensure_sodium() {
    // A static local is initialised once even with several threads. If the constructor throws, the
    // next call tries again.
    static const SodiumInit init;
}

constexpr std::size_t TOKEN_BYTES = 32;
// Base64 carries 6 bits per character, so 256 bits need 43 characters without padding.
constexpr std::size_t TOKEN_CHARS = 43;

}  // namespace

Passwords::Passwords(HashCost cost) {
    ensure_sodium();
    if (cost == HashCost::Moderate) {
        opslimit_ = crypto_pwhash_OPSLIMIT_MODERATE;
        memlimit_ = crypto_pwhash_MEMLIMIT_MODERATE;
    } else {
        opslimit_ = crypto_pwhash_OPSLIMIT_MIN;
        memlimit_ = crypto_pwhash_MEMLIMIT_MIN;
    }
}

template <typename Work>
auto Passwords::limited(Work work) const {
    struct Place {
        const Passwords& p;
        explicit Place(const Passwords& owner) : p(owner) {
            p.at_once_.acquire();
            const int now = ++p.running_;
            int most = p.most_at_once_.load();
            while (now > most && !p.most_at_once_.compare_exchange_weak(most, now)) {
            }
        }
        ~Place() {
            --p.running_;
            p.at_once_.release();
        }
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;
    } place(*this);
    return work();
}

std::string Passwords::hash(const std::string& password) const {
    return limited([&] {
        std::array<char, crypto_pwhash_STRBYTES> out{};
        if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), opslimit_,
                                  memlimit_, crypto_pwhash_ALG_ARGON2ID13) != 0) {
            throw std::runtime_error("out of memory while hashing a password");
        }
        return std::string(out.data());
    });
}

bool Passwords::verify(const std::string& password, const std::string& stored_hash) const {
    ++checks_;
    return limited([&] {
        return crypto_pwhash_str_verify(stored_hash.c_str(), password.data(), password.size()) == 0;
    });
}

void Passwords::verify_nothing(const std::string& password) const {
    // The dummy is made with this object's own limits, so checking against it costs as much as
    // checking a hash made here. call_once lets threads share it.
    std::call_once(dummy_made_, [this] { dummy_hash_ = hash(new_password()); });
    (void)verify(password, dummy_hash_);
}

std::string new_session_token() {
    ensure_sodium();
    std::array<unsigned char, TOKEN_BYTES> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    std::array<char, TOKEN_CHARS + 1> text{};
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    // Wipes the raw bytes, from which the token could be rebuilt.
    sodium_memzero(bytes.data(), bytes.size());
    return text.data();
}

bool looks_like_session_token(const std::string& token) {
    if (token.size() != TOKEN_CHARS) return false;
    for (const char ch : token) {
        const bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                        (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
        if (!ok) return false;
    }
    return true;
}

// There is no salt, so the same token always gives the same 64 hex digits and can be looked up by
// them.
std::string token_hash(const std::string& token) {
    ensure_sodium();
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(token.data()),
                       token.size());
    std::array<char, crypto_hash_sha256_BYTES * 2 + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    return hex.data();
}

std::string new_password() {
    ensure_sodium();
    static constexpr std::string_view ALPHABET =
        "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string password(12, ' ');
    for (char& ch : password) {
        // randombytes_uniform avoids the bias of a plain remainder: with 57 characters, a random
        // byte modulo 57 would favour the first 28.
        ch = ALPHABET[randombytes_uniform(static_cast<std::uint32_t>(ALPHABET.size()))];
    }
    return password;
}

}  // namespace portal
