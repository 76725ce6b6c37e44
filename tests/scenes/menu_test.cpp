// The way from the language choice to a running level: the login scene's skip for known devices
// and the guest entry; a new player's first launch reaching a running level in four presses with
// the mouse, the keyboard alone and a game controller alone, with and without a portal set; and a
// relaunch on the same data folder keeping the language, the login type, the sound switches and the
// unlocks.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "audio/sound_manager.h"
#include "frontend/menu_controller.h"
#include "frontend/ui_controller.h"
#include "localisation/localisation_manager.h"
#include "platform/anim.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "run/game_manager.h"
#include "scenes/scenes.h"
#include "support/test_engine.h"

namespace {

using engine::SceneObject;

// A headless game as a player meets it: every scene, a 1280 x 720 screen.
void Boot(testing_support::TestEngine& t) {
    // Set before a scene starts, since mouse presses are later aimed at positions on this screen.
    t.engine().input().SetScreenSize({1280, 720});
    game::RegisterScenes(t.engine().scenes());
}

// Two sides of the login scene: with a stored login type it hands over to the menu within one
// frame, and without one it waits for a press. The value that the guest button stores is the same
// "guest" that the loop begins with, so a guest passes straight on at the next launch.
TEST(MenuTest, LoginPassesKnownDevicesOnAndTheGuestButtonLeadsToTheMenu) {
    for (const char* type : {"user", "guest"}) {
        testing_support::TestEngine t;
        Boot(t);
        t.prefs().SetString("logintype", type);
        // A pupil passes on only while the session cookie is kept.
        t.engine().credentials().Set("sessioncookie", "sid=1");
        ASSERT_TRUE(t.engine().Start("login"));
        t.Step();
        EXPECT_EQ(t.engine().scenes().Current(), "menu") << type;
    }
    // This engine has neither a login type nor a session cookie, unlike those in the loop.
    testing_support::TestEngine t;
    Boot(t);
    ASSERT_TRUE(t.engine().Start("login"));
    t.Step(2);
    EXPECT_EQ(t.engine().scenes().Current(), "login") << "no login type: the form stays";
    engine::SceneObject* guest = t.world().FindByName("GuestButton");
    ASSERT_NE(guest, nullptr);
    // Press() works the button directly, without going through the input; the first launch test
    // below covers the way through real devices.
    guest->Get<engine::Button>()->Press();
    t.Step();
    EXPECT_EQ(t.engine().scenes().Current(), "menu");
    EXPECT_EQ(t.prefs().GetString("logintype"), "guest");
}

// One press of the player's: `target` names what a mouse player aims at; keyboard and controller
// players press on whatever has the focus.
using Press = std::function<void(testing_support::TestEngine&, SceneObject& target)>;

// Lets slides and scene changes play out: the default of 40 frames at 1/60 s is about 0.67 s of
// game time.
void Settle(testing_support::TestEngine& t, int frames = 40) {
    t.Step(frames, 1.0f / 60.0f);
}

// Moves the pointer to the middle of the target, then presses and releases in separate frames, so
// that the interface sees both the down and the up.
void MouseClick(testing_support::TestEngine& t, SceneObject& target) {
    const engine::Vec2 at = target.Get<engine::RectTransform>()->ScreenRect().Center();
    t.engine().input().InjectPointerMove(at);
    t.engine().input().InjectPointerDown(at);
    Settle(t, 1);
    t.engine().input().InjectPointerUp(at);
    Settle(t, 1);
}

// Leaves the target unused: the key acts on whatever has the focus, so the test passes only if the
// focus already rests on the right control when the scene opens.
void EnterKey(testing_support::TestEngine& t, SceneObject&) {
    t.engine().input().InjectKeyDown(engine::Key::kEnter);
    Settle(t, 1);
    t.engine().input().InjectKeyUp(engine::Key::kEnter);
    Settle(t, 1);
}

void PadA(testing_support::TestEngine& t, SceneObject&) {
    t.engine().input().InjectPadButtonDown(engine::PadButton::kA);
    Settle(t, 1);
    t.engine().input().InjectPadButtonUp(engine::PadButton::kA);
    Settle(t, 1);
}

TEST(FirstLaunchTest, ANewPlayerReachesARunningLevelInFourPresses) {
    struct Case {
        const char* device;
        Press press;
        bool controller;
    };
    const Case cases[] = {{"mouse", MouseClick, false},
                          {"keyboard", EnterKey, false},
                          {"game controller", PadA, true}};
    // With a portal address set the login form is live, yet a guest needs no server at all
    // (nothing listens there).
    for (const char* portal : {"", "https://127.0.0.1:9"})
        for (const Case& c : cases) {
            testing_support::TestEngineOptions options;  // an empty data folder
            options.http.baseUrl = portal;
            testing_support::TestEngine t(options);
            Boot(t);
            SCOPED_TRACE(*portal ? "with a portal" : "with no portal");
            if (c.controller) t.engine().input().InjectPadConnected(true);  // plugged in at start
            ASSERT_TRUE(t.engine().Start("languageSelect"));
            Settle(t, 5);
            EXPECT_EQ(t.engine().input().ConnectedPads(), c.controller ? 1 : 0);
            int presses = 0;
            auto pressOn = [&](const char* scene, SceneObject* target) {
                ASSERT_EQ(t.engine().scenes().Current(), scene)
                    << c.device << " after " << presses << " presses";
                ASSERT_NE(target, nullptr) << c.device << " in " << scene;
                c.press(t, *target);
                ++presses;
                Settle(t);
            };
            pressOn("languageSelect", t.world().FindByName("Language_gc_EN"));
            // With a portal the keys start in the user name (Enter there logs in, never plays
            // as a guest): a guest moves to the guest button first.
            if (*portal && std::string(c.device) != "mouse") {
                auto* ui = t.engine().module<engine::Interface>();
                SceneObject* guest = t.world().FindByName("GuestButton");
                ASSERT_NE(ui->FocusedField(), nullptr) << c.device;
                for (int i = 0;
                     i < 6 && !(ui->NavigationFocus() && &ui->NavigationFocus()->owner() == guest);
                     ++i) {
                    const bool onLogin = ui->NavigationFocus() &&
                                         ui->NavigationFocus()->owner().name == "LoginButton";
                    if (c.controller) {
                        const auto b =
                            onLogin ? engine::PadButton::kDpadRight : engine::PadButton::kDpadDown;
                        t.engine().input().InjectPadButtonDown(b);
                        Settle(t, 1);
                        t.engine().input().InjectPadButtonUp(b);
                    } else {
                        t.engine().input().InjectKeyDown(engine::Key::kTab);
                        Settle(t, 1);
                        t.engine().input().InjectKeyUp(engine::Key::kTab);
                    }
                    Settle(t, 1);
                }
            }
            pressOn("login", t.world().FindByName("GuestButton"));
            SceneObject* arctic = t.world().FindByName("Level1");
            pressOn("menu", arctic ? arctic->FindChild("NewRun") : nullptr);
            Settle(t);  // the tutorial slides in
            pressOn("arctic-level", t.world().FindByName("Go"));
            Settle(t, 10);
            game::GameManager* run = game::GameManager::Instance(t.engine());
            ASSERT_NE(run, nullptr) << c.device;
            EXPECT_TRUE(run->isGameStarted) << c.device;
            EXPECT_EQ(presses, 4) << c.device;
            EXPECT_EQ(t.prefs().GetString("language"), "gc_EN") << c.device;
            EXPECT_EQ(t.prefs().GetInt("tutorial1"), 1) << c.device;
        }
}

// Walks through the menu by keyboard in one go, each part starting from the focus and the open
// panels that the part before it left behind. Moving a step or adding one therefore changes what
// the later expectations see.
TEST(FirstLaunchTest, KeyboardFocusMovesWithTheArrowsAndTabAndEscapeGoesBackOnePanel) {
    testing_support::TestEngine t;
    Boot(t);
    t.prefs().SetString("language", "gc_EN");
    t.prefs().SetString("logintype", "guest");
    ASSERT_TRUE(t.engine().Start("menu"));
    Settle(t);
    engine::Interface& ui = *t.engine().module<engine::Interface>();
    std::function<std::string()> focused;
    // Presses and releases a key over two frames. Shift goes down before the key and comes up
    // after it, so it is held in the frame in which the key is handled.
    auto key = [&](engine::Key k, bool shift = false) {
        if (shift) t.engine().input().InjectKeyDown(engine::Key::kShift);
        t.engine().input().InjectKeyDown(k);
        Settle(t, 1);
        t.engine().input().InjectKeyUp(k);
        if (shift) t.engine().input().InjectKeyUp(engine::Key::kShift);
        Settle(t, 1);
    };
    // Names the focus as "Parent/Name", since a bare "NewRun" would not tell the levels apart.
    // With no focus it gives an empty string.
    focused = [&]() -> std::string {
        engine::Selectable* s = ui.NavigationFocus();
        if (!s) return "";
        const SceneObject* parent = s->owner().Parent();
        return (parent ? parent->name + "/" : "") + s->owner().name;
    };
    key(engine::Key::kDown);
    EXPECT_TRUE(ui.FocusRingShown());
    EXPECT_EQ(focused(), "Level1/NewRun") << "the first key shows the focus where it lands first";
    // A guest's locked beach cannot take the focus.
    key(engine::Key::kRight);
    EXPECT_NE(focused(), "Level2/NewRun");
    // The locked level must not swallow the focus either: it has to rest on some control.
    EXPECT_FALSE(focused().empty());
    // Tab visits every control that can be pressed once, in reading order; Shift+Tab goes back.
    const size_t reachable = ui.NavigationTargets().size();
    EXPECT_EQ(reachable, 5u) << "three top buttons, the level select's back button, the arctic";
    std::vector<std::string> order;
    // One Tab for each reachable control. Five presses giving five different names prove that none
    // is visited twice and none is left out.
    for (size_t i = 0; i < reachable; ++i) {
        key(engine::Key::kTab);
        order.push_back(focused());
    }
    EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), reachable);
    key(engine::Key::kTab, true);
    // With five controls the last Tab stopped at order[4], so going back once must give order[3].
    EXPECT_EQ(focused(), order[reachable - 2]);
    // Settings, with the keyboard alone.
    for (size_t i = 0; i < reachable && focused() != "Stage/SettingsButton"; ++i)
        key(engine::Key::kTab);
    // The search above stops after one full round, so a button that cannot be reached fails here
    // instead of looping for ever.
    ASSERT_EQ(focused(), "Stage/SettingsButton");
    key(engine::Key::kSpace);
    Settle(t);
    game::MenuController* menu = t.world().FindOfType<game::MenuController>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->SettingsAnim->IsInState("shown"));
    EXPECT_EQ(focused(), "Card/MusicToggle") << "the panel on top takes the focus";
    key(engine::Key::kEnter);
    EXPECT_TRUE(menu->MusicToggle->IsOn());
    // The switches are stored as 2 for on and 1 for off.
    EXPECT_EQ(t.prefs().GetInt("music"), 2);
    // Start from scratch asks first; Escape then closes only the question.
    for (size_t i = 0; i < 10 && focused() != "Card/ScratchButton"; ++i) key(engine::Key::kTab);
    ASSERT_EQ(focused(), "Card/ScratchButton");
    key(engine::Key::kEnter);
    SceneObject* confirm = t.world().FindByName("ScratchConfirm");
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->ActiveInHierarchy());
    // The focus starts on No, so a second Enter would not confirm the wipe.
    EXPECT_EQ(focused(), "ScratchConfirm/No");
    key(engine::Key::kEscape);
    Settle(t);
    EXPECT_FALSE(confirm->ActiveInHierarchy());
    EXPECT_TRUE(menu->SettingsAnim->IsInState("shown")) << "the settings stay open";
    EXPECT_EQ(t.prefs().GetString("language"), "gc_EN") << "nothing was wiped";
    // The question is closed by now, so the same key reaches the settings panel below it and
    // brings back the level select.
    key(engine::Key::kEscape);
    Settle(t);
    EXPECT_TRUE(menu->SettingsAnim->IsInState("hidden"));
    EXPECT_TRUE(menu->LevelAnim->IsInState("shown"));
    // The pointer hides the ring again.
    t.engine().input().InjectPointerDown({5, 5});
    t.engine().input().InjectPointerUp({5, 5});
    Settle(t, 1);
    EXPECT_FALSE(ui.FocusRingShown());
}

