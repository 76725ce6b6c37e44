// Screenshot tests of the renderer: real frames drawn by the GL renderer into a hidden window,
// checked loosely for what a person would see.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <set>

#include "platform/engine.h"
#include "platform/mesh.h"
#include "platform/render.h"
#include "platform/window.h"
#include "render/render_fixture.h"
#include "scenes/testbed.h"

namespace {

using engine::Color;
using engine::MeshRenderer;
using engine::Quat;
using engine::Rect;
using engine::SceneObject;
using engine::UiDrawItem;
using engine::UiDrawList;
using engine::Vec2;
using engine::Vec3;
using render_test::Frame;
using render_test::RenderTest;
using render_test::Rgb;
namespace shapes = engine::shapes;

// The margin of 60 leaves room for lighting: the boxes' 0xff2020 has red 223 above the other two,
// and shading may take much of that away. Grey or blue backgrounds fail it.
bool Reddish(Rgb c) {
    return c.r > c.g + 60 && c.r > c.b + 60;
}

Rgb ToRgb(Color c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

// Unrotated, the camera looks along +z, which is why the tests put it at negative z to see the
// origin. The world owns the object; the reference is good while that object lives.
engine::Camera& AddCamera(engine::World& world, Vec3 position, Quat rotation = {}) {
    SceneObject& o = world.Create("Camera");
    o.transform.localPosition = position;
    o.transform.localRotation = rotation;
    return o.Add<engine::Camera>();
}

// Each call makes a mesh of its own, so boxes from here do not share one. The sharing test builds
// its objects by hand for that reason.
MeshRenderer& AddBox(engine::World& world, Vec3 position, Vec3 size, Color color) {
    SceneObject& o = world.Create("Box");
    o.transform.localPosition = position;
    return o.Add<MeshRenderer>(engine::Share(shapes::Box(size, {color})));
}

// ---- the scene --------------------------------------------------------------------------------

TEST_F(RenderTest, TestbedShowsAColourfulSceneNotAFlatColour) {
    // The fixture switches multisampling off for exact pixel counts; the loose colour bins here do
    // not need them.
    renderer().settings().msaaSamples = 4;
    Load(game::BuildTestbed);
    Frame f;
    for (int i = 0; i < 3; ++i) f = Draw();
    Keep("testbed");

    // Colours counted in bins of 16 levels per channel.
    std::map<int, int> bins;
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x) {
            const Rgb c = f.At(x, y);
            // Four bits per channel packed into one number: (255, 32, 32) gives 15, 2, 2 and so
            // bin 15 * 256 + 2 * 16 + 2 = 3874.
            ++bins[(c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16)];
        }
    int largest = 0;
    for (const auto& [bin, count] : bins) largest = std::max(largest, count);
    EXPECT_GT(bins.size(), 60u) << "a lit, fogged scene has many shades";
    EXPECT_LT(largest, f.width() * f.height() / 2) << "no single colour fills half the frame";
    EXPECT_GT(renderer().stats().meshesDrawn, 5);
}

// One way to make a drawn box disappear. The function gets the world, the object and its renderer,
// and uses whichever of them its way needs.
struct HideCase {
    const char* name;
    void (*hide)(engine::World&, SceneObject&, MeshRenderer&);
};

void PrintTo(const HideCase& c, std::ostream* os) {
    *os << c.name;
}

// RenderTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class HiddenRendererTest : public RenderTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(HiddenRendererTest, LeavesTheBackgroundAsItWas) {
    Load([](engine::Engine& e) { AddCamera(e.world(), {0, 0, -5}); });
    renderer().defaultLighting().fog = false;
    // Three frames of one scene are compared: empty, with the box, and with the box hidden. The
    // first is the reference, so the test need not know the background's colour.
    const Frame before = Draw();
    const int cx = kWidth / 2 - 10, cy = kHeight / 2 - 10;

    MeshRenderer& box = AddBox(world(), {0, 0, 0}, {2, 2, 2}, Color::Hex(0xff2020));
    const Frame shown = Draw();
    // Without this, a box that was never drawn would pass as hidden.
    ASSERT_TRUE(Reddish(shown.Mean(cx, cy, 20, 20))) << "the box is drawn at first";

