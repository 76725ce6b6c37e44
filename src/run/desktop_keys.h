// What desktop players expect on top of the swipes: Escape pauses and resumes, and an arrow key
// (or W A S D, Space, Enter) taps the start panel. A game controller arrives as the same keys.
#pragma once

#include "platform/core.h"

namespace game {

class DesktopKeys final : public engine::BehaviourOf<DesktopKeys> {
public:
    void OnFrame() override;
    // The next scene's buttons take the arrow keys again.
    void OnDestroy() override;
};

}  // namespace game
