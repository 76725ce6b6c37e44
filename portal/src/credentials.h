// Passwords, session tokens and generated passwords.
#pragma once

#include <atomic>
#include <mutex>
#include <semaphore>
#include <string>

namespace portal {

// How hard a new password hash is to compute. Production is argon2id at libsodium's moderate
// limits (about 256 MiB and a good fraction of a second per hash). `ForTestsOnly` is the
// library's minimum, so a test suite that creates hundreds of accounts stays quick; the
// portal's executables only use it when started with --weak-password-hashing-for-tests.
enum class HashCost { Moderate, ForTestsOnly };

// Every hash and check is made under one limit of two at a time: each argon2id computation
// takes 256 MiB at the moderate limits, so a burst of logins, imports and resets together never
// exhausts the machine's memory.
class Passwords {
public:
    explicit Passwords(HashCost cost);
    Passwords(const Passwords&) = delete;
    Passwords& operator=(const Passwords&) = delete;

    std::string hash(const std::string& password) const;
    // Checks against a stored hash, whatever cost it was made with.
    bool verify(const std::string& password, const std::string& stored_hash) const;
    // Spends the time a real check would, for a user name that does not exist, so that the
    // answer's timing does not tell which names are taken.
    void verify_nothing(const std::string& password) const;
    // How many passwords have been checked (real or not), and the most hashes and checks that
    // ever ran at once, for the server's statistics.
    long checks() const { return checks_.load(); }
    int most_at_once() const { return most_at_once_.load(); }

    static constexpr std::ptrdiff_t AT_ONCE = 2;

private:
    // Runs `work` holding one of the limit's places.
    template <typename Work>
    auto limited(Work work) const;

    unsigned long long opslimit_;
    std::size_t memlimit_;
    mutable std::once_flag dummy_made_;
    mutable std::string dummy_hash_;
    mutable std::counting_semaphore<AT_ONCE> at_once_{AT_ONCE};
    mutable std::atomic<long> checks_{0};
    mutable std::atomic<int> running_{0};
    mutable std::atomic<int> most_at_once_{0};
};

// A new session token: 256 random bits, URL-safe base64 (43 characters).
std::string new_session_token();
// True when `token` has the shape new_session_token() makes.
bool looks_like_session_token(const std::string& token);
// What the store keeps of a token: its SHA-256, in hex. The token itself is never stored.
std::string token_hash(const std::string& token);

// A password for a new or reset account, to be handed to the pupil once: 12 characters from an
// alphabet without look-alikes (no 0/O, 1/l/I), about 70 bits.
std::string new_password();

}  // namespace portal
