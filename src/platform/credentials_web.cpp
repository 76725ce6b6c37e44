// The credential store in a browser. There is no secret service on the web, and none is needed:
// the one credential the game keeps, the portal session, is the browser's HttpOnly cookie, which
// the game never sees (http.h). What the game stores under its key is the stand-in that says the
// browser holds it, so that a reload finds the pupil logged in; it is kept in a small file in the
// player's folder (the browser's persistent storage), one "key<TAB>value" line per key.
//
// Forgetting that stand-in (a logout) also ends the browser's session with the portal, whose
// cookie the page cannot delete itself: a pupil who logs out on a shared tablet leaves no session
// behind for the next one.

#include <emscripten.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>
#include <system_error>

#include "platform/browser_session.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/storage.h"

// clang-format off
EM_JS(void, game_end_browser_session, (), {
    if (typeof fetch === "function" && typeof location !== "undefined")
        fetch("/app/logout", { method: "POST", credentials: "same-origin", cache: "no-store" })
            .catch(() => {});
});
// clang-format on

namespace engine {

namespace {

constexpr const char* kFileName = "browser-credentials";

}  // namespace

struct CredentialStore::Impl {
    Log& log;
    std::map<std::string, std::string, std::less<>> values;
    std::filesystem::path file;  // empty: memory only
    bool warned = false;

    explicit Impl(Log& l) : log(l) {}

    void Load() {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            const std::size_t tab = line.find('\t');
            if (tab != std::string::npos) values[line.substr(0, tab)] = line.substr(tab + 1);
        }
    }

    void Save() {
        if (file.empty()) return;
        const std::filesystem::path temp = file.string() + ".new";
        {
            std::ofstream out(temp, std::ios::trunc);
            for (const auto& [key, value] : values) out << key << '\t' << value << '\n';
            if (!out.flush()) {
                if (!warned) log.Warning("Credentials: the browser's storage refused a write");
                warned = true;
                return;
            }
        }
        std::error_code ec;
        std::filesystem::rename(temp, file, ec);
        KeepWrites();
    }
};

CredentialStore::CredentialStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CredentialStore::~CredentialStore() = default;

std::unique_ptr<CredentialStore> CredentialStore::Open(Log& log, std::string_view,
                                                       const std::filesystem::path& pendingFile) {
    auto impl = std::make_unique<Impl>(log);
    if (!pendingFile.empty()) {
        impl->file = pendingFile.parent_path() / kFileName;
        impl->Load();
    }
    return std::unique_ptr<CredentialStore>(new CredentialStore(std::move(impl)));
}

std::unique_ptr<CredentialStore> CredentialStore::InMemory(Log& log) {
    return std::unique_ptr<CredentialStore>(new CredentialStore(std::make_unique<Impl>(log)));
}

bool CredentialStore::IsProtected() const {
    return false;
}

std::string CredentialStore::Get(std::string_view key) const {
    const auto it = impl_->values.find(key);
    return it == impl_->values.end() ? std::string() : it->second;
}

void CredentialStore::Set(std::string_view key, std::string_view value) {
    // A line break would split the line it is kept on.
    if (value.find_first_of("\r\n") != std::string_view::npos) return;
    impl_->values[std::string(key)] = std::string(value);
    impl_->Save();
}

void CredentialStore::Delete(std::string_view key) {
    const auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return;
    const bool session = it->second.rfind(kCookieHeldByBrowser, 0) == 0;
    impl_->values.erase(it);
    impl_->Save();
    if (session) game_end_browser_session();
}

}  // namespace engine
