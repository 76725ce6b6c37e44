// Scroll views: drags following the finger, the drag notifications, gliding and edges, clipping.
#include "ui_fixture.h"

namespace ui_test {
namespace {

// Drives a scroll view with injected pointer and touch input, stepping the engine after each
// event, and checks where the content's anchoredPosition ends up. MakePager loads the scene and
// fills the fixture's pointers, so it has to run before Drag or any check. A recorder on the same
// object as the scroll view logs the drag notifications with the content's position, which shows
// the order of events as well as the movement. Near the end a snapping pager, also on that object,
// turns the same notifications into page changes and writes the content's position itself while it
// eases.
constexpr Vec2 kCentre{640, 360};

// Sits beside the scroll view and writes down every drag notification with the content's position
// at that moment, the way the slide pager reads them.
class DragRecorder : public BehaviourOf<DragRecorder> {
public:
    // The kind is 'b' for begun, 'm' for moved and 'e' for ended. The position is the pointer's as
    // the event reports it, in screen pixels, while content is in layout units.
    struct Note {
        char kind;
        Vec2 position;
        Vec2 content;
    };
    Ref<RectTransform> content;
    std::vector<Note> notes;

    void OnDragBegun(const DragEvent& e) override {
        notes.push_back({'b', e.position, content->anchoredPosition});
    }
    void OnDragMoved(const DragEvent& e) override {
        notes.push_back({'m', e.position, content->anchoredPosition});
    }
    void OnDragEnded(const DragEvent& e) override {
        notes.push_back({'e', e.position, content->anchoredPosition});
    }
    // Joins the kinds into one string such as "bmme", so that a single comparison checks both the
    // order and the number of notifications.
    std::string Kinds() const {
        std::string s;
        for (const Note& n : notes) s += n.kind;
        return s;
    }
};

class ScrollTest : public UiTest {
protected:
    // A 300 x 200 window in the middle of the screen with a 900 x 200 strip of content.
    void MakePager(ScrollMovement movement = ScrollMovement::kUnrestricted, bool horizontal = true,
                   bool vertical = false) {
        // Every call loads a new scene and overwrites the fixture's pointers, which lets one test
        // build the pager several times with different movement modes.
        Build([&](Engine&) {
            SceneObject& canvas = MakeCanvas();
            SceneObject& view = MakeBox(canvas, "Pager", {0, 0}, {300, 200});
            view.Get<Image>()->color = Color{1, 1, 1, 0};  // invisible, but catches the finger
            view.Add<Mask>();
            scroll_ = &view.Add<ScrollView>();
            SceneObject& strip = CreateUiObject(world(), "Content", view);
            content_ = strip.Get<RectTransform>();
            // The strip is 600 wider than the window, which leaves 300 units of travel to either
            // side of the centre.
            content_->sizeDelta = {900, 200};
            scroll_->content = content_;
            scroll_->horizontal = horizontal;
            scroll_->vertical = vertical;
            scroll_->movement = movement;
            recorder_ = &view.Add<DragRecorder>();
            recorder_->content = content_;
            for (int i = 0; i < 3; ++i) {
                // The page centres lie at -300, 0 and 300, so page 1 fills the window at the start
                // and the other two lie just outside it.
                SceneObject& page = MakeBox(strip, "Page" + std::to_string(i),
                                            {-300.0f + 300.0f * i, 0}, {300, 200});
                Button& b = page.Add<Button>();
                // All the pages share one counter: the tests only ask whether some page was
                // pressed, not which.
                b.AddPressAction([this] { ++pagePresses_; });
            }
        });
    }
    // Presses at the first point and moves through the rest, one frame for each. The path needs at
    // least one point. The pointer is still down on return, so the caller has to inject the
    // release.
    void Drag(std::initializer_list<Vec2> path) {
        auto it = path.begin();
        input().InjectPointerDown(*it);
        Step();
        for (++it; it != path.end(); ++it) {
            input().InjectPointerMove(*it);
            Step();
        }
    }

