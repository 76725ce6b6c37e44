#include "scenes/ui_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "localisation/localised_label.h"
#include "platform/engine.h"

namespace game::ui {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

namespace {

// Colour channels go from 0..1 to 0..255, with 0.5 added so the cast rounds instead of truncating:
// 0.5 becomes 128. Alpha stays in 0..1, as CSS expects.
std::string Css(Color c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "rgba(%d,%d,%d,%.3f)", static_cast<int>(c.r * 255.0f + 0.5f),
                  static_cast<int>(c.g * 255.0f + 0.5f), static_cast<int>(c.b * 255.0f + 0.5f),
                  c.a);
    return buf;
}

// The viewBox equals the pixel size, so coordinates in the body are pixels. The default of 256 is
// the grid the icons below are drawn on.
std::shared_ptr<engine::Picture> Svg(const std::string& name, const std::string& body, int w = 256,
                                     int h = 256) {
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) +
                            "' height='" + std::to_string(h) + "' viewBox='0 0 " +
                            std::to_string(w) + " " + std::to_string(h) + "'>" + body + "</svg>";
    return engine::Picture::FromSvg(svg, name);
}

}  // namespace

std::shared_ptr<engine::Picture> RoundedRect(Vec2 size, Color fill, float radius, Color border,
                                             float borderWidth) {
    // Drawn at the panel's own proportions, so the corners stay round when it is scaled.
    const int w = std::max(1, static_cast<int>(size.x));
    // Fractions are cut off, and at least one pixel is kept so that the picture is never empty.
    const int h = std::max(1, static_cast<int>(size.y));
    // A radius beyond half the shorter side is capped there, which gives a pill, or a circle when
    // the panel is square.
    const float r = std::min(radius, 0.5f * static_cast<float>(std::min(w, h)));
    // SVG centres a stroke on the outline, so the rectangle is inset by half the border. With w =
    // 100 and a border of 4 it starts at 2 and is 96 wide, and the stroke ends exactly at the
    // picture's edges.
    const float half = borderWidth * 0.5f;
    char body[512];
    std::snprintf(
        body, sizeof body,
        "<rect x='%.1f' y='%.1f' width='%.1f' height='%.1f' rx='%.1f' fill='%s' stroke='%s' "
        "stroke-width='%.1f'/>",
        half, half, static_cast<float>(w) - borderWidth, static_cast<float>(h) - borderWidth, r,
        Css(fill).c_str(), Css(border).c_str(), borderWidth);
    return Svg("rounded", body, w, h);
}

std::shared_ptr<engine::Picture> HeartIcon() {
    return Svg(
        "heart",
        "<path d='M128 224 C 40 160 12 112 24 72 C 36 28 96 20 128 68 C 160 20 220 28 232 72 "
        "C 244 112 216 160 128 224 Z' fill='#ef476f' stroke='#ffffff' stroke-width='14'/>"
        "<path d='M70 70 C 80 56 96 54 104 62' stroke='#ffd1dc' stroke-width='14' fill='none' "
        "stroke-linecap='round'/>");
}

std::shared_ptr<engine::Picture> CoinIcon() {
    return Svg(
        "coin",
        "<circle cx='128' cy='128' r='110' fill='#f7b718' stroke='#fff3c4' stroke-width='12'/>"
        "<circle cx='128' cy='128' r='76' fill='#ffd54a'/>"
        "<path d='M128 72 L 146 118 L 194 118 L 155 146 L 170 194 L 128 165 L 86 194 L 101 146 "
        "L 62 118 L 110 118 Z' fill='#fff6d0'/>");
}

std::shared_ptr<engine::Picture> PauseIcon() {
    return Svg("pause",
               "<rect x='70' y='56' width='40' height='144' rx='12' fill='#ffffff'/>"
               "<rect x='146' y='56' width='40' height='144' rx='12' fill='#ffffff'/>");
}

std::shared_ptr<engine::Picture> PlayIcon() {
    return Svg("play",
               "<path d='M84 52 L 204 128 L 84 204 Z' fill='#ffffff' stroke='#ffffff' "
               "stroke-width='16' stroke-linejoin='round'/>");
}

