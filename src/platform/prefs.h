// What the game remembers between launches.
//
// PreferenceStore: integers and strings by key, in one SQLite file in the player's data folder.
// A write is on disk when the call returns. A store file that cannot be read is moved aside (kept,
// never deleted), reported once in the log, and replaced by a fresh store, so the game still
// starts.
//
// CredentialStore: the protected storage for the portal session cookie, on the desktop's secret
// service. Where no secret service answers, values live in memory for the run only (one warning is
// logged); they are never written to a file in the clear. A logout or a new login that cannot
// reach the service removes the old item at the next start, before anything reads it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

// A message for the teachers' portal that waits in the outbox until the portal has taken it.
struct OutboxItem {
    std::string id;     // made on the device, unique; the portal stores an id once
    std::string owner;  // the account that made it; only that account sends it
    std::string path;   // the request path ("/api/users/newscore")
    std::string body;   // the URL-encoded form
};

class PreferenceStore {
public:
    static constexpr const char* kFileName = "preferences.sqlite";

    // Opens or creates the store file, recovering from a corrupt or unreadable one.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file, Log& log);
    // A store that lasts for the run only (used when no data folder can be written).
    static std::unique_ptr<PreferenceStore> InMemory(Log& log);

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // A key holds either an integer or a string; reading it as the other kind gives the fallback.
    int GetInt(std::string_view key, int fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    bool HasKey(std::string_view key) const;
    // Runs `writes` (calls of the setters above) as one write to the disk: when it returns they
    // are all on disk, at the cost of one wait for it rather than one each; a process killed on
    // the way leaves none of them. Nested calls join the outer one.
    void WriteTogether(const std::function<void()>& writes);

    // The outbox, a table in the same file: an item is on disk when OutboxAdd returns, so a game
    // killed before the first try still has it at the next start. Past `capacity` items the
    // oldest go; returns how many went. An id already kept is not added again.
    int OutboxAdd(const OutboxItem& item, int capacity);
    // `owner`'s items, oldest first, at most `limit`.
    std::vector<OutboxItem> OutboxItems(std::string_view owner, int limit) const;
    void OutboxRemove(std::string_view id);
    int OutboxCount() const;

    // The file in use; empty for an in-memory store.
    const std::filesystem::path& file() const;

    struct Impl;

private:
    int OutboxAddNow(const OutboxItem& item, int capacity);
    explicit PreferenceStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

class CredentialStore {
public:
    // Uses the desktop's secret service when one answers within a short time. `pendingFile`
    // (names only) remembers items a delete or a store could not remove from the service; the
    // next Open removes them before anything reads them, and until then they read as empty.
    static std::unique_ptr<CredentialStore> Open(Log& log, std::string_view application,
                                                 const std::filesystem::path& pendingFile = {});
    // Memory only, without looking for a secret service.
    static std::unique_ptr<CredentialStore> InMemory(Log& log);

    ~CredentialStore();
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    std::string Get(std::string_view key) const;
    void Set(std::string_view key, std::string_view value);
    void Delete(std::string_view key);
    // True while values go to the secret service.
    bool IsProtected() const;

    struct Impl;

private:
    explicit CredentialStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