    // One of the ways destroys the object, so `box` must not be touched after this call.
    GetParam().hide(world(), box.owner(), box);
    const Frame hidden = Draw();
    EXPECT_LE(render_test::Difference(hidden.Mean(cx, cy, 20, 20), before.Mean(cx, cy, 20, 20)), 6);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HiddenRendererTest,
    ::testing::Values(
        HideCase{"VisibleFalse",
                 [](engine::World&, SceneObject&, MeshRenderer& r) { r.visible = false; }},
        HideCase{"ObjectInactive",
                 [](engine::World&, SceneObject& o, MeshRenderer&) { o.SetActive(false); }},
        HideCase{"BehaviourDisabled",
                 [](engine::World&, SceneObject&, MeshRenderer& r) { r.SetEnabled(false); }},
        HideCase{"ObjectDestroyed",
                 [](engine::World& w, SceneObject& o, MeshRenderer&) { w.Destroy(o); }},
        HideCase{"NoMesh", [](engine::World&, SceneObject&, MeshRenderer& r) { r.mesh = nullptr; }},
        HideCase{"ClearTint",
                 [](engine::World&, SceneObject&, MeshRenderer& r) { r.tint.a = 0.0f; }}),
    [](const ::testing::TestParamInfo<HideCase>& info) { return info.param.name; });

TEST_F(RenderTest, TheCameraMarkedMainIsUsedElseTheFirstLiveOne) {
    engine::Camera* away = nullptr;
    engine::Camera* toward = nullptr;
    // The order of creation matters: with neither camera marked, the first one made is expected to
    // win, and that one is turned 180 degrees from the box.
    Load([&](engine::Engine& e) {
        away = &AddCamera(e.world(), {0, 0, -5}, Quat::AngleAxis(180, Vec3::Up()));
        toward = &AddCamera(e.world(), {0, 0, -5});
        AddBox(e.world(), {0, 0, 0}, {2, 2, 2}, Color::Hex(0xff2020));
    });
    const int cx = kWidth / 2 - 5, cy = kHeight / 2 - 5;
    EXPECT_FALSE(Reddish(Draw().Mean(cx, cy, 10, 10))) << "the first camera looks away";
    toward->main = true;
    EXPECT_TRUE(Reddish(Draw().Mean(cx, cy, 10, 10)));
    EXPECT_EQ(renderer().CurrentCamera(), toward);
    // Clearing the mark alone would hand the view back to `away`, so that one is switched off as
    // well, leaving `toward` as the sole candidate.
    toward->main = false;
    away->owner().SetActive(false);
    EXPECT_TRUE(Reddish(Draw().Mean(cx, cy, 10, 10))) << "the only live camera";
}

TEST_F(RenderTest, WithoutACameraTheFrameIsTheHorizonColour) {
    Load([](engine::Engine& e) { AddBox(e.world(), {0, 0, 0}, {2, 2, 2}, Color::Hex(0xff2020)); });
    const Frame f = Draw();
    const Rgb horizon = ToRgb(renderer().defaultLighting().skyHorizon);
    // All 76800 pixels must match, so the box in the scene may not leave a trace.
    EXPECT_EQ(f.CountNear(0, 0, kWidth, kHeight, horizon, 3), kWidth * kHeight);
}

TEST_F(RenderTest, SharedMeshesAreDrawnTogetherAndUploadedOncePerVersion) {
    // With no shade map, drawing one cannot add to the counts below.
    renderer().settings().shadeMapSize = 0;
    // All twenty objects hold this same pointer; equal but separate meshes would not show the
    // sharing.
    auto mesh = std::make_shared<engine::Mesh>(shapes::Box({0.3f, 0.3f, 0.3f}));
    Load([&](engine::Engine& e) {
        AddCamera(e.world(), {0, 0, -8});
        for (int i = 0; i < 20; ++i) {
            SceneObject& o = e.world().Create("Cube");
            // Five columns and four rows, one unit apart and centred on the view: i = 7 gives
            // column 2, row 1 and so (0, -0.5). The division is done in integers before the cast.
            o.transform.localPosition = {static_cast<float>(i % 5) - 2.0f,
                                         static_cast<float>(i / 5) - 1.5f, 0.0f};
            o.Add<MeshRenderer>(mesh, Color::Hex(0x30a0ff));
        }
    });
    Draw();
    Draw();
    // Uploads add up over the renderer's life, while the two counts below describe the last frame
    // alone: after two frames they are still 20 and 1.
    EXPECT_EQ(renderer().stats().meshUploads, 1);
    EXPECT_EQ(renderer().stats().meshesDrawn, 20);
    EXPECT_EQ(renderer().stats().drawCalls, 1) << "one instanced draw for one mesh";

    // Raises the mesh's version without altering its points. The next frame uploads once more and
    // the one after it does not.
    mesh->MarkChanged();
    Draw();
    EXPECT_EQ(renderer().stats().meshUploads, 2);
    Draw();
    EXPECT_EQ(renderer().stats().meshUploads, 2);
}

