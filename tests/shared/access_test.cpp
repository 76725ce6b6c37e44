// The access settings as stored: defaults, a round trip, the teacher's accommodations over the
// device's choices (and nothing when they are absent), and key choices that would clash.

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/prefs.h"
#include "shared/access.h"

namespace {

using engine::Key;
using engine::PadButton;
using game::AccessSettings;
using game::KeyBindings;
using game::RunAction;

class AccessTest : public ::testing::Test {
protected:
    engine::Log log;
    std::unique_ptr<engine::PreferenceStore> prefs = engine::PreferenceStore::InMemory(log);
};

TEST_F(AccessTest, NothingStoredMeansTheStandardGameAndARoundTripKeepsEveryChoice) {
    const AccessSettings none = AccessSettings::Load(*prefs);
    EXPECT_EQ(none.speedStep, 0);
    EXPECT_EQ(none.musicVolume, 100);
    EXPECT_EQ(none.effectsVolume, 100);
    EXPECT_FALSE(none.reducedMotion);
    EXPECT_FALSE(none.readAloud);
    EXPECT_EQ(none.extraHearts, 0);
    EXPECT_TRUE(none.bindings.IsDefault());

    AccessSettings chosen;
    chosen.speedStep = 2;
    chosen.musicVolume = 30;
    chosen.effectsVolume = 0;
    chosen.reducedMotion = true;
    chosen.readAloud = true;
    ASSERT_TRUE(chosen.bindings.Bind(RunAction::kJump, Key::kJ));
    ASSERT_TRUE(chosen.bindings.BindPad(RunAction::kJump, PadButton::kA));
    ASSERT_TRUE(chosen.bindings.BindPad(RunAction::kSlide, PadButton::kX));
    chosen.Save(*prefs);
    EXPECT_EQ(prefs->GetString("accessKeys"), "Left,Right,J,Down");
    EXPECT_EQ(prefs->GetString("accessPadButtons"), "DpadLeft,DpadRight,A,X");
    const AccessSettings back = AccessSettings::Load(*prefs);
    EXPECT_EQ(back.speedStep, 2);
    EXPECT_EQ(back.musicVolume, 30);
    EXPECT_EQ(back.effectsVolume, 0);
    EXPECT_TRUE(back.reducedMotion);
    EXPECT_TRUE(back.readAloud);
    EXPECT_EQ(back.bindings.keys, chosen.bindings.keys);
    EXPECT_EQ(back.bindings.pad, chosen.bindings.pad);
}

TEST_F(AccessTest, StoredValuesOutOfRangeOrBrokenKeyListsFallBackSafely) {
    struct Case {
        const char* keys;
        bool used;
    };
    const Case cases[] = {
        {"J,L,I,K", true},
        {"J,L,I", false},
        {"J,J,I,K", false},
        {"J,L,I,Nope", false},
        {"J,L,I,Escape", false},
        {"", false},
        {"Left,Right,Up,Down", true},
    };
    for (const Case& c : cases) {
        prefs->SetString("accessKeys", c.keys);
        const AccessSettings s = AccessSettings::Load(*prefs);
        EXPECT_EQ(s.bindings.keys[0] == Key::kJ, c.used && c.keys[0] == 'J') << c.keys;
        if (!c.used) {
            EXPECT_TRUE(s.bindings.IsDefault()) << c.keys;
        }
    }
    prefs->SetInt("accessSpeed", 9);
    prefs->SetInt("accessMusicVolume", 400);
    prefs->SetInt("accessEffectsVolume", -5);
    const AccessSettings s = AccessSettings::Load(*prefs);
    EXPECT_EQ(s.speedStep, AccessSettings::kSpeedSteps - 1);
    EXPECT_EQ(s.musicVolume, 100);
    EXPECT_EQ(s.effectsVolume, 0);
}

TEST_F(AccessTest, TheTeachersAccommodationsApplyOverTheDevicesChoicesAndAbsentOnesChangeNothing) {
    AccessSettings device;
    device.speedStep = 1;
    device.Save(*prefs);
    EXPECT_EQ(AccessSettings::Effective(*prefs).speedStep, 1) << "none sent: the device's own";
    EXPECT_EQ(AccessSettings::Effective(*prefs).extraHearts, 0);
    EXPECT_FALSE(AccessSettings::Effective(*prefs).readAloud);

    prefs->SetInt("accGameSpeed", 3);
    prefs->SetInt("accExtraHeart", 1);
    prefs->SetInt("accReadAloud", 1);
    const AccessSettings given = AccessSettings::Effective(*prefs);
    EXPECT_EQ(given.speedStep, 3);
    EXPECT_EQ(given.extraHearts, 1);
    EXPECT_TRUE(given.readAloud);
    // The teacher's standard speed is applied too, over a slower device choice.
    prefs->SetInt("accGameSpeed", 0);
    EXPECT_EQ(AccessSettings::Effective(*prefs).speedStep, 0);
    // What the device chose itself is not overwritten in its own keys.
    EXPECT_EQ(AccessSettings::Load(*prefs).speedStep, 1);
}

TEST_F(AccessTest, AKeyAnotherActionHasOrOneTheGameKeepsIsRefusedAndResetBringsTheArrowsBack) {
    KeyBindings b;
    EXPECT_FALSE(b.Bind(RunAction::kJump, Key::kLeft)) << "left has it";
    EXPECT_EQ(b.keys[static_cast<size_t>(RunAction::kJump)], Key::kUp);
    for (Key reserved : {Key::kEscape, Key::kEnter, Key::kTab, Key::kBackspace, Key::kShift})
        EXPECT_FALSE(b.Bind(RunAction::kSlide, reserved)) << engine::KeyName(reserved);
    EXPECT_TRUE(b.Bind(RunAction::kJump, Key::kSpace));
    EXPECT_TRUE(b.Bind(RunAction::kJump, Key::kSpace)) << "its own key again is no clash";
    EXPECT_EQ(b.ActionOfKey(Key::kSpace), RunAction::kJump);
    EXPECT_FALSE(b.BindPad(RunAction::kLeft, PadButton::kDpadRight));
    EXPECT_FALSE(b.BindPad(RunAction::kLeft, PadButton::kStart)) << "Start pauses";
    EXPECT_FALSE(b.IsDefault());
    b = KeyBindings{};
    EXPECT_TRUE(b.IsDefault());
}

TEST_F(AccessTest, SlowerStepsStartSlowerAndSpeedUpMoreGently) {
    for (int step = 1; step < AccessSettings::kSpeedSteps; ++step) {
        const auto slower = AccessSettings::CurveFor(step);
        const auto faster = AccessSettings::CurveFor(step - 1);
        EXPECT_LT(slower.start, faster.start) << step;
        EXPECT_LT(slower.increase, faster.increase) << step;
    }
    EXPECT_EQ(AccessSettings::CurveFor(0).start, 1.0f);
    EXPECT_EQ(AccessSettings::CurveFor(0).increase, 1.0f);
}

}  // namespace
