// The renderer: a forward renderer for low-poly meshes, then the interface on top.
//
// Per frame (Renderer::Render, after Engine::RunFrame):
//   1. the shade map: the scene seen from the light, for the mesh renderers that cast shade
//   2. the scene: every live, visible MeshRenderer through the current camera, lit by one
//      directional light and a sky/ground ambient, faded into the fog with distance; renderers
//      sharing a mesh are drawn together in one instanced call
//   3. the sky gradient wherever no mesh was drawn (its horizon colour is the fog's, by default)
//   4. the interface: the UiDrawList of the interface source, quads back to front
// The frame is kept after it is shown, so a screenshot can be taken at any time.
//
// The behaviours here are plain data for the renderer; a headless engine (no Renderer module, or
// a headless one) keeps them and draws nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core.h"
#include "platform/graphics_types.h"
#include "platform/mat4.h"
#include "platform/mesh.h"

namespace engine {

class Log;
class Renderer;
class Window;
struct SceneItem;

// Where a behaviour sits in one of the renderer's lists; copies start outside any list.
class RenderSlot {
public:
    RenderSlot() = default;
    RenderSlot(const RenderSlot&) {}
    RenderSlot& operator=(const RenderSlot&) { return *this; }
    const Renderer* owner = nullptr;
    int index = -1;
};

// Draws a shared mesh at its scene object's world placement (position, rotation, lossy scale).
class MeshRenderer : public BehaviourOf<MeshRenderer> {
public:
    SharedMesh mesh;
    Color
        tint;  // multiplies the vertex colours; alpha below 1 draws it see-through, after the rest
    bool visible = true;
    bool castsShade = true;

    MeshRenderer() = default;
    explicit MeshRenderer(SharedMesh m, Color t = {}) : mesh(std::move(m)), tint(t) {}

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Renderer;
    RenderSlot slot_;
};

// A perspective camera looking along its object's forward axis (+z), its up the object's up.
// The renderer uses the camera marked `main`, or else the first live one.
class Camera : public BehaviourOf<Camera> {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 500.0f;
    bool main = false;

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    // Where a world point shows on a screen of `screenSize` pixels: x, y in pixels from the
    // bottom-left corner, z the distance in front of the camera (negative behind it).
    Vec3 WorldToScreen(Vec3 world, Vec2 screenSize) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Renderer;
    RenderSlot slot_;
};

// The light of a scene. Colours are in the game's display colour space.
struct LightingSettings {
    // The direction the sunlight travels (from the sun toward the ground).
    Vec3 lightDirection{0.45f, -0.8f, 0.4f};
    Color lightColor = Color::Hex(0xfff1d6);
    float lightIntensity = 0.78f;
    // Light from the sky on faces turned up, from the ground on faces turned down.
    Color ambientSky = Color::Hex(0x9fb4d6);
    Color ambientGround = Color::Hex(0x8a7f74);
    float ambientIntensity = 0.58f;
    // How much of the direct light a shaded face loses (0: no shade, 1: only ambient remains).
    float shadeStrength = 0.55f;

    bool fog = true;
    Color fogColor = Color::Hex(0xd9ecf7);
    float fogStart = 25.0f;  // distance from the camera where the fog begins
    float fogEnd = 110.0f;   // distance where it hides everything

    Color skyTop = Color::Hex(0x4f9be8);
    Color skyHorizon = Color::Hex(0xd9ecf7);
    Color skyBottom = Color::Hex(0xb9c9d6);
    // A soft glow in the sky around the sun, 0 for none.
    float sunGlow = 0.35f;
};

// Puts a scene's light in place while it is live (the first live one wins).
class SceneLighting : public BehaviourOf<SceneLighting> {
public:
    LightingSettings settings;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Renderer;
    RenderSlot slot_;
};

struct RenderSettings {
    // Multisampling of the scene (0 or 1: none). Smooths the edges of low-poly shapes.
    int msaaSamples = 4;
    // Edge of the square shade map in texels; 0 switches shade off (faces keep their light).
    int shadeMapSize = 2048;
    // The scene is drawn at this fraction of the window's size in each direction (0.25 to 1)
    // and stretched to fill it; the interface is always drawn at the full size.
    float renderScale = 1.0f;
    // Shade is cast within this distance of the camera.
    float shadeDistance = 45.0f;
    // Waits for the GPU after each pass so the stats carry real pass times (benchmarks).
    bool timePasses = false;
    // Reads each finished frame back before it is shown, for ReadFrame and screenshots. Off in
    // play: the frame is drawn straight into the window, and reading it back costs a copy.
    bool keepFrames = false;
};

// Graphics quality levels: what they trade is fragment work, which is what a software
// rasteriser (or a weak GPU) runs out of first.
//   low     no multisampling, no shade map, the scene at 0.6 of the size: holds 60 fps at 1280x720
//           on two cores of a software rasteriser
//   medium  no multisampling, a 1024 shade map, the scene at full size
//   high    4 x multisampling, a 2048 shade map, the scene at full size
enum class GraphicsQuality { kLow, kMedium, kHigh };
RenderSettings SettingsFor(GraphicsQuality quality);
// "low", "medium", "high"; Parse gives false for anything else.
const char* QualityName(GraphicsQuality quality);
bool ParseQuality(std::string_view name, GraphicsQuality& out);
// The level to start with on a renderer of this name (GL_RENDERER): low on a software
// rasteriser (llvmpipe, softpipe, SwiftShader), high on anything else.
GraphicsQuality QualityForRenderer(std::string_view rendererName);

struct RenderStats {
    int drawCalls = 0;  // scene and shade passes, this frame
    int meshesDrawn = 0;
    int trianglesDrawn = 0;
    int culled = 0;
    int interfaceQuads = 0;
    int interfaceBatches = 0;
    // Totals since the renderer started.
    std::int64_t meshUploads = 0;
    std::int64_t textureUploads = 0;
    std::int64_t frames = 0;
    // Milliseconds of the last frame's passes (only with RenderSettings::timePasses).
    double shadeMs = 0;
    double sceneMs = 0;
    double interfaceMs = 0;
};

class Renderer {
public:
    using InterfaceSource = std::function<const UiDrawList&(Vec2 screenSizePixels)>;