TEST_F(RenderTest, ShadeFallsUnderABoxLitFromAbove) {
    engine::Camera* camera = nullptr;
    Load([&](engine::Engine& e) {
        // From 6 up and 6 back, a tilt of 45 degrees looks straight at the origin. That line of
        // sight is only 0.75 high where it passes the front of the raised box, whose underside is
        // at 1.5, so the floor beneath it stays visible.
        camera = &AddCamera(e.world(), {0, 6, -6}, Quat::Euler({45, 0, 0}));
        // Centred at -0.1 and 0.2 thick, the floor has its top at y = 0, the height of the points
        // measured below.
        AddBox(e.world(), {0, -0.1f, 0}, {20, 0.2f, 20}, Color::Hex(0xf0f0f0)).castsShade = false;
        AddBox(e.world(), {0, 2, 0}, {1.5f, 1, 1.5f}, Color::Hex(0x4060ff));
    });
    // Straight down, so the shade lies directly beneath the box, within 0.75 of the middle, and
    // the point at x = 3 is well outside it.
    renderer().defaultLighting().lightDirection = {0, -1, 0};
    renderer().defaultLighting().fog = false;
    const Frame f = Draw();
    Keep("shade");
    const Vec2 screen{static_cast<float>(kWidth), static_cast<float>(kHeight)};
    const Vec3 under = camera->WorldToScreen({0, 0, 0}, screen);
    const Vec3 beside = camera->WorldToScreen({3, 0, 0}, screen);
    // WorldToScreen counts from the bottom-left like Frame, so its result can index the frame
    // directly. Starting 2 pixels back centres the 5 x 5 patch on the point.
    const Rgb a = f.Mean(static_cast<int>(under.x) - 2, static_cast<int>(under.y) - 2, 5, 5);
    const Rgb b = f.Mean(static_cast<int>(beside.x) - 2, static_cast<int>(beside.y) - 2, 5, 5);
    EXPECT_LT(a.r + a.g + a.b + 45, b.r + b.g + b.b) << "the floor under the box is darker";

    // The control: with the strength at zero, the same spot must match the open floor, which shows
    // that the darkness came from the shade and not from the angle or the material.
    renderer().defaultLighting().shadeStrength = 0.0f;
    const Frame unshaded = Draw();
    const Rgb c = unshaded.Mean(static_cast<int>(under.x) - 2, static_cast<int>(under.y) - 2, 5, 5);
    EXPECT_LE(render_test::Difference(c, b), 9) << "with no shade the floor is even";
}

TEST_F(RenderTest, TheLowQualityDrawsTheSameSceneSmallerAndWithoutCastShade) {
    engine::Camera* camera = nullptr;
    Load([&](engine::Engine& e) {
        camera = &AddCamera(e.world(), {0, 6, -6}, Quat::Euler({45, 0, 0}));
        AddBox(e.world(), {0, -0.1f, 0}, {20, 0.2f, 20}, Color::Hex(0xf0f0f0)).castsShade = false;
        AddBox(e.world(), {0, 2, 0}, {1.5f, 1, 1.5f}, Color::Hex(0x4060ff));
    });
    renderer().defaultLighting().lightDirection = {0, -1, 0};
    renderer().defaultLighting().fog = false;
    const Vec2 screen{static_cast<float>(kWidth), static_cast<float>(kHeight)};
    // Worked out once for both qualities: the frame read back keeps the window's size, so the same
    // points stay valid.
    const Vec3 box = camera->WorldToScreen({0, 2, 0}, screen);
    const Vec3 under = camera->WorldToScreen({0, 0, 0}, screen);
    const Vec3 beside = camera->WorldToScreen({3, 0, 0}, screen);
    auto mean = [](const Frame& f, Vec3 at) {
        return f.Mean(static_cast<int>(at.x) - 2, static_cast<int>(at.y) - 2, 5, 5);
    };
    // Taken before the quality is lowered, as the picture the low one is compared with.
    const Frame high = Draw();

    renderer().SetQuality(engine::GraphicsQuality::kLow);
    EXPECT_LT(renderer().settings().renderScale, 1.0f);
    const Frame low = Draw();
    Keep("quality-low");
    // A smaller frame would make the positions below point at the wrong places or outside the
    // bitmap, so the test stops here.
    ASSERT_EQ(low.width(), kWidth) << "the frame keeps the window's size";
    ASSERT_EQ(low.height(), kHeight);
    EXPECT_LE(render_test::Difference(mean(low, box), mean(high, box)), 30)
        << "the box is where it was, in its colour";
    EXPECT_LE(render_test::Difference(mean(low, under), mean(low, beside)), 9)
        << "no cast shade at the low level";
    // Shows that the two floor spots do differ at the higher level, so their likeness at the low
    // one means something.
    EXPECT_GT(render_test::Difference(mean(high, under), mean(high, beside)), 30);
}

