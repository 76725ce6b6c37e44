// Pictures, images and vector images in the draw list.
#include <filesystem>
#include <fstream>

#include "ui_fixture.h"

namespace ui_test {
namespace {

namespace fs = std::filesystem;

// A 40 x 20 picture: left half red, right half blue.
constexpr const char* kFlagSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20' viewBox='0 0 40 20'>"
    "<rect x='0' y='0' width='20' height='20' fill='#ff0000'/>"
    "<rect x='20' y='0' width='20' height='20' fill='#0000ff'/></svg>";

// A 2 x 1 PNG: an opaque red pixel and a half-transparent blue one.
const unsigned char kTinyPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
    0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x77, 0xe9, 0x7f, 0x97, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Rows are stored one after the other from the top, four bytes to a pixel: in a bitmap 40 wide,
// pixel 5, 10 starts at byte (10 * 40 + 5) * 4 = 1620. There is no range check, so the caller has
// to keep x and y inside the bitmap.
const std::uint8_t* Pixel(const Bitmap& b, int x, int y) {
    return &b.rgba[(static_cast<size_t>(y) * b.width + x) * 4];
}

class ImageTest : public UiTest {
protected:
    // Works for any graphic that can be made from a picture pointer, which may be null. The object
    // is the only one on a new canvas and sits in its middle, so a test can work out its rectangle
    // from the size alone.
    template <class T>
    T& MakeGraphic(Vec2 size, std::shared_ptr<Picture> picture) {
        T* graphic = nullptr;
        Build([&](Engine&) {
            SceneObject& o = CreateUiObject(world(), "Picture", MakeCanvas());
            o.Get<RectTransform>()->sizeDelta = size;
            // The picture is moved into the graphic, so the callback can only run once.
            graphic = &o.Add<T>(std::move(picture));
        });
        return *graphic;
    }
};

TEST_F(ImageTest, AnSvgPictureKnowsItsSizeAndSetsTheNativeSize) {
    auto flag = Picture::FromSvg(kFlagSvg, "flag");
    ASSERT_FALSE(flag->IsEmpty());
    EXPECT_TRUE(flag->IsVector());
    EXPECT_EQ(flag->NativeSize(), (Vec2{40, 20}));
    Image& image = MakeGraphic<Image>({300, 300}, flag);
    // Replaces the 300 x 300 given above by the picture's own 40 x 20.
    image.SetNativeSize();
    EXPECT_EQ(image.owner().Get<RectTransform>()->sizeDelta, (Vec2{40, 20}));

    const UiDrawList& list = ui().BuildDrawList();
    ASSERT_EQ(list.items.size(), 1u);
    const UiDrawItem& item = list.items[0];
    // Centred on 640, 360: half of 40 and half of 20 come off to give 620 and 350.
    EXPECT_EQ(item.rect, (Rect{620, 350, 40, 20}));
    ASSERT_NE(item.bitmap, nullptr);
    EXPECT_EQ(item.bitmap->width, 40);
    // Both samples lie well inside their half, away from the seam at x = 20, and the limits of 240
    // and 15 leave room for rounding when the picture is rendered.
    const std::uint8_t* left = Pixel(*item.bitmap, 5, 10);
    const std::uint8_t* right = Pixel(*item.bitmap, 35, 10);
    EXPECT_GT(left[0], 240);
    EXPECT_LT(left[2], 15);
    EXPECT_GT(right[2], 240);
    EXPECT_LT(right[0], 15);
    EXPECT_EQ(left[3], 255);
}

TEST_F(ImageTest, PicturesLoadFromTheContentFolderAndAreShared) {
    testing_support::TempDir dir;
    fs::create_directories(dir.path() / "Images" / "ui");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement and
    // is complete before it is loaded.
    std::ofstream(dir.path() / "Images" / "ui" / "flag.svg") << kFlagSvg;
    // Binary mode matters: on Windows a text stream would put an extra byte before each 0x0a in
    // the data and spoil the picture.
    std::ofstream(dir.path() / "Images" / "ui" / "dots.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(kTinyPng), sizeof(kTinyPng));
    // Has to come before the first Load, since the paths below are relative to this root.
    engine().resources().SetRoot(dir.path());

    // The name carries no extension: the same kind of call finds an .svg here and a .png further
    // down.
    auto svg = Picture::Load(engine(), "Images/ui/flag");
    EXPECT_TRUE(svg->IsVector());
    EXPECT_EQ(svg->NativeSize(), (Vec2{40, 20}));
    // Compares pointers, so the second call has to hand out the very same object and not an equal
    // one.
    EXPECT_EQ(Picture::Load(engine(), "Images/ui/flag"), svg) << "one picture per file";

    auto png = Picture::Load(engine(), "Images/ui/dots");
    ASSERT_FALSE(png->IsEmpty());
    EXPECT_FALSE(png->IsVector());
    EXPECT_EQ(png->NativeSize(), (Vec2{2, 1}));
    const auto bitmap = png->NativeBitmap();
    // The colour is not multiplied by the alpha: the half-transparent pixel keeps its blue at 255,
    // where a premultiplied one would have about 128.
    EXPECT_EQ(std::vector<std::uint8_t>(bitmap->rgba.begin(), bitmap->rgba.end()),
              (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
}

TEST_F(ImageTest, AMissingPictureLeavesTheImageBlankWithAWarning) {
    auto missing = Picture::Load(engine(), "Images/nowhere/nothing");
    // A missing file gives an empty picture and not null, so callers may use the result without a
    // check.
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->IsEmpty());
    EXPECT_TRUE(test().captured().Contains("Picture not found: Images/nowhere/nothing"));
    Image& image = MakeGraphic<Image>({100, 100}, missing);
    // An empty picture has no size to offer, so the rectangle keeps its 100 x 100 and does not
    // shrink to nothing.
    image.SetNativeSize();
    EXPECT_EQ(image.owner().Get<RectTransform>()->sizeDelta, (Vec2{100, 100}));
    // An empty picture draws nothing at all, while an image with a null picture is drawn as a
    // plain coloured quad, as the next test shows.
    EXPECT_TRUE(ui().BuildDrawList().items.empty());
    EXPECT_EQ(ui().HitTest({640, 360}), &image) << "still a target where it lies";
    // A broken SVG is just as empty.
    EXPECT_TRUE(Picture::FromSvg("<svg this is not")->IsEmpty());
}

TEST_F(ImageTest, AnImageWithoutAPictureIsAColouredQuad) {
    Image& image = MakeGraphic<Image>({200, 100}, nullptr);
    image.color = Color::Hex(0x336699, 0.5f);
    const UiDrawList& list = ui().BuildDrawList();
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].bitmap, nullptr);
    EXPECT_EQ(list.items[0].color, Color::Hex(0x336699, 0.5f));
    EXPECT_EQ(list.items[0].rect, (Rect{540, 310, 200, 100}));
}

// A negative scale mirrors what is drawn, on the object itself or on one above it: the flag's red
// half shows on the right. Twice mirrored is upright again.
TEST_F(ImageTest, ANegativeScaleDrawsThePictureMirrored) {
    Image* made = nullptr;
    Build([&](Engine&) {
        SceneObject& box = CreateUiObject(world(), "Box", MakeCanvas());
        box.Get<RectTransform>()->sizeDelta = {200, 100};
        SceneObject& o = CreateUiObject(world(), "Picture", box);
        o.Get<RectTransform>()->sizeDelta = {200, 100};
        // Box and picture have the same size and centre, so mirroring either one turns the picture
        // in place.
        made = &o.Add<Image>(Picture::FromSvg(kFlagSvg));
    });
    Image& flag = *made;
    const Rect place{540, 310, 200, 100};
    struct Case {
        // The scales of the object and of its parent, then the part of the picture expected. A
        // mirrored axis starts at 1 and runs back by -1, so {1, 0, -1, 1} reads the picture from
        // right to left.
        Vec3 own, parent;
        Rect uv;
    } cases[] = {
        {{1, 1, 1}, {1, 1, 1}, {0, 0, 1, 1}},   {{-1, 1, 1}, {1, 1, 1}, {1, 0, -1, 1}},
        {{1, 1, 1}, {-1, 1, 1}, {1, 0, -1, 1}}, {{-1, 1, 1}, {-1, 1, 1}, {0, 0, 1, 1}},
        {{1, -1, 1}, {1, 1, 1}, {0, 1, 1, -1}},
    };
    SceneObject& wrapper = *flag.owner().Parent();
    for (const Case& c : cases) {
        // Both scales are set in every case, so nothing is left over from the one before.
        flag.transform().localScale = c.own;
        wrapper.transform.localScale = c.parent;
        const UiDrawList& list = ui().BuildDrawList();
        ASSERT_EQ(list.items.size(), 1u);
        // Only the texture coordinates turn round: the rectangle keeps its place and a positive
        // size.
        EXPECT_EQ(list.items[0].rect, place);
        EXPECT_EQ(list.items[0].uv, c.uv) << c.own.x << " " << c.parent.x;
    }
}

TEST_F(ImageTest, RadialFillAndCanvasGroupAlphaReachTheDrawList) {
    Image& ring = MakeGraphic<Image>({100, 100}, Picture::FromSvg(kFlagSvg));
    ring.type = ImageType::kFilled;
    struct Case {
        float amount;
        bool drawn;
        float expected;
    };
    // The amount is held to at most 1, so 1.5 draws a full ring, while 0 leaves the item out of
    // the list altogether.
    for (const Case c :
         {Case{0.25f, true, 0.25f}, Case{1.5f, true, 1.0f}, Case{0.0f, false, 0.0f}}) {
        ring.fillAmount = c.amount;
        const UiDrawList& list = ui().BuildDrawList();
        ASSERT_EQ(list.items.size(), c.drawn ? 1u : 0u) << c.amount;
        if (!c.drawn) continue;
        EXPECT_TRUE(list.items[0].radial);
        EXPECT_FLOAT_EQ(list.items[0].radialFill, c.expected);
    }
    // Set back to full, since the last case left 0 and nothing would be drawn.
    ring.fillAmount = 1;
    ring.owner().Add<CanvasGroup>().alpha = 0.5f;
    // The alpha of the group multiplies the image's own, here 1 * 0.5.
    EXPECT_FLOAT_EQ(ui().BuildDrawList().items.at(0).color.a, 0.5f);
    ring.preserveAspect = true;
    // A 2:1 picture in a 100 x 100 box becomes 100 x 50, centred: the lower edge moves up from 310
    // to 335.
    EXPECT_EQ(ui().BuildDrawList().items.at(0).rect, (Rect{590, 335, 100, 50}));
}

TEST_F(ImageTest, AVectorImageIsRenderedAtItsShownSizeAndOnlyWhenThatChanges) {
    auto flag = Picture::FromSvg(kFlagSvg, "flag");
    VectorImage& heart = MakeGraphic<VectorImage>({80, 40}, flag);
    const UiDrawList& first = ui().BuildDrawList();
    ASSERT_EQ(first.items.size(), 1u);
    EXPECT_EQ(first.items[0].bitmap->width, 80);
    EXPECT_EQ(first.items[0].bitmap->height, 40);
    EXPECT_EQ(heart.RasterCount(), 1);
    // Neither running frames nor building the list again may render the picture anew while its
    // shown size stays the same.
    for (int i = 0; i < 5; ++i) {
        Step();
        ui().BuildDrawList();
    }
    EXPECT_EQ(heart.RasterCount(), 1);

    // The canvas grows with the screen, so twice the screen turns 80 x 40 units into 160 x 80
    // pixels and one new rendering is due.
    input().SetScreenSize({2560, 1440});
    const UiDrawList& big = ui().BuildDrawList();
    EXPECT_EQ(heart.RasterCount(), 2);
    EXPECT_EQ(big.items[0].bitmap->width, 160) << "crisp: one bitmap pixel per screen pixel";
    EXPECT_EQ(big.items[0].rect.w, 160.0f);

    // Kept in proportion inside a square: the 2:1 picture is 160 x 80 in a 160 x 160 box.
    heart.owner().Get<RectTransform>()->sizeDelta = {80, 80};
    const UiDrawList& square = ui().BuildDrawList();
    EXPECT_EQ(square.items[0].bitmap->width, 160);
    EXPECT_EQ(square.items[0].bitmap->height, 80);
    EXPECT_EQ(heart.RasterCount(), 2) << "same shown size, same bitmap";
}

// A 20 x 20 picture in four colours, one to a quarter: red top left, blue top right, green bottom
// left, white bottom right.
constexpr const char* kQuartersSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20' viewBox='0 0 20 20'>"
    "<rect x='0' y='0' width='10' height='10' fill='#ff0000'/>"
    "<rect x='10' y='0' width='10' height='10' fill='#0000ff'/>"
    "<rect x='0' y='10' width='10' height='10' fill='#00ff00'/>"
    "<rect x='10' y='10' width='10' height='10' fill='#ffffff'/></svg>";

TEST_F(ImageTest, ASlicedVectorImageSpreadsItsCornersOverTheRectangleFromASmallBitmap) {
    VectorImage& panel = MakeGraphic<VectorImage>({200, 100}, Picture::FromSvg(kQuartersSvg));
    // With the proportions kept, the 1:1 picture would fill only part of the rectangle and the
    // sums below would not come out.
    panel.preserveAspect = false;
    // A border of 8 leaves a middle strip of 4 in the 20 x 20 picture.
    panel.sliceBorder = 8.0f;
    struct Case {
        Vec2 size;
        const char* what;
    };
    // Both cases use the same graphic, so its count of renderings has to stay at 1 across the
    // change of size.
    for (const Case& c : {Case{{200, 100}, "wide"}, Case{{40, 300}, "tall"}}) {
        panel.owner().Get<RectTransform>()->sizeDelta = c.size;
        const UiDrawList& list = ui().BuildDrawList();
        // Three columns by three rows: four corners, four edges and the middle.
        ASSERT_EQ(list.items.size(), 9u) << c.what;
        EXPECT_EQ(panel.RasterCount(), 1)
            << c.what << ": the picture's own size, whatever is shown";
        // The total area and the outer bounds together show that the parts neither overlap nor
        // leave gaps. For 200 x 100 the corners give 256, the edges 2944 and 1344 and the middle
        // 15456, which makes 20000.
        float area = 0.0f;
        Rect bounds = list.items[0].rect;
        for (const UiDrawItem& item : list.items) {
            ASSERT_NE(item.bitmap, nullptr);
            EXPECT_EQ(item.bitmap->width, 20);
            area += item.rect.w * item.rect.h;
            // The right and top edges are worked out before x and y move, because the old width
            // and height count from the old corner.
            const float right = std::max(bounds.x + bounds.w, item.rect.x + item.rect.w);
            const float top = std::max(bounds.y + bounds.h, item.rect.y + item.rect.h);
            bounds.x = std::min(bounds.x, item.rect.x);
            bounds.y = std::min(bounds.y, item.rect.y);
            bounds.w = right - bounds.x;
            bounds.h = top - bounds.y;
            // Each corner shows the colour of the quarter of the screen it lies in (the
            // interface's y grows upwards; the picture's rows go down). The panel is centred.
            if (item.rect.w != 8.0f || item.rect.h != 8.0f) continue;
            // Eight of the picture's 20 pixels go to eight units on the screen. Only corners get
            // this far: the edges and the middle are larger than 8 in at least one direction in
            // both cases.
            EXPECT_FLOAT_EQ(item.uv.w * 20, 8.0f) << "corners are drawn one to one";
            EXPECT_FLOAT_EQ(item.uv.h * 20, 8.0f);
            const bool left = item.rect.x < 640.0f;
            const bool upper = item.rect.y > 360.0f;
            // The middle of the part of the picture this corner shows, in pixels: 4 for a left
            // corner and 16 for a right one, both clear of the seam at 10.
            const int u = static_cast<int>((item.uv.x + item.uv.w * 0.5f) * 20);
            const int v = static_cast<int>((item.uv.y + item.uv.h * 0.5f) * 20);
            const std::uint8_t* p = Pixel(*item.bitmap, u, v);
            // Red is high in the red and the white quarter, which are top left and bottom right,
            // so it is expected just when left and upper are both true or both false.
            EXPECT_EQ(p[0] > 128, left == upper) << c.what << ": red top left, white bottom right";
            EXPECT_EQ(p[1] > 128, !upper) << c.what << ": green and white below";
            EXPECT_EQ(p[2] > 128, !left) << c.what << ": blue and white on the right";
        }
        // An exact comparison works because all edges lie on whole numbers, which floats of this
        // size hold without rounding.
        EXPECT_EQ(area, c.size.x * c.size.y) << c.what << ": the parts tile the rectangle";
        EXPECT_EQ(bounds.w, c.size.x);
        EXPECT_EQ(bounds.h, c.size.y);
    }
    // Grown by its own scale (a pulsing button), it keeps its bitmap; the corners grow with it.
    panel.owner().transform.localScale = {1.5f, 1.5f, 1.0f};
    const UiDrawList& grown = ui().BuildDrawList();
    ASSERT_EQ(grown.items.size(), 9u);
    EXPECT_EQ(panel.RasterCount(), 1);
    // The first item is a corner: 8 * 1.5 = 12.
    EXPECT_EQ(grown.items[0].rect.w, 12.0f);
    EXPECT_EQ(grown.items[0].rect.h, 12.0f);
}

TEST_F(ImageTest, AVectorImageThatPulsesIsDrawnAtAFewScalesNotAtEveryFramesSize) {
    VectorImage& coin = MakeGraphic<VectorImage>({80, 40}, Picture::FromSvg(kFlagSvg, "flag"));
    for (int frame = 0; frame <= 20; ++frame) {
        // Worked out from the frame number and not added up, so no rounding error gathers over the
        // 21 frames.
        const float scale = 1.0f + 0.01f * static_cast<float>(frame);  // 1.00 .. 1.20
        coin.owner().transform.localScale = {scale, scale, 1.0f};
        const UiDrawList& list = ui().BuildDrawList();
        ASSERT_EQ(list.items.size(), 1u);
        EXPECT_NEAR(list.items[0].rect.w, 80.0f * scale, 1.0f) << "shown at its size";
        // The bitmap is at least as wide as the quad, so it is only ever drawn at its size or
        // smaller, which keeps it sharp.
        EXPECT_GE(list.items[0].bitmap->width, list.items[0].rect.w) << "never drawn up";
    }
    // The 21 widths from 80 to 96 need just two renderings: one at 80 and one wide enough for the
    // whole pulse.
    EXPECT_EQ(coin.RasterCount(), 2) << "at rest, then once for the whole pulse";
    coin.owner().transform.localScale = {1.0f, 1.0f, 1.0f};
    // The larger bitmap of the pulse would do here too, but at scale 1 the width has to match the
    // screen again.
    EXPECT_EQ(ui().BuildDrawList().items[0].bitmap->width, 80) << "at rest: crisp again";
}

TEST_F(ImageTest, AnImageOfAVectorPictureKeepsNoMoreThanItShowsNorMoreThanItsOwnSize) {
    Image& image = MakeGraphic<Image>({20, 10}, Picture::FromSvg(kFlagSvg, "flag"));  // 40 x 20
    struct Case {
        Vec2 shown;
        int width;
        const char* what;
    };
    // The bitmap's width goes up to the next eighth of the picture's own 40, which is 5 pixels: 19
    // becomes 20 and 2 becomes 5. It stops at 40, so a width of 160 is drawn from a bitmap of 40.
    for (const Case& c : {Case{{20, 10}, 20, "half"}, Case{{19, 9}, 20, "an eighth up"},
                          Case{{160, 80}, 40, "never bigger than its own size"},
                          Case{{2, 1}, 5, "an eighth at least"}}) {
        // One image goes through all the cases, so its bitmap has to grow from 20 to 40 and then
        // shrink to 5.
        image.owner().Get<RectTransform>()->sizeDelta = c.shown;
        const UiDrawList& list = ui().BuildDrawList();
        ASSERT_EQ(list.items.size(), 1u) << c.what;
        EXPECT_EQ(list.items[0].bitmap->width, c.width) << c.what;
        // Only the bitmap is rounded or capped; the quad keeps the exact width asked for.
        EXPECT_EQ(list.items[0].rect.w, c.shown.x) << c.what << ": shown at its size";
    }
}

}  // namespace
}  // namespace ui_test