// One run driven by the controller from the start panel to the pause, then by the keyboard after
// the controller is pulled out. The later steps need the state left by the earlier ones: the d-pad
// undoes the stick's lane change, and Escape resumes what Start has paused.
TEST(FirstLaunchTest, AControllerSteersTheRunAndStartPausesIt) {
    testing_support::TestEngine t;
    Boot(t);
    t.prefs().SetString("language", "gc_EN");
    t.prefs().SetString("logintype", "guest");
    // With the tutorial already seen, the first press of A starts the run instead of meeting the
    // tutorial.
    t.prefs().SetInt("tutorial1", 1);
    ASSERT_TRUE(t.engine().Start("arctic-level"));
    Settle(t, 5);
    engine::Input& input = t.engine().input();
    // Here the controller is plugged in after the level has started, while the first launch test
    // connects it before any scene.
    input.InjectPadConnected(true);
    input.InjectPadButtonDown(engine::PadButton::kA);
    Settle(t, 1);
    input.InjectPadButtonUp(engine::PadButton::kA);
    Settle(t, 5);
    game::GameManager* run = game::GameManager::Instance(t.engine());
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(run->isGameStarted) << "A taps the start panel";
    ASSERT_NE(run->motor, nullptr);
    // The lanes are compared with the one the run starts in: from lane 1, the stick must lead to 2
    // and the d-pad back to 1.
    const int lane = run->motor->desiredLane;
    input.InjectPadAxis(engine::PadAxis::kLeftX, 0.9f);  // the stick to the right
    Settle(t, 1);
    // Back to the centre after one frame, so that the push counts as a single step to the side.
    input.InjectPadAxis(engine::PadAxis::kLeftX, 0.0f);
    Settle(t, 3);
    EXPECT_EQ(run->motor->desiredLane, lane + 1) << "the stick changes lane";
    input.InjectPadButtonDown(engine::PadButton::kDpadLeft);
    Settle(t, 1);
    input.InjectPadButtonUp(engine::PadButton::kDpadLeft);
    Settle(t, 3);
    EXPECT_EQ(run->motor->desiredLane, lane) << "so does the d-pad";
    input.InjectPadButtonDown(engine::PadButton::kStart);
    Settle(t, 1);
    input.InjectPadButtonUp(engine::PadButton::kStart);
    Settle(t, 2);
    EXPECT_EQ(t.engine().time().TimeScale(), 0.0f) << "Start pauses";
    // Pulled out while paused: nothing stays held, and the keyboard still works.
    input.InjectPadButtonDown(engine::PadButton::kA);
    // No release of A is ever sent, so the button can only come up through the disconnection
    // itself.
    input.InjectPadConnected(false);
    Settle(t, 1);
    EXPECT_EQ(input.ConnectedPads(), 0);
    EXPECT_FALSE(input.PadButtonHeld(engine::PadButton::kA));
    input.InjectKeyDown(engine::Key::kEscape);
    Settle(t, 2);
    EXPECT_EQ(t.engine().time().TimeScale(), 1.0f) << "Escape resumes";
    Settle(t, 2);
    engine::Interface& ui = *t.engine().module<engine::Interface>();
    EXPECT_FALSE(ui.navigationEnabled) << "the arrows steer while the run is played";
    // The interface outlives the scene, and the reference taken above is read again after the
    // load. A level that left its navigation switched off would leave the menu without arrow keys.
    t.engine().scenes().Load("menu");
    Settle(t, 2);
    EXPECT_TRUE(ui.navigationEnabled) << "and move the focus again once the level is left";
}