TEST_F(RenderTest, FogHidesWhatIsFarAndSparesWhatIsNear) {
    Load([](engine::Engine& e) {
        AddCamera(e.world(), {0, 0, 0});
        AddBox(e.world(), {-1.2f, 0, 4}, {1, 1, 1}, Color::Hex(0xff2020));
        // The near box ends before the fog starts at 6. This one is 6 deep around z = 24, so its
        // front face is at 21, just past the fog's end at 20, and should be entirely fog. Seen
        // from the camera the two do not overlap.
        AddBox(e.world(), {1.8f, 0, 24}, {6, 6, 6}, Color::Hex(0xff2020));
    });
    engine::LightingSettings& light = renderer().defaultLighting();
    light.fogStart = 6;
    light.fogEnd = 20;
    // A sky unlike the fog, so a fogged box cannot pass for sky showing through.
    light.skyHorizon = light.skyTop = light.skyBottom = Color::Hex(0x202040);
    const Frame f = Draw();
    const Vec2 screen{static_cast<float>(kWidth), static_cast<float>(kHeight)};
    const engine::Camera& camera = *renderer().CurrentCamera();
    const Vec3 near = camera.WorldToScreen({-1.2f, 0, 4}, screen);
    // Aims at the front face, z = 21, and not at the box's centre.
    const Vec3 far = camera.WorldToScreen({1.8f, 0, 21}, screen);
    EXPECT_TRUE(Reddish(f.Mean(static_cast<int>(near.x) - 2, static_cast<int>(near.y) - 2, 5, 5)));
    const Rgb fogged = f.Mean(static_cast<int>(far.x) - 2, static_cast<int>(far.y) - 2, 5, 5);
    EXPECT_LE(render_test::Difference(fogged, ToRgb(light.fogColor)), 12);
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheFrame) {
    Load([](engine::Engine& e) {
        AddCamera(e.world(), {0, 0, -5});
        AddBox(e.world(), {0, 0, 0}, {2, 2, 2}, Color::Hex(0xff2020));
    });
    Draw();
    const std::filesystem::path file = test_.dataDir() / "shot.png";
    ASSERT_TRUE(renderer().SaveScreenshot(file));
    std::ifstream in(file, std::ios::binary);
    // Zeroed, so a file that is too short fails the comparisons instead of leaving them to chance.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    EXPECT_TRUE(std::equal(signature, signature + 8, header));
    auto be32 = [&](int at) {
        // PNG stores its numbers with the highest byte first: 320 arrives as 0, 0, 1, 64 and
        // becomes 1 * 256 + 64.
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    // The width follows 8 bytes of signature and the 4-byte length and 4-byte type of the header
    // chunk, hence offset 16; the height is next, at 20.
    EXPECT_EQ(be32(16), kWidth);
    EXPECT_EQ(be32(20), kHeight);
}

TEST(RendererStartTest, BehavioursLiveBeforeTheRendererAreDrawn) {
    // The renderer made by hand, after the scene: it finds what is already there.
    testing_support::TestEngine test{{.assemble = false}};
    test.LoadScene("early", [](engine::Engine& e) {
        AddCamera(e.world(), {0, 0, -5});
        AddBox(e.world(), {0, 0, 0}, {2, 2, 2}, Color::Hex(0xff2020));
    });
    test.Step();
    engine::WindowSettings ws;
    ws.width = 160;
    ws.height = 120;
    ws.hidden = true;
    std::string error;
    auto window = engine::Window::Open(ws, error);
    ASSERT_TRUE(window) << error;
    // The window moves into the renderer and the renderer into the engine, so `window` is empty
    // from here on and `r` is valid as long as the engine keeps the module.
    engine::Renderer& r = test.engine().SetModule(
        engine::Renderer::Create(test.engine(), std::move(window), {.keepFrames = true}));
    r.Render();
    Frame f;
    ASSERT_TRUE(r.ReadFrame(f.bitmap));
    // The middle 10 x 10 pixels of the 160 x 120 window.
    EXPECT_TRUE(Reddish(f.Mean(75, 55, 10, 10)));
}

TEST(HeadlessRendererTest, DrawsNothingAndSavesNothing) {
    testing_support::TestEngine test;
    engine::Renderer& r = *test.engine().module<engine::Renderer>();
    ASSERT_TRUE(r.IsHeadless()) << "the make-up's renderer without a window";
    test.LoadScene("headless", [](engine::Engine& e) {
        AddCamera(e.world(), {0, 0, -5});
        AddBox(e.world(), {0, 0, 0}, {2, 2, 2}, Color::Hex(0xff2020));
    });
    test.Step();
    r.Render();
    EXPECT_TRUE(r.IsHeadless());
    EXPECT_EQ(r.window(), nullptr);
    EXPECT_NE(r.CurrentCamera(), nullptr) << "the behaviours still register";
    // Reading and saving must report failure instead of handing back an empty picture, yet the
    // Render call still counts as a frame.
    engine::Bitmap b;
    EXPECT_FALSE(r.ReadFrame(b));
    EXPECT_FALSE(r.SaveScreenshot(test.dataDir() / "none.png"));
    EXPECT_EQ(r.stats().frames, 1);
}

// ---- the interface pass -----------------------------------------------------------------------

class InterfaceTest : public RenderTest {
protected:
    void SetUp() override {
        // Must come first: renderer() dereferences a pointer that the base SetUp fills in.
        RenderTest::SetUp();
        renderer().SetInterfaceSource([this](Vec2) -> const UiDrawList& { return list_; });
        list_.items.reserve(1024);  // Quad hands out references into the list
        // An empty scene without a camera, so the quads lie on the plain horizon colour.
        Load([](engine::Engine&) {});
    }

    // The reference lets a test set further fields after adding the quad. It holds only while the
    // list stays within the reserved 1024 items, since growing past that would move them.
    UiDrawItem& Quad(Rect rect, Color color) {
        UiDrawItem item;
        item.rect = rect;
        item.color = color;
        list_.items.push_back(item);
        return list_.items.back();
    }

    // A 4 x 4 picture whose rows are stored from the top down: rows 0 and 1 take the first colour,
    // rows 2 and 3 the second. The cast cuts off fractions, which is exact for the channels of 0
    // and 1 used here.
    static std::shared_ptr<engine::Bitmap> TwoBands(Color top, Color bottom) {
        auto b = std::make_shared<engine::Bitmap>();
        b->width = 4;
        b->height = 4;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const Color c = y < 2 ? top : bottom;
                b->rgba.insert(
                    b->rgba.end(),
                    {static_cast<std::uint8_t>(c.r * 255), static_cast<std::uint8_t>(c.g * 255),
                     static_cast<std::uint8_t>(c.b * 255), static_cast<std::uint8_t>(c.a * 255)});
            }
        b->version = 1;
        return b;
    }

    UiDrawList list_;
};

