// The world's calls that only the engine makes: its frame (engine.cpp), its scene loader
// (scene.cpp) and the modules that call behaviours back (the interface, animation, physics).
// World keeps them private and lets this class alone reach them, so a behaviour cannot run a pass
// or free the world's memory in the middle of a frame. Nothing outside src/platform/ includes it.
#pragma once

#include <utility>

#include "platform/core.h"

namespace engine {

class WorldLoop {
public:
    // Delivers the creation callbacks of behaviours made since the last flush.
    static void FlushCreations(World& world) { world.FlushCreations(); }
    // The frame's passes, in the order engine.h describes.
    static void RunFirstFrames(World& world) { world.RunFirstFrames(); }
    static void RunPhysicsSteps(World& world) { world.RunPhysicsSteps(); }
    static void RunFrameSteps(World& world) { world.RunFrameSteps(); }
    // Destroys everything not kept across scenes.
    static void DestroyScene(World& world) { world.DestroyScene(); }
    // Frees the memory of destroyed objects; only when no callback is running.
    static void Collect(World& world) { world.Collect(); }
    // Calls `fn` on `b` as an engine callback: exceptions are caught and logged, and creations
    // requested inside run when the outermost callback returns.
    template <class F>
    static void Invoke(World& world, Behaviour& b, F&& fn) {
        world.Invoke(b, std::forward<F>(fn));
    }
    // The same for a call that belongs to no one behaviour (a frame hook, a control's action).
    template <class F>
    static void Guard(World& world, F&& fn) {
        world.Guard(std::forward<F>(fn));
    }
};

}  // namespace engine
