#include <emscripten.h>

#include "platform/frame_loop.h"

// clang-format off
EM_JS(int, game_has_page, (), {
    return typeof document !== "undefined" ? 1 : 0;
});
// clang-format on

namespace engine {

namespace {

struct Loop {
    const std::function<bool()>* frame;
    const std::function<int()>* finish;
    bool started;
};

void OneFrame(void* data) {
    Loop& loop = *static_cast<Loop*>(data);
    if (!loop.started) {
        loop.started = true;
        // With no page (the game run headless under node) no screen paces the frames: each one
        // follows the last at once, as the desktop's loop does when it is told not to rest.
        if (!game_has_page()) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    }
    if ((*loop.frame)()) return;
    emscripten_cancel_main_loop();
    const int status = (*loop.finish)();
    emscripten_force_exit(status);
}

}  // namespace

int RunFrameLoop(const std::function<bool()>& frame, const std::function<double()>&,
                 const std::function<int()>& finish) {
    // The browser's animation frames drive the loop. The call does not return: the stack of the
    // caller stays as it is (its locals live on while the loop runs), and the page's script goes
    // on with its own work between frames.
    static Loop loop;
    loop = {&frame, &finish, false};
    emscripten_set_main_loop_arg(&OneFrame, &loop, 0, true);
    return 0;
}

}  // namespace engine