TEST_F(InterfaceTest, AColouredQuadLandsWhereTheListPutsIt) {
    Quad({40, 30, 100, 50}, Color::Hex(0x00ff00));
    const Frame f = Draw();
    Keep("interface_quad");
    const Rgb green{0, 255, 0};
    EXPECT_EQ(f.CountNear(40, 30, 100, 50, green, 3), 100 * 50);
    // Origin bottom-left, y up: nothing green just outside any edge.
    EXPECT_EQ(f.CountNear(0, 0, kWidth, 29, green, 60), 0);
    // The quad covers rows 30 to 79 and columns 40 to 139. One row or column beside each edge is
    // left uncounted; everything further out must be free of green.
    EXPECT_EQ(f.CountNear(0, 81, kWidth, kHeight - 81, green, 60), 0);
    EXPECT_EQ(f.CountNear(0, 30, 39, 50, green, 60), 0);
    EXPECT_EQ(f.CountNear(141, 30, kWidth - 141, 50, green, 60), 0);
}

TEST_F(InterfaceTest, LaterQuadsAreDrawnOverEarlierOnesWithAlphaBlending) {
    Quad({0, 0, 100, 100}, Color::Hex(0xff0000));
    Quad({50, 0, 100, 100}, Color::Hex(0x0000ff));
    Quad({0, 0, 20, 20}, Color::Hex(0xffffff, 0.5f));
    const Frame f = Draw();
    // Taken where red and blue overlap, so any red left over would mean the wrong order or a blend
    // that ignores the opaque alpha.
    const Rgb blue = f.Mean(60, 40, 10, 10);
    EXPECT_GT(blue.b, 240);
    EXPECT_LT(blue.r, 15);
    const Rgb blend = f.Mean(5, 5, 10, 10);
    // Half white over red: red stays 255, while green and blue rise to 0.5 * 255, about 128.
    EXPECT_NEAR(blend.r, 255, 4);
    EXPECT_NEAR(blend.g, 128, 10);
    EXPECT_NEAR(blend.b, 128, 10);
}

