// The access settings at work: the game speed's curve in a run, remapped keys steering the hero,
// a teacher's extra heart, reduced motion stilling what moves, the volumes reaching the mixer,
// and the menu's access page storing its choices (a clashing key refused, Escape giving up).

#include <gtest/gtest.h>

#include "frontend/access_panel.h"
#include "run/mobile_input.h"
#include "run/player_motor.h"
#include "scenes/level_fixture.h"
#include "shared/access.h"

namespace {

using engine::Key;

// A key pressed and let go, and the frames the hero takes to act on it (the motor latches the
// flag in a frame and turns in the next physics step).
void PressKey(testing_support::TestEngine& t, Key k) {
    t.engine().input().InjectKeyDown(k);
    t.Step(1, 1.0f / 60.0f);
    t.engine().input().InjectKeyUp(k);
    t.Step(3, 1.0f / 60.0f);
}

class AccessInARun : public LevelSceneTest {
protected:
    game::PlayerMotor* Motor() { return t.world().FindOfType<game::PlayerMotor>(); }
    // The level anew (the first time through the engine's start) and the run under way.
    void Open() {
        t.prefs().SetInt("tutorial1", 1);
        t.prefs().SetInt("Revival", 0);  // a fresh run, not one continued after a crash
        t.prefs().SetString("language", "gc_EN");
        if (started_) {
            t.engine().scenes().Load("arctic-level");
            Step(2);
        } else {
            Start("arctic-level");
            started_ = true;
        }
        Step(5);
    }
    void StartRun() {
        Open();
        Tap("TapToStart");
        RunUntil([&] { return Motor() && Motor()->isRunning; }, 60 * 10, "the hero runs");
    }
    bool started_ = false;
};

TEST_F(AccessInARun, EachSlowerSpeedStartsSlowerAndGainsLessOverTheSameTime) {
    float lastStart = 1e9f, lastGain = 1e9f;
    for (int step = 0; step < game::AccessSettings::kSpeedSteps; ++step) {
        SCOPED_TRACE(step);
        t.prefs().SetInt("accessSpeed", step);
        StartRun();
        game::PlayerMotor* motor = Motor();
        ASSERT_NE(motor, nullptr);
        const float start = motor->speed;
        // Keep the hero alive: no obstacles matter for the speed, only time.
        motor->isRunning = true;
        const float before = motor->speed;
        for (int i = 0; i < 60 * 8 && !GameManager::Instance(t.engine())->IsDead; ++i) Step();
        const float gain = motor->speed - before;
        EXPECT_LT(start, lastStart);
        if (step > 0) {
            EXPECT_LT(gain, lastGain);
        }
        EXPECT_GT(gain, 0.0f) << "every speed still speeds up";
        lastStart = start;
        lastGain = gain;
    }
}

TEST_F(AccessInARun, ChosenKeysSteerTheHeroAndTheArrowsNoLonger) {
    t.prefs().SetString("accessKeys", "J,L,I,K");
    StartRun();
    auto* input = t.world().FindOfType<game::MobileInput>();
    ASSERT_NE(input, nullptr);
    game::PlayerMotor* motor = Motor();
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(input->bindings.keys[0], Key::kJ);
    const int lane = motor->desiredLane;
    PressKey(t, Key::kLeft);
    PressKey(t, Key::kA);
    EXPECT_EQ(motor->desiredLane, lane) << "neither the arrow nor A steers once keys are chosen";
    PressKey(t, Key::kJ);
    EXPECT_EQ(motor->desiredLane, lane - 1);
    PressKey(t, Key::kL);
    EXPECT_EQ(motor->desiredLane, lane);
    // A controller's chosen button steers too.
    t.prefs().SetString("accessPadButtons", "X,Y,A,LB");
    StartRun();
    motor = Motor();
    const int padLane = motor->desiredLane;
    t.engine().input().InjectPadConnected(true);
    t.engine().input().InjectPadButtonDown(engine::PadButton::kX);
    Step();
    t.engine().input().InjectPadButtonUp(engine::PadButton::kX);
    Step(3);
    EXPECT_EQ(motor->desiredLane, padLane - 1);
}

// The controller's d-pad also raises the arrow keys (for the menus); in a run only the chosen
// controller button acts, never the arrow key it stands for as well.
TEST_F(AccessInARun, AControllersButtonActsOnlyAsItsOwnChoice) {
    // Keys as they come (Up jumps); on the controller the d-pad's up slides.
    t.prefs().SetString("accessPadButtons", "DpadLeft,DpadRight,A,DpadUp");
    StartRun();
    auto* input = t.world().FindOfType<game::MobileInput>();
    ASSERT_NE(input, nullptr);
    t.engine().input().InjectPadConnected(true);
    Step(30);
    t.engine().input().InjectPadButtonDown(engine::PadButton::kDpadUp);
    Step();  // the frame that reads the press
    EXPECT_TRUE(input->swipeDown);
    EXPECT_FALSE(input->swipeUp) << "the d-pad's up slides and does not jump as well";
    t.engine().input().InjectPadButtonUp(engine::PadButton::kDpadUp);
    Step(60);
    t.engine().input().InjectKeyDown(Key::kUp);
    Step();
    EXPECT_TRUE(input->swipeUp) << "the keyboard's Up still jumps";
    EXPECT_FALSE(input->swipeDown);
    t.engine().input().InjectKeyUp(Key::kUp);
    Step();
}

TEST_F(AccessInARun, ATeachersExtraHeartShowsFirstGoesFirstAndTheRunSurvivesFourCrashes) {
    t.prefs().SetInt("accExtraHeart", 1);
    StartRun();
    GameManager* gm = GameManager::Instance(t.engine());
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(Find("HeartExtra"), nullptr);
    EXPECT_EQ(gm->extraHearts, 1);
    gm->setLives(1);
    EXPECT_EQ(Find("HeartExtra"), nullptr);
    EXPECT_NE(Find("Heart1"), nullptr) << "the three usual hearts are all still there";
    gm->setLives(2);
    EXPECT_EQ(Find("Heart1"), nullptr);
    EXPECT_NE(Find("Heart2"), nullptr);
    // The fourth crash still offers the challenge; the fifth ends the run.
    engine::Animator* deathMenu = gm->deathMenuAnim.get();
    ASSERT_NE(deathMenu, nullptr);
    gm->deathCount = 3;
    gm->OnDeath();
    EXPECT_EQ(deathMenu->TriggerCount("Dead"), 0);
    EXPECT_EQ(t.prefs().GetInt("Revival"), 4);
    Step(5);
    gm->OnDeath();
    EXPECT_EQ(deathMenu->TriggerCount("Dead"), 1);

    // Without the accommodation: three hearts, no fourth.
    t.prefs().DeleteKey("accExtraHeart");
    StartRun();
    EXPECT_EQ(Find("HeartExtra"), nullptr);
    EXPECT_EQ(GameManager::Instance(t.engine())->extraHearts, 0);
}

TEST_F(AccessInARun, ReducedMotionStillsThePulseAndPanelsArriveWithoutSliding) {
    auto watch = [&](bool reduced) {
        t.prefs().SetInt("accessReducedMotion", reduced ? 1 : 0);
        Open();
        SceneObject* pulse = Find("TapToStart");
        EXPECT_NE(pulse, nullptr);
        float most = 0.0f;
        for (int i = 0; i < 90; ++i) {
            Step();
            most = std::max(most, std::fabs(pulse->transform.localScale.x - 1.0f));
        }
        return most;
    };
    EXPECT_GT(watch(false), 0.01f) << "the prompt pulses as standard";
    EXPECT_LT(watch(true), 1e-4f) << "and stands still with reduced motion";

    // The pause menu is where it belongs one frame after it is asked for.
    Tap("TapToStart");
    Step(5);
    GameManager::Instance(t.engine())->OnPauseButton();
    Step();
    SceneObject* pause = Find("PauseMenu");
    ASSERT_NE(pause, nullptr);
    EXPECT_NEAR(pause->Get<engine::RectTransform>()->anchoredPosition.y, 0.0f, 0.01f);
}

TEST_F(AccessInARun, TheVolumesReachTheMusicAndTheEffects) {
    t.prefs().SetInt("accessMusicVolume", 40);
    t.prefs().SetInt("accessEffectsVolume", 20);
    StartRun();
    auto* sound = game::VornSoundManager::instance(t.engine());
    ASSERT_NE(sound, nullptr);
    EXPECT_FLOAT_EQ(sound->musicVolume, 0.4f);
    EXPECT_FLOAT_EQ(sound->effectsVolume, 0.2f);
    Step(180);  // the music has faded in
    const engine::AudioManager& audio = engine::AudioManager::Of(t.engine());
    const engine::AudioSource* playing = audio.PlayingMusic();
    ASSERT_NE(playing, nullptr);
    EXPECT_NEAR(audio.MusicVolume(*playing),
                playing->volume * game::VornSoundManager::kMusicScale * 0.4f, 0.02f);
    // Turned down to nothing from the settings: the music goes silent at once.
    t.prefs().SetInt("accessMusicVolume", 0);
    game::ApplyAccessSettings(t.engine());
    Step(180);
    EXPECT_NEAR(audio.MusicVolume(*playing), 0.0f, 0.01f);
}

class AccessPage : public LevelSceneTest {
protected:
    void SetUp() override {
        LevelSceneTest::SetUp();
        t.prefs().SetString("language", "gc_EN");
        t.prefs().SetString("logintype", "guest");
        Start("menu");
        Step(30);
        Find("SettingsButton")->Get<engine::Button>()->Press();
        Step(30);
        Find("AccessButton")->Get<engine::Button>()->Press();
        Step(40);
        panel = t.world().FindOfType<game::AccessPanel>();
    }
    void Press(const std::string& path) {
        SceneObject* o = Find("Access")->FindChild("Card/" + path);
        ASSERT_NE(o, nullptr) << path;
        o->Get<engine::Button>()->Press();
        Step(2);
    }
    game::AccessPanel* panel = nullptr;
};

TEST_F(AccessPage, EveryChoiceIsStoredAtOnceAndAClashingKeyIsRefused) {
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->owner().ActiveInHierarchy());
    Press("Speed/More");
    Press("Speed/More");
    EXPECT_EQ(t.prefs().GetInt("accessSpeed"), 2);
    EXPECT_EQ(panel->speedValue->text, "Slow");
    Press("Music/Less");
    EXPECT_EQ(t.prefs().GetInt("accessMusicVolume"), 90);
    EXPECT_EQ(panel->musicValue->text, "90%");
    Press("Effects/More");
    EXPECT_EQ(t.prefs().GetInt("accessEffectsVolume"), 100) << "no louder than full";
    Find("Access")->FindChild("Card/MotionToggle")->Get<engine::Toggle>()->Press();
    Step();
    EXPECT_EQ(t.prefs().GetInt("accessReducedMotion"), 1);
    Find("Access")->FindChild("Card/MarksToggle")->Get<engine::Toggle>()->Press();
    Step();
    EXPECT_EQ(t.prefs().GetInt("accessObstacleMarks"), 1);
    Press("TextSize/More");
    Press("TextSize/More");
    Press("TextSize/More");
    EXPECT_EQ(t.prefs().GetInt("accessTextSize"), 150) << "no larger than 150 %";
    EXPECT_FLOAT_EQ(t.engine().module<engine::Interface>()->textScale, 1.5f);
    EXPECT_TRUE(t.engine().module<engine::AnimationSystem>()->reducedMotion);

