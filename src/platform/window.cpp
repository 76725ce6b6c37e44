#include "platform/window.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/input.h"

namespace engine {

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The two tests are nested because a compiler without __has_feature could not parse the call if
// both stood in a single #if.
#define GAME_LEAK_CHECKED 1
#endif
#endif

// Under the leak checker the GL driver stays loaded to the end: what it keeps until exit is then
// reported under its own library's name, which the suppression file names, instead of as an
// unknown module once SDL has unloaded it.
void PinGlDriver() {
#ifdef GAME_LEAK_CHECKED
    // A function-local static runs its initialiser once, so opening a second window does not load
    // the libraries again.
    static const bool pinned = [] {
        for (const char* library : {"libEGL.so.1", "libGLESv2.so.2", "libEGL_mesa.so.0",
                                    "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(library, RTLD_NOW | RTLD_NODELETE);
        // Results of dlopen are ignored on purpose: a library that is absent on this machine is
        // simply not pinned. The handles are never closed, and RTLD_NODELETE keeps the code mapped
        // even when SDL closes its own.
        return true;
    }();
    (void)pinned;
#endif
}

// SDL's video subsystem, started for as long as a window needs it.
class VideoSubsystem {
public:
    // SDL counts starts per subsystem, so each success here must be matched by one quit. The flags
    // record what succeeded, and the destructor undoes just that; controllers are not tried when
    // video fails.
    bool Start() {
        started_ = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        // Controllers are a bonus: the game plays on without them.
        if (started_) controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        return started_;
    }
    ~VideoSubsystem() {
        if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

private:
    bool started_ = false;
    bool controllers_ = false;
};

// Closing must happen while the controller subsystem still runs, which the member order in
// Window::Impl ensures.
struct ControllerDeleter {
    void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
};
using ControllerHandle = std::unique_ptr<SDL_GameController, ControllerDeleter>;

// Buttons without a counterpart in PadButton give nullopt, and Handle then drops both their press
// and their release.
std::optional<PadButton> PadButtonFor(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::kA;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::kB;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::kX;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::kY;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::kBack;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::kStart;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::kLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::kRightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::kDpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::kDpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::kDpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::kDpadRight;
        default:
            return std::nullopt;
    }
}

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct ContextDeleter {
    void operator()(void* c) const { SDL_GL_DeleteContext(c); }
};

std::optional<Key> KeyFor(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_LEFT:
            return Key::kLeft;
        case SDL_SCANCODE_RIGHT:
            return Key::kRight;
        case SDL_SCANCODE_UP:
            return Key::kUp;
        case SDL_SCANCODE_DOWN:
            return Key::kDown;
        // Letters by position, so WASD sits under the same fingers on every layout.
        case SDL_SCANCODE_A:
            return Key::kA;
        case SDL_SCANCODE_D:
            return Key::kD;
        case SDL_SCANCODE_W:
            return Key::kW;
        case SDL_SCANCODE_S:
            return Key::kS;
        case SDL_SCANCODE_SPACE:
            return Key::kSpace;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::kEnter;
        case SDL_SCANCODE_ESCAPE:
            return Key::kEscape;
        case SDL_SCANCODE_BACKSPACE:
            return Key::kBackspace;
        case SDL_SCANCODE_TAB:
            return Key::kTab;
        case SDL_SCANCODE_F11:
            return Key::kF11;
        case SDL_SCANCODE_DELETE:
            return Key::kDelete;
        case SDL_SCANCODE_HOME:
            return Key::kHome;
        case SDL_SCANCODE_END:
            return Key::kEnd;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            return Key::kShift;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
            return Key::kCtrl;
        case SDL_SCANCODE_PAGEUP:
            return Key::kPageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return Key::kPageDown;
        default:
            // The other letters, by position as above.
            if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
                const char name[2] = {static_cast<char>('A' + (code - SDL_SCANCODE_A)), 0};
                const Key k = KeyNamed(name);
                if (k != Key::kCount) return k;
            }
            return std::nullopt;
    }
}

}  // namespace

// Members are destroyed in reverse order of declaration: controllers close first, then the context
// goes, then its window, and last the subsystems they all depend on. Keep this order when adding
// members.
struct Window::Impl {
    VideoSubsystem video;  // first in, last out
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<void, ContextDeleter> context;
    bool closeRequested = false;
    // The finger that drives the pointer, while one does.
    std::optional<SDL_FingerID> pointerFinger;
    // True from a left press that was passed on until its release. It and pointerFinger are never
    // set together: each kind of press is refused the pointer while the other holds it.
    bool mouseHeld = false;
    // Open game controllers by SDL instance id; plugged in and out while the game runs.
    std::vector<std::pair<SDL_JoystickID, ControllerHandle>> controllers;

