// The menu drawn for real at the window shapes players have, from 4:3 to 21:9 and in portrait
// 9:16 and 9:21: the level select (a guest's locks, a pupil's "Continue"), settings with the
// start-from-scratch question, language and credits. Every panel must be whole on screen (each of
// its visible rectangles inside the window, but the dimming behind it) and drawn (its card colour
// covers a fair part). With RENDER_TEST_OUTPUT=<folder> the frames are saved for a person to look
// at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "audio/sound_manager.h"
#include "frontend/menu_controller.h"
#include "localisation/localisation_manager.h"
#include "platform/anim.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "render/render_fixture.h"
#include "scenes/scenes.h"

namespace render_test {
namespace {

using engine::SceneObject;

struct Size {
    int width, height;
    int textSize = 100;  // the access page's text size, percent
};

class MenuScreens : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.error().empty()) << t.error();
        renderer = t.engine().module<engine::Renderer>();
        ASSERT_NE(renderer, nullptr);
        game::RegisterScenes(t.engine().scenes());
        if (GetParam().textSize != 100) t.prefs().SetInt("accessTextSize", GetParam().textSize);
    }
    std::string Tag() const {
        return std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) +
               (GetParam().textSize != 100 ? "_text" + std::to_string(GetParam().textSize) : "");
    }
    void Step(int frames = 1) { t.Step(frames, 1.0f / 60.0f); }

    // Every active rectangle under `root` lies inside the window (a pixel of slack for rounding).
    void ExpectWhole(SceneObject& root, const std::string& what) {
        const engine::Vec2 screen = t.engine().input().ScreenSize();
        t.world().ForEachObject([&](SceneObject& o) {
            if (!o.ActiveInHierarchy()) return;
            bool inside = false;
            for (const SceneObject* p = &o; p; p = p->Parent()) inside = inside || p == &root;
            if (!inside) return;
            const engine::RectTransform* rt = o.Get<engine::RectTransform>();
            if (!rt || o.name == "Shade") return;  // the dimming reaches past every edge
            const engine::Rect r = rt->ScreenRect();
            if (r.w <= 0.0f || r.h <= 0.0f) return;
            EXPECT_TRUE(r.x >= -1.0f && r.y >= -1.0f && r.x + r.w <= screen.x + 1.0f &&
                        r.y + r.h <= screen.y + 1.0f)
                << what << " at " << Tag() << ": " << o.name << " spills out (" << r.x << ", "
                << r.y << ", " << r.w << " x " << r.h << ")";
        });
    }
    Frame Shot(const std::string& name) {
        return DrawAndKeep(*renderer, "menu-" + Tag() + "-" + name);
    }
    static double Share(const Frame& f, Rgb colour, int tolerance = 14) {
        return static_cast<double>(f.CountNear(0, 0, f.width(), f.height(), colour, tolerance)) /
               (f.width() * f.height());
    }

    testing_support::TestEngine t{WindowOptions(GetParam().width, GetParam().height)};
    engine::Renderer* renderer = nullptr;
};

TEST_P(MenuScreens, EveryPanelIsWholeAndDrawn) {
    const Rgb paper{0xfd, 0xfa, 0xf2};
    const Rgb levelCard{0x3b, 0x56, 0x70};
    // A guest with the beach open, in German (long words).
    t.prefs().SetString("language", "gc_DE");
    t.prefs().SetString("logintype", "guest");
    t.prefs().SetInt("HighScore1", 700);
    ASSERT_TRUE(t.engine().Start("menu"));
    Step(40);
    game::MenuController* menu = t.world().FindOfType<game::MenuController>();
    ASSERT_NE(menu, nullptr);
    SceneObject* stage = t.world().FindByName("Stage");
    ASSERT_NE(stage, nullptr);
    ExpectWhole(*stage, "the level select");
    EXPECT_GT(Share(Shot("levels"), levelCard), 0.05);

    struct Panel {
        const char* name;
        void (game::MenuController::*open)();
        void (game::MenuController::*close)();
        double paperShare;
    };
    const Panel panels[] = {
        {"Settings", &game::MenuController::OnSettingsSelectButton,
         &game::MenuController::OnSettingsBackButton, 0.1},
        {"Language", &game::MenuController::OnLanguageSelectButton,
         &game::MenuController::OnLanguageBackButton, 0.08},
        {"Credits", &game::MenuController::OnCreditsSelectButton,
         &game::MenuController::OnCreditsBackButton, 0.1},
        {"Access", &game::MenuController::OnAccessSelectButton,
         &game::MenuController::OnAccessBackButton, 0.1},
    };
    for (const Panel& p : panels) {
        (menu->*p.open)();
        Step(40);
        SceneObject* layer = t.world().FindByName(p.name);
        ASSERT_NE(layer, nullptr) << p.name;
        ExpectWhole(*layer, p.name);
        EXPECT_GT(Share(Shot(p.name), paper), p.paperShare) << p.name << " at " << Tag();
        if (std::string(p.name) == "Settings") {
            SceneObject* scratch = layer->FindChild("Card/ScratchButton");
            ASSERT_NE(scratch, nullptr);
            scratch->Get<engine::Button>()->Press();
            Step(2);
            SceneObject* confirm = layer->FindChild("Card/ScratchConfirm");
            ASSERT_NE(confirm, nullptr);
            EXPECT_TRUE(confirm->ActiveSelf());
            ExpectWhole(*confirm, "the start-from-scratch question");
            Shot("Settings-confirm");
            confirm->FindChild("No")->Get<engine::Button>()->Press();
            Step(2);
        }
        (menu->*p.close)();
        Step(40);
    }
    // With the level select closed, the way back to it.
    menu->OnLevelBackButton();
    Step(40);
    ExpectWhole(*stage, "the closed level select");
    Shot("home");
}

