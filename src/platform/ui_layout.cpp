// Canvas scaling, layout rectangles and the horizontal / vertical layout groups.
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/engine.h"
#include "platform/ui_internal.h"

namespace engine {

using namespace ui_internal;

// ---- Canvas -----------------------------------------------------------------------------------

float Canvas::ScaleFor(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f)
        return 1.0f;
    // Blended as logarithms so that doubling and halving cancel out: twice the reference width and
    // half its height at match 0.5 gives 1 and -1, so 2^0 = 1, where a plain average would give
    // 1.25. Match 0 follows the width, 1 the height.
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    return std::exp2(logW + (logH - logW) * Clamp01(match));
}

Vec2 Canvas::ScreenSize() const {
    return owner().engine().input().ScreenSize();
}

float Canvas::ScaleFactor() const {
    const Vec2 screen = ScreenSize();
    const Vec2 reference = referenceResolution;
    // The smaller ratio keeps the whole reference area on screen: 1920x1080 against 1080x1920
    // gives min(1.78, 0.56) = 0.56. Sizes that are not positive fall through to ScaleFor, which
    // answers 1.
    if (fitInside && screen.x > 0.0f && screen.y > 0.0f && reference.x > 0.0f && reference.y > 0.0f)
        return std::min(screen.x / reference.x, screen.y / reference.y);
    return ScaleFor(screen, reference, matchWidthOrHeight);
}

Vec2 Canvas::Size() const {
    const float s = ScaleFactor();
    // In layout units, not pixels: a 1920x1080 screen at scale 2 is 960x540.
    return s > 0.0f ? ScreenSize() / s : ScreenSize();
}

void Canvas::OnEnable() {
    if (Interface* ui = engine().module<Interface>()) ui->RegisterCanvas(*this);
}

void Canvas::OnDisable() {
    if (Interface* ui = engine().module<Interface>()) ui->UnregisterCanvas(*this);
}

// ---- RectTransform ----------------------------------------------------------------------------

Canvas* RectTransform::FindCanvas() const {
    for (const SceneObject* o = &owner(); o; o = o->Parent()) {
        if (Canvas* c = o->Get<Canvas>()) return c;
        // An ancestor with neither a Canvas nor a RectTransform breaks the chain, just as
        // ComputeFrame returns an invalid frame there.
        if (o != &owner() && !o->Get<RectTransform>()) return nullptr;
    }
    return nullptr;
}

RectTransform* RectTransform::ParentRect() const {
    const SceneObject* p = owner().Parent();
    return p ? p->Get<RectTransform>() : nullptr;
}

Rect RectTransform::LayoutRect() const {
    const Frame f = ComputeFrame(*this);
    return f.valid ? f.CanvasRect() : Rect{};
}

Rect RectTransform::ScreenRect() const {
    const Canvas* canvas = FindCanvas();
    if (!canvas) return {};
    return ToPixels(LayoutRect(), canvas->ScaleFactor());
}

Vec2 RectTransform::RectSize() const {
    const Frame f = ComputeFrame(*this);
    // Without a valid frame there is no parent size to add, so `sizeDelta` stands in; it is the
    // exact size whenever both anchors coincide.
    return f.valid ? f.size : sizeDelta;
}

float RectTransform::PixelsPerUnit() const {
    const Canvas* canvas = FindCanvas();
    const Frame f = ComputeFrame(*this);
    if (!canvas || !f.valid) return 1.0f;
    // A negative scale mirrors the rectangle but must not make the density negative. Only the
    // vertical scale counts.
    return canvas->ScaleFactor() * std::fabs(f.scale.y);
}

RectTransform& RectTransform::Stretch(float inset) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {};
    // With stretched anchors `sizeDelta` is added to the parent's size: an inset of 10 in a parent
    // 200 wide gives 200 - 20 = 180, centred with 10 on each side.
    sizeDelta = {-2.0f * inset, -2.0f * inset};
    return *this;
}

RectTransform& RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size) {
    // Sharing the pivot with the anchor makes corners meet: anchor {1, 1} at position {0, 0} puts
    // the top-right corner in the parent's top-right corner.
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    return *this;
}

RectTransform& RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
    return *this;
}

// ---- layout groups ----------------------------------------------------------------------------