    // Asked from SDL on every call, so the answer follows resizes and display scaling without a
    // cached copy to refresh.
    Vec2 Drawable() const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window.get(), &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    // A window position (points, origin top-left) to drawable pixels, origin bottom-left.
    Vec2 FromWindow(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window.get(), &ww, &wh);
        const Vec2 d = Drawable();
        // Points and pixels differ on high-density displays. With an 800x600 window and a
        // 1600x1200 drawable both scales are 2, so point (0, 0) becomes (1, 1199): the added half
        // aims at the centre of the point, and y is flipped. A zero window size falls back to a
        // scale of 1 to avoid dividing by zero.
        const float sx = ww > 0 ? d.x / static_cast<float>(ww) : 1.0f;
        const float sy = wh > 0 ? d.y / static_cast<float>(wh) : 1.0f;
        return {(static_cast<float>(x) + 0.5f) * sx, d.y - (static_cast<float>(y) + 0.5f) * sy};
    }

    // A touch position (0..1 of the window, origin top-left) to drawable pixels.
    Vec2 FromTouch(float x, float y) const {
        const Vec2 d = Drawable();
        // On a 1600x1200 drawable, a touch at (0.25, 0.25) becomes (400, 900).
        return {x * d.x, (1.0f - y) * d.y};
    }

    void Handle(const SDL_Event& e, Input& input);
};

