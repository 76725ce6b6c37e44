// The two ring indicators: clamps, per-cent labels, and "Done".

#include "frontend/radial_widgets.h"

#include <gtest/gtest.h>

#include "platform/ui.h"
#include "support/test_engine.h"

namespace {

using game::RadialFill;
using game::RadialProgress;

// Shows that the ring runs from 0 to 2, not 0 to 1: SetCurrentValue clamps into that range, while
// the label and the image's fill both show half the stored value.
TEST(RadialTest, RadialFillClampsAndShowsTwoDecimals) {
    testing_support::TestEngine t;
    RadialFill* fill = nullptr;
    t.LoadScene("s", [&](engine::Engine& e) {
        engine::SceneObject& o = e.world().Create("Ring");
        fill = &o.Add<RadialFill>();
        fill->fillImage = &o.Add<engine::Image>();
        fill->displayText = &e.world().Create("Label").Add<engine::Label>();
    });
    struct Case {
        float write;
        float stored;
        const char* label;
    };
    // Half of the stored value times 100 gives the label: 0.0086 / 2 = 0.0043, shown as "0.43%".
    // Both out-of-range writes must end on the nearer limit.
    const Case cases[] = {{5.0f, 2.0f, "100.00%"},
                          {-1.0f, 0.0f, "0.00%"},
                          {1.0f, 1.0f, "50.00%"},
                          {0.0086f, 0.0086f, "0.43%"}};
    for (const Case& c : cases) {
        fill->SetCurrentValue(c.write);
        EXPECT_FLOAT_EQ(fill->currentValue, c.stored) << c.write;
        EXPECT_EQ(fill->displayText->text, c.label) << c.write;
        EXPECT_FLOAT_EQ(fill->fillImage->fillAmount, c.stored / 2.0f);
    }
    fill->SetCurrentValue(0.0f);
    t.Step(1);  // the set-up writes 0, then the first frame adds its step
    // With the frame above this makes 232. Full at 233 but not at 232 puts an even step between
    // 2/233 and 2/232, about 0.0086 a frame.
    t.Step(231);
    EXPECT_LT(fill->currentValue, 2.0f) << "232 frames";
    t.Step(1);  // full after 233 frames, whatever their length
    EXPECT_FLOAT_EQ(fill->currentValue, 2.0f);
    EXPECT_EQ(fill->displayText->text, "100.00%");
}

TEST(RadialTest, RadialProgressCountsToDoneAtItsSpeed) {
    testing_support::TestEngine t;
    RadialProgress* fast = nullptr;
    RadialProgress* still = nullptr;
    RadialProgress* backwards = nullptr;
    t.LoadScene("s", [&](engine::Engine& e) {
        auto make = [&](float speed) {
            engine::SceneObject& o = e.world().Create("Progress");
            auto& p = o.Add<RadialProgress>();
            p.speed = speed;
            p.LoadingBar = &o.Add<engine::Image>();
            p.ProgressIndicator = &e.world().Create("Label").Add<engine::Label>();
            return &p;
        };
        fast = make(50.0f);
        still = make(0.0f);
        backwards = make(-10.0f);
    });
    // 7 frames of 0.25 s at speed 50 give 87.5, and the label drops the fraction instead of
    // rounding to 88.
    t.Step(7, 0.25f);  // 1.75 s
    EXPECT_EQ(fast->ProgressIndicator->text, "87%");
    t.Step(1, 0.25f);  // passes 100 in this frame: still a per-cent value
    EXPECT_EQ(fast->ProgressIndicator->text, "100%");
    // The value reached 100 one frame earlier (87.5 + 12.5), but "Done" needs a further frame.
    t.Step(1, 0.25f);
    EXPECT_EQ(fast->ProgressIndicator->text, "Done");
    EXPECT_FLOAT_EQ(fast->LoadingBar->fillAmount, 1.0f);
    EXPECT_EQ(still->ProgressIndicator->text, "0%");
    // Nine frames make 2.25 s, so -10 a second gives -22.5, cut towards zero. Nothing clamps a
    // negative count.
    EXPECT_EQ(backwards->ProgressIndicator->text, "-22%");
}

}  // namespace
