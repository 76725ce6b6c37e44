// Labels and rich labels: rasterised in the game's font, cached, wrapped, shrunk, placed.
#include "ui_fixture.h"

namespace ui_test {
namespace {

// Checks labels through the bitmaps they produce and the items they add to the draw list. The
// tests set a label's fields directly and then call Rendered or BuildDrawList, which pick up the
// change without a frame in between. Glyph tests compare pixels, counting those with an alpha
// above 128 or matching whole buffers, while layout tests compare sizes. At the fixture's 1280 x
// 720 screen one bitmap pixel equals one layout unit, so widths can be held against rectangles
// directly.
int OpaquePixels(const Bitmap& b) {
    int n = 0;
    for (size_t i = 3; i < b.rgba.size(); i += 4)
        if (b.rgba[i] > 128) ++n;
    return n;
}

class TextTest : public UiTest {
protected:
    // Loads a new scene holding a single label, so that a draw list contains at most one item. The
    // build function moves the text out of the parameter and therefore must run just once.
    Label& MakeLabel(std::string text, Vec2 size = {600, 100}, float fontSize = 32) {
        Label* label = nullptr;
        Build([&](Engine&) {
            SceneObject& o = CreateUiObject(world(), "Label", MakeCanvas());
            o.Get<RectTransform>()->sizeDelta = size;
            label = &o.Add<Label>(std::move(text), fontSize);
        });
        return *label;
    }
    // The rectangle is wide enough for the short texts used here to stay on one line, so a change
    // of width or height comes from the tags.
    RichLabel& MakeRich(std::string text) {
        RichLabel* label = nullptr;
        Build([&](Engine&) {
            SceneObject& o = CreateUiObject(world(), "Rich", MakeCanvas());
            o.Get<RectTransform>()->sizeDelta = {800, 100};
            label = &o.Add<RichLabel>(std::move(text), 32);
        });
        return *label;
    }
};

TEST_F(TextTest, TextInEveryLanguageOfTheGameRendersToANonEmptyBitmap) {
    const char* const texts[] = {
        "Save the planet!",                                  // English
        "Größere Bäume, üben, Öl, Äpfel, Straße",            // German
        "Čuvajmo šume: ćup, đak, žaba, Đurđa",               // Croatian
        "Ongi etorri! Mundua salbatu, ñabardura",            // Basque
        "¿Cómo estás? ¡Salvemos el planeta! niño, él, así",  // Spanish
    };
    Label& label = MakeLabel("");
    for (const char* text : texts) {
        label.text = text;
        const auto bitmap = label.Rendered();
        ASSERT_NE(bitmap, nullptr) << text;
        EXPECT_GT(bitmap->width, 100) << text;
        EXPECT_GT(bitmap->height, 20) << text;
        // Four bytes per pixel. Widening the first factor makes the whole product a size_t.
        EXPECT_EQ(bitmap->rgba.size(), size_t(bitmap->width) * bitmap->height * 4);
        // A bitmap of the right size could still be blank, so some ink is required as well.
        EXPECT_GT(OpaquePixels(*bitmap), 200) << text;
    }
}

TEST_F(TextTest, TheFontHasEveryLetterTheLanguagesNeed) {
    // A letter the font lacks is drawn as the same empty box; every needed letter must differ
    // from it, and from the plain letter it is built on.
    Label& label = MakeLabel("", {200, 100}, 40);
    label.text = "\xEE\x80\x80";  // a private-use code point: no glyph
    // The picture of a glyph that is not there, kept as the reference for every letter below.
    const auto missing = label.Rendered();
    ASSERT_NE(missing, nullptr);
    // Each letter is paired with the plain one it would resemble if its mark were dropped; the
    // sharp s is paired with B, which has a similar shape.
    const std::vector<std::pair<const char*, const char*>> letters = {
        {"č", "c"}, {"ć", "c"}, {"đ", "d"}, {"š", "s"}, {"ž", "z"}, {"ñ", "n"},
        {"ß", "B"}, {"ü", "u"}, {"ä", "a"}, {"ö", "o"}, {"á", "a"}, {"é", "e"},
        {"í", "i"}, {"ó", "o"}, {"ú", "u"}, {"¿", "?"}, {"¡", "!"}, {"Č", "C"},
        {"Š", "S"}, {"Ž", "Z"}, {"Đ", "D"}, {"Ñ", "N"}, {"Ü", "U"}};
    for (const auto& [letter, base] : letters) {
        label.text = letter;
        const auto shown = label.Rendered();
        label.text = base;
        const auto plain = label.Rendered();
        ASSERT_NE(shown, nullptr) << letter;
        EXPECT_NE(shown->rgba, missing->rgba) << letter << " is missing from the font";
        EXPECT_NE(shown->rgba, plain->rgba) << letter << " looks like " << base;
    }
}

TEST_F(TextTest, ABitmapIsRasterisedOnlyWhenWhatShowsChanges) {
    Label& label = MakeLabel("Score 10");
    const auto first = label.Rendered();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(label.RasterCount(), 1);
    // Both building the draw list and stepping a frame get the chance to rasterise again, and
    // neither may do so.
    for (int i = 0; i < 5; ++i) {
        ui().BuildDrawList();
        Step();
    }
    EXPECT_EQ(label.Rendered(), first);
    EXPECT_EQ(label.RasterCount(), 1) << "no change, no new bitmap";

    label.color = Color::Hex(0xFF8800);  // a tint, not a new picture
    ui().BuildDrawList();
    EXPECT_EQ(label.RasterCount(), 1);
    EXPECT_EQ(ui().DrawList().items.at(0).color, Color::Hex(0xFF8800));

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"text", [&] { label.text = "Score 11"; }},
        {"size", [&] { label.fontSize = 40; }},
        {"bold", [&] { label.bold = true; }},
        {"wrap width", [&] { label.owner().Get<RectTransform>()->sizeDelta.x = 300; }},
        {"screen scale",
         [&] {
             input().SetScreenSize({1920, 1080});
         }},
    };
    // The changes pile up on the same label, each staying in force for those after it, so the
    // count rises by exactly one per entry and ends at 6.
    int expected = 1;
    for (const Change& c : changes) {
        c.apply();
        // This call makes the new bitmap; the two draw lists after it must reuse it.
        const auto before = label.Rendered();
        ui().BuildDrawList();
        ui().BuildDrawList();
        EXPECT_EQ(label.RasterCount(), ++expected) << c.what;
        EXPECT_NE(before->version, first->version) << c.what;
    }
}

