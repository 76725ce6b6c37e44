// A text of the player's language table, for behaviours outside the frontend that write a label
// themselves (the portal's login form): the loaded table's value, or `fallback` when no table is
// loaded.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace game {

std::string LocalisedText(engine::Engine& engine, std::string_view key, std::string_view fallback);

}  // namespace game
