// The Interface module: hit-testing, presses, drags, keyboard and controller focus, the draw list,
// and the builder helpers.
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/engine.h"
#include "platform/ui_internal.h"
#include "platform/world_loop.h"

namespace engine {

using namespace ui_internal;

// ---- Interface --------------------------------------------------------------------------------

namespace {

// One graphic as the latest walk found it, in drawing order. The graphic pointer is raw, so the
// list is rebuilt by ApplyLayouts before each use and not kept across game code.
struct Entry {
    Graphic* graphic = nullptr;
    GraphicContext context;
    bool hittable = false;
};

// One press in progress, from going down to coming up. The controls are held as Refs because
// handlers run in between may destroy them. Once dragging starts, pressed is null and only the
// scroll view is served.
struct Pointer {
    std::int64_t id = 0;
    Vec2 start;
    // Where the pointer was last handled; the deltas of drag moves are measured from here.
    Vec2 last;
    Ref<Selectable> pressed;
    Ref<ScrollView> scroll;
    bool dragging = false;
};

// The mouse shares the pointer list with the fingers, so no finger may have this id.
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
    Ref<Selectable> lastMarked;  // the marked first choice seen at the last navigation key
    std::vector<Ref<Behaviour>> horizontalClaims;
    std::vector<Canvas*> order;  // scratch of ApplyLayouts, kept to spare an allocation a frame
};

Interface& Interface::Install(Engine& engine) {
    if (Interface* existing = engine.module<Interface>()) return *existing;
    Interface& ui = engine.SetModule(std::make_unique<Interface>(engine));
    engine.AddHook(FrameHook::kInterface, [&ui] { ui.ProcessInput(); });
    // Canvases that went live before the module existed are picked up here.
    for (Canvas* c : engine.world().FindAllOfType<Canvas>())
        if (c->IsLive()) ui.RegisterCanvas(*c);
    return ui;
}

Interface::Interface(Engine& engine) : engine_(engine), state_(std::make_unique<State>()) {}
Interface::~Interface() = default;

// A canvas listed twice would be walked and drawn twice, so a repeated call does nothing.
void Interface::RegisterCanvas(Canvas& canvas) {
    for (const Ref<Canvas>& c : state_->canvases)
        if (c.get() == &canvas) return;
    state_->canvases.emplace_back(canvas);
}

void Interface::UnregisterCanvas(Canvas& canvas) {
    std::erase_if(state_->canvases, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

InputField* Interface::FocusedField() const {
    return state_->focused.get();
}

// Null ends typing but leaves the navigation focus where it was. The new field is stored before
// the old one is told, so code run by Unfocus already sees the new state.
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
    Walker(std::vector<Entry>& entries, std::vector<Ref<ScrollView>>& scrolls, float canvasScale,
           float textScale)
        : entries_(entries), scrolls_(scrolls), scale_(canvasScale), textScale_(textScale) {}

    void Visit(SceneObject& o, const Frame& frame, float alpha, bool blocks, bool clipped,
               Rect clip) {
        if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
        ForEach<CanvasGroup>(o, [&](const CanvasGroup& g) {
            if (!g.enabled()) return;
            alpha *= g.alpha;
            blocks = blocks && g.blocksRaycasts;
        });
        const Rect rectPx = ToPixels(frame.CanvasRect(), scale_);
        const Mask* mask = First<Mask>(o);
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
            e.context.canvasPixelsPerUnit = scale_;
            e.context.alpha = alpha;
            e.context.textScale = textScale_;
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
            const RectTransform* rt = First<RectTransform>(*c);
            if (!rt) continue;
            Visit(*c, ChildFrame(frame, *rt), alpha, blocks, clipped, clip);
        }
    }

private:
    std::vector<Entry>& entries_;
    std::vector<Ref<ScrollView>>& scrolls_;
    float scale_;
    float textScale_;
};

template <class T>
T* NearestAbove(SceneObject* o) {
    // The search starts at the object itself, and a null object gives null, so a missed hit test
    // can be passed straight in. A component that fails Usable is passed over and the search goes
    // on upwards.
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
        for (size_t j = i; j > 0 && before(order[j], order[j - 1]); --j)
            std::swap(order[j], order[j - 1]);
    for (Canvas* canvas : order) {
        Walker walker(state_->entries, state_->scrollViews, canvas->ScaleFactor(), textScale);
        const Frame root = CanvasFrame(*canvas);
        const Rect screen = ToPixels(root.CanvasRect(), canvas->ScaleFactor());
        walker.Visit(canvas->owner(), root, 1.0f, true, false, screen);
    }
}

Graphic* Interface::HitTest(Vec2 screen) {
    ApplyLayouts();
    // Backwards, because the last graphic drawn is the top one. The first hit ends the search even
    // if it belongs to no control, so a plain panel shields what lies under it.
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
        // The gap to one edge becomes the gap to the other. In a rectangle from x 100 to 150, an
        // item at 110 that is 10 wide moves to 100 + 150 - 120 = 130.
        item.rect.x = c.rect.x + (c.rect.x + c.rect.w) - (item.rect.x + item.rect.w);
        // The start moves to the far edge before the width changes sign: x 0.25 with width 0.5
        // becomes x 0.75 with width -0.5, the same part of the picture read backwards.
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
        // A graphic may append several items or none; only those from this index on are its own to
        // mirror.
        const size_t first = drawList_.items.size();
        e.graphic->AppendDrawItems(e.context, drawList_);
        if (e.context.mirrorX || e.context.mirrorY)
            for (size_t i = first; i < drawList_.items.size(); ++i)
                Mirror(drawList_.items[i], e.context);
    }
    // Appended last, so the ring lies over every canvas.
    AppendFocusRing();
    // Pictures made in code are first read here.
    TellSvgLibraryFailure(engine_.log());
    return drawList_;
}

