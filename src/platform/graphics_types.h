// Plain types shared by the renderer and the interface: colours, screen rectangles, CPU-side
// pictures, and the interface draw list the renderer draws on top of the 3D scene.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math.h"

namespace engine {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    // 0xRRGGBB, opaque.
    static constexpr Color Hex(std::uint32_t rgb, float alpha = 1.0f) {
        return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    bool operator==(const Color&) const = default;
};

// A rectangle in screen pixels, origin bottom-left, y up.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
    }
    constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool operator==(const Rect&) const = default;
};

// An RGBA8 picture in memory (straight alpha, rows top to bottom). `version` changes whenever the
// pixels change, so the renderer uploads a texture only when it has to.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint64_t version = 0;
};

// One quad of the interface pass. Items are drawn in list order, back to front.
struct UiDrawItem {
    Rect rect;                             // where, in screen pixels
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};       // part of the bitmap, 0..1, origin top-left
    std::shared_ptr<const Bitmap> bitmap;  // empty: a plain coloured quad
    Color color;                           // tint (multiplies the bitmap), alpha included
    // Radial fill: the part of the quad shown, 0..1, swept clockwise from the top.
    float radialFill = 1.0f;
    bool radial = false;
    // Clipping rectangle (scroll views), in screen pixels.
    bool clipped = false;
    Rect clip;
};

struct UiDrawList {
    std::vector<UiDrawItem> items;
    void Clear() { items.clear(); }
};

}  // namespace engine