    // Draws into `window` with OpenGL ES 3; with no window (headless runs) it draws nothing.
    // Returns null only when the GL resources cannot be made (the reason goes to the log).
    static std::unique_ptr<Renderer> Create(Engine& engine, std::unique_ptr<Window> window,
                                            RenderSettings settings = {});
    static std::unique_ptr<Renderer> CreateHeadless(Engine& engine);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool IsHeadless() const { return backend_ == nullptr; }
    Window* window() const { return window_.get(); }
    // Size of the frame in pixels (the window's drawable size; 0 when headless).
    Vec2 ScreenSize() const;

    void SetInterfaceSource(InterfaceSource source) { interface_ = std::move(source); }
    // While held, frames show the scene as it was last drawn rather than drawing it again, with
    // the interface drawn fresh over it: for a stopped run under a lesson, where nothing moves
    // that a pupil would miss behind the panel. The scene is drawn as ever once released, and
    // while held whenever no picture of it fits (none drawn yet, the window resized).
    void HoldScene(bool hold) { holdScene_ = hold; }
    // The light used while no SceneLighting is live.
    LightingSettings& defaultLighting() { return defaultLighting_; }
    const LightingSettings& CurrentLighting() const;
    Camera* CurrentCamera() const;
    RenderSettings& settings() { return settings_; }
    // Applies a quality level's settings (keeping timePasses and keepFrames); takes effect at the
    // next frame.
    void SetQuality(GraphicsQuality quality);
    GraphicsQuality quality() const { return quality_; }

    // Draws one frame and shows it.
    void Render();
    // The last frame drawn, RGBA rows top to bottom; false when headless, before any frame, or
    // when frames are not kept (RenderSettings::keepFrames).
    bool ReadFrame(Bitmap& out) const;
    bool SaveScreenshot(const std::filesystem::path& file) const;
    const RenderStats& stats() const { return stats_; }

    // ---- the behaviours above keep these lists ----
    void Add(MeshRenderer& r) { Insert(meshRenderers_, r, r.slot_); }
    void Remove(MeshRenderer& r) { Erase(meshRenderers_, r.slot_, false); }
    void Add(Camera& c) { Insert(cameras_, c, c.slot_); }
    void Remove(Camera& c) { Erase(cameras_, c.slot_, true); }
    void Add(SceneLighting& l) { Insert(lightings_, l, l.slot_); }
    void Remove(SceneLighting& l) { Erase(lightings_, l.slot_, true); }

    class Backend;

private:
    Renderer(Engine& engine, std::unique_ptr<Window> window);

    template <class T>
    void Insert(std::vector<T*>& list, T& item, RenderSlot& slot) {
        if (slot.owner == this && slot.index >= 0) return;
        slot.owner = this;
        slot.index = static_cast<int>(list.size());
        list.push_back(&item);
    }
    template <class T>
    void Erase(std::vector<T*>& list, RenderSlot& slot, bool keepOrder) {
        if (slot.owner != this || slot.index < 0) return;
        const size_t at = static_cast<size_t>(slot.index);
        slot.index = -1;
        if (!keepOrder) {
            // Mesh renderers come and go with pooled objects: swap with the last, O(1).
            if (at + 1 != list.size()) {
                list[at] = list.back();
                SlotOf(*list[at]).index = static_cast<int>(at);
            }
            list.pop_back();
            return;
        }
        // Cameras and lightings keep their order: the first live one stays the first.
        list.erase(list.begin() + static_cast<long>(at));
        for (size_t i = at; i < list.size(); ++i) SlotOf(*list[i]).index = static_cast<int>(i);
    }
    static RenderSlot& SlotOf(MeshRenderer& r) { return r.slot_; }
    static RenderSlot& SlotOf(Camera& c) { return c.slot_; }
    static RenderSlot& SlotOf(SceneLighting& l) { return l.slot_; }

    Engine& engine_;
    // Declared before the backend: the GL context must outlive the GL objects.
    std::unique_ptr<Window> window_;
    std::unique_ptr<Backend> backend_;
    RenderSettings settings_;
    GraphicsQuality quality_ = GraphicsQuality::kHigh;
    LightingSettings defaultLighting_;
    InterfaceSource interface_;
    bool holdScene_ = false;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<Camera*> cameras_;
    std::vector<SceneLighting*> lightings_;
    // The frame's draw list, kept between frames to spare its allocation.
    std::vector<SceneItem> items_;
    RenderStats stats_;
};

// Writes an RGBA bitmap (rows top first) as a PNG; a warning in `log` when it cannot.
bool SavePng(const Bitmap& bitmap, const std::filesystem::path& file, Log& log);

}  // namespace engine