std::shared_ptr<engine::Picture> SpeakerIcon() {
    return Svg("speaker",
               "<path d='M40 96 H 88 L 148 44 V 212 L 88 160 H 40 Z' fill='#ffffff' "
               "stroke='#ffffff' stroke-width='12' stroke-linejoin='round'/>"
               "<path d='M176 92 Q 200 128 176 164 M 200 68 Q 240 128 200 188' fill='none' "
               "stroke='#ffffff' stroke-width='16' stroke-linecap='round'/>");
}

// The radius of 0.45 leaves a margin of 5 percent on each side: size 110 gives a centre of 55 and
// a radius of 49.5.
std::shared_ptr<engine::Picture> Dot(Color fill, int size) {
    const std::string half = std::to_string(size / 2.0);
    return Svg("dot",
               "<circle cx='" + half + "' cy='" + half + "' r='" + std::to_string(size * 0.45) +
                   "' fill='" + Css(fill) + "'/>",
               size, size);
}

// The object gets its RectTransform from CreateUiObject, so it can be placed at once.
SceneObject& Box(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 position,
                 Vec2 size) {
    SceneObject& o = engine::CreateUiObject(parent.world(), name, parent);
    o.Get<engine::RectTransform>()->Place(anchor, position, size);
    return o;
}

SceneObject& Panel(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 position,
                   Vec2 size, Color fill, float radius) {
    SceneObject& o = Box(parent, name, anchor, position, size);
    // Only the corners and a little straight edge are drawn; the panel is that spread out, so a
    // screen-wide card costs a small bitmap, not one of its own size.
    const float corner = std::min(radius, 0.5f * std::min(size.x, size.y));
    // One unit past the curve, so the slices that get stretched contain straight edge only. A 1160
    // by 380 panel with radius 44 has a border of 45 and is drawn as 92 by 92; smaller panels are
    // drawn no larger than themselves.
    const float border = std::ceil(corner) + 1.0f;
    const Vec2 drawn{std::min(size.x, 2.0f * border + 2.0f),
                     std::min(size.y, 2.0f * border + 2.0f)};
    auto& image = o.Add<engine::VectorImage>(RoundedRect(drawn, fill, corner));
    // The small picture has to stretch to the panel's shape, with sliceBorder keeping the corners
    // undistorted.
    image.preserveAspect = false;
    image.sliceBorder = border;
    return o;
}

SceneObject& Layer(SceneObject& parent, const std::string& name) {
    SceneObject& o = engine::CreateUiObject(parent.world(), name, parent);
    o.Get<engine::RectTransform>()->Stretch();
    return o;
}

SceneObject& Shade(SceneObject& parent, const std::string& name) {
    SceneObject& o = Layer(parent, name);
    o.Add<engine::Image>().color = palette::kShade;
    return o;
}

PageStrip Pages(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 position,
                Vec2 page) {
    SceneObject& view = Box(parent, name, anchor, position, page);
    // All but invisible: it only has to catch the drags.
    view.Add<engine::Image>().color = Color{1, 1, 1, 0.001f};
    view.Add<engine::Mask>().showGraphic = false;
    auto& scroll = view.Add<engine::ScrollView>();
    scroll.horizontal = true;
    scroll.vertical = false;
    scroll.movement = engine::ScrollMovement::kUnrestricted;
    scroll.inertia = false;
    SceneObject& content = Box(view, "Content", anchor::kCentre, {0, 0}, page);
    scroll.content = content.Get<engine::RectTransform>();
    return {&view, &content};
}

namespace {
// Shared by plain and rich labels, which take the same style fields. The label fills its parent,
// so callers set the text area by sizing the box around it.
template <class L>
L& AddText(SceneObject& parent, const std::string& name, const std::string& text,
           const TextStyle& style) {
    SceneObject& o = engine::CreateUiObject(parent.world(), name, parent);
    o.Get<engine::RectTransform>()->Stretch();
    auto& label = o.Add<L>(text, style.size);
    label.color = style.color;
    label.bold = style.bold;
    label.alignment = style.alignment;
    label.autoShrink = style.shrink;
    // The label covers its parent, so it must let presses through to a button underneath.
    label.raycastTarget = false;
    return label;
}
}  // namespace

