#include "platform/frame_loop.h"

#include <chrono>
#include <thread>

namespace engine {

int RunFrameLoop(const std::function<bool()>& frame, const std::function<double()>& rest,
                 const std::function<int()>& finish) {
    while (frame()) {
        const double seconds = rest();
        if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
    return finish();
}

}  // namespace engine
