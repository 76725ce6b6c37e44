// The testbed drawn for real: its labels show text in their rectangles, and a hidden panel is not
// drawn at all. Loose on purpose, so that font hinting never matters.

#include <gtest/gtest.h>

#include "platform/ui.h"
#include "render/render_fixture.h"
#include "scenes/testbed.h"

namespace render_test {
namespace {

class TestbedScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.error().empty()) << t.error();
        renderer = t.engine().module<engine::Renderer>();
        t.LoadScene("testbed", game::BuildTestbed);
    }
    Frame Draw() {
        t.Step();
        renderer->Render();
        Frame f;
        EXPECT_TRUE(renderer->ReadFrame(f.bitmap));
        return f;
    }
    engine::Rect RectOf(const char* path) {
        engine::SceneObject* o = t.world().FindByName("WidgetPanel");
        EXPECT_NE(o, nullptr);
        engine::SceneObject* child = o ? o->FindChild(path) : nullptr;
        EXPECT_NE(child, nullptr) << path;
        return child ? child->Get<engine::RectTransform>()->ScreenRect() : engine::Rect{};
    }
    testing_support::TestEngine t{WindowOptions(1280, 720)};
    engine::Renderer* renderer = nullptr;
};

TEST_F(TestbedScreenshot, LabelsShowTextAndAHiddenPanelIsNotDrawn) {
    Frame f = Draw();
    const Rgb ink{0x1d, 0x2b, 0x3a};
    for (int i = 0; i < 5; ++i) {
        const engine::Rect r = RectOf(("Language" + std::to_string(i)).c_str());
        const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
        const int w = static_cast<int>(r.w), h = static_cast<int>(r.h);
        const int inked = f.CountNear(x, y, w, h, ink, 120);
        // Text covers a fair part of its line, never all of it.
        EXPECT_GT(inked, w * h / 40) << "line " << i;
        EXPECT_LT(inked, w * h / 2) << "line " << i;
    }
    const engine::Rect panel = RectOf("Title");
    const Rgb cream{0xfc, 0xfa, 0xf2};
    const int creamBefore = f.CountNear(static_cast<int>(panel.x), static_cast<int>(panel.y) - 200,
                                        400, 180, cream, 30);
    EXPECT_GT(creamBefore, 400 * 180 / 4);

    t.world().FindByName("WidgetPanel")->SetActive(false);
    f = Draw();
    const int creamAfter = f.CountNear(static_cast<int>(panel.x), static_cast<int>(panel.y) - 200,
                                       400, 180, cream, 30);
    EXPECT_LT(creamAfter, creamBefore / 20);
}

}  // namespace
}  // namespace render_test
