#include "platform/render.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>

#include "platform/engine.h"
#include "platform/render_backend.h"
#include "platform/step_blend.h"
#include "platform/window.h"

namespace engine {

// ---- behaviours -------------------------------------------------------------------------------

void MeshRenderer::OnEnable() {
    // With no Renderer module the behaviour stays unlisted until Renderer::Create finds it. Insert
    // ignores a second Add, so the two routes cannot list it twice.
    if (Renderer* r = engine().module<Renderer>()) r->Add(*this);
}
void MeshRenderer::OnDisable() {
    // The list holds a raw pointer that Render follows every frame, so it must go as soon as the
    // behaviour is disabled.
    if (Renderer* r = engine().module<Renderer>()) r->Remove(*this);
}

void Camera::OnEnable() {
    if (Renderer* r = engine().module<Renderer>()) r->Add(*this);
}
void Camera::OnDisable() {
    if (Renderer* r = engine().module<Renderer>()) r->Remove(*this);
}

void SceneLighting::OnEnable() {
    if (Renderer* r = engine().module<Renderer>()) r->Add(*this);
}
void SceneLighting::OnDisable() {
    if (Renderer* r = engine().module<Renderer>()) r->Remove(*this);
}

Mat4 Camera::ViewMatrix() const {
    return Mat4::View(transform().Position(), transform().Rotation());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    // A zero, negative or NaN aspect (0 / 0 from an empty screen) fails the test and becomes 1.
    return Mat4::Perspective(fieldOfView, aspect > 0.0f ? aspect : 1.0f, nearClip, farClip);
}

Vec3 Camera::WorldToScreen(Vec3 world, Vec2 screenSize) const {
    // The conjugate undoes the camera's rotation, which puts the point in camera space with z
    // pointing forward.
    const Vec3 local = transform().Rotation().Conjugate().Rotate(world - transform().Position());
    const float aspect = screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
    const float tanHalf = std::tan(fieldOfView * kDegToRad * 0.5f);
    // A point level with the camera would divide by almost zero. It comes back at the bottom-left
    // corner, so check z before trusting x and y.
    if (std::fabs(local.z) < 1e-6f) return {0, 0, local.z};
    // With a 90 degree field of view (tanHalf 1) on a 200 x 100 screen, local (2, 0, 4) gives ndcX
    // 2 / (4 * 1 * 2) = 0.25, so x = 0.625 * 200 = 125 and y = 50. Behind the camera the negative
    // z mirrors both.
    const float ndcX = local.x / (local.z * tanHalf * aspect);
    const float ndcY = local.y / (local.z * tanHalf);
    return {(ndcX * 0.5f + 0.5f) * screenSize.x, (ndcY * 0.5f + 0.5f) * screenSize.y, local.z};
}

// ---- quality levels ---------------------------------------------------------------------------

RenderSettings SettingsFor(GraphicsQuality quality) {
    RenderSettings s;
    switch (quality) {
        case GraphicsQuality::kLow:
            s.msaaSamples = 0;
            s.shadeMapSize = 0;
            // 0.6 in each direction leaves 0.36 of the pixels to fill.
            s.renderScale = 0.6f;
            break;
        case GraphicsQuality::kMedium:
            s.msaaSamples = 0;
            s.shadeMapSize = 1024;
            s.renderScale = 1.0f;
            break;
        case GraphicsQuality::kHigh:
            s.msaaSamples = 4;
            s.shadeMapSize = 2048;
            s.renderScale = 1.0f;
            break;
    }
    return s;
}

const char* QualityName(GraphicsQuality quality) {
    switch (quality) {
        case GraphicsQuality::kLow:
            return "low";
        case GraphicsQuality::kMedium:
            return "medium";
        case GraphicsQuality::kHigh:
            return "high";
    }
    return "high";
}

bool ParseQuality(std::string_view name, GraphicsQuality& out) {
    for (const GraphicsQuality q :
         {GraphicsQuality::kLow, GraphicsQuality::kMedium, GraphicsQuality::kHigh}) {
        // The match is exact and case-sensitive, and `out` keeps its value when nothing matches.
        if (name == QualityName(q)) {
            out = q;
            return true;
        }
    }
    return false;
}

GraphicsQuality QualityForRenderer(std::string_view rendererName) {
    // Looks for the word anywhere in the name, since drivers add details around it. An empty name
    // matches nothing and gives high.
    for (const std::string_view software : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
        if (rendererName.find(software) != std::string_view::npos) return GraphicsQuality::kLow;
    return GraphicsQuality::kHigh;
}

void Renderer::SetQuality(GraphicsQuality quality) {
    const RenderSettings before = settings_;
    settings_ = SettingsFor(quality);
    // SettingsFor starts from the defaults, so these two would otherwise be switched off. Other
    // changes made through settings(), such as shadeDistance, do go back to the default.
    settings_.timePasses = before.timePasses;
    settings_.keepFrames = before.keepFrames;
    quality_ = quality;
}

// ---- Renderer ---------------------------------------------------------------------------------

Renderer::Renderer(Engine& engine, std::unique_ptr<Window> window)
    : engine_(engine), window_(std::move(window)) {}

std::unique_ptr<Renderer> Renderer::CreateHeadless(Engine& engine) {
    return std::unique_ptr<Renderer>(new Renderer(engine, nullptr));
}

std::unique_ptr<Renderer> Renderer::Create(Engine& engine, std::unique_ptr<Window> window,
                                           RenderSettings settings) {
    std::unique_ptr<Renderer> r(new Renderer(engine, std::move(window)));
    r->settings_ = settings;
    if (r->window_) {
        std::string error;
        r->backend_ = Backend::Create(*r->window_, engine.log(), error);
        if (!r->backend_) {
            engine.log().Warning("The renderer cannot start: " + error);
            // Dropping `r` here also destroys the window it took over.
            return nullptr;
        }
    }
    // Behaviours that came alive before the renderer existed register now.
    for (MeshRenderer* m : engine.world().FindAllOfType<MeshRenderer>())
        if (m->IsLive()) r->Add(*m);
    // While no camera is marked main, the order found here decides which one is used.
    for (Camera* c : engine.world().FindAllOfType<Camera>())
        if (c->IsLive()) r->Add(*c);
    for (SceneLighting* l : engine.world().FindAllOfType<SceneLighting>())
        if (l->IsLive()) r->Add(*l);
    return r;
}

// The world may already be gone (it is torn down without callbacks), so the lists are not
// touched here; each slot names its renderer, so a later renderer never trusts a stale slot.
Renderer::~Renderer() = default;

Vec2 Renderer::ScreenSize() const {
    return backend_ ? backend_->ScreenSize() : Vec2{};
}

const LightingSettings& Renderer::CurrentLighting() const {
    return lightings_.empty() ? defaultLighting_ : lightings_.front()->settings;
}

Camera* Renderer::CurrentCamera() const {
    for (Camera* c : cameras_)
        if (c->main) return c;
    return cameras_.empty() ? nullptr : cameras_.front();
}

namespace {

// Where an object is drawn: its world placement, carried along with the blend of the nearest
// object above it that moves in physics steps (see step_blend.h).
struct DrawnPlacement {
    Vec3 position;
    Quat rotation;
};

DrawnPlacement Drawn(const StepBlends* blends, const Transform& t, const SceneObject& object) {
    DrawnPlacement d{t.Position(), t.Rotation()};
    const StepBlend* blend = blends && !blends->Empty() ? blends->For(object) : nullptr;
    if (!blend) return d;
    // Turns the object's offset about the blended ancestor, then shifts it. With the pivot at x =
    // 10, the object at 12, a correction of -0.5 and no turn, it lands at 11.5; with a half turn
    // about the up axis, at 7.5.
    const Vec3 pivot = blend->transform().Position();
    const Quat turn = blend->RotationCorrection();
    d.position = pivot + blend->PositionCorrection() + turn.Rotate(d.position - pivot);
    // Multiplying on the left applies the correction in world axes, after the object's own
    // rotation.
    d.rotation = turn * d.rotation;
    return d;
}

}  // namespace

void Renderer::Render() {
    ++stats_.frames;
    if (!backend_) return;

    const StepBlends* blends = engine_.module<StepBlends>();
    std::vector<SceneItem>& items = items_;
    items.clear();
    const bool held = holdScene_ && backend_->SceneKept(settings_);
    for (MeshRenderer* m : meshRenderers_) {
        if (held) break;
        if (!m->visible || !m->mesh || m->mesh->Empty()) continue;
        const Transform& t = m->transform();
        const DrawnPlacement d = Drawn(blends, t, m->owner());
        items.push_back({&m->mesh, Mat4::Placement(d.position, d.rotation, t.LossyScale()), m->tint,
                         m->castsShade});
    }

    FrameDescription frame;
    frame.sceneHeld = held;
    frame.lighting = &CurrentLighting();
    frame.items = &items;
    if (const Camera* camera = CurrentCamera()) {
        frame.hasCamera = true;
        const DrawnPlacement d = Drawn(blends, camera->transform(), camera->owner());
        frame.cameraPosition = d.position;
        frame.cameraRotation = d.rotation;
        frame.fieldOfView = camera->fieldOfView;
        frame.nearClip = camera->nearClip;
        frame.farClip = camera->farClip;
    }
    if (interface_) frame.ui = &interface_(backend_->ScreenSize());
    backend_->Draw(frame, settings_, stats_);
    window_->Present();
}

bool Renderer::ReadFrame(Bitmap& out) const {
    return backend_ && backend_->ReadFrame(out);
}

bool Renderer::SaveScreenshot(const std::filesystem::path& file) const {
    Bitmap frame;
    if (!ReadFrame(frame)) {
        engine_.log().Warning("No frame to save as " + file.string());
        return false;
    }
    return SavePng(frame, file, engine_.log());
}

bool SavePng(const Bitmap& frame, const std::filesystem::path& file, Log& log) {
    using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
    const SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
                                 const_cast<std::uint8_t*>(frame.rgba.data()), frame.width,
                                 frame.height, 32, frame.width * 4, SDL_PIXELFORMAT_RGBA32),
                             &SDL_FreeSurface);
    if (!surface || IMG_SavePNG(surface.get(), file.string().c_str()) != 0) {
        log.Warning("Cannot save " + file.string() + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
