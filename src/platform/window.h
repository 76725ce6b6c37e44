// The game's window: an SDL2 window with an OpenGL ES 3.0 context, and the bridge from SDL's
// events to engine::Input.
//
// Positions handed to Input are drawable pixels with the origin bottom-left and y up. The mouse's
// left button and the first finger on a touch screen both drive the pointer; every finger is also
// a touch. SDL's own mouse events made from touches are ignored, so one tap is one press.
// F11 toggles full screen (the desktop's resolution, no mode change).
#pragma once

#include <memory>
#include <string>

#include "platform/math.h"

namespace engine {

class Input;

struct WindowSettings {
    std::string title = "Planet Runner";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    // Windows that nobody sees (screenshot tests, benchmarks).
    bool hidden = false;
};

class Window {
public:
    // Opens a window; on failure returns null and puts a one-line reason in `error`.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Moves the waiting SDL events into `input` (they take effect when its next frame begins).
    void PumpEvents(Input& input);
    // The player closed the window (or the system asked the game to quit).
    bool CloseRequested() const;

    // Shows the frame drawn into the window's framebuffer.
    void Present();
    // Size of the framebuffer in pixels (larger than the window's size on high-density screens).
    Vec2 DrawableSize() const;
    bool IsFullscreen() const;
    void SetFullscreen(bool fullscreen);

    // The GL implementation, for logs ("OpenGL ES 3.2 Mesa ..., llvmpipe ...").
    std::string GraphicsDescription() const;
    // The GL renderer's own name (GL_RENDERER), e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string RendererName() const;

    // Seconds of real time from SDL's high-resolution counter.
    static double ClockSeconds();

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