// Two engines use one data folder, one after the other, so whatever the second knows it must have
// read from there. The folder is declared first and outside the block, and so outlives both.
TEST(RelaunchTest, TheSameDataFolderKeepsLanguageLoginTypeSwitchesAndUnlocks) {
    testing_support::TempDir data;
    {
        // The block ends this engine before the second one opens the same folder.
        testing_support::TestEngine t({.dataDir = data.path()});
        Boot(t);
        ASSERT_TRUE(t.engine().Start("languageSelect"));
        Settle(t, 2);
        t.world().FindByName("Language_gc_HR")->Get<engine::Button>()->Press();
        Settle(t, 5);
        t.world().FindByName("GuestButton")->Get<engine::Button>()->Press();
        Settle(t, 5);
        ASSERT_EQ(t.engine().scenes().Current(), "menu");
        game::MenuController* menu = t.world().FindOfType<game::MenuController>();
        ASSERT_NE(menu, nullptr);
        // Opens the settings through the button's handler and lets them slide in before the
        // switches are pressed.
        menu->OnSettingsSelectButton();
        Settle(t);
        menu->SoundToggle->Press();  // on (2)
        menu->MusicToggle->Press();  // on, then off (1)
        menu->MusicToggle->Press();
        t.prefs().SetInt("HighScore1", 640);  // as a finished arctic run stores it
    }
    testing_support::TestEngine t({.dataDir = data.path()});
    Boot(t);
    // Starts at the language choice as on the first launch. With both answers stored, the language
    // and login scenes pass on by themselves within five frames.
    ASSERT_TRUE(t.engine().Start("languageSelect"));
    Settle(t, 5);
    ASSERT_EQ(t.engine().scenes().Current(), "menu")
        << "language and login type known: straight on";
    game::MenuController* menu = t.world().FindOfType<game::MenuController>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(t.prefs().GetString("language"), "gc_HR");
    EXPECT_EQ(menu->greetingMessage->text, "Ready to Save the World!");
    EXPECT_FALSE(menu->MusicToggle->IsOn());
    EXPECT_TRUE(menu->SoundToggle->IsOn());
    // The switch could show "off" while music still plays, so the sound manager's own state is
    // checked as well.
    EXPECT_FALSE(game::VornSoundManager::instance(t.engine())->musicFX) << "music stays off";
    // The 640 points stored for the first level open the second one. The third stays locked, and
    // its text names the 600 points still needed.
    EXPECT_TRUE(menu->level2btn->interactable);
    EXPECT_FALSE(menu->level3btn->interactable);
    // Only pieces of the sentence are looked for, so its wording may change as long as the figure
    // and the place stay in it.
    EXPECT_NE(menu->level3unlocktext->text.find("600"), std::string::npos);
    EXPECT_NE(menu->level3unlocktext->text.find("plaži"), std::string::npos) << "in Croatian";
}

}  // namespace
