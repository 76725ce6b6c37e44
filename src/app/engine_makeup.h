// The engine's make-up: every module the game's engine has, made once, right after the engine and
// before any scene, in this order (a later one may use an earlier one):
//
//   PhysicsWorld     colliders, trigger volumes, ray casts, the capsule mover
//   StepBlends       placements drawn blended between the last two physics steps
//   AnimationSystem  animation controllers and their tweens
//   AudioManager     music and sounds; silent when asked or without a sound device
//   PictureCache     rasterised pictures kept between launches in <cache folder>/pictures (none
//                    without one); pictures loaded or shown by the engine's images use it
//   Renderer         the window's renderer, or the null renderer when there is no window
//   Interface        canvases and controls; the renderer draws them on top of the scene
//   HttpClient       the portal's web client
//   Speech           text read aloud (espeak-ng on the desktop; silent without a window or sound)
//   ReportFigures    the figures of the --report summary
//   CheckedLevels    the level check's verdicts, one per level file; passes kept between launches
//                    in <cache folder>/levels
//
// No module is made on demand later, by a scene or by a first collider: behaviours find them with
// Engine::module<T>() (or a module's Of(), which asks it), and find all of them.
#pragma once

#include <memory>

#include "platform/audio.h"
#include "platform/http.h"
#include "platform/render.h"
#include "platform/window.h"

namespace engine {
class Engine;
}

namespace game {

struct EngineMakeup {
    engine::AudioSettings audio;
    engine::HttpSettings http;
    // The window the renderer draws in; none: the null renderer (headless runs and tests).
    std::unique_ptr<engine::Window> window;
    engine::RenderSettings render;
};

// Makes every module of the list above in `engine`, once. False when the renderer cannot start
// (the log says why); the engine then has no renderer and no interface.
bool AssembleEngine(engine::Engine& engine, EngineMakeup makeup);

}  // namespace game