TEST_F(TextTest, TheTextSizeGrowsEveryLabelAsFarAsItsBoxHasRoomAndNeverBelowItsOwnSize) {
    struct Case {
        const char* name;
        Vec2 box;
        bool wrap, shrink;
        float expected;  // the size used at 150 %
    };
    const Case cases[] = {
        {"room to spare", {600, 200}, true, false, 36.0f},
        {"room for a little more", {128, 40}, false, false, -1.0f},  // between 24 and 36
        {"no room at all", {40, 20}, false, false, 24.0f},
        {"a shrinking label in a tight box", {40, 20}, false, true, -2.0f},  // below 24
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label& label = MakeLabel("Musik", c.box, 24);
        label.wrap = c.wrap;
        label.autoShrink = c.shrink;
        label.minFontSize = 6;
        ui().textScale = 1.0f;
        const float standard = label.UsedFontSize();
        ui().textScale = 1.5f;
        const float grown = label.UsedFontSize();
        if (c.expected > 0) {
            EXPECT_FLOAT_EQ(grown, c.expected);
        } else if (c.expected == -1.0f) {
            EXPECT_GT(grown, 24.0f);
            EXPECT_LT(grown, 36.0f);
        } else {
            EXPECT_LT(grown, 24.0f);
            EXPECT_GE(grown, standard) << "never smaller than at the standard size";
        }
        ui().textScale = 1.0f;
    }
    // A label that shrinks to fit shrinks rather than break a word between letters.
    Label& lock = MakeLabel("Freischalten", {120, 200}, 40);
    lock.autoShrink = true;
    lock.minFontSize = 6;
    EXPECT_LE(lock.RenderedSize().y, 60.0f) << "one line, not the word in pieces";
}

TEST_F(TextTest, TheBitmapFollowsTheScreenScaleForCrispText) {
    Label& label = MakeLabel("Planet", {400, 100}, 40);
    const auto small = label.Rendered();
    // Twice the reference size in both directions, so text needs twice the pixels for the same
    // layout size.
    input().SetScreenSize({2560, 1440});
    const auto large = label.Rendered();
    // Glyph sizes and margins round to whole pixels, so doubling is only expected to within a few
    // pixels.
    EXPECT_NEAR(large->height, 2.0f * small->height, 3.0f);
    // Its size in layout units stays the same.
    input().SetScreenSize({1280, 720});
    const Vec2 a = label.RenderedSize();
    input().SetScreenSize({2560, 1440});
    const Vec2 b = label.RenderedSize();
    EXPECT_NEAR(a.x, b.x, 3.0f);
    EXPECT_NEAR(a.y, b.y, 2.0f);
}

TEST_F(TextTest, LongTextWrapsAtTheRectangleWidthAndCanShrinkToFit) {
    const std::string text =
        "Eisbären jagen auf dem Meereis. Wenn das Eis schmilzt, finden sie weniger Nahrung.";
    Label& label = MakeLabel(text, {300, 400}, 32);
    const auto wrapped = label.Rendered();
    EXPECT_LE(wrapped->width, 300);
    label.wrap = false;
    const auto single = label.Rendered();
    EXPECT_GT(single->width, 300);
    // More than twice the height of the single line means that the text really was broken over
    // several lines.
    EXPECT_GT(wrapped->height, 2 * single->height);

    // A word longer than the line is broken between letters rather than spilling out.
    label.wrap = true;
    label.text = "Lebensmittelverschwendungsbekämpfung";
    EXPECT_LE(label.Rendered()->width, 300);

    label.text = text;
    // Wrapped at size 32 the text does not fit a height of 80, so only a smaller font can meet the
    // checks below.
    label.owner().Get<RectTransform>()->sizeDelta = {300, 80};
    label.autoShrink = true;
    label.minFontSize = 8;
    const auto shrunk = label.Rendered();
    EXPECT_LT(label.UsedFontSize(), 32.0f);
    EXPECT_LE(shrunk->height, 80);
    EXPECT_LE(shrunk->width, 300);
}

