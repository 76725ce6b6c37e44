// PortalOutbox: what the game posts to the teachers' portal for a pupil (new scores, answered
// questions) goes through here, so nothing is lost while the portal cannot be reached.
//
// Post writes the message to the device's outbox (the preference store's file) before it is tried
// at all, with an id made on the device; the portal stores a message once however often it comes.
// The outbox is sent oldest first, one request at a time, whenever the portal may be back: right
// after a post, after any request of the game that the portal answered, when the menu opens (so
// also at the next launch). A message leaves the outbox once the portal took it, or when the
// portal refused it as invalid (a 4xx other than 401, 408 and 429: a log line says so). A network
// failure, a time-out, a 5xx, a 429 or a 401 (the session ended) keeps it and ends the round.
//
// Messages belong to the account that made them: only that account's login sends them, with its
// session. A guest posts nothing. The outbox holds at most CAPACITY messages; past that the
// oldest go, with one log line per launch.
//
// The behaviour sits on an object of its own, kept across scene changes, so a round goes on when
// the player leaves the level or the menu.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/core.h"
#include "platform/http.h"

namespace game {

class PortalOutbox final : public engine::BehaviourOf<PortalOutbox> {
public:
    static constexpr int CAPACITY = 3000;
    // A round asks the store for this many of the pupil's messages at a time.
    static constexpr int BATCH = 64;

    enum class Delivery {
        kUnknown,  // not posted in this launch
        kQueued,   // kept, not tried yet in this round
        kSending,
        kStored,   // the portal took it
        kWaiting,  // kept for a later round
        kDropped,  // refused by the portal as invalid, or pushed out of a full outbox
    };

    // The registered outbox; made, and kept across scenes, at the first call.
    static PortalOutbox& Of(engine::Engine& engine);

    // Keeps a post of `form` to `path` for the pupil now playing and starts a round. The form
    // gets the message's id under `idField` (a form field name; "" adds none, for a form that
    // carries the id inside). Returns the id; "" when no pupil is logged in (nothing is kept).
    std::string Post(std::string_view path, engine::HttpForm form, std::string_view idField);
    // Starts a round unless one is going on (then that round picks up what was added).
    void Flush();
    Delivery StateOf(const std::string& id) const;
    // True once the portal said it does not know the answers operation, for this launch.
    bool answersRefused() const { return answersRefused_; }

    // A new unique message id: 32 hexadecimal digits from the system's random source.
    static std::string NewId();
    // The owner of the messages of the account now playing; "" for a guest.
    static std::string CurrentOwner(engine::Engine& engine);

    void OnCreate() override;

private:
    engine::Routine Round();
    // The round ended with messages kept: each one not sent yet waits.
    void MarkWaiting();

    bool sending_ = false;
    bool answersRefused_ = false;
    bool reportedFull_ = false;
    std::map<std::string, Delivery> states_;
};

namespace portal {
// The portal answered a request: what waits in the outbox may go now.
void PortalAnswered(engine::Engine& engine);
}  // namespace portal

}  // namespace game
