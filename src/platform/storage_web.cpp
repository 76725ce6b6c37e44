#include <emscripten.h>

#include "platform/storage.h"

// The page (game-page.js) copies the player's folder to IndexedDB a moment after the last write.
// clang-format off
EM_JS(void, game_keep_writes, (), {
    if (Module.gameKeepWrites) Module.gameKeepWrites();
});
// clang-format on

namespace engine {

void KeepWrites() {
    game_keep_writes();
}

}  // namespace engine