void Window::Impl::Handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_QUIT:
            closeRequested = true;
            break;
        case SDL_WINDOWEVENT:
            // A size change made by the program itself sends only SIZE_CHANGED, while one from the
            // user or system sends RESIZED as well; setting the size twice does no harm.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESIZED)
                input.SetScreenSize(Drawable());
            else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                closeRequested = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // A finger already drives the pointer. mouseHeld stays false, so the matching release
            // is dropped too and Input never sees an up without its down.
            if (pointerFinger) break;
            mouseHeld = true;
            input.InjectPointerDown(FromWindow(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (!mouseHeld) break;
            mouseHeld = false;
            input.InjectPointerUp(FromWindow(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || pointerFinger) break;
            input.InjectPointerMove(FromWindow(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN: {
            const Vec2 p = FromTouch(e.tfinger.x, e.tfinger.y);
            input.InjectTouch(e.tfinger.fingerId, TouchPhase::kBegan, p);
            // Every finger is reported as a touch, but only the first to land while the pointer is
            // free also drives it. When that finger lifts, others still down do not take over; the
            // next new touch does.
            if (!pointerFinger && !mouseHeld) {
                pointerFinger = e.tfinger.fingerId;
                input.InjectPointerDown(p);
            }
            break;
        }
        case SDL_FINGERMOTION: {
            const Vec2 p = FromTouch(e.tfinger.x, e.tfinger.y);
            input.InjectTouch(e.tfinger.fingerId, TouchPhase::kMoved, p);
            // An empty optional equals no finger id, so this is false while no finger drives the
            // pointer.
            if (pointerFinger == e.tfinger.fingerId) input.InjectPointerMove(p);
            break;
        }
        case SDL_FINGERUP: {
            const Vec2 p = FromTouch(e.tfinger.x, e.tfinger.y);
            input.InjectTouch(e.tfinger.fingerId, TouchPhase::kEnded, p);
            if (pointerFinger == e.tfinger.fingerId) {
                pointerFinger.reset();
                input.InjectPointerUp(p);
            }
            break;
        }
        case SDL_KEYDOWN:
            // Held keys repeat in SDL; the game wants one press per press.
            if (e.key.repeat) break;
            if (const auto k = KeyFor(e.key.keysym.scancode)) {
                input.InjectKeyDown(*k);
                // The key press has already gone to Input, so F11 both toggles the mode and counts
                // as an ordinary key.
                if (*k == Key::kF11) {
                    const bool full = SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN;
                    SDL_SetWindowFullscreen(window.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    input.SetScreenSize(Drawable());
                }
            }
            break;
        case SDL_KEYUP:
            if (const auto k = KeyFor(e.key.keysym.scancode)) input.InjectKeyUp(*k);
            break;
        case SDL_TEXTINPUT:
            input.InjectText(e.text.text);
            break;
        case SDL_CONTROLLERDEVICEADDED: {
            // For an added device `which` is a device index, valid only for opening; for a removed
            // one it is the instance id. That is why the id is fetched below and stored as the
            // key.
            ControllerHandle c(SDL_GameControllerOpen(e.cdevice.which));
            if (!c) break;
            const SDL_JoystickID id =
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c.get()));
            // SDL counts opens of the same controller, so letting `c` close on this return gives
            // back only the extra open and the stored handle stays usable.
            for (const auto& [known, handle] : controllers)
                if (known == id) return;  // already open (found at start and announced again)
            controllers.emplace_back(id, std::move(c));
            input.InjectPadConnected(true);
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const auto before = controllers.size();
            // Erasing the entry closes the controller through its deleter. If the device was never
            // opened here, the size is unchanged and nothing is reported.
            std::erase_if(controllers, [&](const auto& c) { return c.first == e.cdevice.which; });
            if (controllers.size() != before) input.InjectPadConnected(false);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const auto b = PadButtonFor(e.cbutton.button)) {
                if (e.type == SDL_CONTROLLERBUTTONDOWN)
                    input.InjectPadButtonDown(*b);
                else
                    input.InjectPadButtonUp(*b);
            }
            break;
        // Dividing by 32767 makes full right 1.0 and a raw 16384 about 0.5. Y keeps SDL's
        // direction, positive downwards, unlike pointer positions. Other axes are ignored.
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                input.InjectPadAxis(PadAxis::kLeftX, static_cast<float>(e.caxis.value) / 32767.0f);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                input.InjectPadAxis(PadAxis::kLeftY, static_cast<float>(e.caxis.value) / 32767.0f);
            break;
        default:
            break;
    }
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, because destroying the owning pointer needs its full
// definition.
Window::~Window() = default;

// On failure returns null with the reason in `error`; whatever had been made by then is released
// as `impl` goes out of scope. On success `error` is left untouched.
std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    auto impl = std::make_unique<Impl>();
    // Touches are handled as touches and as the pointer here, so SDL need not make up mouse
    // events from touches (or touches from the mouse).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    PinGlDriver();
    if (!impl->video.Start()) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // GL attributes take effect only when set before the window and context are created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The renderer draws into its own framebuffer with depth; the window's needs none.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    // Allowing high DPI is what lets the drawable have more pixels than the window has points,
    // hence the conversions in Impl.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    impl->window.reset(SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, settings.width, settings.height,
                                        flags));
    if (!impl->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    impl->context.reset(SDL_GL_CreateContext(impl->window.get()));
    if (!impl->context) {
        error = std::string("cannot make an OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    // Creating the context also made it current, which glGetString needs. The first 11 characters
    // are compared, so "OpenGL ES 3.2 ..." passes while "OpenGL ES 2.0" or a desktop "4.6 ..." is
    // refused.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
        error =
            std::string("OpenGL ES 3 is not available (got ") + (version ? version : "none") + ")";
        return nullptr;
    }
    // Adaptive vsync where the driver has it, plain vsync otherwise.
    if (!settings.vsync || SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    // Text input is on from the start on desktops; text fields read what arrives.
    SDL_StartTextInput();
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

// Empties the queue in arrival order. SDL requires this on the thread that started video.
void Window::PumpEvents(Input& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) impl_->Handle(e, input);
}

// Once set, the request is never cleared here; acting on it is up to the caller.
bool Window::CloseRequested() const {
    return impl_->closeRequested;
}

void Window::Present() {
    SDL_GL_SwapWindow(impl_->window.get());
}

Vec2 Window::DrawableSize() const {
    return impl_->Drawable();
}

// The desktop fullscreen flag includes the SDL_WINDOW_FULLSCREEN bit, so this one test covers both
// kinds.
bool Window::IsFullscreen() const {
    return (SDL_GetWindowFlags(impl_->window.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Uses the desktop's own resolution, without a display mode switch. Input is not told here; it
// learns the new size from the resize event at a later PumpEvents.
void Window::SetFullscreen(bool fullscreen) {
    SDL_SetWindowFullscreen(impl_->window.get(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

std::string Window::GraphicsDescription() const {
    auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    return text(GL_VERSION) + ", " + text(GL_RENDERER) + " (" + SDL_GetCurrentVideoDriver() + ")";
}

#ifdef __EMSCRIPTEN__
// A browser names its WebGL renderer only through this extension ("ANGLE (..., SwiftShader
// ...)"): GL_RENDERER is always "WebKit WebGL".
// clang-format off
EM_JS(char*, game_webgl_renderer, (), {
    const info = GLctx && GLctx.getExtension("WEBGL_debug_renderer_info");
    const name = info ? String(GLctx.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
    const size = lengthBytesUTF8(name) + 1;
    const text = _malloc(size);
    stringToUTF8(name, text, size);
    return text;
});
// clang-format on
#endif

std::string Window::RendererName() const {
#ifdef __EMSCRIPTEN__
    char* unmasked = game_webgl_renderer();
    std::string name = unmasked ? unmasked : "";
    std::free(unmasked);
    if (!name.empty()) return name;
#endif
    const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return s ? s : "";
}

// The counter's starting point is arbitrary, so only differences between two readings mean
// anything. At 10,000,000 ticks a second, a count of 25,000,000 reads as 2.5.
double Window::ClockSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace engine