TEST_F(InterfaceTest, BitmapsAreTintedAndShownTheRightWayUp) {
    UiDrawItem& whole = Quad({0, 0, 64, 64}, Color::Hex(0xffffff));
    whole.bitmap = TwoBands(Color::Hex(0xff0000), Color::Hex(0x0000ff));
    // A white picture times the tint gives the tint itself.
    UiDrawItem& tinted = Quad({100, 0, 64, 64}, Color::Hex(0x00ff00));
    tinted.bitmap = TwoBands(Color::Hex(0xffffff), Color::Hex(0xffffff));
    UiDrawItem& lowerHalf = Quad({200, 0, 64, 64}, Color::Hex(0xffffff));
    lowerHalf.bitmap = whole.bitmap;
    // Here y runs down from the picture's first row, so a start of 0.5 and a height of 0.5 select
    // rows 2 and 3, the blue ones.
    lowerHalf.uv = {0.0f, 0.5f, 1.0f, 0.5f};
    const Frame f = Draw();
    EXPECT_TRUE(Reddish(f.Mean(24, 52, 16, 8))) << "the picture's first rows are at the top";
    const Rgb bottom = f.Mean(24, 4, 16, 8);
    EXPECT_GT(bottom.b, bottom.r + 100);
    const Rgb green = f.Mean(120, 20, 20, 20);
    EXPECT_GT(green.g, 240);
    EXPECT_LT(green.r + green.b, 20);
    // Stops at 44 of the 64 pixels, leaving out the upper part, where filtering could mix in the
    // red row just above the chosen half.
    const Rgb part = f.Mean(220, 0, 20, 44);
    EXPECT_GT(part.b, 240) << "uv picks the lower half only";
    EXPECT_LT(part.r, 15);
}

TEST_F(InterfaceTest, TransparentPixelsOfABitmapShowWhatIsBehind) {
    Quad({0, 0, 64, 64}, Color::Hex(0x0000ff));
    UiDrawItem& top = Quad({0, 0, 64, 64}, Color::Hex(0xffffff));
    // The lower band is white with zero alpha, so ignoring the alpha would show white there
    // instead of the blue behind.
    top.bitmap = TwoBands(Color::Hex(0xff0000), Color{1, 1, 1, 0});
    const Frame f = Draw();
    EXPECT_TRUE(Reddish(f.Mean(24, 52, 16, 8)));
    const Rgb below = f.Mean(24, 4, 16, 8);
    EXPECT_GT(below.b, 240);
    EXPECT_LT(below.r + below.g, 15);
}

TEST_F(InterfaceTest, TheClipRectangleCutsAQuad) {
    UiDrawItem& q = Quad({0, 0, 200, 100}, Color::Hex(0x00ff00));
    q.clipped = true;
    q.clip = {50, 0, 50, 100};
    const Frame f = Draw();
    const Rgb green{0, 255, 0};
    // Exact counts on both sides: the clip keeps columns 50 to 99 of a quad that spans 0 to 199.
    EXPECT_EQ(f.CountNear(50, 0, 50, 100, green, 3), 50 * 100);
    EXPECT_EQ(f.CountNear(0, 0, 50, 100, green, 60), 0);
    EXPECT_EQ(f.CountNear(100, 0, 100, 100, green, 60), 0);
}

TEST_F(InterfaceTest, BitmapsUploadOnlyWhenTheyChange) {
    UiDrawItem& q = Quad({0, 0, 64, 64}, Color::Hex(0xffffff));
    auto bitmap = TwoBands(Color::Hex(0xff0000), Color::Hex(0x0000ff));
    q.bitmap = bitmap;
    Draw();
    Draw();
    EXPECT_EQ(renderer().stats().textureUploads, 1);
    bitmap->rgba[0] = 0;
    // Changing the pixels is not enough; the raised version is what tells the renderer to upload
    // again.
    ++bitmap->version;
    Draw();
    EXPECT_EQ(renderer().stats().textureUploads, 2);
    // The new bitmap starts at version 1, below the 2 its predecessor reached. It must upload all
    // the same, so versions say nothing across different bitmaps.
    list_.items[0].bitmap = TwoBands(Color::Hex(0x00ff00), Color::Hex(0x00ff00));
    bitmap.reset();
    const Frame f = Draw();
    EXPECT_EQ(renderer().stats().textureUploads, 3);
    EXPECT_GT(f.Mean(24, 24, 16, 16).g, 240) << "a new bitmap shows its own pixels";
}

TEST_F(InterfaceTest, ManyQuadsWithOnePictureAreOneBatch) {
    auto bitmap = TwoBands(Color::Hex(0xffffff), Color::Hex(0xffffff));
    for (int i = 0; i < 300; ++i) {
        // Thirty columns by ten rows, 10 pixels apart and 8 wide: i = 95 lands at (50, 30).
        // Nothing overlaps or leaves the window.
        UiDrawItem& q =
            Quad({static_cast<float>(i % 30) * 10, static_cast<float>(i / 30) * 10, 8, 8},
                 Color::Hex(0x2080ff));
        q.bitmap = bitmap;
    }
    Draw();
    EXPECT_EQ(renderer().stats().interfaceQuads, 300);
    EXPECT_EQ(renderer().stats().interfaceBatches, 1);
}

