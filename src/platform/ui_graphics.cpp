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
    if (!picture || picture->IsEmpty()) return;
    if (RectTransform* rt = rectTransform()) rt->sizeDelta = picture->NativeSize();
}

void Image::AppendDrawItems(const GraphicContext& context, UiDrawList& out) {
    UiDrawItem item;
    item.rect = context.rect;
    item.color = DrawColor(context.alpha);
    if (item.color.a <= 0.0f) return;
    if (picture) {
        if (picture->IsEmpty()) return;
        item.bitmap = picture->NativeBitmap();
        if (!item.bitmap) return;
        if (preserveAspect) item.rect = FitAspect(context.rect, picture->NativeSize());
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
    : GraphicOf<VectorImage>(o), picture(o.picture), preserveAspect(o.preserveAspect) {}

void VectorImage::SetNativeSize() {
    if (!picture || picture->IsEmpty()) return;
    if (RectTransform* rt = rectTransform()) rt->sizeDelta = picture->NativeSize();
}

void VectorImage::AppendDrawItems(const GraphicContext& context, UiDrawList& out) {
    if (!picture || picture->IsEmpty()) return;
    UiDrawItem item;
    item.color = DrawColor(context.alpha);
    if (item.color.a <= 0.0f) return;
    const Rect shown =
        preserveAspect ? FitAspect(context.rect, picture->NativeSize()) : context.rect;
    const int w = std::max(1, static_cast<int>(std::lround(shown.w)));
    const int h = std::max(1, static_cast<int>(std::lround(shown.h)));
    if (!bitmap_ || w != bitmapWidth_ || h != bitmapHeight_ || bitmapOf_ != picture.get()) {
        bitmap_ = picture->Render(w, h);
        bitmapWidth_ = w;
        bitmapHeight_ = h;
        bitmapOf_ = picture.get();
        ++rasterCount_;
    }
    if (!bitmap_) return;
    item.rect = {std::round(shown.x), std::round(shown.y), static_cast<float>(w),
                 static_cast<float>(h)};
    item.bitmap = bitmap_;
    item.clipped = context.clipped;
    item.clip = context.clip;
    out.items.push_back(std::move(item));
}

}  // namespace engine