TEST_P(MenuScreens, APupilsMenuWithARecordedRunIsWhole) {
    t.prefs().SetString("language", "gc_ES");
    t.prefs().SetString("logintype", "user");
    t.prefs().SetString("settings", "true");
    for (int level = 1; level <= 8; ++level)
        t.prefs().SetInt("pplevel" + std::to_string(level), level != 4);
    t.prefs().SetInt("Revival", 1);
    t.prefs().SetInt("RevivalLevel", 2);
    ASSERT_TRUE(t.engine().Start("menu"));
    Step(40);
    SceneObject* stage = t.world().FindByName("Stage");
    ASSERT_NE(stage, nullptr);
    ExpectWhole(*stage, "a pupil's level select");
    EXPECT_NE(t.world().FindByName("Continue"), nullptr);
    Shot("pupil");
}

INSTANTIATE_TEST_SUITE_P(Shapes, MenuScreens,
                         ::testing::Values(Size{800, 600}, Size{1280, 720}, Size{2560, 1080},
                                           Size{720, 1280}, Size{720, 1680}, Size{800, 600, 150},
                                           Size{720, 1280, 150}, Size{2560, 1080, 150}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) + "_text" +
                                    std::to_string(info.param.textSize);
                         });

}  // namespace
}  // namespace render_test

namespace render_test {
namespace {

// The keyboard's focus ring on the way in: the language choice, the login, the menu and the
// level's tutorial, each with the ring around the control a press of Enter would press.
TEST(FocusRingScreens, TheFocusIsVisibleOnEveryScreenOfTheWayIn) {
    testing_support::TestEngine t{WindowOptions(1280, 720)};
    ASSERT_TRUE(t.error().empty()) << t.error();
    engine::Renderer* renderer = t.engine().module<engine::Renderer>();
    engine::Interface* ui = t.engine().module<engine::Interface>();
    ASSERT_NE(renderer, nullptr);
    game::RegisterScenes(t.engine().scenes());
    auto key = [&](engine::Key k) {
        t.engine().input().InjectKeyDown(k);
        t.Step(1, 1.0f / 60.0f);
        t.engine().input().InjectKeyUp(k);
        t.Step(1, 1.0f / 60.0f);
    };
    const Rgb gold{0xff, 0xc9, 0x3d};
    struct Stop {
        const char* scene;
        const char* focused;
    };
    const Stop stops[] = {{"languageSelect", "Language_gc_EN"},
                          {"login", "GuestButton"},
                          {"menu", "NewRun"},
                          {"arctic-level", "Go"}};
    ASSERT_TRUE(t.engine().Start("languageSelect"));
    t.Step(40, 1.0f / 60.0f);
    for (const Stop& s : stops) {
        ASSERT_EQ(t.engine().scenes().Current(), s.scene);
        key(engine::Key::kDown);  // shows the focus where it lands
        t.Step(20, 1.0f / 60.0f);
        ASSERT_NE(ui->NavigationFocus(), nullptr) << s.scene;
        EXPECT_EQ(ui->NavigationFocus()->owner().name, s.focused) << s.scene;
        const Frame f = DrawAndKeep(*renderer, std::string("focus-") + s.scene);
        const engine::Rect r =
            ui->NavigationFocus()->owner().Get<engine::RectTransform>()->ScreenRect();
        // The ring runs along the control's top edge.
        const int ring = f.CountNear(static_cast<int>(r.x), static_cast<int>(r.y + r.h),
                                     static_cast<int>(r.w), 3, gold, 40);
        EXPECT_GT(ring, static_cast<int>(r.w) / 2) << s.scene;
        key(engine::Key::kEnter);
        t.Step(60, 1.0f / 60.0f);
    }
}

}  // namespace
}  // namespace render_test
