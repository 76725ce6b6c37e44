#include "frontend/back_key.h"

#include "platform/engine.h"

namespace game {

void BackKey::OnFrame() {
    if (!engine().input().KeyWentDown(engine::Key::kEscape)) return;
    // Press() does nothing while the button is hidden or cannot be pressed.
    if (button) button->Press();
}

}  // namespace game
