// What a person sees go wrong with an interface on a screen of some shape, found from the layout
// itself: a widget that leaves the window, two widgets of one parent lying on each other, and a
// label whose text does not fit its box (so it runs into its neighbours or is cut).
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace render_test {

class LayoutCheck {
public:
    explicit LayoutCheck(engine::Vec2 screen) : screen_(screen) {}

    // Every problem under `root` (itself included), one line each.
    std::vector<std::string> Run(engine::SceneObject& root) {
        problems_.clear();
        Visit(root, nullptr);
        return problems_;
    }

private:
    static constexpr float kSlack = 1.0f;  // pixels

    static bool Stretched(const engine::RectTransform& rt) {
        return rt.anchorMin.x != rt.anchorMax.x || rt.anchorMin.y != rt.anchorMax.y;
    }
    static bool Meet(const engine::Rect& a, const engine::Rect& b) {
        const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
        const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
        return w > kSlack && h > kSlack;
    }
    static bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
        return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
               inner.x + inner.w <= outer.x + outer.w + kSlack &&
               inner.y + inner.h <= outer.y + outer.h + kSlack;
    }
    static std::string Describe(const engine::Rect& r) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "[%.0f,%.0f %.0fx%.0f]", r.x, r.y, r.w, r.h);
        return buf;
    }
    static std::string PathOf(const engine::SceneObject& o) {
        std::string path = o.name;
        for (const engine::SceneObject* p = o.Parent(); p && p->Get<engine::RectTransform>();
             p = p->Parent())
            path = p->name + "/" + path;
        return path;
    }
    // Drawn at all: a graphic that is not a see-through hit area.
    static bool Seen(const engine::SceneObject& o) {
        for (const auto& b : o.Behaviours())
            if (const auto* g = dynamic_cast<const engine::Graphic*>(b.get()); g && g->enabled())
                if (g->color.a > 0.02f) return true;
        return false;
    }

    // `view`: the rectangle of the nearest mask above (scrolled content outside it is not seen).
    void Visit(engine::SceneObject& o, const engine::Rect* view) {
        if (!o.ActiveInHierarchy()) return;
        if (const auto* group = o.Get<engine::CanvasGroup>();
            group && group->enabled() && group->alpha < 0.02f)
            return;  // faded out: not seen
        const engine::RectTransform* rt = o.Get<engine::RectTransform>();
        if (!rt) return;
        const engine::Rect r = rt->ScreenRect();
        if (view && !Meet(r, *view)) return;  // a page scrolled away
        const engine::Rect window{0, 0, screen_.x, screen_.y};
        if (Seen(o) && !Inside(r, view ? *view : window))
            problems_.push_back(PathOf(o) + " " + Describe(r) + " leaves the " +
                                (view ? "view" : "window"));
        if (auto* label = o.Get<engine::Label>();
            label && label->enabled() && !label->text.empty()) {
            const engine::Vec2 text = label->RenderedSize();
            const engine::Vec2 box = rt->RectSize();
            if (text.x > box.x + 1.0f || text.y > box.y + 1.0f)
                problems_.push_back(PathOf(o) + " text \"" + label->text +
                                    "\" does not fit its box");
        }

        // Siblings placed at points of their parent must not lie on one another.
        std::vector<std::pair<engine::SceneObject*, engine::Rect>> placed;
        for (engine::SceneObject* c : o.Children()) {
            const engine::RectTransform* crt = c->Get<engine::RectTransform>();
            if (!crt || !c->ActiveInHierarchy() || Stretched(*crt)) continue;
            if (const auto* g = c->Get<engine::CanvasGroup>();
                g && g->enabled() && g->alpha < 0.02f)
                continue;
            const engine::Rect cr = crt->ScreenRect();
            if (view && !Meet(cr, *view)) continue;
            for (const auto& [other, orect] : placed)
                if (Meet(cr, orect))
                    problems_.push_back(PathOf(*c) + " " + Describe(cr) + " lies on " +
                                        other->name + " " + Describe(orect));
            placed.emplace_back(c, cr);
        }

        engine::Rect clip;
        if (o.Get<engine::Mask>()) {
            clip = r;
            view = &clip;
        }
        for (engine::SceneObject* c : o.Children()) Visit(*c, view);
    }

    engine::Vec2 screen_;
    std::vector<std::string> problems_;
};

}  // namespace render_test
