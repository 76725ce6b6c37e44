// Internal to the renderer: what the front end (render.cpp) hands the GL back end
// (render_gl.cpp) each frame. No GL types here either.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render.h"

namespace engine {

class Log;

struct SceneItem {
    const SharedMesh* mesh;  // the renderer's shared pointer; lives through the frame
    Mat4 model;
    Color tint;
    bool castsShade;
};

struct FrameDescription {
    bool hasCamera = false;
    Vec3 cameraPosition;
    Quat cameraRotation;
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 500.0f;
    const LightingSettings* lighting = nullptr;
    const std::vector<SceneItem>* items = nullptr;
    const UiDrawList* ui = nullptr;
    // Show the scene as the last frame drew it (Renderer::HoldScene); `items` is then empty.
    bool sceneHeld = false;
};

class Renderer::Backend {
public:
    // Makes the GL objects in the window's context; null (and `error` set) on failure.
    static std::unique_ptr<Backend> Create(Window& window, Log& log, std::string& error);
    virtual ~Backend() = default;

    virtual Vec2 ScreenSize() const = 0;
    virtual void Draw(const FrameDescription& frame, const RenderSettings& settings,
                      RenderStats& stats) = 0;
    virtual bool ReadFrame(Bitmap& out) const = 0;
    // Whether the scene as last drawn is still there to be shown again at these settings and
    // the window's present size.
    virtual bool SceneKept(const RenderSettings& settings) const = 0;
};

}  // namespace engine
