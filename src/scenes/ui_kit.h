// The game's interface look, in one place: rounded panels, labels, buttons and icons that every
// scene builder uses, so the menus and the in-run panels share one style.
#pragma once

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics_types.h"
#include "platform/ui.h"
#include "shared/levels.h"

namespace game::ui {

// Anchors (and pivots) the scenes place their widgets by.
namespace anchor {
inline constexpr engine::Vec2 kTop{0.5f, 1.0f};
inline constexpr engine::Vec2 kBottom{0.5f, 0.0f};
inline constexpr engine::Vec2 kCentre{0.5f, 0.5f};
}  // namespace anchor

namespace palette {
inline constexpr engine::Color kInk = engine::Color::Hex(0x1d2b3a);
inline constexpr engine::Color kPaper = engine::Color::Hex(0xfdfaf2);
inline constexpr engine::Color kGreen = engine::Color::Hex(0x2fb36d);
inline constexpr engine::Color kBlue = engine::Color::Hex(0x2f7fd1);
inline constexpr engine::Color kOrange = engine::Color::Hex(0xf39b2b);
inline constexpr engine::Color kRed = engine::Color::Hex(0xe0523f);
inline constexpr engine::Color kGold = engine::Color::Hex(0xffc93c);
// The same hues deep enough to be read as text on paper: large text at 3:1 (gold, orange), the
// green at 4.5:1 for its smaller lines.
inline constexpr engine::Color kGoldOnPaper = engine::Color::Hex(0xbb8800);
inline constexpr engine::Color kOrangeOnPaper = engine::Color::Hex(0xd27b0c);
inline constexpr engine::Color kGreenOnPaper = engine::Color::Hex(0x22834f);
inline constexpr engine::Color kShade = engine::Color{0.06f, 0.1f, 0.16f, 0.55f};
// Each level's own colour, the same on its menu card and its leaderboard tab, in the order of the
// list of levels (arctic, beach, city, home).
inline constexpr engine::Color kLevelColours[] = {
    engine::Color::Hex(0x4aa3df), engine::Color::Hex(0xf2b134), engine::Color::Hex(0x8e9aa8),
    engine::Color::Hex(0xcc7f4e)};
static_assert(std::size(kLevelColours) == levels::kCount, "every level has its colour");
// The text colour that reads best on `fill`: paper or ink, whichever has the clearly higher
// contrast (the ratio of relative luminances used by accessibility guidelines). Paper on the
// beach's yellow is 1.8:1, ink 7.6:1.
engine::Color TextOn(engine::Color fill);
float Contrast(engine::Color a, engine::Color b);  // 1 (none) to 21 (black on white)
// Rank badges of the first three places: gold, silver, bronze.
inline constexpr engine::Color kRankColours[3] = {
    engine::Color::Hex(0xffc93c), engine::Color::Hex(0xc3ccd6), engine::Color::Hex(0xc27a40)};
}  // namespace palette

// A picture of a rounded rectangle of `size` layout units (drawn crisp at any scale) in `fill`,
// with an optional border.
std::shared_ptr<engine::Picture> RoundedRect(engine::Vec2 size, engine::Color fill,
                                             float radius = 24.0f,
                                             engine::Color border = engine::Color{0, 0, 0, 0},
                                             float borderWidth = 0.0f);
std::shared_ptr<engine::Picture> HeartIcon();
std::shared_ptr<engine::Picture> CoinIcon();
std::shared_ptr<engine::Picture> PauseIcon();
std::shared_ptr<engine::Picture> PlayIcon();
std::shared_ptr<engine::Picture> SpeakerIcon();
// A round dot whose own size is `size` layout units (markers take their picture's size).
std::shared_ptr<engine::Picture> Dot(engine::Color fill, int size = 22);

// An object with a RectTransform under `parent`, placed at `anchor` of the parent (pivot the same),
// `position` from it, `size` in layout units.
engine::SceneObject& Box(engine::SceneObject& parent, const std::string& name, engine::Vec2 anchor,
                         engine::Vec2 position, engine::Vec2 size);
// A rounded panel filling `rect`-placed box.
engine::SceneObject& Panel(engine::SceneObject& parent, const std::string& name,
                           engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                           engine::Color fill, float radius = 28.0f);
// A layer filling `parent`.
engine::SceneObject& Layer(engine::SceneObject& parent, const std::string& name);
// A full-screen dimming layer that also catches presses.
engine::SceneObject& Shade(engine::SceneObject& parent, const std::string& name);

// A masked viewport of one page's size that scrolls sideways only, with no inertia (the pager
// on it eases to its page itself), and the content box its pages go in.
struct PageStrip {
    engine::SceneObject* view;
    engine::SceneObject* content;
};
PageStrip Pages(engine::SceneObject& parent, const std::string& name, engine::Vec2 anchor,
                engine::Vec2 position, engine::Vec2 page);

struct TextStyle {
    float size = 34.0f;
    engine::Color color = palette::kInk;
    bool bold = false;
    engine::Alignment alignment = engine::Alignment::kCenter;
    bool shrink = true;
};
// A label filling its parent; with a key it takes its text from the language table.
engine::Label& Text(engine::SceneObject& parent, const std::string& name, const std::string& text,
                    const TextStyle& style = {}, const std::string& key = {});
engine::RichLabel& RichText(engine::SceneObject& parent, const std::string& name,
                            const std::string& text, const TextStyle& style = {});

// A rounded button with a label (a language key) that runs `onPress`.
engine::Button& MakeButton(engine::SceneObject& parent, const std::string& name,
                           engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                           const std::string& labelKey, engine::Color fill,
                           std::function<void()> onPress, float textSize = 32.0f);
// A round icon button.
engine::Button& IconButton(engine::SceneObject& parent, const std::string& name,
                           engine::Vec2 anchor, engine::Vec2 position, float size,
                           std::shared_ptr<engine::Picture> icon, engine::Color fill,
                           std::function<void()> onPress);

}  // namespace game::ui