// A ring picture with soft edges, white, straight alpha.
std::shared_ptr<engine::Bitmap> Ring(int size) {
    // The size must be above 1, because half of size - 1 is used as a divisor.
    auto b = std::make_shared<engine::Bitmap>();
    b->width = b->height = size;
    const float c = (size - 1) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x - c, y - c) / c;  // 0 centre, 1 edge
            // Solid where the distance is within 0.08 of 0.8, then fading to nothing at 0.12:
            // (0.12 - 0.08) * 25 = 1. The band is full from 0.72 to 0.88 and gone below 0.68 and
            // above 0.92.
            const float a = engine::Clamp01((0.12f - std::fabs(d - 0.8f)) * 25.0f);
            b->rgba.insert(b->rgba.end(), {255, 255, 255, static_cast<std::uint8_t>(a * 255)});
        }
    b->version = 1;
    return b;
}

TEST_F(RenderTest, InterfaceIsDrawnOverTheScene) {
    renderer().settings().msaaSamples = 4;
    Load(game::BuildTestbed);
    UiDrawList list;
    const float w = kWidth, h = kHeight;
    UiDrawItem panel;
    panel.rect = {w * 0.62f, h * 0.06f, w * 0.35f, h * 0.88f};
    panel.color = Color::Hex(0xffffff, 0.85f);
    list.items.push_back(panel);
    UiDrawItem track;
    track.rect = {w * 0.70f, h * 0.45f, 64, 64};
    track.bitmap = Ring(64);
    track.color = Color::Hex(0x000000, 0.15f);
    list.items.push_back(track);
    // A copy of the track with the same place and picture, drawn later, so the orange covers the
    // track where the sweep has reached and the faint track stays visible elsewhere.
    UiDrawItem ring = track;
    ring.color = Color::Hex(0xff8c2a);
    ring.radial = true;
    ring.radialFill = 0.7f;
    list.items.push_back(ring);
    UiDrawItem bar;
    bar.rect = {w * 0.66f, h * 0.15f, w * 0.27f, 14};
    bar.color = Color::Hex(0x2ec4b6);
    bar.clipped = true;
    // The bar starts at about x = 211 and would end near 298; the clip stops it near 263. The two
    // points tested at the end, x = 224 and x = 288, lie on either side of that.
    bar.clip = {w * 0.66f, 0, w * 0.27f * 0.6f, h};  // a bar filled to 60% by clipping
    list.items.push_back(bar);
    renderer().SetInterfaceSource([&](Vec2) -> const UiDrawList& { return list; });
    Frame f;
    for (int i = 0; i < 2; ++i) f = Draw();
    Keep("testbed_interface");

    // The panel is light all over; the scene still shows on the left.
    const Rgb p = f.Mean(static_cast<int>(w * 0.63f), static_cast<int>(h * 0.7f), 30, 20);
    // White at 0.85 gives at least 0.85 * 255, about 217 per channel, even over black, so 215
    // holds whatever the scene shows behind.
    EXPECT_GT(p.r + p.g + p.b, 3 * 215);
    // The ring's swept part (upper right) is orange; its unswept part (upper left) is not.
    const int rx = static_cast<int>(w * 0.70f), ry = static_cast<int>(h * 0.45f);
    // The two patches sit level with the centre, at a quarter and at three quarters of the way
    // round clockwise, so a fill of 0.7 has passed the first and not yet reached the second.
    const Rgb swept = f.Mean(rx + 52, ry + 30, 4, 4);
    const Rgb unswept = f.Mean(rx + 8, ry + 30, 4, 4);
    EXPECT_GT(swept.r, swept.b + 80);
    EXPECT_LT(unswept.r, unswept.b + 30);
    // Halfway up the bar, which is 14 pixels high.
    const int by = static_cast<int>(h * 0.15f) + 7;
    EXPECT_GT(f.At(static_cast<int>(w * 0.70f), by).g,
              f.At(static_cast<int>(w * 0.70f), by).r + 60);
    EXPECT_LT(f.At(static_cast<int>(w * 0.90f), by).g,
              f.At(static_cast<int>(w * 0.90f), by).r + 30);
}

class RadialFillTest : public InterfaceTest, public ::testing::WithParamInterface<float> {};

