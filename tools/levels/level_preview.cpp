// level_preview: renders a level's track as the run's camera sees it, to a PNG.
//
//   level_preview --level beach-level --out beach.png [--z 40] [--seed 3] [--size 960x540]
//                 [--view game|high|low] [--show-placeholders]
//
// Builds the level world as the level scene does, lets the generator lay its first segments,
// stands the runner on the ground at z (middle lane) with the camera where the run's camera sits
// (3.2 up, 7 behind), and saves one frame.
// Run with SDL_VIDEODRIVER=offscreen to need no display.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/engine_makeup.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/window.h"
#include "run/hero_model.h"
#include "world/level/level_builder.h"
#include "world/level_generator.h"

namespace {

// The defaults stand for whatever the command line leaves out, so running with no arguments still
// gives a picture.
struct Options {
    std::string level = "arctic-level";
    std::string out = "level.png";
    std::string view = "game";
    float z = 2.0f;
    int width = 960;
    int height = 540;
    std::uint64_t seed = 1;
    bool showPlaceholders = false;
};

// Walks the arguments once and returns false on an unknown flag, a missing value or a malformed
// size. Flags before the bad one have already been written to `o`, so the caller must not use it
// after a false return.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves `i` onto the value, so the loop's own `++i` then lands on the next flag: with `--z
        // 40`, `40` is never read as a flag. Gives null when the flag is the last argument.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        // Tested before `next()` because this flag has no value and would otherwise swallow the
        // argument after it.
        if (a == "--show-placeholders") {
            o.showPlaceholders = true;
            continue;
        }
        if (!(v = next())) return false;
        if (a == "--level")
            o.level = v;
        else if (a == "--out")
            o.out = v;
        else if (a == "--view")
            o.view = v;
        else if (a == "--z")
            o.z = std::strtof(v, nullptr);
        else if (a == "--seed")
            o.seed = std::strtoull(v, nullptr, 10);
        else if (a == "--size") {
            // Both numbers must be read: `960x540` gives 2, while `960` gives 1 and is refused.
            if (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2) return false;
        } else
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(
            stderr,
            "usage: level_preview --level NAME --out FILE.png [--z Z] [--seed N] [--size WxH] "
            "[--view game|high|low] [--show-placeholders]\n");
        // Status 2 means a bad command line; failures further on return 1.
        return 2;
    }
    engine::EngineConfig config;
    config.contentDir = GAME_SOURCE_CONTENT_DIR;
    config.seed = o.seed;
    config.memoryPreferences = true;
    config.useSecretService = false;
    config.echoLog = false;
    engine::Engine engine(config);

    engine::WindowSettings ws;
    ws.width = o.width;
    ws.height = o.height;
    ws.hidden = true;
    ws.vsync = false;
    std::string error;
    game::EngineMakeup makeup;
    makeup.audio.silent = true;
    // Opened before assembly, because the makeup that carries the window is moved into
    // `AssembleEngine`.
    makeup.window = engine::Window::Open(ws, error);
    if (!makeup.window) {
        std::fprintf(stderr, "level_preview: %s\n", error.c_str());
        return 1;
    }
    if (!game::AssembleEngine(engine, std::move(makeup))) {
        std::fprintf(stderr, "level_preview: the renderer cannot start\n");
        return 1;
    }
    engine::Renderer& renderer = *engine.module<engine::Renderer>();

    // Carries a level build failure out of the scene callback, which captures it by reference; it
    // is checked apart from the result of `Start`.
    std::string buildError;
    engine.scenes().Register("preview", [&](engine::Engine& e) {
        engine::SceneObject& hero = e.world().Create("Hero");
        hero.tag = "Player";
        hero.transform.localPosition = {0.0f, 0.0f, o.z};
        game::hero::BuildBody(hero);

        engine::SceneObject& cam = e.world().Create("Camera");
        cam.tag = "MainCamera";
        engine::Vec3 offset{0.0f, 3.2f, -7.0f};
        float pitch = 18.0f;
        // The comma keeps both assignments under the one `if`. Any view name other than `high` or
        // `low` keeps the game view.
        if (o.view == "high") offset = {0.0f, 14.0f, -16.0f}, pitch = 40.0f;
        if (o.view == "low") offset = {0.0f, 2.2f, -6.0f}, pitch = 10.0f;
        // With the default z of 2, the game view starts at (0, 3.2, -5).
        cam.transform.localPosition = hero.transform.localPosition + offset;
        cam.transform.localRotation = engine::Quat::Euler({pitch, 0.0f, 0.0f});
        engine::Camera& camera = cam.Add<engine::Camera>();
        camera.main = true;

        const game::LevelWorld world = game::BuildLevelWorld(e, o.level, nullptr);
        if (!world.ok())
            buildError = world.error;
        else if (o.showPlaceholders)
            world.levelManager->SHOW_COLLIDER = true;
    });
    if (!engine.Start("preview")) {
        std::fprintf(stderr, "level_preview: the scene does not start\n");
        return 1;
    }
    if (!buildError.empty()) {
        std::fprintf(stderr, "level_preview: %s\n", buildError.c_str());
        return 1;
    }
    // The first frame has to run before the ray below, so that there is ground for it to hit.
    engine.RunFrame(1.0f / 60.0f);
    // Stand the runner (and lift the camera with it) on whatever ground the generator laid there.
    engine::SceneObject* hero = engine.world().FindWithTag("Player");
    engine::SceneObject* cam = engine.world().FindWithTag("MainCamera");
    engine::RayHit hit;
    // The ray covers heights 20 down to -20 at the runner's z. If it hits nothing, runner and
    // camera stay where the scene put them.
    if (hero && cam &&
        engine::PhysicsWorld::Of(engine).RayCast({0.0f, 20.0f, o.z}, {0.0f, -1.0f, 0.0f}, 40.0f,
                                                 &hit)) {
        // The runner was created at height 0, so setting its height and adding the same amount to
        // the camera keeps the offset between them: ground at 1.5 puts the game camera at 4.7.
        hero->transform.localPosition.y = hit.point.y;
        cam->transform.localPosition.y += hit.point.y;
    }
    // These frames come after the move, so the saved picture shows the runner at its final height.
    for (int i = 0; i < 3; ++i) {
        engine.RunFrame(1.0f / 60.0f);
        renderer.Render();
    }
    if (!renderer.SaveScreenshot(o.out)) {
        std::fprintf(stderr, "level_preview: cannot save %s\n", o.out.c_str());
        return 1;
    }
    const engine::RenderStats& stats = renderer.stats();
    std::printf("%s: %d draw calls, %d triangles, %d meshes\n", o.out.c_str(), stats.drawCalls,
                stats.trianglesDrawn, stats.meshesDrawn);
    return 0;
}
