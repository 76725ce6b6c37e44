// The protected credential store on the desktop's secret service (libsecret over D-Bus).

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace engine {

namespace {

constexpr auto kServiceTimeout = std::chrono::seconds(3);

const SecretSchema* Schema() {
    static const SecretSchema schema = {"org.planetrunner.Credential",
                                        SECRET_SCHEMA_NONE,
                                        {
                                            {"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// Runs a blocking secret-service call with a deadline: a watchdog cancels it if the service
// does not answer (a locked keyring waiting for a prompt nobody can see, say).
template <class F>
auto WithDeadline(F&& call) {
    GCancellable* cancellable = g_cancellable_new();
    std::mutex m;
    std::condition_variable cv;
    bool finished = false;
    std::thread watchdog([&] {
        std::unique_lock lock(m);
        if (!cv.wait_for(lock, kServiceTimeout, [&] { return finished; }))
            g_cancellable_cancel(cancellable);
    });
    auto result = call(cancellable);
    {
        std::lock_guard lock(m);
        finished = true;
    }
    cv.notify_all();
    watchdog.join();
    g_object_unref(cancellable);
    return result;
}

struct ErrorHolder {
    GError* error = nullptr;
    ~ErrorHolder() {
        if (error) g_error_free(error);
    }
    std::string Text() const { return error && error->message ? error->message : "unknown error"; }
};

}  // namespace

struct CredentialStore::Impl {
    Log& log;
    std::string application;
    bool useService = false;
    std::unordered_map<std::string, std::string> memory;
    bool warned = false;
    // Keys whose item on the service may be stale: a delete or a store that did not go through.
    // Kept in a file (names only, never values) so the next start removes them before any read.
    std::set<std::string> pending;
    std::filesystem::path pendingFile;
    bool warnedPending = false;

    Impl(Log& l, std::string app) : log(l), application(std::move(app)) {}

    void FallBack(const std::string& why) {
        useService = false;
        if (warned) return;
        warned = true;
        log.Warning("No secret service is available (" + why +
                    "); the portal session is kept in memory for this run only");
    }

    void LoadPending() {
        if (pendingFile.empty()) return;
        std::ifstream in(pendingFile);
        for (std::string key; std::getline(in, key);)
            if (!key.empty()) pending.insert(key);
    }
    void SavePending() {
        if (pendingFile.empty()) return;
        std::error_code ec;
        if (pending.empty()) {
            std::filesystem::remove(pendingFile, ec);
            return;
        }
        std::string text, problem;
        for (const std::string& key : pending) text += key + "\n";
        // Two games at once never write through the same temporary file.
        const bool ok = ReplaceFile(pendingFile, {text}, {.durable = true, .mode = 0600}, problem);
        if (!ok && !warnedPending) {
            warnedPending = true;
            log.Warning(
                "The list of portal sessions to remove from the secret service cannot be "
                "written to " +
                pendingFile.string());
        }
    }
    void MarkPending(const std::string& key) {
        if (pending.insert(key).second) SavePending();
    }
    void ClearPending(const std::string& key) {
        if (pending.erase(key)) SavePending();
    }

    // Removes the item from the service; false when the service did not confirm it.
    bool ClearOnService(const std::string& key) {
        ErrorHolder err;
        WithDeadline([&](GCancellable* c) {
            return secret_password_clear_sync(Schema(), c, &err.error, "application",
                                              application.c_str(), "key", key.c_str(), nullptr);
        });
        if (!err.error) return true;
        FallBack(err.Text());
        return false;
    }
};

CredentialStore::CredentialStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CredentialStore::~CredentialStore() = default;

std::unique_ptr<CredentialStore> CredentialStore::Open(Log& log, std::string_view application,
                                                       const std::filesystem::path& pendingFile) {
    auto impl = std::make_unique<Impl>(log, std::string(application));
    impl->pendingFile = pendingFile;
    impl->LoadPending();
    // Without a session bus libsecret would try to start one; there is nothing to talk to.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) {
        impl->FallBack("no session bus");
        return std::unique_ptr<CredentialStore>(new CredentialStore(std::move(impl)));
    }
    // A lookup proves the service answers; an absent item is not an error.
    ErrorHolder err;
    gchar* probe = WithDeadline([&](GCancellable* c) {
        return secret_password_lookup_sync(Schema(), c, &err.error, "application",
                                           impl->application.c_str(), "key", "probe", nullptr);
    });
    if (probe) secret_password_free(probe);
    if (err.error) {
        impl->FallBack(err.Text());
    } else {
        impl->useService = true;
        // What an earlier run could not remove goes first, before anything reads it.
        const std::set<std::string> stale = impl->pending;
        for (const std::string& key : stale)
            if (impl->useService && impl->ClearOnService(key)) impl->ClearPending(key);
    }
    return std::unique_ptr<CredentialStore>(new CredentialStore(std::move(impl)));
}

std::unique_ptr<CredentialStore> CredentialStore::InMemory(Log& log) {
    auto impl = std::make_unique<Impl>(log, "memory");
    impl->warned = true;  // chosen on purpose, nothing to warn about
    return std::unique_ptr<CredentialStore>(new CredentialStore(std::move(impl)));
}

bool CredentialStore::IsProtected() const {
    return impl_->useService;
}

std::string CredentialStore::Get(std::string_view key) const {
    const std::string k(key);
    // An item still waiting to be removed is stale: never read it back.
    if (impl_->useService && !impl_->pending.count(k)) {
        ErrorHolder err;
        gchar* value = WithDeadline([&](GCancellable* c) {
            return secret_password_lookup_sync(Schema(), c, &err.error, "application",
                                               impl_->application.c_str(), "key", k.c_str(),
                                               nullptr);
        });
        if (!err.error) {
            std::string out = value ? value : "";
            if (value) secret_password_free(value);
            return out;
        }
        impl_->FallBack(err.Text());
    }
    const auto it = impl_->memory.find(k);
    return it == impl_->memory.end() ? std::string() : it->second;
}

void CredentialStore::Set(std::string_view key, std::string_view value) {
    const std::string k(key);
    const std::string v(value);
    if (impl_->useService) {
        ErrorHolder err;
        const std::string label = impl_->application + " " + k;
        const gboolean ok = WithDeadline([&](GCancellable* c) {
            return secret_password_store_sync(
                Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), v.c_str(), c, &err.error,
                "application", impl_->application.c_str(), "key", k.c_str(), nullptr);
        });
        if (ok && !err.error) {
            impl_->memory.erase(k);
            impl_->ClearPending(k);
            return;
        }
        // The old item must not outlive the new value: remove it, now if the service still
        // answers (a refusal is quick; a service that let the deadline pass is not asked again),
        // else at the next start.
        const bool timedOut = g_error_matches(err.error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        impl_->FallBack(err.Text());
        if (timedOut || !impl_->ClearOnService(k)) impl_->MarkPending(k);
    } else {
        // Whatever the service holds from an earlier run is older than this value.
        impl_->MarkPending(k);
    }
    impl_->memory[k] = v;
}

void CredentialStore::Delete(std::string_view key) {
    const std::string k(key);
    impl_->memory.erase(k);
    if (impl_->useService && impl_->ClearOnService(k)) {
        impl_->ClearPending(k);
        return;
    }
    impl_->MarkPending(k);
}

}  // namespace engine
