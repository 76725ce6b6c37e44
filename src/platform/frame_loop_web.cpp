#include <emscripten.h>

#include "platform/frame_loop.h"

namespace engine {

namespace {

struct Loop {
    const std::function<bool()>* frame;
    const std::function<int()>* finish;
};

void OneFrame(void* data) {
    const Loop& loop = *static_cast<const Loop*>(data);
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
    loop = {&frame, &finish};
    emscripten_set_main_loop_arg(&OneFrame, &loop, 0, true);
    return 0;
}

}  // namespace engine