namespace {

void DeliverDrag(World& world, ScrollView& scroll, int kind, const DragEvent& e) {
    std::vector<Ref<Behaviour>> targets;
    for (const auto& b : scroll.owner().Behaviours()) targets.emplace_back(b.get());
    for (const Ref<Behaviour>& ref : targets) {
        Behaviour* b = ref.get();
        if (!b || !b->IsLive()) continue;
        WorldLoop::Invoke(world, *b, [&] {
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
        if (ScrollView* view = s.get(); view && view->IsLive())
            WorldLoop::Guard(world, [&] { view->Glide(dt); });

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
        if (InputField* f = state_->focused.get(); f && sel != f)
            WorldLoop::Guard(world, [&] { f->Unfocus(); });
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
            if (ScrollView* scroll = p->scroll.get())
                DeliverDrag(world, *scroll, 1, {at, at - last});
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
            if (ScrollView* scroll = p.scroll.get())
                DeliverDrag(world, *scroll, 2, {at, at - p.last});
            return;
        }
        Selectable* pressed = p.pressed.get();
        if (!pressed) return;
        pressed->PointerReleased();
        if (canceled) return;
        SceneObject* hit = hitObject(at);
        if (NearestAbove<Selectable>(hit) == pressed && pressed->IsInteractable())
            WorldLoop::Invoke(world, *pressed, [&] { pressed->Click(); });
    };

    // Touches first; while any finger is on the screen the mouse pointer is ignored, since windows
    // often report a touch as a mouse click as well.
    // Input changes only when a frame begins, so the list stays put while presses run.
    const std::vector<Touch>& touches = input.Touches();
    for (const Touch& t : touches) {
        switch (t.phase) {
            case TouchPhase::kBegan:
                down(t.fingerId, t.position);
                break;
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
                if (ScrollView* scroll = m->scroll.get())
                    DeliverDrag(world, *scroll, 2, {m->last, {}});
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
            FieldKeys keys;
            keys.backspace = input.KeyWentDown(Key::kBackspace);
            keys.del = input.KeyWentDown(Key::kDelete);
            keys.enter = input.KeyWentDown(Key::kEnter);
            keys.left = input.KeyWentDown(Key::kLeft);
            keys.right = input.KeyWentDown(Key::kRight);
            keys.home = input.KeyWentDown(Key::kHome);
            keys.end = input.KeyWentDown(Key::kEnd);
            keys.word = input.KeyHeld(Key::kCtrl);
            keys.selectAll = keys.word && input.KeyWentDown(Key::kA);
            // Ctrl+A selects; the letter itself is not typed.
            const std::string typed = keys.selectAll ? std::string() : input.TypedText();
            if (!typed.empty() || keys.Any())
                WorldLoop::Invoke(world, *f, [&] { f->TakeInput(typed, keys); });
        }
    }
    Navigate();
}

// ---- keyboard and controller navigation -----------------------------------------------------

void Interface::ClaimHorizontalKeys(Behaviour& claimant) {
    for (const Ref<Behaviour>& b : state_->horizontalClaims)
        if (b.get() == &claimant) return;
    state_->horizontalClaims.emplace_back(claimant);
}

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

// Lists the controls that could be pressed right now: interactable, visible, with the centre on
// the screen and not covered by something else.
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
        // A button with a hittable background and label shows up once for each graphic but is one
        // target.
        if (std::find(targets.begin(), targets.end(), s) != targets.end()) continue;
        const Vec2 c = Centre(SelectableRect(*s));
        if (!screenRect.Contains(c)) continue;
        // Whatever covers the centre rules the control out, even if its edges show. This keeps the
        // keys inside a panel that lies over other controls.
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
        // With heights 40 and 80 the tolerance is 10: tops at 500 and 492 count as one row and go
        // by x, while 500 and 485 are separate rows.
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
    // Left and Right move a text field's caret, or page a pager that has claimed them.
    std::erase_if(state_->horizontalClaims, [](const Ref<Behaviour>& b) { return !b; });
    const bool claimed = std::any_of(
        state_->horizontalClaims.begin(), state_->horizontalClaims.end(),
        [](const Ref<Behaviour>& b) { return b->enabled() && b->owner().ActiveInHierarchy(); });
    const bool horizontalFree = !fieldTyping && !claimed;
    const bool left = horizontalFree && input.KeyWentDown(Key::kLeft);
    const bool right = horizontalFree && input.KeyWentDown(Key::kRight);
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
    // A panel that has just come up with a marked first choice takes the focus, even when the
    // control that had it can still be reached.
    const auto marked = std::find_if(targets.begin(), targets.end(),
                                     [](const Selectable* s) { return s->defaultFocus; });
    Selectable* markedNow = marked != targets.end() ? *marked : nullptr;
    if (markedNow && markedNow != state_->lastMarked.get() && current != markedNow &&
        !dynamic_cast<InputField*>(current))
        current = nullptr;
    state_->lastMarked = markedNow;
    const bool ringWasShown = state_->ringShown;
    if (!current && !targets.empty()) {
        const auto preferred = std::find_if(targets.begin(), targets.end(),
                                            [](const Selectable* s) { return s->defaultFocus; });
        // Without a key, wait for the marked control (a panel may still be sliding in).
        if (preferred == targets.end() && !any) {
            state_->navFocus = nullptr;
            return;
        }
        current = preferred != targets.end() ? *preferred : targets.front();
        // The first key only shows where the focus is (unless it presses, or the ring was
        // already up: a keyboard player goes on from the new panel's first choice).
        state_->navFocus = current;
        if (auto* field = dynamic_cast<InputField*>(current))
            WorldLoop::Invoke(engine_.world(), *field, [&] { field->Focus(); });
        if (any) state_->ringShown = true;
        if (!press && !ringWasShown) return;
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
            WorldLoop::Guard(engine_.world(), [&] { f->Unfocus(); });
        state_->navFocus = next;
        // A text field the focus reaches takes the typing at once.
        if (auto* field = dynamic_cast<InputField*>(next))
            WorldLoop::Invoke(engine_.world(), *field, [&] { field->Focus(); });
    }
    if (press) {
        Selectable* target = state_->navFocus.get();
        WorldLoop::Invoke(engine_.world(), *target, [&] { target->Click(); });
    }
}

void Interface::AppendFocusRing() {
    Selectable* s = state_->navFocus.get();
    if (!state_->ringShown || !navigationEnabled || !s || !s->IsLive()) return;
    const Rect r = SelectableRect(*s);
    if (r.w <= 0.0f || r.h <= 0.0f) return;
    const Vec2 screen = engine_.input().ScreenSize();
    // The thickness follows the shorter side of the screen: the constant holds at 720 pixels and
    // doubles at 1440, and it never falls below 2.
    const float t = std::max(2.0f, kFocusRingPixels * std::min(screen.x, screen.y) / 720.0f);
    const Color gold{1.0f, 0.79f, 0.24f, 1.0f};
    // Four strips just outside the control. The bottom and top ones reach over the corners: for x
    // 100, width 50 and thickness 2 they run from 98 to 152, and the side strips fit between them.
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
    // No parent is passed: the canvas is a root, and its place among the roots settles equal sort
    // orders.
    SceneObject& o = world.Create(std::move(name));
    o.Add<Canvas>().sortOrder = sortOrder;
    o.Add<RectTransform>().Stretch();
    return o;
}

SceneObject& CreateUiObject(World& world, std::string name, SceneObject& parent) {
    SceneObject& o = world.Create(std::move(name), &parent);
    // Needed on every object below a canvas, as the walk skips children that lack one.
    o.Add<RectTransform>();
    return o;
}

}  // namespace engine