    ScrollView* scroll_ = nullptr;
    RectTransform* content_ = nullptr;
    DragRecorder* recorder_ = nullptr;
    int pagePresses_ = 0;
};

TEST_F(ScrollTest, ADragDeliversBegunMovedEndedInOrderAndTheContentFollowsTheFinger) {
    MakePager();
    Drag({kCentre, kCentre + Vec2{-4, 0}});
    EXPECT_EQ(recorder_->Kinds(), "") << "below the drag threshold nothing is a drag yet";
    // The content is measured from the point where the drag is recognised, not from the press. The
    // 40 pixels moved up to here are therefore not applied to it.
    input().InjectPointerMove(kCentre + Vec2{-40, 3});
    Step();
    EXPECT_EQ(recorder_->Kinds(), "bm") << "begun, then the first move in the same frame";
    EXPECT_TRUE(scroll_->IsDragging());
    EXPECT_EQ(content_->anchoredPosition, (Vec2{0, 0}))
        << "the content starts where the drag begins";
    // The drag began at -40, so the finger at -80 puts the content at -40 and the finger at -220
    // puts it at -180. The 30 pixels of height must leave y at 0.
    for (const float x : {-80.0f, -150.0f, -220.0f}) {
        input().InjectPointerMove(kCentre + Vec2{x, 30});
        Step();
        // Layout units equal pixels at the reference size; vertical scrolling is off.
        EXPECT_EQ(content_->anchoredPosition, (Vec2{x + 40.0f, 0}));
        // The recorder must already see the new position when it is notified, which means that the
        // scroll view moves the content before the move reaches its neighbours.
        EXPECT_EQ(recorder_->notes.back().content, content_->anchoredPosition);
    }
    input().InjectPointerUp(kCentre + Vec2{-220, 30});
    Step();
    // Four moves passed the threshold, at -40, -80, -150 and -220. The release at the last point
    // adds no move of its own.
    EXPECT_EQ(recorder_->Kinds(), "bmmmme");
    EXPECT_EQ(recorder_->notes.back().position, (kCentre + Vec2{-220, 30}));
    EXPECT_FALSE(scroll_->IsDragging());
    EXPECT_EQ(pagePresses_, 0) << "a drag is not a press on the page under the finger";
}

TEST_F(ScrollTest, TheFingerFollowsInLayoutUnitsOnALargerScreen) {
    MakePager();
    input().SetScreenSize({2560, 1440});  // two pixels per layout unit
    const Vec2 centre{1280, 720};
    // The drag starts at -30 and ends at -230. Those 200 pixels are 100 layout units at this
    // scale.
    Drag({centre, centre + Vec2{-30, 0}, centre + Vec2{-230, 0}});
    EXPECT_EQ(content_->anchoredPosition, (Vec2{-100, 0}));
    input().InjectPointerUp(centre + Vec2{-230, 0});
    Step();
}

TEST_F(ScrollTest, TouchesDragTheSameWay) {
    MakePager();
    // The same finger number runs through all the events, which ties them to one touch.
    input().InjectTouch(3, TouchPhase::kBegan, kCentre);
    Step();
    input().InjectTouch(3, TouchPhase::kMoved, kCentre + Vec2{0, 0} + Vec2{30, 0});
    Step();
    input().InjectTouch(3, TouchPhase::kMoved, kCentre + Vec2{130, 0});
    Step();
    // The drag starts at 30 and the finger ends at 130, so the content has moved by 100.
    EXPECT_EQ(content_->anchoredPosition, (Vec2{100, 0}));
    input().InjectTouch(3, TouchPhase::kEnded, kCentre + Vec2{130, 0});
    Step();
    EXPECT_EQ(recorder_->Kinds(), "bmme");
}

TEST_F(ScrollTest, AFlickGlidesOnAndSlowsDown) {
    MakePager();
    Vec2 at = kCentre;
    input().InjectPointerDown(at);
    Step();
    // Twenty pixels in a frame of 0.02 s is about 1000 units a second, so the bound of -100 below
    // leaves a wide margin.
    for (int i = 0; i < 6; ++i) {
        at.x -= 20;
        input().InjectPointerMove(at);
        Step();
    }
    input().InjectPointerUp(at);
    Step();
    const float released = content_->anchoredPosition.x;
    EXPECT_LT(scroll_->velocity.x, -100.0f) << "the flick leaves a leftward velocity";
    Step(5);
    const float later = content_->anchoredPosition.x;
    EXPECT_LT(later, released) << "the content glides on";
    Step(600);
    // The comparison is exact: the velocity has to be set to zero at some point and not just
    // shrink for ever.
    EXPECT_EQ(scroll_->velocity.x, 0.0f) << "and comes to rest";
    const float rest = content_->anchoredPosition.x;
    Step(10);
    EXPECT_EQ(content_->anchoredPosition.x, rest);

    // Without inertia it stops where the finger lets go.
    scroll_->inertia = false;
    // This drag starts from wherever the glide left the content, so the check compares two
    // readings instead of expecting a fixed position.
    Drag({kCentre, kCentre + Vec2{-40, 0}, kCentre + Vec2{-80, 0}});
    input().InjectPointerUp(kCentre + Vec2{-80, 0});
    Step();
    const float letGo = content_->anchoredPosition.x;
    Step(10);
    EXPECT_EQ(content_->anchoredPosition.x, letGo);
}

TEST_F(ScrollTest, ClampedContentStaysWithinItsEdgesAndElasticSpringsBack) {
    // The 900-wide strip centred on a 300-wide window may move between -300 and +300.
    for (const ScrollMovement movement : {ScrollMovement::kClamped, ScrollMovement::kElastic}) {
        SCOPED_TRACE(movement == ScrollMovement::kClamped ? "clamped" : "elastic");
        MakePager(movement);
        // With inertia off, only the spring at the edge can move the content after the release.
        scroll_->inertia = false;
        // The drag starts at 20 and ends at 520, which asks for 500 units of movement where the
        // edge allows 300.
        Drag({kCentre, kCentre + Vec2{20, 0}, kCentre + Vec2{520, 0}});
        if (movement == ScrollMovement::kClamped) {
            EXPECT_NEAR(content_->anchoredPosition.x, 300.0f, 1e-3f);
        } else {
            EXPECT_NEAR(content_->anchoredPosition.x, 500.0f, 1e-3f) << "pulled past the edge";
        }
        input().InjectPointerUp(kCentre + Vec2{520, 0});
        // The clamped content is already at 300, so one check serves both modes. The wider
        // tolerance is for the spring, which eases towards the edge.
        Step(200);
        EXPECT_NEAR(content_->anchoredPosition.x, 300.0f, 0.5f);
    }
}

TEST_F(ScrollTest, ATapOnAPageStillPressesIt) {
    MakePager();
    Click(kCentre + Vec2{2, 0});
    EXPECT_EQ(pagePresses_, 1);
    EXPECT_EQ(recorder_->Kinds(), "");
}

TEST_F(ScrollTest, ContentIsClippedToTheWindowForDrawingAndHitting) {
    MakePager();
    const UiDrawList& list = ui().BuildDrawList();
    int clippedItems = 0;
    for (const UiDrawItem& item : list.items) {
        if (!item.clipped) continue;
        ++clippedItems;
        // The window is centred on (640, 360), so its corner is at 640 - 150 = 490 and 360 - 100 =
        // 260.
        EXPECT_EQ(item.clip, (Rect{490, 260, 300, 200}));
    }
    // Pages 0 and 2 are counted although they lie wholly outside the window: they stay in the draw
    // list and only carry the clip.
    EXPECT_EQ(clippedItems, 3) << "the three pages; the window's own invisible image is not drawn";
    // Page 2 lies right of the window: outside the clip it cannot be hit.
    EXPECT_EQ(ui().HitTest(kCentre + Vec2{300, 0}), nullptr);
    // Shows that the null result above comes from the clip and not from a scene in which nothing
    // can be hit.
    EXPECT_NE(ui().HitTest(kCentre), nullptr);
}

// A snapping pager of the kind the challenge slides use, living beside the scroll view: it lays
// the content's children out as pages, eases to the nearest page after a drag and turns a quick
// short swipe into a one-page step.
class SnapPager : public BehaviourOf<SnapPager> {
public:
    // Positions of the content, not of the pages: each is the negated page centre, which brings
    // that page to the middle of the window. Filled in OnFirstFrame.
    std::vector<Vec2> pagePositions;
    int currentPage = 0;
    bool lerp = false;
    Vec2 lerpTo;
    // Set by the first move of a drag, not by its beginning; timeStamp and startPosition are taken
    // at that same moment.
    bool dragging = false;
    float timeStamp = 0;
    Vec2 startPosition;
    int pageWidth = 0;

