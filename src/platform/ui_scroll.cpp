// The scroll view: drags, inertia, elastic and clamped movement.
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/engine.h"
#include "platform/ui_internal.h"

namespace engine {

using namespace ui_internal;

// ---- ScrollView -------------------------------------------------------------------------------

namespace {

// Turns pointer drags into positions for the content rectangle and moves it on by itself in Glide.
// A drag records where it started, each move places the content from that start, and Glide
// meanwhile samples the speed that it spends once the drag is over, so it has to run during drags
// too. EdgeOffset is the shared measure of how far a position leaves the window: clamped movement
// subtracts it at once, while elastic movement springs back by that amount.
float ContentPixelsPerUnit(const RectTransform& content) {
    if (const RectTransform* parent = content.ParentRect()) return parent->PixelsPerUnit();
    if (const Canvas* c = content.FindCanvas()) return c->ScaleFactor();
    return 1.0f;
}

// Moves `current` towards `target` like a critically damped spring taking about `smoothTime`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates e^-x. With smoothTime 0.1 and dt 0.02, x is 0.4 and the factor about 0.67, so a
    // value at rest 10 away from the target ends about 9.4 away.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // True when the step reached or passed the target; stopping there keeps the spring from
    // swinging to the other side.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = dt > 0.0f ? (output - target) / dt : 0.0f;
    }
    return output;
}

}  // namespace

Vec2 ScrollView::EdgeOffset(Vec2 contentPosition) const {
    if (!content || movement == ScrollMovement::kUnrestricted) return {};
    const RectTransform* view = viewport ? viewport.get() : owner().Get<RectTransform>();
    if (!view) return {};
    // LayoutRect reads the live position, so the trial one is set just for the measurement and
    // then put back.
    const Vec2 saved = content->anchoredPosition;
    content->anchoredPosition = contentPosition;
    const Rect c = content->LayoutRect();
    content->anchoredPosition = saved;
    const Rect v = view->LayoutRect();
    // Offsets in canvas units, then in the content's own parent units.
    Vec2 offset;
    auto axis = [](float cMin, float cSize, float vMin, float vSize, bool fromTop) {
        if (cSize <= vSize) {
            // Smaller than the window: keep it at the start edge (left, or top).
            return fromTop ? (cMin + cSize) - (vMin + vSize) : cMin - vMin;
        }
        // A 500 wide content in a 200 wide window at 0 may start from -300 to 0; at -320 its right
        // edge is at 180 and the offset is -20, which is then subtracted.
        if (cMin > vMin) return cMin - vMin;
        if (cMin + cSize < vMin + vSize) return (cMin + cSize) - (vMin + vSize);
        return 0.0f;
    };
    if (horizontal) offset.x = axis(c.x, c.w, v.x, v.w, false);
    if (vertical) offset.y = axis(c.y, c.h, v.y, v.h, true);
    const Canvas* canvas = content->FindCanvas();
    const float toParent = canvas ? canvas->ScaleFactor() / ContentPixelsPerUnit(*content) : 1.0f;
    return offset * toParent;
}

void ScrollView::OnDragBegun(const DragEvent& e) {
    if (!content) return;
    dragging_ = true;
    pointerStart_ = e.position;
    contentStart_ = content->anchoredPosition;
    lastPosition_ = contentStart_;
    velocity = {};
    springVelocity_ = {};
}

void ScrollView::OnDragMoved(const DragEvent& e) {
    if (!dragging_ || !content) return;
    const float ppu = ContentPixelsPerUnit(*content);
    const Vec2 moved = (e.position - pointerStart_) / (ppu > 0.0f ? ppu : 1.0f);
    // Counted from the start of the drag, not from the last event, so clamped content meets the
    // pointer again when that comes back.
    Vec2 position = contentStart_;
    if (horizontal) position.x += moved.x;
    if (vertical) position.y += moved.y;
    if (movement == ScrollMovement::kClamped) position -= EdgeOffset(position);
    content->anchoredPosition = position;
}

void ScrollView::OnDragEnded(const DragEvent&) {
    dragging_ = false;
}

void ScrollView::OnDisable() {
    dragging_ = false;
    velocity = {};
}

void ScrollView::Glide(float dt) {
    if (!content || dt <= 0.0f) return;
    Vec2 position = content->anchoredPosition;
    if (dragging_) {
        // Velocity follows the finger, smoothed, so a flick carries on after the release.
        const Vec2 now = (position - lastPosition_) / dt;
        velocity = Lerp(velocity, now, dt * 10.0f);
        lastPosition_ = position;
        return;
    }
    const Vec2 offset = EdgeOffset(position);
    bool changed = false;
    auto glideAxis = [&](float& p, float& v, float& spring, float off, bool enabled) {
        if (!enabled) {
            v = 0.0f;
            return;
        }
        if (movement == ScrollMovement::kElastic && std::fabs(off) > 0.01f) {
            p = SmoothDamp(p, p - off, spring, elasticity, dt);
            if (inertia) v = spring;
            changed = true;
            return;
        }
        spring = 0.0f;
        if (movement == ScrollMovement::kClamped && off != 0.0f) {
            p -= off;
            v = 0.0f;
            changed = true;
            return;
        }
        if (!inertia) {
            v = 0.0f;
            return;
        }
        // The rate is the share of speed kept per second: 0.25 over half a second gives a factor
        // of 0.5, however many frames that takes.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1.0f) v = 0.0f;
        if (v != 0.0f) {
            p += v * dt;
            changed = true;
        }
    };
    glideAxis(position.x, velocity.x, springVelocity_.x, offset.x, horizontal);
    glideAxis(position.y, velocity.y, springVelocity_.y, offset.y, vertical);
    if (changed) content->anchoredPosition = position;
    lastPosition_ = position;
}

}  // namespace engine