TEST_F(TextTest, AlignmentPlacesTheTextInItsRectangle) {
    Label& label = MakeLabel("Hi", {400, 200}, 30);  // rectangle 440..840 x 260..460
    struct Case {
        Alignment alignment;
        // A true flag asks for that check; a false one leaves the edge unchecked and does not
        // claim the opposite.
        bool left, right, top, bottom, centred;
    };
    const Case cases[] = {
        {Alignment::kTopLeft, true, false, true, false, false},
        {Alignment::kBottomRight, false, true, false, true, false},
        {Alignment::kCenter, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        label.alignment = c.alignment;
        const UiDrawList& list = ui().BuildDrawList();
        ASSERT_EQ(list.items.size(), 1u);
        const Rect r = list.items[0].rect;
        if (c.left) {
            EXPECT_NEAR(r.x, 440, 1);
        }
        if (c.right) {
            EXPECT_NEAR(r.x + r.w, 840, 1);
        }
        // The y axis points up, so the top edge is y plus the height: 360 + 100 = 460.
        if (c.top) {
            EXPECT_NEAR(r.y + r.h, 460, 1);
        }
        if (c.bottom) {
            EXPECT_NEAR(r.y, 260, 1);
        }
        if (c.centred) {
            EXPECT_NEAR(r.x + r.w / 2, 640, 1);
            EXPECT_NEAR(r.y + r.h / 2, 360, 1);
        }
        EXPECT_EQ(r.w, float(list.items[0].bitmap->width)) << "drawn pixel for pixel";
    }
}

TEST_F(TextTest, RichTextTagsSetColourWeightAndSize) {
    RichLabel& rich = MakeRich("<color=#FF0000>red</color> plain");
    // Blue is the label's own colour, far enough from the tag's red to tell the two words apart by
    // their pixels.
    rich.color = Color::Hex(0x0000FF);
    const auto bitmap = rich.Rendered();
    ASSERT_NE(bitmap, nullptr);
    int red = 0, blue = 0;
    for (size_t i = 0; i < bitmap->rgba.size(); i += 4) {
        // Faint pixels at the glyph edges are left out, so only solid ink is sorted by colour.
        if (bitmap->rgba[i + 3] < 200) continue;
        const int r = bitmap->rgba[i], b = bitmap->rgba[i + 2];
        if (r > 200 && b < 60) ++red;
        if (b > 200 && r < 60) ++blue;
    }
    EXPECT_GT(red, 20) << "the tagged word is red";
    EXPECT_GT(blue, 20) << "the rest takes the label's colour";
    // The item's colour has to be white here, since a tint would be applied on top of the colours
    // already in the bitmap.
    EXPECT_EQ(ui().BuildDrawList().items.at(0).color, (Color{1, 1, 1, 1})) << "colours are baked";

    struct Case {
        const char* tagged;
        const char* plain;
        bool wider;
        bool taller;
    };
    // The label's size is 32, so 200% asks for the same 64 as the row above it.
    const Case cases[] = {
        {"<b>Highscore</b>", "Highscore", true, false},
        {"<size=64>Big</size> text", "Big text", true, true},
        {"<size=200%>Big</size> text", "Big text", true, true},
    };
    for (const Case& c : cases) {
        rich.text = c.plain;
        const auto plain = rich.Rendered();
        rich.text = c.tagged;
        const auto tagged = rich.Rendered();
        if (c.wider) {
            EXPECT_GT(tagged->width, plain->width) << c.tagged;
        }
        if (c.taller) {
            EXPECT_GT(tagged->height, plain->height) << c.tagged;
        }
    }

    // Unknown or broken tags stay as text; a plain label shows tags as written.
    rich.text = "<i>x</i>";
    const int unknownWidth = rich.Rendered()->width;
    rich.text = "x";
    // If the tag were swallowed, the text would be no wider than a bare x.
    EXPECT_GT(unknownWidth, rich.Rendered()->width);
}

TEST_F(TextTest, EmptyTextDrawsNothing) {
    Label& label = MakeLabel("");
    // Empty text gives a null bitmap, so code that calls Rendered has to check before reading it.
    EXPECT_EQ(label.Rendered(), nullptr);
    EXPECT_TRUE(ui().BuildDrawList().items.empty());
    // Giving the same label text again must bring its item back.
    label.text = "0";
    EXPECT_EQ(ui().BuildDrawList().items.size(), 1u);
}

}  // namespace
}  // namespace ui_test
