#include "shared/level_run.h"

#include "platform/engine.h"

namespace game {

LevelRun* LevelRun::Of(const engine::Engine& engine) {
    return engine.instance<LevelRun>();
}

}  // namespace game