engine::Label& Text(SceneObject& parent, const std::string& name, const std::string& text,
                    const TextStyle& style, const std::string& key) {
    engine::Label& label = AddText<engine::Label>(parent, name, text, style);
    // With a key, the localised value replaces the given text at once, and the added component
    // remembers the key. Without one, the text stays as passed.
    if (!key.empty()) {
        label.owner().Add<localisedText>().key = key;
        label.text = LocalisedValue(label.engine(), key);
    }
    return label;
}

engine::RichLabel& RichText(SceneObject& parent, const std::string& name, const std::string& text,
                            const TextStyle& style) {
    return AddText<engine::RichLabel>(parent, name, text, style);
}

namespace palette {

namespace {
float Luminance(Color c) {
    const auto linear = [](float v) {
        return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}
}  // namespace

float Contrast(Color a, Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color TextOn(Color fill) {
    // Paper where the two are near alike (the red buttons), the game's usual look.
    return Contrast(kPaper, fill) * 1.1f >= Contrast(kInk, fill) ? kPaper : kInk;
}

}  // namespace palette

engine::Button& MakeButton(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 position,
                           Vec2 size, const std::string& labelKey, Color fill,
                           std::function<void()> onPress, float textSize) {
    SceneObject& o = Panel(parent, name, anchor, position, size, fill, 30.0f);
    auto& button = o.Add<engine::Button>();
    if (onPress) button.AddPressAction(std::move(onPress));
    SceneObject& inner = Box(o, "Label", {0.5f, 0.5f}, {0, 2}, {size.x - 24.0f, size.y - 8.0f});
    Text(inner, "Text", "", {textSize, palette::TextOn(fill), true}, labelKey);
    return button;
}

engine::Button& IconButton(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 position,
                           float size, std::shared_ptr<engine::Picture> icon, Color fill,
                           std::function<void()> onPress) {
    // Panel caps the radius at half the size, so 256 yields a circle for buttons up to 512 across.
    SceneObject& o = Panel(parent, name, anchor, position, {size, size}, fill, 256.0f);
    auto& button = o.Add<engine::Button>();
    if (onPress) button.AddPressAction(std::move(onPress));
    // The icon takes 56 percent of the button, so a size of 100 gives a glyph of 56. It ignores
    // presses so that the button receives them.
    SceneObject& glyph = Box(o, "Icon", {0.5f, 0.5f}, {0, 0}, {size * 0.56f, size * 0.56f});
    glyph.Add<engine::VectorImage>(std::move(icon)).raycastTarget = false;
    return button;
}

}  // namespace game::ui

namespace game::ui {

void SameTextSize::AddButton(engine::Button& button) {
    if (SceneObject* text = button.owner().FindChild("Label/Text"))
        if (auto* label = text->Get<engine::Label>()) labels.emplace_back(label);
}

void SameTextSize::OnFrame() {
    const Vec2 screen = engine().input().ScreenSize();
    const engine::Interface* ui = engine().module<engine::Interface>();
    // Sizes are compared as the labels' own, before the player's text size scales them.
    const float scale = ui ? std::max(ui->textScale, 1.0f) : 1.0f;
    std::string shown =
        std::to_string(screen.x) + "x" + std::to_string(screen.y) + "@" + std::to_string(scale);
    for (const auto& l : labels)
        if (l && l->owner().ActiveInHierarchy()) shown += "\n" + l->text;
    if (shown == shown_) return;
    shown_ = shown;
    if (base_.size() != labels.size()) {
        base_.clear();
        for (const auto& l : labels) base_.push_back(l ? l->fontSize : 0.0f);
    }
    float smallest = 1e9f;
    for (size_t i = 0; i < labels.size(); ++i) {
        engine::Label* l = labels[i].get();
        if (!l || !l->owner().ActiveInHierarchy() || l->text.empty()) continue;
        l->fontSize = base_[i];
        smallest = std::min(smallest, l->UsedFontSize() / scale);
    }
    if (smallest >= 1e9f) return;
    for (size_t i = 0; i < labels.size(); ++i)
        if (engine::Label* l = labels[i].get()) l->fontSize = std::min(base_[i], smallest);
}

// Only records the two layouts; the object keeps its current place until the next Apply.
void FitStage::Place(SceneObject& o, Vec2 landscapePosition, Vec2 landscapeSize,
                     Vec2 portraitPosition, Vec2 portraitSize) {
    placements.push_back({o.Get<engine::RectTransform>(), landscapePosition, landscapeSize,
                          portraitPosition, portraitSize});
}

void FitStage::Apply() {
    engine::RectTransform* self = owner().Get<engine::RectTransform>();
    engine::Canvas* canvas = self ? self->FindCanvas() : nullptr;
    if (!canvas) return;
    const Vec2 screen = canvas->Size();
    // A canvas without a size would give a scale of zero, so the previous layout is kept.
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    // A square screen counts as landscape.
    portrait_ = screen.y > screen.x;
    const Vec2 design = portrait_ ? portrait : landscape;
    // The smaller ratio keeps the whole design visible. A 1920 by 1080 design on a 1280 by 1080
    // screen scales by min(0.667, 1) = 0.667, leaving free space above and below. Both design
    // sides must be above zero, as they are divisors.
    const float scale = std::min(screen.x / design.x, screen.y / design.y);
    // The stage keeps its design size and only its scale changes, so children are laid out in
    // design units on any screen.
    self->sizeDelta = design;
    owner().transform.localScale = {scale, scale, 1.0f};
    for (const Placement& p : placements) {
        engine::RectTransform* r = p.rect.get();
        // The recorded object may be gone by now; its entry is then skipped.
        if (!r) continue;
        r->anchoredPosition = portrait_ ? p.portraitPosition : p.landscapePosition;
        r->sizeDelta = portrait_ ? p.portraitSize : p.landscapeSize;
    }
}

// Takes the current size as the landscape one, so call it after the landscape layout is set and
// before Apply has switched to portrait.
void PortraitZoom::Arrange(Vec2 portrait) {
    if (const engine::RectTransform* self = owner().Get<engine::RectTransform>())
        landscapeSize = self->sizeDelta;
    portraitSize = portrait;
}

// Reads the landscape placement from the object as it stands, under the same rule of order as
// Arrange. The object must have a RectTransform.
void PortraitZoom::Place(SceneObject& o, Vec2 portraitPosition, Vec2 portraitSize) {
    engine::RectTransform* r = o.Get<engine::RectTransform>();
    placements.push_back({r, r->anchoredPosition, r->sizeDelta, portraitPosition, portraitSize});
}

void PortraitZoom::Apply() {
    engine::RectTransform* self = owner().Get<engine::RectTransform>();
    engine::Canvas* canvas = self ? self->FindCanvas() : nullptr;
    if (!canvas) return;
    const Vec2 screen = canvas->Size();
    const bool portrait = screen.y > screen.x;
    // Without a portrait size from Arrange, the object keeps its own size and is only zoomed.
    if (portraitSize.x > 0.0f && portraitSize.y > 0.0f)
        self->sizeDelta = portrait ? portraitSize : landscapeSize;
    for (const FitStage::Placement& p : placements) {
        engine::RectTransform* r = p.rect.get();
        if (!r) continue;
        r->anchoredPosition = portrait ? p.portraitPosition : p.landscapePosition;
        r->sizeDelta = portrait ? p.portraitSize : p.landscapeSize;
    }
    // Read after the resize above, so the zoom is worked out from the size now in use.
    const Vec2 size = self->RectSize();
    float zoom = 1.0f;
    // Fills an upright screen up to the margins, but never shrinks below 1 or exceeds maxZoom,
    // which must be at least 1. With a 1080 by 1920 screen, a margin of 40 and a size of 500 by
    // 600, the ratios are 2 and 3.07, so the zoom is 2 if maxZoom allows it. In landscape it
    // returns to 1.
    if (portrait && size.x > 0.0f && size.y > 0.0f)
        zoom = std::clamp(
            std::min((screen.x - 2.0f * margin) / size.x, (screen.y - 2.0f * margin) / size.y),
            1.0f, maxZoom);
    owner().transform.localScale = {zoom, zoom, 1.0f};
}

// Starts out centred at the landscape size; the caller then adds placements, and the first Apply
// picks the real orientation and scale.
FitStage& AddStage(SceneObject& canvas, const std::string& name, Vec2 landscape, Vec2 portrait) {
    SceneObject& o = Box(canvas, name, {0.5f, 0.5f}, {0, 0}, landscape);
    auto& stage = o.Add<FitStage>();
    stage.landscape = landscape;
    stage.portrait = portrait;
    return stage;
}

}  // namespace game::ui
