// Images and vector images: what they add to the draw list.
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/engine.h"
#include "platform/ui_internal.h"

namespace engine {

using namespace ui_internal;

// ---- graphics ---------------------------------------------------------------------------------

Color Graphic::DrawColor(float alpha) const {
    return {color.r * stateTint_.r, color.g * stateTint_.g, color.b * stateTint_.b,
            color.a * stateTint_.a * alpha};
}

void Image::SetNativeSize() {
    if (!picture) return;
    picture->KeepRastersInCacheOf(engine());
    if (picture->IsEmpty()) return;
    if (RectTransform* rt = rectTransform()) rt->sizeDelta = picture->NativeSize();
}

const std::shared_ptr<const Bitmap>& KeptRaster::At(Picture& picture, int width, int height) {
    if (!bitmap_ || width != width_ || height != height_ || of_ != &picture) {
        bitmap_ = picture.Render(width, height);
        width_ = width;
        height_ = height;
        of_ = &picture;
        ++count_;
    }
    return bitmap_;
}

void Image::AppendDrawItems(const GraphicContext& context, UiDrawList& out) {
    UiDrawItem item;
    item.rect = context.rect;
    item.color = DrawColor(context.alpha);
    if (item.color.a <= 0.0f) return;
    if (picture) {
        picture->KeepRastersInCacheOf(engine());
        if (picture->IsEmpty()) return;
        const Vec2 native = picture->NativeSize();
        if (preserveAspect) item.rect = FitAspect(context.rect, native);
        if (picture->IsVector() && native.x >= 1.0f && native.y >= 1.0f) {
            // Drawn no bigger than it is shown (a logo of 1024 pixels shown 620 wide keeps 640),
            // in eighths of its own size so that a size that changes draws it anew only now and
            // then, and never bigger than its own size.
            const float shown = std::max(item.rect.w / native.x, item.rect.h / native.y);
            const float part = std::clamp(std::ceil(shown * 8.0f - 1e-3f) / 8.0f, 0.125f, 1.0f);
            item.bitmap = raster_.At(*picture, std::max(1, static_cast<int>(native.x * part)),
                                     std::max(1, static_cast<int>(native.y * part)));
        } else {
            item.bitmap = picture->NativeBitmap();
        }
        if (!item.bitmap) return;
    }
    if (type == ImageType::kFilled) {
        item.radial = true;
        item.radialFill = Clamp01(fillAmount);
        if (item.radialFill <= 0.0f) return;
    }
    item.clipped = context.clipped;
    item.clip = context.clip;
    out.items.push_back(std::move(item));
}

VectorImage::VectorImage(const VectorImage& o)
    : GraphicOf<VectorImage>(o),
      picture(o.picture),
      preserveAspect(o.preserveAspect),
      sliceBorder(o.sliceBorder) {}

void VectorImage::SetNativeSize() {
    if (!picture) return;
    picture->KeepRastersInCacheOf(engine());
    if (picture->IsEmpty()) return;
    if (RectTransform* rt = rectTransform()) rt->sizeDelta = picture->NativeSize();
}

void VectorImage::AppendDrawItems(const GraphicContext& context, UiDrawList& out) {
    if (!picture) return;
    picture->KeepRastersInCacheOf(engine());
    if (picture->IsEmpty()) return;
    UiDrawItem item;
    item.color = DrawColor(context.alpha);
    if (item.color.a <= 0.0f) return;
    item.clipped = context.clipped;
    item.clip = context.clip;
    if (sliceBorder > 0.0f && !preserveAspect) {
        AppendSliced(context, std::move(item), out);
        return;
    }
    const Rect shown =
        preserveAspect ? FitAspect(context.rect, picture->NativeSize()) : context.rect;
    int w = std::max(1, static_cast<int>(std::lround(shown.w)));
    int h = std::max(1, static_cast<int>(std::lround(shown.h)));
    item.rect = {std::round(shown.x), std::round(shown.y), static_cast<float>(w),
                 static_cast<float>(h)};
    // Grown or shrunk by its own scale (a coin that pulses as it is counted), the picture is drawn
    // at the next quarter step of that scale and the rest is left to the screen: a pulse then
    // draws it a few times, not at every frame's size.
    const float grown = context.OwnScale();
    if (grown > 1e-3f && std::fabs(grown - 1.0f) > 1e-3f) {  // not at rest, nor scaled to nothing
        const float step = std::max(0.25f, std::ceil(grown * 4.0f - 1e-3f) / 4.0f) / grown;
        w = std::max(1, static_cast<int>(std::lround(shown.w * step)));
        h = std::max(1, static_cast<int>(std::lround(shown.h * step)));
    }
    item.bitmap = raster_.At(*picture, w, h);
    if (!item.bitmap) return;
    out.items.push_back(std::move(item));
}

void VectorImage::AppendSliced(const GraphicContext& context, UiDrawItem item, UiDrawList& out) {
    // The picture at the interface's scale, not counting the objects' own (a panel that pulses
    // keeps its bitmap and its corners grow and shrink with it); its border in whole pixels, at
    // most half of it.
    const Vec2 native = picture->NativeSize();
    const float drawn = std::max(context.canvasPixelsPerUnit, 1e-3f);
    const int w = std::max(1, static_cast<int>(std::lround(native.x * drawn)));
    const int h = std::max(1, static_cast<int>(std::lround(native.y * drawn)));
    item.bitmap = raster_.At(*picture, w, h);
    if (!item.bitmap) return;
    const float border = std::max(1.0f, std::round(sliceBorder * drawn));
    const float bx = std::min(border, std::floor(w * 0.5f));
    const float by = std::min(border, std::floor(h * 0.5f));
    const float grown = context.OwnScale();
    // On whole pixels, as a picture drawn at its shown size is; a rectangle narrower than two
    // borders squeezes its corners.
    const Rect r{std::round(context.rect.x), std::round(context.rect.y),
                 std::max(1.0f, std::round(context.rect.w)),
                 std::max(1.0f, std::round(context.rect.h))};
    const float tx = std::min(std::round(bx * grown), std::floor(r.w * 0.5f));
    const float ty = std::min(std::round(by * grown), std::floor(r.h * 0.5f));
    const float xs[4] = {r.x, r.x + tx, r.x + r.w - tx, r.x + r.w};
    const float ys[4] = {r.y, r.y + ty, r.y + r.h - ty, r.y + r.h};  // bottom to top
    const float us[4] = {0.0f, bx / w, 1.0f - bx / w, 1.0f};
    const float vs[4] = {0.0f, by / h, 1.0f - by / h, 1.0f};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) continue;
            UiDrawItem part = item;
            part.rect = {xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
            // Rows count up from the bottom of the screen; the picture's rows from its top.
            part.uv = {us[column], 1.0f - vs[row + 1], us[column + 1] - us[column],
                       vs[row + 1] - vs[row]};
            out.items.push_back(std::move(part));
        }
    }
}

}  // namespace engine
