// The localisation manager: the key/value table of the chosen language, loaded once and kept
// across scene changes. Labels look their text up by key when they start.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core.h"

namespace game {

class localisationManager final : public engine::BehaviourOf<localisationManager> {
public:
    // The one of the engine (Engine::instance); null when there is none.
    static localisationManager* instance(engine::Engine& engine);
    static constexpr const char* kTablePrefix = "Localisation/";
    // The longest key a table may have (the game's own are under 40 bytes).
    static constexpr std::size_t kMaxKeyLength = 200;

    std::unordered_map<std::string, std::string> localizedText;
    bool isReady = false;
    const std::string missingTextString = "Localized text not found";

    // Loads the table of language code `fileName` ("gc_DE" ...), stores the code in "language"
    // and marks the manager ready. A table that is missing, unreadable, repeats a key or has one
    // too long is refused with one logged line; the manager then keeps its previous state.
    void LoadLocalizedText(const std::string& fileName) { LoadTable(fileName, true); }
    // Loads a table; with `storeChoice` false the code is not written to "language" (a scene
    // started directly shows English without choosing it for the player).
    void LoadTable(const std::string& fileName, bool storeChoice);
    std::string GetLocalizedValue(std::string_view key) const;
    bool GetIsReady() const { return isReady; }
    // True when the last load was refused (the start-up scene offers the choice again).
    bool LastLoadFailed() const { return lastLoadFailed_; }

    void OnCreate() override;

private:
    bool lastLoadFailed_ = false;
};

}  // namespace game