namespace game::ui {

// Keeps a stage of a fixed design size whole on any screen: the stage is scaled to fit the canvas,
// and while the screen is taller than wide it takes its portrait size and every placed object
// moves to its portrait placement.
class FitStage final : public engine::BehaviourOf<FitStage> {
public:
    struct Placement {
        engine::Ref<engine::RectTransform> rect;
        engine::Vec2 landscapePosition, landscapeSize, portraitPosition, portraitSize;
    };
    engine::Vec2 landscape{1120.0f, 630.0f};
    engine::Vec2 portrait{640.0f, 1120.0f};
    std::vector<Placement> placements;

    // Places `o` (its anchors as built) at one position and size per orientation.
    void Place(engine::SceneObject& o, engine::Vec2 landscapePosition, engine::Vec2 landscapeSize,
               engine::Vec2 portraitPosition, engine::Vec2 portraitSize);
    void Apply();

    void OnFirstFrame() override { Apply(); }
    void OnFrame() override { Apply(); }
    void VisitRefs(engine::RefVisitor& visit) override {
        for (Placement& p : placements) visit(p.rect);
    }

private:
    bool portrait_ = false;
};

// Labels of one row or group drawn at one size: each shrinks to fit its box as before, and all
// then take the smallest of those sizes ("Einstellungen" no smaller than "Sprache" beside it).
// Worked out again when a text or the screen changes.
class SameTextSize final : public engine::BehaviourOf<SameTextSize> {
public:
    std::vector<engine::Ref<engine::Label>> labels;

    // Adds the label of a button made by MakeButton.
    void AddButton(engine::Button& button);
    void OnFrame() override;
    void VisitRefs(engine::RefVisitor& visit) override { visit(labels); }

private:
    std::vector<float> base_;
    std::string shown_;
};

// Draws a card that was made for a landscape canvas larger while the screen is taller than wide,
// as far as the canvas's width (and height) leaves room, up to `maxZoom`; at its own size on a
// landscape screen. The card grows about its pivot. A card with a portrait arrangement takes its
// portrait size and moves its placed objects (as a FitStage does) before it is zoomed.
class PortraitZoom final : public engine::BehaviourOf<PortraitZoom> {
public:
    float maxZoom = 1280.0f / 720.0f;
    float margin = 40.0f;  // layout units kept free at each side
    // Zero: the card keeps its size in portrait.
    engine::Vec2 landscapeSize, portraitSize;
    std::vector<FitStage::Placement> placements;

    // Gives the card (built at its landscape size) a portrait size.
    void Arrange(engine::Vec2 portrait);
    // Places `o` (its anchors as built, at its landscape placement; the card itself or an object
    // on it) at `portraitPosition` and `portraitSize` in portrait.
    void Place(engine::SceneObject& o, engine::Vec2 portraitPosition, engine::Vec2 portraitSize);
    void Apply();
    void OnFirstFrame() override { Apply(); }
    void OnFrame() override { Apply(); }
    void VisitRefs(engine::RefVisitor& visit) override {
        for (FitStage::Placement& p : placements) visit(p.rect);
    }
};

// A full-size stage under `canvas` with a FitStage.
FitStage& AddStage(engine::SceneObject& canvas, const std::string& name, engine::Vec2 landscape,
                   engine::Vec2 portrait);

}  // namespace game::ui
