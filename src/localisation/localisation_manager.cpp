#include "localisation/localisation_manager.h"

#include <unordered_set>

#include "platform/engine.h"
#include "platform/json.h"
#include "shared/pref_keys.h"

namespace game {

localisationManager* localisationManager::instance(engine::Engine& engine) {
    return engine.instance<localisationManager>();
}

void localisationManager::OnCreate() {
    if (localisationManager* registered = instance(engine()); registered && registered != this) {
        // A manager survives from an earlier scene: this duplicate goes.
        world().Destroy(owner());
        return;
    }
    engine().SetInstance(*this);
    world().KeepAcrossScenes(owner());
}

namespace {

// A key as a warning shows it: quoted, and cut to its first few characters with its length when
// it is long, so that a broken table does not flood the log. The cut falls between characters.
std::string ShownKey(const std::string& key) {
    constexpr std::size_t kShown = 40;
    if (key.size() <= kShown) return "\"" + key + "\"";
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(key[cut]) & 0xC0) == 0x80) --cut;
    return "\"" + key.substr(0, cut) + "...\" (" + std::to_string(key.size()) + " bytes)";
}

}  // namespace

void localisationManager::LoadTable(const std::string& fileName, bool storeChoice) {
    const std::string path = kTablePrefix + fileName;
    auto refuse = [&](const std::string& why) {
        lastLoadFailed_ = true;
        engine().log().Warning("The language table " + path + " cannot be used: " + why);
    };
    const auto text = engine().resources().LoadText(path);
    if (!text) return refuse("it does not exist");
    const auto doc = engine::JsonDocument::Parse(*text);
    if (!doc.ok()) return refuse("it is not valid JSON (" + doc.error() + ")");

    struct Item {
        std::string key;
        std::string value;
    };
    std::vector<Item> items;
    const engine::JsonRecordReader data(doc.root());
    if (!data.IsObject() || !doc.root()["items"].IsArray())
        return refuse("it has no \"items\" list");
    data.Array<Item>("items", items, [](const engine::JsonRecordReader& r, Item& item) {
        r.Field("key", item.key);
        r.Field("value", item.value);
    });
    std::unordered_set<std::string> seen;
    for (const Item& item : items) {
        if (item.key.size() > kMaxKeyLength)
            return refuse("the key " + ShownKey(item.key) + " is too long (keys are at most " +
                          std::to_string(kMaxKeyLength) + " bytes)");
        if (!seen.insert(item.key).second)
            return refuse("the key " + ShownKey(item.key) + " is repeated");
    }

    localizedText.clear();
    for (Item& item : items) localizedText.emplace(std::move(item.key), std::move(item.value));
    if (storeChoice) engine().prefs().SetString(prefkeys::kLanguage, fileName);
    isReady = true;
    lastLoadFailed_ = false;
}

std::string localisationManager::GetLocalizedValue(std::string_view key) const {
    const auto it = localizedText.find(std::string(key));
    return it == localizedText.end() ? missingTextString : it->second;
}

}  // namespace game
