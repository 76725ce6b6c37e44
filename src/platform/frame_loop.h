// The game's frame loop: who calls the next frame, and when.
//
// On the desktop the loop runs here until a frame says stop, sleeping after each frame for as
// long as `rest` says (seconds; 0 runs on at once). In a browser the page's animation frames call
// it instead (the browser paces them to the screen, and `rest` is not asked), and the call does
// not return while the loop runs. On both, `finish` runs once after the last frame.
#pragma once

#include <functional>

namespace engine {

// Runs `frame` until it returns false, then returns what `finish` returns.
int RunFrameLoop(const std::function<bool()>& frame, const std::function<double()>& rest,
                 const std::function<int()>& finish);

}  // namespace engine