    void OnFirstFrame() override {
        scroll_ = owner().Get<ScrollView>();
        container_ = scroll_->content.get();
        const int n = container_->owner().ChildCount();
        pageWidth = static_cast<int>(owner().Get<RectTransform>()->Width());
        const int total = pageWidth * n;
        container_->sizeDelta = {float(total), 0};
        for (int i = 0; i < n; ++i) {
            // With three pages of 300 the total is 900, so page 0 lies at 0 - 450 + 150 = -300 and
            // page 2 at 600 - 450 + 150 = 300. The divisions are integer ones, so an odd width
            // loses half a unit.
            const Vec2 p{float(i * pageWidth - total / 2 + pageWidth / 2), 0};
            container_->owner().Child(i)->Get<RectTransform>()->anchoredPosition = p;
            pagePositions.push_back(-p);
        }
        // Needs at least one child under the content, otherwise there is no first position to
        // read.
        container_->anchoredPosition = pagePositions[0];
    }
    void OnFrame() override {
        if (!lerp) return;
        // A frame of 0.02 s covers a fifth of the remaining way. The cap keeps frames longer than
        // 0.1 s from overshooting.
        const float t = std::min(10.0f * engine().time().FrameTime(), 1.0f);
        Vec2& pos = container_->anchoredPosition;
        pos = pos + (lerpTo - pos) * t;
        // Easing alone only gets nearer, so within half a unit (0.25 squared) the target is
        // assigned outright. From 300 units away that takes about 29 frames at 0.02 s.
        if ((pos - lerpTo).SquaredLength() < 0.25f) {
            pos = lerpTo;
            lerp = false;
            scroll_->velocity = {};
        }
    }
    // Squared distances are enough for comparing. On a tie the lower page wins, because a later
    // one must be strictly nearer.
    int Nearest() const {
        float best = 1e30f;
        int nearest = currentPage;
        for (size_t i = 0; i < pagePositions.size(); ++i) {
            const float d = (container_->anchoredPosition - pagePositions[i]).SquaredLength();
            if (d < best) {
                best = d;
                nearest = int(i);
            }
        }
        return nearest;
    }
    // A step past either end stays on the end page, for example -1 becomes 0. Needs at least one
    // page position, so OnFirstFrame must have run.
    void LerpTo(int page) {
        currentPage = std::clamp(page, 0, int(pagePositions.size()) - 1);
        lerpTo = pagePositions[size_t(currentPage)];
        lerp = true;
    }
    // Stopping the ease hands the content back to the finger, and clearing dragging makes the next
    // move record a new start.
    void OnDragBegun(const DragEvent&) override { dragging = lerp = false; }
    void OnDragMoved(const DragEvent&) override {
        if (dragging) return;
        dragging = true;
        timeStamp = engine().time().UnscaledNow();
        startPosition = container_->anchoredPosition;
    }
    void OnDragEnded(const DragEvent&) override {
        const float d = startPosition.x - container_->anchoredPosition.x;
        const bool quick = engine().time().UnscaledNow() - timeStamp < 0.3f;
        // A positive d means that the content went left, towards the next page. Both limits are
        // strict: exactly 100, or a full page width and more, goes to the nearest page instead.
        if (quick && std::fabs(d) > 100 && std::fabs(d) < pageWidth)
            LerpTo(currentPage + (d > 0 ? 1 : -1));
        else
            LerpTo(Nearest());
        dragging = false;
    }

private:
    ScrollView* scroll_ = nullptr;
    RectTransform* container_ = nullptr;
};

// Pager scroll views run without inertia: a glide left over from the swipe would work against
// the pager's easing and delay its arrival.
TEST_F(ScrollTest, APagerBesideTheScrollViewSnapsAndStepsPages) {
    MakePager(ScrollMovement::kElastic);
    scroll_->inertia = false;
    auto& pager = scroll_->owner().Add<SnapPager>();
    // The pager joins a scene that is already loaded, and this frame runs its OnFirstFrame, which
    // fills pagePositions.
    Step();
    ASSERT_EQ(pager.pagePositions.size(), 3u);
    EXPECT_EQ(content_->anchoredPosition, (Vec2{300, 0}));

    struct Case {
        const char* what;
        float distance;  // leftwards, pixels = layout units here
        int frames;      // moves after the drag has begun, one per 0.02 s frame
        int page;        // page the content settles on, starting from page 0
    };
    // The content starts at 300. Slow by 140 leaves it at 160, which is 140 from page 0 and 160
    // from page 1, so it returns. Slow by 260 leaves it at 40, nearest to page 1. Three moves stay
    // well under the 0.3 s limit and twenty exceed it.
    const Case cases[] = {
        {"quick short swipe steps one page", 140, 3, 1},
        {"slow swipe snaps to the nearest page", 140, 20, 0},
        {"exactly the distance threshold is no step", 100, 3, 0},
        {"slow long drag snaps to the nearest page", 260, 20, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pager.LerpTo(0);
        Step(100);
        ASSERT_EQ(content_->anchoredPosition, (Vec2{300, 0}));
        Vec2 at = kCentre;
        input().InjectPointerDown(at);
        Step();
        at.x -= 20;  // past the drag threshold: begun, and the first move
        input().InjectPointerMove(at);
        Step();
        // The first 20 pixels only begin the drag and do not move the content, so the distance the
        // pager measures is the case's distance alone.
        for (int i = 0; i < c.frames; ++i) {
            at.x -= c.distance / c.frames;
            input().InjectPointerMove(at);
            Step();
        }
        input().InjectPointerUp(at);
        Step();
        // The page is chosen at the release, while the content still has to travel there.
        EXPECT_EQ(pager.currentPage, c.page);
        Step(100);
        EXPECT_EQ(content_->anchoredPosition, pager.pagePositions[size_t(c.page)]);
    }
}

}  // namespace
}  // namespace ui_test
