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

struct Placement {
    Vec3 position;
    Quat rotation;
};

class StepBlendFrames : public RenderTest {
protected:
    // A carrier that blends its steps, with a long red bar as its child, `offset` off its centre.
    void Build(Vec3 start, Vec3 move, float turnDegrees, Vec3 offset) {
        Load([&](engine::Engine& e) {
            SceneObject& camera = e.world().Create("Camera");
            camera.transform.localPosition = {0, 0, -12};
            camera.Add<engine::Camera>();
            carrier_ = &e.world().Create("Carrier");
            carrier_->transform.localPosition = start;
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
        // Whole steps from here, whatever part of a step an earlier scene left over.
        test_.Step(1, 0.02f * (1.0f - engine().time().StepFraction()));
        for (int i = 0; i < 3; ++i) test_.Step(1, 0.02f);
    }

    // Draws a frame that holds one step and half of the next. `halfWay` is where the carrier
    // stands half-way between the step before and the last one, `stepOn` where the last put it.
    Frame HalfWayFrame(float turnDegrees, Placement& halfWay, Placement& stepOn) {
        const Vec3 before = carrier_->transform.localPosition;
        test_.Step(1, 0.03f);
        EXPECT_NEAR(engine().time().StepFraction(), 0.5f, 0.01f);
        stepOn.position = carrier_->transform.localPosition;
        stepOn.rotation = carrier_->transform.localRotation;
        halfWay.position = (before + stepOn.position) * 0.5f;
        halfWay.rotation = Quat::AngleAxis(-0.5f * turnDegrees, Vec3::Forward()) * stepOn.rotation;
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

TEST_F(StepBlendFrames, AChildIsDrawnHalfWayWithItsMovingOrTurningCarrier) {
    struct Case {
        const char* what;
        Vec3 start;
        Vec3 move;
        float turnDegrees;  // about the view axis
        Vec3 offset;        // of the bar from the carrier's centre
    };
    const Case cases[] = {
        // Up by more than the bar is high in half a step.
        {"moving 1.5 units a step",
         {0.0f, -5.0f, 0.0f},
         {0.0f, 1.5f, 0.0f},
         0.0f,
         {0.5f, 0.0f, 0.0f}},
        {"turning 60 degrees a step", {}, {}, 60.0f, {2.5f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.start, c.move, c.turnDegrees, c.offset);
        Placement halfWay, stepOn;
        const Frame blended = HalfWayFrame(c.turnDegrees, halfWay, stepOn);
        ASSERT_GT(RedPixels(blended), 300) << "the bar is on screen";
        const int apart = RedPixelsApart(blended, StillAt(halfWay.position, halfWay.rotation));
        EXPECT_LT(apart, 40) << "drawn half-way: " << apart << " pixels differ";
        const int fromLast = RedPixelsApart(blended, StillAt(stepOn.position, stepOn.rotation));
        EXPECT_GT(fromLast, 200) << "not where the last step put it: " << fromLast << " differ";
    }
}

}  // namespace
