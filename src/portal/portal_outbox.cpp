#include "portal/portal_outbox.h"

#include <random>

#include "platform/engine.h"
#include "platform/json.h"
#include "portal/portal_api.h"
#include "shared/pref_keys.h"

namespace game {

namespace {

// What an answer of the portal means for the message it was sent.
enum class Verdict { kTaken, kKeep, kRefused, kUnknownOperation };

Verdict Judge(const engine::HttpRequest& request, bool answers) {
    if (request.isNetworkError()) return Verdict::kKeep;
    const long code = request.responseCode();
    if (request.isHttpError()) {
        if (code == 401 || code == 408 || code == 429 || code >= 500) return Verdict::kKeep;
        if (code == 404 && answers) return Verdict::kUnknownOperation;
        return Verdict::kRefused;
    }
    // A 2xx whose body is no JSON status (a proxy's page, a cut answer) is no word from the
    // portal: the message is kept. A status inside the body counts as the HTTP status would.
    const engine::JsonDocument doc = engine::JsonDocument::Parse(request.text());
    if (!doc.ok() || !doc.root().IsObject()) return Verdict::kKeep;
    const engine::Json status = doc.root()["status"];
    if (!status.IsNumber() && !status.IsString()) return Verdict::kKeep;
    const int inBody = status.AsInt();
    if (inBody == 200) return Verdict::kTaken;
    if (inBody == 401 || inBody == 408 || inBody == 429 || inBody >= 500 || inBody < 400)
        return Verdict::kKeep;
    return Verdict::kRefused;
}

}  // namespace

PortalOutbox& PortalOutbox::Of(engine::Engine& engine) {
    if (PortalOutbox* registered = engine.instance<PortalOutbox>()) return *registered;
    engine::SceneObject& object = engine.world().Create("PortalOutbox");
    engine.world().KeepAcrossScenes(object);
    PortalOutbox& outbox = object.Add<PortalOutbox>();
    engine.SetInstance(outbox);
    return outbox;
}

void PortalOutbox::OnCreate() {
    if (PortalOutbox* registered = engine().instance<PortalOutbox>();
        registered && registered != this) {
        world().Destroy(owner());
        return;
    }
    engine().SetInstance(*this);
}

std::string PortalOutbox::NewId() {
    std::random_device source;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        std::uint32_t bits = source();
        for (int j = 0; j < 8; ++j, bits >>= 4) id += kHex[bits & 15];
    }
    return id;
}

std::string PortalOutbox::CurrentOwner(engine::Engine& engine) {
    const engine::PreferenceStore& prefs = engine.prefs();
    if (prefs.GetString(prefkeys::kLoginType) == prefkeys::kLoginTypeGuest) return {};
    const std::string account = prefs.GetString(prefkeys::kAccount);
    if (!account.empty()) return account;
    // A device logged in before accounts were kept: the pupil's name from the settings.
    return prefkeys::PupilAccount(prefs.GetString(prefkeys::kPupilUsername));
}

std::string PortalOutbox::Post(std::string_view path, engine::HttpForm form,
                               std::string_view idField) {
    engine::Engine& e = engine();
    const std::string owner = CurrentOwner(e);
    if (owner.empty()) return {};
    const std::string id = NewId();
    if (!idField.empty()) form.Add(idField, id);
    const int dropped =
        e.prefs().OutboxAdd({id, owner, std::string(path), form.Encode()}, CAPACITY);
    if (dropped > 0 && !reportedFull_) {
        reportedFull_ = true;
        e.log().Warning("The outbox is full: its oldest messages for the portal were dropped");
    }
    states_[id] = Delivery::kQueued;
    Flush();
    return id;
}

void PortalOutbox::Flush() {
    if (sending_) return;
    sending_ = true;
    StartRoutine(Round());
}

PortalOutbox::Delivery PortalOutbox::StateOf(const std::string& id) const {
    const auto it = states_.find(id);
    return it == states_.end() ? Delivery::kUnknown : it->second;
}

void PortalOutbox::MarkWaiting() {
    for (auto& [id, state] : states_)
        if (state == Delivery::kQueued || state == Delivery::kSending) state = Delivery::kWaiting;
}

engine::Routine PortalOutbox::Round() {
    engine::Engine& e = engine();
    engine::HttpClient& client = engine::HttpClient::Of(e);
    for (;;) {
        const std::string owner = CurrentOwner(e);
        if (owner.empty() || !client.HasPortal()) break;
        const std::vector<engine::OutboxItem> items = e.prefs().OutboxItems(owner, BATCH);
        const engine::OutboxItem* next = nullptr;
        for (const engine::OutboxItem& item : items) {
            if (answersRefused_ && item.path == portal::kAnswersPath) continue;
            next = &item;
            break;
        }
        if (!next) break;
        const engine::OutboxItem item = *next;
        states_[item.id] = Delivery::kSending;
        const auto request = client.Post(item.path, engine::HttpForm::Decode(item.body),
                                         portal::SessionCookieHeader(e));
        co_await request;
        // The pupil may have logged out while it was on its way: the answer still counts.
        switch (Judge(*request, item.path == portal::kAnswersPath)) {
            case Verdict::kTaken:
                e.prefs().OutboxRemove(item.id);
                states_[item.id] = Delivery::kStored;
                continue;
            case Verdict::kRefused:
                e.prefs().OutboxRemove(item.id);
                states_[item.id] = Delivery::kDropped;
                e.log().Warning("The portal refused a message to " + item.path + " (HTTP " +
                                std::to_string(request->responseCode()) + "); it was dropped");
                continue;
            case Verdict::kUnknownOperation:
                answersRefused_ = true;
                states_[item.id] = Delivery::kWaiting;
                e.log().Info(
                    "The portal does not take answered questions; none are sent in this launch");
                continue;
            case Verdict::kKeep:
                break;
        }
        e.log().Info("The portal did not take a message; it waits in the outbox (" +
                     (request->error().empty() ? std::string("no status") : request->error()) +
                     ")");
        break;
    }
    MarkWaiting();
    sending_ = false;
}

namespace portal {
void PortalAnswered(engine::Engine& engine) {
    PortalOutbox::Of(engine).Flush();
}
}  // namespace portal

}  // namespace game
