// Canvas layout, graphics, controls, layout groups and the Interface module (hit-testing, presses,
// drags, the draw list).
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/engine.h"

namespace engine {

namespace {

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

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

Frame CanvasFrame(const Canvas& canvas) {
    Frame f;
    f.size = canvas.Size();
    f.valid = true;
    return f;
}

Frame ChildFrame(const Frame& parent, const RectTransform& rt) {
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

Frame ComputeFrame(const RectTransform& rt) {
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

Rect ToPixels(const Rect& r, float scale) { return {r.x * scale, r.y * scale, r.w * scale, r.h * scale}; }

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect FitAspect(const Rect& r, Vec2 native) {
    if (native.x <= 0.0f || native.y <= 0.0f || r.w <= 0.0f || r.h <= 0.0f) return r;
    const float s = std::min(r.w / native.x, r.h / native.y);
    const float w = native.x * s, h = native.y * s;
    return {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
}

float AlignX(Alignment a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
float AlignFromTop(Alignment a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

bool Usable(const Behaviour* b) { return b && !b->IsDestroyed() && b->enabled(); }

// Calls fn for every behaviour of type T on the object, without building a list (the interface
// walks every frame and should not allocate).
template <class T, class F>
void ForEach(const SceneObject& o, F&& fn) {
    for (const auto& b : o.Behaviours())
        if (!b->IsDestroyed())
            if (T* t = dynamic_cast<T*>(b.get())) fn(*t);
}

// Counts UTF-8 code points.
int CodePoints(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

// ---- Canvas -----------------------------------------------------------------------------------

float Canvas::ScaleFor(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) return 1.0f;
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    return std::exp2(logW + (logH - logW) * Clamp01(match));
}

Vec2 Canvas::ScreenSize() const { return owner().engine().input().ScreenSize(); }

float Canvas::ScaleFactor() const {
    const Vec2 screen = ScreenSize();
    const Vec2 reference = referenceResolution;
    if (fitInside && screen.x > 0.0f && screen.y > 0.0f && reference.x > 0.0f && reference.y > 0.0f)
        return std::min(screen.x / reference.x, screen.y / reference.y);
    return ScaleFor(screen, reference, matchWidthOrHeight);
}

Vec2 Canvas::Size() const {
    const float s = ScaleFactor();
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
    return f.valid ? f.size : sizeDelta;
}

float RectTransform::PixelsPerUnit() const {
    const Canvas* canvas = FindCanvas();
    const Frame f = ComputeFrame(*this);
    if (!canvas || !f.valid) return 1.0f;
    return canvas->ScaleFactor() * std::fabs(f.scale.y);
}

RectTransform& RectTransform::Stretch(float inset) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {};
    sizeDelta = {-2.0f * inset, -2.0f * inset};
    return *this;
}

RectTransform& RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size) {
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
    const Rect shown = preserveAspect ? FitAspect(context.rect, picture->NativeSize()) : context.rect;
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
    item.rect = {std::round(shown.x), std::round(shown.y), static_cast<float>(w), static_cast<float>(h)};
    item.bitmap = bitmap_;
    item.clipped = context.clipped;
    item.clip = context.clip;
    out.items.push_back(std::move(item));
}

// ---- Selectable -------------------------------------------------------------------------------

bool Selectable::IsInteractable() const {
    if (!interactable || !IsLive()) return false;
    for (const SceneObject* o = &owner(); o; o = o->Parent()) {
        bool allowed = true;
        ForEach<CanvasGroup>(*o, [&](const CanvasGroup& g) { allowed = allowed && (!g.enabled() || g.interactable); });
        if (!allowed) return false;
    }
    return true;
}

void Selectable::PointerDown() {
    ++held_;
    ApplyTint();
}

void Selectable::PointerReleased() {
    if (held_ > 0) --held_;
    ApplyTint();
}

void Selectable::OnDisable() { held_ = 0; }

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic ? targetGraphic.get() : owner().Get<Graphic>();
    if (!g) return;
    if (!IsInteractable())
        g->stateTint_ = disabledTint;
    else if (held_ > 0)
        g->stateTint_ = pressedTint;
    else
        g->stateTint_ = normalTint;
}

// ---- Button -----------------------------------------------------------------------------------

void Button::AddPressAction(std::function<void()> action) {
    if (action) actions_.push_back(std::move(action));
}

void Button::Press() {
    if (!IsInteractable()) return;
    ++presses_;
    // A copy: an action may add or clear actions, or destroy the button.
    const std::vector<std::function<void()>> actions = actions_;
    World& w = world();
    for (const auto& action : actions) w.Guard(action);
}

// ---- Toggle -----------------------------------------------------------------------------------

void Toggle::ShowCheckmark() {
    if (checkmark) checkmark->SetActive(isOn_);
}

void Toggle::OnEnable() { ShowCheckmark(); }

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowCheckmark();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) {
        ShowCheckmark();
        return;
    }
    SetIsOnWithoutNotify(on);
    const std::vector<std::function<void(bool)>> actions = actions_;
    World& w = world();
    for (const auto& action : actions) w.Guard([&] { action(on); });
}

void Toggle::AddChangeAction(std::function<void(bool)> action) {
    if (action) actions_.push_back(std::move(action));
}

void Toggle::Press() {
    if (IsInteractable()) SetIsOn(!isOn_);
}

// ---- InputField -------------------------------------------------------------------------------

void InputField::Focus() {
    if (focused_ || !IsInteractable()) return;
    if (Interface* ui = engine().module<Interface>()) {
        ui->SetFocus(this);
    } else {
        focused_ = true;
    }
    focused_ = true;
    SyncLabels();
}

void InputField::Unfocus() {
    if (!focused_) return;
    focused_ = false;
    if (Interface* ui = engine().module<Interface>())
        if (ui->FocusedField() == this) ui->SetFocus(nullptr);
    SyncLabels();
}

void InputField::Click() { Focus(); }

void InputField::OnDisable() {
    Selectable::OnDisable();
    Unfocus();
}

void InputField::AddSubmitAction(std::function<void(const std::string&)> action) {
    if (action) submitActions_.push_back(std::move(action));
}

void InputField::AddChangeAction(std::function<void(const std::string&)> action) {
    if (action) changeActions_.push_back(std::move(action));
}

std::string InputField::DisplayText() const {
    if (!password) return text;
    std::string dots;
    for (int i = CodePoints(text); i > 0; --i) dots += kPasswordDot;
    return dots;
}

void InputField::SyncLabels() {
    if (textLabel) {
        std::string shown = DisplayText();
        // A caret that blinks twice a second, on real time so it blinks in a paused game too.
        if (focused_ && std::fmod(engine().time().UnscaledNowPrecise(), 1.0) < 0.5) shown += "|";
        if (textLabel->text != shown) textLabel->text = std::move(shown);
    }
    if (placeholder) {
        const bool show = text.empty();
        if (placeholder->enabled() != show) placeholder->SetEnabled(show);
    }
}

void InputField::TakeInput(const std::string& typed, bool backspace, bool enter) {
    const std::string before = text;
    if (backspace && !text.empty()) {
        size_t cut = text.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.erase(cut);
    }
    for (size_t i = 0; i < typed.size();) {
        const unsigned char lead = static_cast<unsigned char>(typed[i]);
        size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        len = std::min(len, typed.size() - i);
        const std::string ch = typed.substr(i, len);
        i += len;
        if (len == 1 && (lead < 0x20 || lead == 0x7F)) continue;  // control characters
        if (characterLimit > 0 && CodePoints(text) >= characterLimit) break;
        text += ch;
    }
    World& w = world();
    if (text != before) {
        const auto actions = changeActions_;
        const std::string now = text;
        for (const auto& a : actions) w.Guard([&] { a(now); });
    }
    if (enter) {
        const std::string submitted = text;
        Unfocus();
        const auto actions = submitActions_;
        for (const auto& a : actions) w.Guard([&] { a(submitted); });
    }
    SyncLabels();
}

// ---- ScrollView -------------------------------------------------------------------------------

namespace {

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
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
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
    Vec2 position = contentStart_;
    if (horizontal) position.x += moved.x;
    if (vertical) position.y += moved.y;
    if (movement == ScrollMovement::kClamped) position -= EdgeOffset(position);
    content->anchoredPosition = position;
}

void ScrollView::OnDragEnded(const DragEvent&) { dragging_ = false; }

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

// ---- layout groups ----------------------------------------------------------------------------

void LayoutGroup::Apply() {
    RectTransform* self = owner().Get<RectTransform>();
    if (!self) return;
    std::vector<RectTransform*> children;
    for (SceneObject* c : owner().Children())
        if (c->ActiveSelf() && !c->IsDestroyed())
            if (RectTransform* rt = c->Get<RectTransform>()) children.push_back(rt);

    const bool h = Horizontal();
    Vec2 size = self->RectSize();
    const float padMain = h ? padding.left + padding.right : padding.top + padding.bottom;
    const float padCross = h ? padding.top + padding.bottom : padding.left + padding.right;
    const float cross = (h ? size.y : size.x) - padCross;
    const int n = static_cast<int>(children.size());
    const bool controlMain = h ? controlChildWidth : controlChildHeight;
    const bool controlCross = h ? controlChildHeight : controlChildWidth;

    std::vector<Vec2> sizes;
    sizes.reserve(children.size());
    const float shared = n > 0 ? ((h ? size.x : size.y) - padMain - spacing * (n - 1)) / n : 0.0f;
    float total = 0.0f;
    for (RectTransform* c : children) {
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
        mainDelta += wanted - (h ? size.x : size.y);
        size = self->RectSize();
    }

    const float available = (h ? size.x : size.y) - padMain;
    const float mainFraction = h ? AlignX(childAlignment) : AlignFromTop(childAlignment);
    const float crossFraction = h ? AlignFromTop(childAlignment) : AlignX(childAlignment);
    float cursor = (h ? padding.left : padding.top) + (available - total) * mainFraction;
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform& c = *children[i];
        const Vec2 s = sizes[i];
        const float childCross = h ? s.y : s.x;
        const float crossStart = (h ? padding.top : padding.left) + (cross - childCross) * crossFraction;
        // Offsets from the group's top-left corner: x to the right, y downwards.
        const float x = h ? cursor : crossStart;
        const float y = h ? crossStart : cursor;
        c.anchorMin = c.anchorMax = {0.0f, 1.0f};
        c.sizeDelta = s;
        c.anchoredPosition = {x + s.x * c.pivot.x, -(y + s.y * (1.0f - c.pivot.y))};
        cursor += (h ? s.x : s.y) + spacing;
    }
}

// ---- Interface --------------------------------------------------------------------------------

namespace {

struct Entry {
    Graphic* graphic = nullptr;
    GraphicContext context;
    bool hittable = false;
};

struct Pointer {
    std::int64_t id = 0;
    Vec2 start;
    Vec2 last;
    Ref<Selectable> pressed;
    Ref<ScrollView> scroll;
    bool dragging = false;
};

constexpr std::int64_t kMousePointer = -1;

}  // namespace

struct Interface::State {
    std::vector<Ref<Canvas>> canvases;
    std::vector<Entry> entries;
    std::vector<Ref<ScrollView>> scrollViews;
    std::vector<Pointer> pointers;
    Ref<InputField> focused;
    Ref<Selectable> navFocus;
    bool ringShown = false;
    bool fieldHadFocus = false;  // a text field took this frame's keys
    std::vector<Canvas*> order;  // scratch of ApplyLayouts, kept to spare an allocation a frame
};

Interface& Interface::Install(Engine& engine) {
    if (Interface* existing = engine.module<Interface>()) return *existing;
    Interface& ui = engine.SetModule(std::make_unique<Interface>(engine));
    engine.AddHook(FrameHook::kInterface, [&ui] { ui.ProcessInput(); });
    for (Canvas* c : engine.world().FindAllOfType<Canvas>())
        if (c->IsLive()) ui.RegisterCanvas(*c);
    return ui;
}

Interface::Interface(Engine& engine) : engine_(engine), state_(std::make_unique<State>()) {}
Interface::~Interface() = default;

void Interface::RegisterCanvas(Canvas& canvas) {
    for (const Ref<Canvas>& c : state_->canvases)
        if (c.get() == &canvas) return;
    state_->canvases.emplace_back(canvas);
}

void Interface::UnregisterCanvas(Canvas& canvas) {
    std::erase_if(state_->canvases, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

InputField* Interface::FocusedField() const { return state_->focused.get(); }

void Interface::SetFocus(InputField* field) {
    InputField* old = state_->focused.get();
    if (old == field) return;
    state_->focused = field;
    // The field that takes the typing is where keyboard navigation goes on from.
    if (field) state_->navFocus = field;
    if (old) old->Unfocus();
}

namespace {

// Walks one canvas depth first, laying out and listing its graphics back to front.
class Walker {
public:
    Walker(std::vector<Entry>& entries, std::vector<Ref<ScrollView>>& scrolls, float canvasScale)
        : entries_(entries), scrolls_(scrolls), scale_(canvasScale) {}

    void Visit(SceneObject& o, const Frame& frame, float alpha, bool blocks, bool clipped, Rect clip) {
        if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
        ForEach<CanvasGroup>(o, [&](const CanvasGroup& g) {
            if (!g.enabled()) return;
            alpha *= g.alpha;
            blocks = blocks && g.blocksRaycasts;
        });
        const Rect rectPx = ToPixels(frame.CanvasRect(), scale_);
        const Mask* mask = o.Get<Mask>();
        if (!Usable(mask)) mask = nullptr;

        ForEach<Selectable>(o, [](Selectable& s) { s.ApplyTint(); });
        ForEach<ScrollView>(o, [&](ScrollView& s) {
            if (Usable(&s)) scrolls_.emplace_back(s);
        });

        ForEach<Graphic>(o, [&](Graphic& graphic) {
            Graphic* g = &graphic;
            if (!Usable(g)) return;
            Entry e;
            e.graphic = g;
            e.context.rect = rectPx;
            e.context.pixelsPerUnit = scale_ * std::fabs(frame.scale.y);
            e.context.alpha = alpha;
            e.context.clipped = clipped;
            e.context.clip = clip;
            e.context.mirrorX = frame.scale.x < 0.0f;
            e.context.mirrorY = frame.scale.y < 0.0f;
            e.hittable = g->raycastTarget && blocks;
            if (mask && !mask->showGraphic) e.context.alpha = 0.0f;
            entries_.push_back(e);
        });

        ForEach<LayoutGroup>(o, [](LayoutGroup& l) {
            if (Usable(&l)) l.Apply();
        });

        if (mask) {
            clip = clipped ? Intersect(clip, rectPx) : rectPx;
            clipped = true;
        }
        // By index: nothing here adds or removes children, and a copy would allocate.
        for (int i = 0; i < o.ChildCount(); ++i) {
            SceneObject* c = o.Child(i);
            const RectTransform* rt = c->Get<RectTransform>();
            if (!rt) continue;
            Visit(*c, ChildFrame(frame, *rt), alpha, blocks, clipped, clip);
        }
    }

private:
    std::vector<Entry>& entries_;
    std::vector<Ref<ScrollView>>& scrolls_;
    float scale_;
};

template <class T>
T* NearestAbove(SceneObject* o) {
    for (; o; o = o->Parent()) {
        T* found = nullptr;
        ForEach<T>(*o, [&](T& t) {
            if (!found && Usable(&t)) found = &t;
        });
        if (found) return found;
    }
    return nullptr;
}

}  // namespace

void Interface::ApplyLayouts() {
    // Layout groups are applied as part of the walk that lists graphics.
    state_->entries.clear();
    state_->scrollViews.clear();
    std::erase_if(state_->canvases, [](const Ref<Canvas>& c) { return !c; });
    std::vector<Canvas*>& order = state_->order;
    order.clear();
    for (const Ref<Canvas>& c : state_->canvases) {
        Canvas* canvas = c.get();
        if (!canvas->IsLive()) continue;
        // Nested canvases draw with the canvas they are in.
        const SceneObject* parent = canvas->owner().Parent();
        if (parent && parent->GetInParents<Canvas>()) continue;
        order.push_back(canvas);
    }
    // By sort order; equal sort orders in scene order.
    const auto& roots = engine_.world().Roots();
    auto rootIndex = [&](const Canvas* c) {
        const SceneObject* o = &c->owner();
        while (o->Parent()) o = o->Parent();
        const auto it = std::find(roots.begin(), roots.end(), o);
        return static_cast<int>(it - roots.begin());
    };
    // An insertion sort: stable, and unlike std::stable_sort it needs no buffer every frame.
    auto before = [&](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return rootIndex(a) < rootIndex(b);
    };
    for (size_t i = 1; i < order.size(); ++i)
        for (size_t j = i; j > 0 && before(order[j], order[j - 1]); --j) std::swap(order[j], order[j - 1]);
    for (Canvas* canvas : order) {
        Walker walker(state_->entries, state_->scrollViews, canvas->ScaleFactor());
        const Frame root = CanvasFrame(*canvas);
        const Rect screen = ToPixels(root.CanvasRect(), canvas->ScaleFactor());
        walker.Visit(canvas->owner(), root, 1.0f, true, false, screen);
    }
}

Graphic* Interface::HitTest(Vec2 screen) {
    ApplyLayouts();
    for (auto it = state_->entries.rbegin(); it != state_->entries.rend(); ++it) {
        if (!it->hittable) continue;
        const GraphicContext& c = it->context;
        if (!c.rect.Contains(screen)) continue;
        if (c.clipped && !c.clip.Contains(screen)) continue;
        return it->graphic;
    }
    return nullptr;
}

namespace {

// Turns a drawn item over within its graphic's rectangle: placed mirrored, its picture flipped.
void Mirror(UiDrawItem& item, const GraphicContext& c) {
    if (c.mirrorX) {
        item.rect.x = c.rect.x + (c.rect.x + c.rect.w) - (item.rect.x + item.rect.w);
        item.uv.x += item.uv.w;
        item.uv.w = -item.uv.w;
    }
    if (c.mirrorY) {
        item.rect.y = c.rect.y + (c.rect.y + c.rect.h) - (item.rect.y + item.rect.h);
        item.uv.y += item.uv.h;
        item.uv.h = -item.uv.h;
    }
}

}  // namespace

const UiDrawList& Interface::BuildDrawList() {
    ApplyLayouts();
    drawList_.Clear();
    for (const Entry& e : state_->entries) {
        if (e.context.alpha <= 0.0f) continue;
        if (e.context.clipped && (e.context.clip.w <= 0.0f || e.context.clip.h <= 0.0f)) continue;
        const size_t first = drawList_.items.size();
        e.graphic->AppendDrawItems(e.context, drawList_);
        if (e.context.mirrorX || e.context.mirrorY)
            for (size_t i = first; i < drawList_.items.size(); ++i) Mirror(drawList_.items[i], e.context);
    }
    AppendFocusRing();
    return drawList_;
}

namespace {

void DeliverDrag(World& world, ScrollView& scroll, int kind, const DragEvent& e) {
    std::vector<Ref<Behaviour>> targets;
    for (const auto& b : scroll.owner().Behaviours()) targets.emplace_back(b.get());
    for (const Ref<Behaviour>& ref : targets) {
        Behaviour* b = ref.get();
        if (!b || !b->IsLive()) continue;
        world.Invoke(*b, [&] {
            if (kind == 0) b->OnDragBegun(e);
            if (kind == 1) b->OnDragMoved(e);
            if (kind == 2) b->OnDragEnded(e);
        });
    }
}

}  // namespace

void Interface::ProcessInput() {
    World& world = engine_.world();
    const Input& input = engine_.input();
    ApplyLayouts();

    const float dt = engine_.time().UnscaledFrameTime();
    // Gliding runs no game code and leaves the list alone, so it needs no copy.
    for (const Ref<ScrollView>& s : state_->scrollViews)
        if (ScrollView* view = s.get(); view && view->IsLive()) world.Guard([&] { view->Glide(dt); });

    auto find = [&](std::int64_t id) -> Pointer* {
        for (Pointer& p : state_->pointers)
            if (p.id == id) return &p;
        return nullptr;
    };
    auto hitObject = [&](Vec2 at) -> SceneObject* {
        Graphic* g = HitTest(at);
        return g ? &g->owner() : nullptr;
    };
    auto down = [&](std::int64_t id, Vec2 at) {
        std::erase_if(state_->pointers, [&](const Pointer& p) { return p.id == id; });
        SceneObject* hit = hitObject(at);
        Pointer p;
        p.id = id;
        p.start = p.last = at;
        Selectable* sel = NearestAbove<Selectable>(hit);
        if (sel && sel->IsInteractable()) {
            p.pressed = sel;
            sel->PointerDown();
        }
        if (ScrollView* scroll = NearestAbove<ScrollView>(hit)) p.scroll = scroll;
        // A press anywhere but on the focused field ends its focus.
        if (InputField* f = state_->focused.get(); f && sel != f) world.Guard([&] { f->Unfocus(); });
        state_->pointers.push_back(p);
    };
    auto move = [&](std::int64_t id, Vec2 at) {
        Pointer* p = find(id);
        if (!p) return;
        if (!p->dragging && p->scroll && (at - p->start).Length() > kDragThresholdPixels) {
            p->dragging = true;
            if (Selectable* s = p->pressed.get()) s->PointerReleased();
            p->pressed = nullptr;
            ScrollView* scroll = p->scroll.get();
            const Vec2 last = p->last;
            const Ref<ScrollView> keep(scroll);
            DeliverDrag(world, *scroll, 0, {at, at - p->start});
            if (keep) DeliverDrag(world, *keep, 1, {at, at - last});
            if ((p = find(id))) p->last = at;
            return;
        }
        if (p->dragging && !(at == p->last)) {
            const Vec2 last = p->last;
            p->last = at;
            if (ScrollView* scroll = p->scroll.get()) DeliverDrag(world, *scroll, 1, {at, at - last});
            return;
        }
        p->last = at;
    };
    auto up = [&](std::int64_t id, Vec2 at, bool canceled) {
        move(id, at);
        Pointer* found = find(id);
        if (!found) return;
        const Pointer p = *found;
        std::erase_if(state_->pointers, [&](const Pointer& q) { return q.id == id; });
        if (p.dragging) {
            if (ScrollView* scroll = p.scroll.get()) DeliverDrag(world, *scroll, 2, {at, at - p.last});
            return;
        }
        Selectable* pressed = p.pressed.get();
        if (!pressed) return;
        pressed->PointerReleased();
        if (canceled) return;
        SceneObject* hit = hitObject(at);
        if (NearestAbove<Selectable>(hit) == pressed && pressed->IsInteractable())
            world.Invoke(*pressed, [&] { pressed->Click(); });
    };

    // Touches first; while any finger is on the screen the mouse pointer is ignored, since windows
    // often report a touch as a mouse click as well.
    // Input changes only when a frame begins, so the list stays put while presses run.
    const std::vector<Touch>& touches = input.Touches();
    for (const Touch& t : touches) {
        switch (t.phase) {
            case TouchPhase::kBegan: down(t.fingerId, t.position); break;
            case TouchPhase::kMoved:
            case TouchPhase::kStationary:
                if (!find(t.fingerId)) down(t.fingerId, t.position);
                move(t.fingerId, t.position);
                break;
            case TouchPhase::kEnded:
            case TouchPhase::kCanceled:
                // A finger that went down and up within one frame is a tap.
                if (!find(t.fingerId)) down(t.fingerId, t.position);
                up(t.fingerId, t.position, t.phase == TouchPhase::kCanceled);
                break;
        }
    }
    if (!touches.empty()) {
        if (Pointer* m = find(kMousePointer)) {
            if (Selectable* s = m->pressed.get()) s->PointerReleased();
            if (m->dragging)
                if (ScrollView* scroll = m->scroll.get()) DeliverDrag(world, *scroll, 2, {m->last, {}});
            std::erase_if(state_->pointers, [](const Pointer& p) { return p.id == kMousePointer; });
        }
    } else {
        const Vec2 at = input.PointerPosition();
        if (input.PointerWentDown()) down(kMousePointer, at);
        if (input.PointerHeld() || input.PointerWentUp()) move(kMousePointer, at);
        if (input.PointerWentUp()) up(kMousePointer, at, false);
    }
    // Fingers the input no longer reports.
    std::vector<std::int64_t> lost;
    for (const Pointer& p : state_->pointers) {
        if (p.id == kMousePointer) continue;
        const bool present = std::any_of(touches.begin(), touches.end(),
                                         [&](const Touch& t) { return t.fingerId == p.id; });
        if (!present) lost.push_back(p.id);
    }
    for (std::int64_t id : lost) up(id, find(id)->last, true);

    state_->fieldHadFocus = state_->focused.get() != nullptr;
    if (InputField* f = state_->focused.get()) {
        if (!f->IsLive()) {
            state_->focused = nullptr;
        } else {
            const bool backspace = input.KeyWentDown(Key::kBackspace);
            const bool enter = input.KeyWentDown(Key::kEnter);
            if (!input.TypedText().empty() || backspace || enter)
                world.Invoke(*f, [&] { f->TakeInput(input.TypedText(), backspace, enter); });
        }
    }
    Navigate();
}

// ---- keyboard and controller navigation -----------------------------------------------------

Selectable* Interface::NavigationFocus() const {
    return state_->navFocus.get();
}
void Interface::SetNavigationFocus(Selectable* selectable) {
    state_->navFocus = selectable;
}
bool Interface::FocusRingShown() const {
    return state_->ringShown && state_->navFocus;
}

namespace {

Rect SelectableRect(const Selectable& s) {
    const RectTransform* rt = s.owner().Get<RectTransform>();
    return rt ? rt->ScreenRect() : Rect{};
}

Vec2 Centre(const Rect& r) {
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

}  // namespace

std::vector<Selectable*> Interface::NavigationTargets() {
    ApplyLayouts();
    const Vec2 screen = engine_.input().ScreenSize();
    const Rect screenRect{0.0f, 0.0f, screen.x, screen.y};
    // The top-most hittable graphic at a point, from the list just built.
    auto top = [&](Vec2 at) -> Graphic* {
        for (auto it = state_->entries.rbegin(); it != state_->entries.rend(); ++it) {
            if (!it->hittable || !it->context.rect.Contains(at)) continue;
            if (it->context.clipped && !it->context.clip.Contains(at)) continue;
            return it->graphic;
        }
        return nullptr;
    };
    std::vector<Selectable*> targets;
    for (const Entry& e : state_->entries) {
        if (!e.hittable || e.context.alpha <= 0.01f) continue;
        Selectable* s = NearestAbove<Selectable>(&e.graphic->owner());
        if (!s || !s->IsInteractable()) continue;
        if (std::find(targets.begin(), targets.end(), s) != targets.end()) continue;
        const Vec2 c = Centre(SelectableRect(*s));
        if (!screenRect.Contains(c)) continue;
        Graphic* hit = top(c);
        if (!hit || NearestAbove<Selectable>(&hit->owner()) != s) continue;
        targets.push_back(s);
    }
    // Reading order: rows (tops within a quarter of the smaller height) top first, then left first.
    auto key = [](const Selectable* s) {
        const Rect r = SelectableRect(*s);
        return std::pair<float, float>{r.y + r.h, r.x};
    };
    std::stable_sort(targets.begin(), targets.end(), [&](const Selectable* a, const Selectable* b) {
        const auto [topA, xA] = key(a);
        const auto [topB, xB] = key(b);
        const float tolerance = 0.25f * std::min(SelectableRect(*a).h, SelectableRect(*b).h);
        if (std::fabs(topA - topB) > tolerance) return topA > topB;
        return xA < xB;
    });
    return targets;
}

void Interface::Navigate() {
    const Input& input = engine_.input();
    if (input.PointerWentDown() || !input.Touches().empty()) state_->ringShown = false;
    if (!navigationEnabled) return;
    const bool fieldTyping = state_->fieldHadFocus || state_->focused.get() != nullptr;
    const bool left = input.KeyWentDown(Key::kLeft), right = input.KeyWentDown(Key::kRight);
    const bool upKey = input.KeyWentDown(Key::kUp), downKey = input.KeyWentDown(Key::kDown);
    const bool tab = input.KeyWentDown(Key::kTab);
    // While a text field takes typing, Space is a character and Enter submits the field.
    const bool press =
        !fieldTyping && (input.KeyWentDown(Key::kEnter) || input.KeyWentDown(Key::kSpace));
    const bool any = left || right || upKey || downKey || tab || press;
    if (!any && !state_->ringShown) return;

    std::vector<Selectable*> targets = NavigationTargets();
    Selectable* current = state_->navFocus.get();
    if (current && std::find(targets.begin(), targets.end(), current) == targets.end())
        current = nullptr;
    if (!current && !targets.empty()) {
        const auto preferred = std::find_if(targets.begin(), targets.end(),
                                            [](const Selectable* s) { return s->defaultFocus; });
        // Without a key, wait for the marked control (a panel may still be sliding in).
        if (preferred == targets.end() && !any) {
            state_->navFocus = nullptr;
            return;
        }
        current = preferred != targets.end() ? *preferred : targets.front();
        // The first key only shows where the focus is (unless it presses).
        state_->navFocus = current;
        if (any) state_->ringShown = true;
        if (!press) return;
    }
    state_->navFocus = current;
    if (!current || !any) return;
    state_->ringShown = true;

    Selectable* next = current;
    if (tab) {
        const auto it = std::find(targets.begin(), targets.end(), current);
        const int n = static_cast<int>(targets.size());
        const int i = static_cast<int>(it - targets.begin());
        next = targets[static_cast<size_t>((i + (input.KeyHeld(Key::kShift) ? n - 1 : 1)) % n)];
    } else if (left || right || upKey || downKey) {
        const Vec2 from = Centre(SelectableRect(*current));
        const Vec2 dir = left ? Vec2{-1, 0} : right ? Vec2{1, 0} : upKey ? Vec2{0, 1} : Vec2{0, -1};
        float best = 0.0f;
        for (Selectable* s : targets) {
            if (s == current) continue;
            const Vec2 d = Centre(SelectableRect(*s)) - from;
            const float along = d.x * dir.x + d.y * dir.y;
            if (along <= 1.0f) continue;
            const float across = std::fabs(d.x * dir.y - d.y * dir.x);
            if (across > along) continue;  // only within 45 degrees of the way pressed
            // Straight ahead beats nearer but far to the side.
            const float score = along + 2.0f * across;
            if (next == current || score < best) {
                next = s;
                best = score;
            }
        }
    }
    if (next != current) {
        if (InputField* f = state_->focused.get(); f && f != next)
            engine_.world().Guard([&] { f->Unfocus(); });
        state_->navFocus = next;
        // A text field the focus reaches takes the typing at once.
        if (auto* field = dynamic_cast<InputField*>(next))
            engine_.world().Invoke(*field, [&] { field->Focus(); });
    }
    if (press) {
        Selectable* target = state_->navFocus.get();
        engine_.world().Invoke(*target, [&] { target->Click(); });
    }
}

void Interface::AppendFocusRing() {
    Selectable* s = state_->navFocus.get();
    if (!state_->ringShown || !navigationEnabled || !s || !s->IsLive()) return;
    const Rect r = SelectableRect(*s);
    if (r.w <= 0.0f || r.h <= 0.0f) return;
    const Vec2 screen = engine_.input().ScreenSize();
    const float t = std::max(2.0f, kFocusRingPixels * std::min(screen.x, screen.y) / 720.0f);
    const Color gold{1.0f, 0.79f, 0.24f, 1.0f};
    const Rect sides[] = {
        {r.x - t, r.y - t, r.w + 2 * t, t},    // bottom
        {r.x - t, r.y + r.h, r.w + 2 * t, t},  // top
        {r.x - t, r.y, t, r.h},                // left
        {r.x + r.w, r.y, t, r.h},              // right
    };
    for (const Rect& side : sides) {
        UiDrawItem item;
        item.rect = side;
        item.color = gold;
        drawList_.items.push_back(item);
    }
}

// ---- builder helpers --------------------------------------------------------------------------

SceneObject& CreateCanvas(World& world, std::string name, int sortOrder) {
    SceneObject& o = world.Create(std::move(name));
    o.Add<Canvas>().sortOrder = sortOrder;
    o.Add<RectTransform>().Stretch();
    return o;
}

SceneObject& CreateUiObject(World& world, std::string name, SceneObject& parent) {
    SceneObject& o = world.Create(std::move(name), &parent);
    o.Add<RectTransform>();
    return o;
}

}  // namespace engine
