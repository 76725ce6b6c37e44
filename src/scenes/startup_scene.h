// The start-up scene "languageSelect": the language choice (or the reload of the stored one) and
// the localisation manager that every later scene uses.
#pragma once

namespace engine {
class Engine;
}

namespace game {

void BuildStartupScene(engine::Engine& engine);

}  // namespace game
