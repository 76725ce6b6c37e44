// The game's frame loop: who calls the next frame, and when.
//
// On the desktop the loop runs here until a frame says stop, sleeping out the rest of
// `pacedSeconds` after each frame when that is above zero. In a browser the page's animation
// frames call it instead (the browser paces them to the screen), and the call returns only when
// the loop ends, as on the desktop: `finish` runs once after the last frame, on both.
#pragma once

#include <functional>

namespace engine {

// Runs `frame` until it returns false, then returns what `finish` returns.
int RunFrameLoop(const std::function<bool()>& frame, double pacedSeconds,
                 const std::function<int()>& finish);

}  // namespace engine
