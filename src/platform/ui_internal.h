// What the interface's source files share: the laid-out frame of a rectangle and small helpers of
// the layout, the draw list and the walks over scene objects. Internal to the interface module.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core.h"
#include "platform/ui.h"

namespace engine {
class Log;
}

namespace engine::ui_internal {

// Warns in `log` that the SVG library could not be loaded, the first time this is called after
// that happened (once per process): by whoever has a log at hand where pictures are read.
void TellSvgLibraryFailure(Log& log);

// A laid-out rectangle: its bottom-left corner in canvas layout units, its own (unscaled) size,
// and the scale from its own units to canvas units (every localScale above and of itself).
struct Frame {
    Vec2 origin;
    Vec2 size;
    Vec2 scale{1.0f, 1.0f};
    bool valid = false;

    Rect CanvasRect() const {
        Rect r{origin.x, origin.y, size.x * scale.x, size.y * scale.y};
        if (r.w < 0.0f) {
            r.x += r.w;
            r.w = -r.w;
        }
        if (r.h < 0.0f) {
            r.y += r.h;
            r.h = -r.h;
        }
        return r;
    }
};

inline Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

inline Frame CanvasFrame(const Canvas& canvas) {
    Frame f;
    f.size = canvas.Size();
    f.valid = true;
    return f;
}

inline Frame ChildFrame(const Frame& parent, const RectTransform& rt) {
    const Vec2 aMin = Mul(parent.size, rt.anchorMin);
    const Vec2 aMax = Mul(parent.size, rt.anchorMax);
    const Vec2 size = (aMax - aMin) + rt.sizeDelta;
    const Vec2 anchorPoint = aMin + Mul(aMax - aMin, rt.pivot);
    const Vec3 lp = rt.owner().transform.localPosition;
    const Vec2 pivotLocal = anchorPoint + rt.anchoredPosition + Vec2{lp.x, lp.y};
    const Vec2 pivotCanvas = parent.origin + Mul(pivotLocal, parent.scale);
    const Vec3 ls = rt.owner().transform.localScale;
    Frame f;
    f.scale = Mul(parent.scale, {ls.x, ls.y});
    f.size = size;
    f.origin = pivotCanvas - Mul(Mul(size, rt.pivot), f.scale);
    f.valid = true;
    return f;
}

inline Frame ComputeFrame(const RectTransform& rt) {
    const SceneObject& o = rt.owner();
    if (const Canvas* c = o.Get<Canvas>()) return CanvasFrame(*c);
    const SceneObject* parent = o.Parent();
    if (!parent) return {};
    if (const RectTransform* prt = parent->Get<RectTransform>()) {
        const Frame pf = ComputeFrame(*prt);
        return pf.valid ? ChildFrame(pf, rt) : Frame{};
    }
    if (const Canvas* c = parent->Get<Canvas>()) return ChildFrame(CanvasFrame(*c), rt);
    return {};
}

inline Rect ToPixels(const Rect& r, float scale) {
    return {r.x * scale, r.y * scale, r.w * scale, r.h * scale};
}

inline Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

inline Rect FitAspect(const Rect& r, Vec2 native) {
    if (native.x <= 0.0f || native.y <= 0.0f || r.w <= 0.0f || r.h <= 0.0f) return r;
    const float s = std::min(r.w / native.x, r.h / native.y);
    const float w = native.x * s, h = native.y * s;
    return {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
}

inline float AlignX(Alignment a) {
    return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;
}
inline float AlignFromTop(Alignment a) {
    return static_cast<float>(static_cast<int>(a) / 3) * 0.5f;
}

inline bool Usable(const Behaviour* b) {
    return b && !b->IsDestroyed() && b->enabled();
}

// Calls fn for every behaviour of type T on the object, without building a list (the interface
// walks every frame and should not allocate).
template <class T, class F>
void ForEach(const SceneObject& o, F&& fn) {
    for (const auto& b : o.Behaviours())
        if ((b->Kinds() & T::kKind) && !b->IsDestroyed()) fn(*static_cast<T*>(b.get()));
}

// The first behaviour of an interface kind on the object, like SceneObject::Get.
template <class T>
T* First(const SceneObject& o) {
    for (const auto& b : o.Behaviours())
        if ((b->Kinds() & T::kKind) && !b->IsDestroyed()) return static_cast<T*>(b.get());
    return nullptr;
}

// Counts UTF-8 code points.
inline int CodePoints(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace engine::ui_internal