void LayoutGroup::Apply() {
    RectTransform* self = owner().Get<RectTransform>();
    if (!self) return;
    std::vector<RectTransform*> children;
    // Children skipped here take neither room nor spacing.
    for (SceneObject* c : owner().Children())
        if (c->ActiveSelf() && !c->IsDestroyed())
            if (RectTransform* rt = c->Get<RectTransform>()) children.push_back(rt);

    const bool h = Horizontal();
    Vec2 size = self->RectSize();
    const float padMain = h ? padding.left + padding.right : padding.top + padding.bottom;
    const float padCross = h ? padding.top + padding.bottom : padding.left + padding.right;
    // Stays valid after the fitting below, which resizes the group along its main axis only.
    const float cross = (h ? size.y : size.x) - padCross;
    const int n = static_cast<int>(children.size());
    const bool controlMain = h ? controlChildWidth : controlChildHeight;
    const bool controlCross = h ? controlChildHeight : controlChildWidth;

    std::vector<Vec2> sizes;
    sizes.reserve(children.size());
    // An equal share of what padding and gaps leave: 340 wide with padding 10 + 10, spacing 10 and
    // three children gives (320 - 20) / 3 = 100.
    const float shared = n > 0 ? ((h ? size.x : size.y) - padMain - spacing * (n - 1)) / n : 0.0f;
    float total = 0.0f;
    for (RectTransform* c : children) {
        // The unscaled size, so a child's `localScale` does not change the room it is given.
        // `main` and `crossSize` refer into this copy, and the child itself is written only in the
        // placing loop.
        Vec2 s = c->RectSize();
        float& main = h ? s.x : s.y;
        float& crossSize = h ? s.y : s.x;
        if (controlMain) {
            if (forceExpand) {
                main = std::max(0.0f, shared);
            } else if (Label* label = c->owner().Get<Label>()) {
                const Vec2 preferred = label->PreferredSize();
                main = h ? preferred.x : preferred.y;
            }
        }
        if (controlCross) crossSize = std::max(0.0f, cross);
        sizes.push_back(s);
        total += main;
    }
    if (n > 1) total += spacing * (n - 1);

    if (fitToChildren) {
        float& mainDelta = h ? self->sizeDelta.x : self->sizeDelta.y;
        const float wanted = total + padMain;
        // Adds the difference instead of assigning the size, which also holds for stretched
        // anchors: a group 200 long that wants 260 gains 60 whatever part its parent supplies. The
        // size is then read again because the alignment depends on it.
        mainDelta += wanted - (h ? size.x : size.y);
        size = self->RectSize();
    }

    const float available = (h ? size.x : size.y) - padMain;
    const float mainFraction = h ? AlignX(childAlignment) : AlignFromTop(childAlignment);
    const float crossFraction = h ? AlignFromTop(childAlignment) : AlignX(childAlignment);
    // Spare room goes before the first child by the alignment's fraction: 300 available, 200 used
    // and 0.5 start it 50 past the padding. When the children overflow, the spare room is negative
    // and a centred row sticks out equally at both ends.
    float cursor = (h ? padding.left : padding.top) + (available - total) * mainFraction;
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform& c = *children[i];
        const Vec2 s = sizes[i];
        const float childCross = h ? s.y : s.x;
        const float crossStart =
            (h ? padding.top : padding.left) + (cross - childCross) * crossFraction;
        // Offsets from the group's top-left corner: x to the right, y downwards.
        const float x = h ? cursor : crossStart;
        const float y = h ? crossStart : cursor;
        // With both anchors on one point, `sizeDelta` is the child's size itself. The group thus
        // overwrites whatever anchors, size and anchored position the child had.
        c.anchorMin = c.anchorMax = {0.0f, 1.0f};
        c.sizeDelta = s;
        // Turns the corner offset into a pivot position with y upwards. The pivot counts from the
        // bottom, hence 1 - pivot: y 20, height 40 and pivot 0.5 give -(20 + 20) = -40.
        c.anchoredPosition = {x + s.x * c.pivot.x, -(y + s.y * (1.0f - c.pivot.y))};
        cursor += (h ? s.x : s.y) + spacing;
    }
}

}  // namespace engine
