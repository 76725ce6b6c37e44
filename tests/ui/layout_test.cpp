// Canvas scaling, layout rectangles and layout groups.
#include <cmath>

#include "ui_fixture.h"

namespace ui_test {
namespace {

// Pins down where rectangles land and how large they are, first in layout units and then in screen
// pixels. The scale formula is checked on its own; the other tests build a small tree under a
// canvas inside Build, keep RectTransform pointers from it, and read the rectangles after changing
// the screen size, a local scale or an active flag. Anchored rectangles are read directly after
// such a change, while tests with layout groups call ApplyLayouts before reading. Expected values
// are worked out by hand with the origin at the bottom-left and y pointing up.
void ExpectRect(const Rect& actual, const Rect& expected, float tolerance,
                const std::string& what) {
    // EXPECT rather than ASSERT, so one wrong rectangle reports each side that is off, labelled
    // with the case name.
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.w, expected.w, tolerance) << what;
    EXPECT_NEAR(actual.h, expected.h, tolerance) << what;
}

// Turns layout units into pixels. The position is multiplied as well as the size because both
// spaces share the bottom-left corner as origin.
Rect Scaled(const Rect& r, float s) {
    return {r.x * s, r.y * s, r.w * s, r.h * s};
}

TEST(CanvasScale, BlendsWidthAndHeightInLogSpace) {
    struct Case {
        Vec2 screen;
        float match;
        float expected;
    };
    // When both ratios agree the match value has no effect: 1920/1280 and 1080/720 are both 1.5,
    // so match 0 and match 1 give the same answer.
    const Case cases[] = {
        {{1280, 720}, 0.5f, 1.0f},
        {{2560, 1440}, 0.5f, 2.0f},
        {{1920, 1080}, 0.0f, 1.5f},
        {{1920, 1080}, 1.0f, 1.5f},
        {{640, 360}, 0.5f, 0.5f},
        // A wide window: the width says 2, the height 1; halfway in log space is the root of 2.
        {{2560, 720}, 0.0f, 2.0f},
        {{2560, 720}, 1.0f, 1.0f},
        {{2560, 720}, 0.5f, std::sqrt(2.0f)},
        // A phone held upright: width ratio 0.84375, height ratio 8/3, geometric mean 1.5.
        {{1080, 1920}, 0.5f, 1.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Canvas::ScaleFor(c.screen, {1280, 720}, c.match), c.expected, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

class LayoutTest : public UiTest {};

// Every rectangle is a child of a 600 x 400 panel centred on the 1280 x 720 canvas, whose
// bottom-left corner is therefore at (340, 160) in layout units.
TEST_F(LayoutTest, AnchorsPivotPositionAndSizeResolveTheSameAtTwoWindowSizes) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;  // layout units, canvas origin bottom-left
    };
    // The size is the anchor span plus the size field, and the pivot sits at its own fraction of
    // the anchor span plus the position. For "offset from the centre" the anchor is (640, 360),
    // the pivot lands on (670, 340), and taking off half of 100 x 50 gives (620, 315). For the 20
    // inset, 600 x 400 plus (-40, -40) gives 560 x 360.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {590, 335, 100, 50}},
        {"offset from the centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {30, -20},
         {100, 50},
         {620, 315, 100, 50}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {80, 40}, {350, 510, 80, 40}},
        {"bottom-right, pivot bottom-right",
         {1, 0},
         {1, 0},
         {1, 0},
         {-5, 5},
         {50, 50},
         {885, 165, 50, 50}},
        {"stretched with a 20 inset",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -40},
         {360, 180, 560, 360}},
        {"top band", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}, {340, 500, 600, 60}},
        {"left half", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {340, 160, 300, 400}},
        {"pivot off-centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.25f, 0.75f},
         {0, 0},
         {200, 100},
         {590, 285, 200, 100}},
    };
    RectTransform* panel = nullptr;
    // Filled in the order of the cases, so index i below pairs a rectangle with its expectation.
    std::vector<RectTransform*> rects;
    Build([&](Engine&) {
        SceneObject& canvas = MakeCanvas();
        SceneObject& p = CreateUiObject(world(), "Panel", canvas);
        panel = p.Get<RectTransform>();
        // Only the size is set; the default anchors and pivot centre the panel: (1280 - 600) / 2 =
        // 340 and (720 - 400) / 2 = 160.
        panel->sizeDelta = {600, 400};
        for (const Case& c : cases) {
            RectTransform& rt = *CreateUiObject(world(), c.name, p).Get<RectTransform>();
            rt.anchorMin = c.anchorMin;
            rt.anchorMax = c.anchorMax;
            rt.pivot = c.pivot;
            rt.anchoredPosition = c.position;
            rt.sizeDelta = c.size;
            rects.push_back(&rt);
        }
    });
    // The tree is built once and only the screen changes, so the rectangles have to follow it
    // without being rebuilt.
    for (const Vec2 screen : {Vec2{1280, 720}, Vec2{1920, 1080}, Vec2{640, 360}}) {
        input().SetScreenSize(screen);
        // The width alone gives the scale because all three sizes are 16:9; another shape would
        // also change the canvas size in units and with it the expected rectangles.
        const float scale = screen.x / 1280.0f;
        ExpectRect(panel->LayoutRect(), {340, 160, 600, 400}, 1e-3f, "panel");
        for (size_t i = 0; i < rects.size(); ++i) {
            const Case& c = cases[i];
            const std::string what = std::string(c.name) + " at " + std::to_string(int(screen.x));
            ExpectRect(rects[i]->LayoutRect(), c.expected, 1e-3f, what);
            // Pixels get a looser tolerance than units. At 1920 wide, the centred case's x of 590
            // becomes 885.
            ExpectRect(rects[i]->ScreenRect(), Scaled(c.expected, scale), 1e-2f, what);
            EXPECT_NEAR(rects[i]->PixelsPerUnit(), scale, 1e-5f) << what;
            EXPECT_NEAR(rects[i]->Width(), c.expected.w, 1e-3f) << what;
            EXPECT_NEAR(rects[i]->Height(), c.expected.h, 1e-3f) << what;
        }
    }
}

