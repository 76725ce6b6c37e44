#include "platform/frame_loop.h"

#include <chrono>
#include <thread>

#include "platform/window.h"

namespace engine {

int RunFrameLoop(const std::function<bool()>& frame, double pacedSeconds,
                 const std::function<int()>& finish) {
    for (;;) {
        const double frameStart = Window::ClockSeconds();
        if (!frame()) break;
        // With vsync the swap has already waited; without it (or where vsync is claimed but does
        // not wait) the sleep keeps the loop at its pace.
        if (pacedSeconds > 0) {
            const double rest = frameStart + pacedSeconds - Window::ClockSeconds();
            if (rest > 0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
        }
    }
    return finish();
}

}  // namespace engine
