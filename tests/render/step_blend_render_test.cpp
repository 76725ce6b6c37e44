// Drawing between physics steps, read from real frames: an object carried by one that moves in the
// steps (a hero's model parts, say) is drawn blended with its carrier, turns included. A frame
// 0.03 s long holds one 0.02 s step and half of the next, so it must show the carrier half-way
// between its last two steps; drawn without the blend it would show it a whole step on.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine.h"
#include "platform/mesh.h"
#include "platform/render.h"
#include "platform/step_blend.h"
#include "render/render_fixture.h"

namespace {

using engine::Color;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;
using render_test::Frame;
using render_test::RenderTest;

// Moves and turns its object by a fixed amount in every physics step.
class StepMover : public engine::BehaviourOf<StepMover> {
public:
    Vec3 move;
    float turnDegrees = 0.0f;
    void OnPhysicsStep() override {
        transform().localPosition += move;
        transform().localRotation =
            Quat::AngleAxis(turnDegrees, Vec3::Forward()) * transform().localRotation;
    }
};

bool Red(render_test::Rgb c) {
    return c.r > 120 && c.r > c.g + 60 && c.r > c.b + 60;
}

// Pixels red in one frame and not in the other.
int RedPixelsApart(const Frame& a, const Frame& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += Red(a.At(x, y)) != Red(b.At(x, y));
    return n;
}

int RedPixels(const Frame& f) {
    int n = 0;
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x) n += Red(f.At(x, y));
    return n;
}

class StepBlendFrames : public RenderTest {
protected:
    // A carrier that blends its steps, with a long red bar as its child, `offset` off its centre.
    void Build(Vec3 move, float turnDegrees, Vec3 offset) {
        Load([&](engine::Engine& e) {
            SceneObject& camera = e.world().Create("Camera");
            camera.transform.localPosition = {0, 0, -12};
            camera.Add<engine::Camera>();
            carrier_ = &e.world().Create("Carrier");
            StepMover& mover = carrier_->Add<StepMover>();
            mover.move = move;
            mover.turnDegrees = turnDegrees;
            carrier_->Add<engine::StepBlend>();
            SceneObject& bar = e.world().Create("Bar", carrier_);
            bar.transform.localPosition = offset;
            bar.Add<engine::MeshRenderer>(
                engine::Share(engine::shapes::Box({2.4f, 0.6f, 0.6f}, {Color::Hex(0xff2020)})));
        });
        renderer().defaultLighting().fog = false;
        for (int i = 0; i < 3; ++i) test_.Step(1, 0.02f);
    }

    // Draws a frame that holds one step and half of the next; returns it with where the carrier
    // stood after the step before (`before`) and after the last one (`after`).
    Frame HalfWayFrame(Vec3& before, Quat& beforeTurn, Vec3& after, Quat& afterTurn) {
        before = carrier_->transform.localPosition;
        beforeTurn = carrier_->transform.localRotation;
        test_.Step(1, 0.03f);
        after = carrier_->transform.localPosition;
        afterTurn = carrier_->transform.localRotation;
        EXPECT_NEAR(engine().time().StepFraction(), 0.5f, 0.01f);
        return render_test::DrawAndKeep(renderer(), "step-blend");
    }

    // The frame of the carrier standing still at a placement (the blend forgotten).
    Frame StillAt(Vec3 position, Quat rotation) {
        carrier_->Get<StepMover>()->SetEnabled(false);
        carrier_->transform.localPosition = position;
        carrier_->transform.localRotation = rotation;
        carrier_->Get<engine::StepBlend>()->Snap();
        renderer().Render();
        Frame f;
        EXPECT_TRUE(renderer().ReadFrame(f.bitmap));
        return f;
    }

    SceneObject* carrier_ = nullptr;
};

TEST_F(StepBlendFrames, AChildIsDrawnHalfWayWithItsCarrier) {
    Build({2.0f, 0.0f, 0.0f}, 0.0f, {0.0f, 1.0f, 0.0f});
    Vec3 before, after;
    Quat beforeTurn, afterTurn;
    const Frame blended = HalfWayFrame(before, beforeTurn, after, afterTurn);
    ASSERT_GT(RedPixels(blended), 300) << "the bar is on screen";
    const Frame halfWay = StillAt((before + after) * 0.5f, afterTurn);
    const Frame stepOn = StillAt(after, afterTurn);
    EXPECT_LT(RedPixelsApart(blended, halfWay), 40) << "drawn half-way between the steps: " << RedPixelsApart(blended, halfWay);
    EXPECT_GT(RedPixelsApart(blended, stepOn), 200) << "not at the last step";
}

TEST_F(StepBlendFrames, AChildOfATurningCarrierIsDrawnHalfWayRoundAndHalfTurned) {
    // 60 degrees a step about the view axis, the bar 2.5 units from the turning centre.
    Build({0.0f, 0.0f, 0.0f}, 60.0f, {2.5f, 0.0f, 0.0f});
    Vec3 before, after;
    Quat beforeTurn, afterTurn;
    const Frame blended = HalfWayFrame(before, beforeTurn, after, afterTurn);
    ASSERT_GT(RedPixels(blended), 300) << "the bar is on screen";
    const Quat halfTurn = Quat::AngleAxis(-30.0f, Vec3::Forward()) * afterTurn;
    const Frame halfWay = StillAt(after, halfTurn);
    const Frame stepOn = StillAt(after, afterTurn);
    EXPECT_LT(RedPixelsApart(blended, halfWay), 40) << "drawn half-way round: " << RedPixelsApart(blended, halfWay);
    EXPECT_GT(RedPixelsApart(blended, stepOn), 200) << "not at the last step's turn";
}

}  // namespace