TEST_P(RadialFillTest, CoversItsShareClockwiseFromTheTop) {
    const float fill = GetParam();
    UiDrawItem& q = Quad({60, 60, 100, 100}, Color::Hex(0x00ff00));
    q.radial = true;
    q.radialFill = fill;
    const Frame f = Draw();
    const Rgb green{0, 255, 0};
    // The share is measured over the whole 100 x 100 square. Equal angles cover equal areas of a
    // square only at whole quarters: at 0.6 an even sweep fills about 0.59, which the tolerance
    // allows.
    EXPECT_NEAR(f.CountNear(60, 60, 100, 100, green, 30) / 10000.0, fill, 0.03);
    // Quarters in the order the sweep reaches them: top right, bottom right, bottom left, top left.
    const int quarters[4][2] = {{110, 110}, {110, 60}, {60, 60}, {60, 110}};
    for (int k = 0; k < 4; ++k) {
        // Each quarter takes its part of the fill in turn: 0.6 * 4 = 2.4 gives 1, 1, 0.4 and 0.
        // This catches a sweep with the right area but the wrong start or direction.
        const double expected = engine::Clamp01(fill * 4.0f - static_cast<float>(k));
        const double covered =
            f.CountNear(quarters[k][0], quarters[k][1], 50, 50, green, 30) / 2500.0;
        EXPECT_NEAR(covered, expected, 0.05) << "quarter " << k;
    }
}

// Nothing and everything are the ends, 0.25 and 0.5 stop exactly between quarters, and 0.6 stops
// inside one.
INSTANTIATE_TEST_SUITE_P(Fills, RadialFillTest, ::testing::Values(0.0f, 0.25f, 0.5f, 0.6f, 1.0f));

// Plain quads and partly swept ones share no batch, in either order, however alike otherwise.
TEST_F(InterfaceTest, PartRadialFillsAndWholeQuadsNextToEachOtherEachDrawAsTheirOwn) {
    const Color green = Color::Hex(0x00ff00);
    // Four quads of 60 x 60 in a row across the 320 x 240 frame.
    const float xs[4] = {10, 85, 160, 235};
    Quad({xs[0], 90, 60, 60}, green);
    UiDrawItem& swept = Quad({xs[1], 90, 60, 60}, green);
    swept.radial = true;
    swept.radialFill = 0.25f;
    UiDrawItem& whole = Quad({xs[2], 90, 60, 60}, green);
    whole.radial = true;
    whole.radialFill = 1.0f;  // the whole turn: a plain quad
    Quad({xs[3], 90, 60, 60}, green);
    const Frame f = Draw();
    const Rgb g{0, 255, 0};
    const double expected[4] = {1.0, 0.25, 1.0, 1.0};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(f.CountNear(static_cast<int>(xs[i]), 90, 60, 60, g, 30) / 3600.0, expected[i],
                    0.03)
            << "quad " << i;
    EXPECT_EQ(renderer().stats().interfaceBatches, 3);
}

}  // namespace

namespace {

// A lesson over a stopped run: the scene is shown as it was last drawn, whatever moves in it,
// while the interface over it is drawn afresh each frame; released, the scene is drawn again.
TEST_F(InterfaceTest, AHeldSceneShowsAsLastDrawnUnderAFreshInterface) {
    MeshRenderer* box = nullptr;
    Load([&](engine::Engine& e) {
        AddCamera(e.world(), {0, 0, -5});
        box = &AddBox(e.world(), {0, 0, 0}, {2, 2, 2}, Color::Hex(0xff2020));
    });
    const int cx = kWidth / 2 - 5, cy = kHeight / 2 - 5;
    ASSERT_TRUE(Reddish(Draw().Mean(cx, cy, 10, 10)));

    renderer().HoldScene(true);
    box->transform().localPosition = {50, 0, 0};  // out of sight, if the scene were drawn
    Quad({0, 0, 40, 40}, Color::Hex(0x2040ff));
    Frame f = Draw();
    EXPECT_TRUE(Reddish(f.Mean(cx, cy, 10, 10))) << "the scene as it was";
    EXPECT_EQ(f.CountNear(5, 5, 30, 30, {32, 64, 255}, 12), 30 * 30) << "the new interface";
    EXPECT_EQ(renderer().stats().drawCalls, 0) << "nothing of the scene drawn";

    list_.items.clear();
    f = Draw();
    EXPECT_EQ(f.CountNear(5, 5, 30, 30, {32, 64, 255}, 12), 0)
        << "an interface gone leaves the held scene, not its own last picture";
    EXPECT_TRUE(Reddish(f.Mean(cx, cy, 10, 10)));

    renderer().HoldScene(false);
    EXPECT_FALSE(Reddish(Draw().Mean(cx, cy, 10, 10))) << "drawn again, where the box is now";
}

}  // namespace
