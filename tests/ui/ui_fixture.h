// A headless engine (with the interface and the animation controllers, as every engine has), and
// input helpers that go through engine::Input the way the window feeds it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "platform/anim.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "support/test_engine.h"

// Readable values in failure messages.
namespace engine {
inline void PrintTo(const Vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Vec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{x " << r.x << ", y " << r.y << ", w " << r.w << ", h " << r.h << "}";
}
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace engine

namespace ui_test {

using namespace engine;

class UiTest : public ::testing::Test {
protected:
    UiTest()
        : test_(Options()),
          ui_(*test_.engine().module<Interface>()),
          anim_(*test_.engine().module<AnimationSystem>()) {
        input().SetScreenSize({1280.0f, 720.0f});
    }

    Engine& engine() { return test_.engine(); }
    World& world() { return test_.world(); }
    Input& input() { return test_.engine().input(); }
    Interface& ui() { return ui_; }
    AnimationSystem& animation() { return anim_; }
    testing_support::TestEngine& test() { return test_; }

    // Builds the scene with `build` and loads it.
    void Build(const std::function<void(Engine&)>& build) { test_.LoadScene("ui-test", build); }
    void Step(int frames = 1) { test_.Step(frames); }

    // A click with the mouse: down in one frame, up in the next.
    void Click(Vec2 at) {
        input().InjectPointerDown(at);
        Step();
        input().InjectPointerUp(at);
        Step();
    }
    // A touch that begins and ends within one frame.
    void Tap(Vec2 at, std::int64_t finger = 7) {
        input().InjectTouch(finger, TouchPhase::kBegan, at);
        input().InjectTouch(finger, TouchPhase::kEnded, at);
        Step();
    }

    // A canvas at the reference size with one panel object in the middle.
    SceneObject& MakeCanvas(int sortOrder = 0, std::string name = "Canvas") {
        return CreateCanvas(world(), std::move(name), sortOrder);
    }
    // An object with a RectTransform centred at `center` (layout units from the parent's centre)
    // and an Image, so that it is a raycast target.
    SceneObject& MakeBox(SceneObject& parent, std::string name, Vec2 center, Vec2 size) {
        SceneObject& o = CreateUiObject(world(), std::move(name), parent);
        o.Get<RectTransform>()->Place({0.5f, 0.5f}, center, size);
        o.Add<Image>();
        return o;
    }

private:
    static testing_support::TestEngineOptions Options() {
        testing_support::TestEngineOptions options;
        options.memoryPreferences = true;
        return options;
    }
    testing_support::TestEngine test_;
    Interface& ui_;
    AnimationSystem& anim_;
};

}  // namespace ui_test