TEST_F(LayoutTest, ACanvasCoversTheScreenAndStretchedChildrenFollowItsAspect) {
    RectTransform* full = nullptr;
    Build([&](Engine&) {
        SceneObject& canvas = MakeCanvas();
        full = CreateUiObject(world(), "Full", canvas).Get<RectTransform>();
        full->Stretch(10);
    });
    input().SetScreenSize({1080, 1920});  // upright phone: scale 1.5, canvas 720 x 1280 units
    // The inset of 10 comes off both sides, 720 - 20 = 700 and 1280 - 20 = 1260; in pixels it
    // becomes 15.
    ExpectRect(full->LayoutRect(), {10, 10, 700, 1260}, 1e-3f, "portrait");
    ExpectRect(full->ScreenRect(), {15, 15, 1050, 1890}, 1e-2f, "portrait pixels");
}

TEST_F(LayoutTest, LocalScaleScalesAboutThePivotAndCarriesToChildren) {
    RectTransform* parent = nullptr;
    RectTransform* child = nullptr;
    Build([&](Engine&) {
        SceneObject& canvas = MakeCanvas();
        SceneObject& p = CreateUiObject(world(), "Icon", canvas);
        parent = p.Get<RectTransform>();
        parent->sizeDelta = {100, 100};
        child = CreateUiObject(world(), "Inner", p).Get<RectTransform>();
        child->Place({1, 1}, {0, 0}, {20, 20});  // top-right corner of the icon
    });
    parent->owner().transform.localScale = {2, 2, 1};
    // The centre pivot stays at (640, 360) while 100 units grow to 200, so the left edge moves to
    // 540 and the bottom to 260.
    ExpectRect(parent->LayoutRect(), {540, 260, 200, 200}, 1e-3f, "scaled icon");
    // The child's 20 units double to 40 and it still touches the icon's top-right corner at (740,
    // 460), hence 700 and 420.
    ExpectRect(child->LayoutRect(), {700, 420, 40, 40}, 1e-3f, "child of the scaled icon");
    EXPECT_NEAR(child->PixelsPerUnit(), 2.0f, 1e-5f);
    // Its own size in layout units stays what the pager or a layout reads.
    EXPECT_NEAR(parent->Width(), 100.0f, 1e-5f);
}

// A canvas further up is not enough: a parent without a RectTransform breaks the chain, leaving a
// zero rectangle and nothing to draw.
TEST_F(LayoutTest, ObjectsWithoutARectTransformAreNotLaidOut) {
    RectTransform* orphan = nullptr;
    Build([&](Engine&) {
        SceneObject& canvas = MakeCanvas();
        SceneObject& plain = world().Create("Plain", &canvas);  // no RectTransform
        SceneObject& below = world().Create("Below", &plain);
        orphan = &below.Add<RectTransform>();
        // The image gives the object something to draw, so the empty draw list below shows that it
        // was skipped.
        below.Add<Image>();
    });
    EXPECT_EQ(orphan->FindCanvas(), nullptr);
    EXPECT_EQ(orphan->ScreenRect(), Rect{});
    EXPECT_TRUE(ui().BuildDrawList().items.empty());
}