    // The jump key becomes J.
    Press("Key2");
    EXPECT_TRUE(panel->IsChoosingKey());
    EXPECT_EQ(panel->keyLabels[2]->text, "Press a key...");
    t.engine().input().InjectKeyDown(Key::kJ);
    Step();
    t.engine().input().InjectKeyUp(Key::kJ);
    Step(2);
    EXPECT_FALSE(panel->IsChoosingKey());
    EXPECT_EQ(t.prefs().GetString("accessKeys"), "Left,Right,J,Down");
    EXPECT_EQ(panel->keyLabels[2]->text, "Jump: J\nD-pad \u2191");
    // J for sliding too is refused.
    Press("Key3");
    t.engine().input().InjectKeyDown(Key::kJ);
    Step();
    t.engine().input().InjectKeyUp(Key::kJ);
    Step(2);
    EXPECT_EQ(panel->message->text, "That key is taken");
    EXPECT_EQ(t.prefs().GetString("accessKeys"), "Left,Right,J,Down");
    // Escape gives the choice up and leaves the page open.
    Press("Key3");
    t.engine().input().InjectKeyDown(Key::kEscape);
    Step();
    t.engine().input().InjectKeyUp(Key::kEscape);
    Step(30);
    EXPECT_FALSE(panel->IsChoosingKey());
    EXPECT_TRUE(panel->owner().ActiveInHierarchy()) << "Escape ended the choice, not the page";
    EXPECT_TRUE(t.engine().module<engine::Interface>()->navigationEnabled);
    Press("ResetKeys");
    EXPECT_EQ(t.prefs().GetString("accessKeys"), "Left,Right,Up,Down");
}

}  // namespace