TEST_F(LayoutTest, LayoutGroupsPlaceChildrenInOrderWithSpacingAndPadding) {
    RectTransform* row = nullptr;
    RectTransform* column = nullptr;
    std::vector<RectTransform*> rowItems, columnItems;
    Build([&](Engine&) {
        SceneObject& canvas = MakeCanvas();
        SceneObject& r = CreateUiObject(world(), "Row", canvas);
        row = r.Get<RectTransform>();
        row->Place({0, 1}, {0, 0}, {400, 100});  // canvas top-left: x 0..400, y 620..720
        auto& h = r.Add<HorizontalLayout>();
        h.spacing = 10;
        h.padding = {5, 5, 8, 8};
        h.childAlignment = Alignment::kLeft;
        for (int i = 0; i < 3; ++i) {
            auto* rt = CreateUiObject(world(), "cell" + std::to_string(i), r).Get<RectTransform>();
            // Widths of 50, 60 and 70 show that the row keeps each child's own width; the left
            // edges come out at 5, 65 and 135.
            rt->sizeDelta = {50.0f + 10.0f * i, 40};
            rowItems.push_back(rt);
        }
        SceneObject& c = CreateUiObject(world(), "Column", canvas);
        column = c.Get<RectTransform>();
        // The height of 50 is too small for four children on purpose, so that fitToChildren has to
        // replace it. Anchored at the bottom-left, the column grows upwards from y 0.
        column->Place({0, 0}, {0, 0}, {200, 50});
        auto& v = c.Add<VerticalLayout>();
        v.spacing = 4;
        v.padding = {2, 2, 6, 6};
        v.controlChildWidth = true;
        v.fitToChildren = true;
        for (int i = 0; i < 4; ++i) {
            auto* rt = CreateUiObject(world(), "row" + std::to_string(i), c).Get<RectTransform>();
            rt->sizeDelta = {10, 30};
            columnItems.push_back(rt);
        }
    });
    ui().ApplyLayouts();
    // Row: left-aligned, vertically centred (100 - 16 padding = 84 tall, children 40 tall).
    float x = 5;
    for (RectTransform* rt : rowItems) {
        const Rect r = rt->LayoutRect();
        EXPECT_NEAR(r.x, x, 1e-3f);
        // Row bottom, then bottom padding, then half of the spare height: (84 - 40) / 2 = 22.
        EXPECT_NEAR(r.y, 620 + 8 + 22, 1e-3f);
        x += r.w + 10;
    }
    // Column: grows to 6 + 4 * 30 + 3 * 4 + 6 = 144, children fill the width minus padding.
    EXPECT_NEAR(column->Height(), 144.0f, 1e-3f);
    // Children stack downwards from below the top padding in steps of 30 + 4 = 34, so their tops
    // are 138, 104, 70 and 36, and the last one ends on the bottom padding of 6.
    float top = 144 - 6;
    for (RectTransform* rt : columnItems) {
        const Rect r = rt->LayoutRect();
        EXPECT_NEAR(r.w, 196.0f, 1e-3f);
        EXPECT_NEAR(r.x, 2.0f, 1e-3f);
        EXPECT_NEAR(r.y + r.h, top, 1e-3f);
        top -= 34;
    }
    // An inactive child is left out and the rest close up.
    columnItems[1]->owner().SetActive(false);
    // The groups are applied again after the change, before the new height and positions are read.
    ui().ApplyLayouts();
    EXPECT_NEAR(column->Height(), 6 + 3 * 30 + 2 * 4 + 6, 1e-3f);
    // The third child now takes the second slot. Its top is 110 - 6 - 34 = 70, the same as before,
    // because the column's top drops by one step as the child moves up one.
    const Rect second = columnItems[2]->LayoutRect();
    EXPECT_NEAR(second.y + second.h, (6 + 3 * 30 + 2 * 4 + 6) - 6 - 34, 1e-3f);
}

// Two gaps of 5 leave 300 of the 310 units, so each of the three children gets 100 and starts 105
// after the previous one.
TEST_F(LayoutTest, ForceExpandSharesTheRowEqually) {
    std::vector<RectTransform*> items;
    Build([&](Engine&) {
        SceneObject& canvas = MakeCanvas();
        SceneObject& r = CreateUiObject(world(), "Row", canvas);
        r.Get<RectTransform>()->Place({0, 0}, {0, 0}, {310, 50});
        auto& h = r.Add<HorizontalLayout>();
        h.spacing = 5;
        // The children are given no size of their own; their width comes from the equal share and
        // their height from the full 50 of the row, which has no padding set.
        h.controlChildWidth = h.controlChildHeight = h.forceExpand = true;
        for (int i = 0; i < 3; ++i)
            items.push_back(CreateUiObject(world(), "b", r).Get<RectTransform>());
    });
    ui().ApplyLayouts();
    for (int i = 0; i < 3; ++i) {
        const Rect r = items[static_cast<size_t>(i)]->LayoutRect();
        EXPECT_NEAR(r.w, 100.0f, 1e-3f);
        EXPECT_NEAR(r.h, 50.0f, 1e-3f);
        EXPECT_NEAR(r.x, 105.0f * i, 1e-3f);
    }
}

}  // namespace
}  // namespace ui_test