namespace {

// Nothing on any screen flashes more than three times a second: every looping state that fades
// something in and out takes at least a third of a second per round.
TEST_F(AccessInARun, NoScreenFlashesMoreThanThreeTimesASecond) {
    t.prefs().SetString("language", "gc_EN");
    t.prefs().SetString("logintype", "guest");
    int looping = 0;
    for (const char* scene :
         {"menu", "login", "arctic-level", "beach-level", "city-level", "home-level"}) {
        SCOPED_TRACE(scene);
        t.prefs().SetInt("Revival", 0);
        if (!started_) {
            Start(scene);
            started_ = true;
        } else {
            t.engine().scenes().Load(scene);
            Step(2);
        }
        for (engine::Animator* a : t.world().FindAllOfType<engine::Animator>()) {
            if (!a->definition) continue;
            for (const engine::AnimatorState& s : a->definition->states) {
                if (!s.loop) continue;
                ++looping;
                const bool fades = std::any_of(s.tweens.begin(), s.tweens.end(), [](const auto& w) {
                    return w.channel == engine::AnimChannel::kAlpha;
                });
                if (!fades) continue;
                EXPECT_GE(s.Length(), 1.0f / 3.0f)
                    << a->owner().name << " state " << s.name << " flashes too fast";
            }
        }
    }
    EXPECT_GT(looping, 0) << "the scenes have looping animations to check";
}

// Keys are shown in the pupil's language (the stored names stay the English ones).
class KeyNamesInGerman : public LevelSceneTest {
protected:
    void SetUp() override {
        LevelSceneTest::SetUp();
        t.prefs().SetString("language", "gc_DE");
        t.prefs().SetString("logintype", "guest");
        Start("menu");
        Step(5);
    }
};

TEST_F(KeyNamesInGerman, ArrowsAreSignsNamedKeysAreGermanLettersStay) {
    using engine::PadButton;
    const struct {
        Key key;
        const char* shown;
    } keys[] = {{Key::kLeft, "\u2190"}, {Key::kDown, "\u2193"}, {Key::kSpace, "Leertaste"},
                {Key::kCtrl, "Strg"},   {Key::kHome, "Pos1"},   {Key::kJ, "J"}};
    for (const auto& k : keys)
        EXPECT_EQ(game::ShownKeyName(t.engine(), k.key), k.shown) << engine::KeyName(k.key);
    const struct {
        PadButton button;
        const char* shown;
    } buttons[] = {{PadButton::kA, "A"},
                   {PadButton::kBack, "Zur\u00fcck"},
                   {PadButton::kDpadRight, "Steuerkreuz \u2192"}};
    for (const auto& b : buttons)
        EXPECT_EQ(game::ShownPadButtonName(t.engine(), b.button), b.shown)
            << engine::PadButtonName(b.button);
}

}  // namespace
