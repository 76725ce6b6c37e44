// The slide pager and the tutorial pager: integer layout, clamping, swipe thresholds, snapping,
// the question button, markers and warnings.

#include "challenge/snap_pager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine.h"
#include "platform/ui.h"
#include "support/test_engine.h"

namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vec2;
using game::ScrollSnapRect;
using game::TutorialSnapRect;

// Builds a small scroll view in a test scene, drives a pager through its drag callbacks and page
// calls, and compares the chosen page and the content's offset with worked-out numbers. Make
// builds the scene and runs one frame; Drag and Settle then move time on, and X reads the offset.
// PagerScene holds plain pointers into the scene that Make built last, and every Make call
// overwrites them, so they have to be read again after each one. The chosen page changes at once
// while the content follows over later frames, which is why many checks read the page first and
// the position after Settle.
struct PagerScene {
    SceneObject* view = nullptr;
    RectTransform* container = nullptr;
    engine::ScrollView* scroll = nullptr;
    SceneObject* questionButton = nullptr;
    SceneObject* slides = nullptr;
    SceneObject* question = nullptr;
};

class PagerTest : public ::testing::Test {
protected:
    // A 300 x 200 pager with `pages` pages; `configure` sets the pager up before its first frame.
    template <class Pager>
    Pager& Make(int pages, const std::function<void(Pager&, PagerScene&)>& configure = {}) {
        Pager* pager = nullptr;
        t.LoadScene("s", [&](engine::Engine& e) {
            SceneObject& canvas = engine::CreateCanvas(e.world(), "Canvas");
            s.view = &engine::CreateUiObject(e.world(), "View", canvas);
            // The width has a fraction on purpose: the tests expect pages exactly 300 apart, so
            // the pager has to drop the 0.7.
            s.view->Get<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {300.7f, 200});
            s.scroll = &s.view->Add<engine::ScrollView>();
            s.scroll->vertical = false;
            // Lets a drag leave the content beyond the last page, as the -460 case below needs.
            s.scroll->movement = engine::ScrollMovement::kUnrestricted;
            SceneObject& content = engine::CreateUiObject(e.world(), "Content", *s.view);
            s.container = content.Get<RectTransform>();
            s.scroll->content = s.container;
            for (int i = 0; i < pages; ++i)
                engine::CreateUiObject(e.world(), "Page" + std::to_string(i), content)
                    .Get<RectTransform>()
                    ->sizeDelta = {300, 200};
            s.slides = &e.world().Create("Slides");
            s.question = &e.world().Create("Question");
            s.question->SetActive(false);
            SceneObject& button = e.world().Create("QuestionButton");
            s.questionButton = &button;
            // Added after the scroll view, its content and the pages, so that all the pager works
            // on is already there.
            pager = &s.view->Add<Pager>();
            // The three fields belong to the slide pager; the discarded branch is not compiled for
            // the tutorial pager.
            if constexpr (std::is_same_v<Pager, ScrollSnapRect>) {
                pager->QuestionBtn = &button.Add<engine::Button>();
                pager->EduContent = s.slides;
                pager->QueContent = s.question;
            }
            button.SetActive(false);
            // Runs last, so that a test can override the defaults set above, such as the scroll
            // direction.
            if (configure) configure(*pager, s);
        });
        t.Step();
        return *pager;
    }
    // The content moves against the pages: a smaller x shows a later page.
    float X() const { return s.container->anchoredPosition.x; }
    // A drag whose first move is at the current position, then moves the content by `dx` over
    // `seconds` of real time.
    void Drag(game::SnapPager& p, float dx, float seconds) {
        p.OnDragBegun({});
        p.OnDragMoved({});
        // Splits the time into equal frames of at most about 0.05 s: 0.1 s gives 2 frames, 0.32 s
        // gives 7 of roughly 0.046 s.
        const int frames = static_cast<int>(std::ceil(seconds / 0.05f));
        t.Step(frames, seconds / static_cast<float>(frames));
        // The drag events are passed empty, so the travel has to be written to the content itself.
        s.container->anchoredPosition.x += dx;
        p.OnDragMoved({});
        p.OnDragEnded({});
    }
    // 2.4 s in all. With a fifth of the way taken per frame, even 600 units shrink below half a
    // unit in 32 frames, so 120 leave a wide margin.
    void Settle() { t.Step(120, 0.02f); }

    // One engine serves a whole test, so messages captured from an earlier Make stay in the log
    // until they are cleared.
    testing_support::TestEngine t;
    PagerScene s;
};

TEST_F(PagerTest, ThreePagesOfWidth300AreLaidOutWithWholeNumbers) {
    auto& p = Make<ScrollSnapRect>(3);
    EXPECT_EQ(s.container->sizeDelta, (Vec2{900, 0}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.container->owner().Child(i)->Get<RectTransform>()->anchoredPosition,
                  (Vec2{-300.0f + 300.0f * i, 0}));
    ASSERT_EQ(p._pagePositions.size(), 3u);
    // A page position is the content offset that brings the page into view, the negative of the
    // page's own place: page 0 lies at -300, so the content goes to 300.
    EXPECT_EQ(p._pagePositions[0], (Vec2{300, 0}));
    EXPECT_EQ(p._pagePositions[2], (Vec2{-300, 0}));
    EXPECT_EQ(p._fastSwipeThresholdMaxLimit, 300);
    EXPECT_EQ(X(), 300.0f);
    EXPECT_TRUE(t.captured().Contains("Scroll Rect Start"));
}

TEST_F(PagerTest, StartingPageIsClamped) {
    // Three pages have the indexes 0 to 2, so 5 becomes 2.
    auto& p = Make<ScrollSnapRect>(3, [](ScrollSnapRect& p, PagerScene&) { p.startingPage = 5; });
    EXPECT_EQ(p._currentPage, 2);
    EXPECT_EQ(X(), -300.0f);
}

TEST_F(PagerTest, FastSwipeThresholds) {
    struct Case {
        float dx;
        float seconds;
        int expected;
        const char* what;
    };
    // Pages at 300, 0, -300; the pager starts on page 1 (x = 0) in each case.
    const Case cases[] = {
        {-101, 0.1f, 2, "quick and longer than 100: one page forward"},
        {101, 0.1f, 0, "quick backward"},
        {-100, 0.1f, 1, "exactly 100 is not a step"},
        {-101, 0.32f, 1, "0.3 s or longer is too slow"},
        {-160, 0.35f, 2, "slow drags snap to the nearest page"},
        {-310, 0.1f, 2, "longer than a page: nearest page, not a step"},
        {-460, 0.1f, 2, "beyond the last page snaps back to it"},
    };
    // Each case gets a new scene, so that no offset is carried over. The slow -160 drag ends 160
    // from page 1 but 140 from page 2, and so snaps forward.
    for (const Case& c : cases) {
        auto& p =
            Make<TutorialSnapRect>(3, [](TutorialSnapRect& p, PagerScene&) { p.startingPage = 1; });
        Drag(p, c.dx, c.seconds);
        EXPECT_EQ(p._currentPage, c.expected) << c.what;
        Settle();
        // Exact equality holds because the easing ends by setting the target itself.
        EXPECT_EQ(X(), p._pagePositions[static_cast<size_t>(c.expected)].x) << c.what;
        EXPECT_FALSE(p._lerp);
    }
}

TEST_F(PagerTest, StepsCountFromTheLastTargetAndClampAtTheEnds) {
    auto& p = Make<ScrollSnapRect>(3, [](ScrollSnapRect& p, PagerScene&) { p.startingPage = 2; });
    Drag(p, -150, 0.1f);  // quick forward on the last page
    EXPECT_EQ(p._currentPage, 2);
    p.NextScreen();
    EXPECT_EQ(p._currentPage, 2);
    // No frame passes between these calls, so the content still lies nearest to page 2. Steps
    // counted from the position would end on page 1; counted from the target they go 2, 1, 0 and
    // stay there.
    p.PreviousScreen();
    p.PreviousScreen();
    p.PreviousScreen();
    EXPECT_EQ(p._currentPage, 0);
}

TEST_F(PagerTest, EasingTakesAShareOfTheWayEachFrameAndSnapsOnlyWhenClose) {
    auto& p = Make<TutorialSnapRect>(3);  // page 0 at x = 300, page 1 at x = 0
    p.LerpToPage(1);
    t.Step(1, 0.02f);
    EXPECT_NEAR(X(), 240.0f, 1e-3f) << "a fifth of the way at a rate of 10 and frames of 0.02 s";
    t.Step(1, 0.02f);
    EXPECT_NEAR(X(), 192.0f, 1e-3f) << "a fifth of what is left";
    float before = X();
    // The limit of 200 turns an easing that does not end into a failed check instead of an endless
    // loop. `before` keeps the offset from ahead of the final frame, about 0.58 here, since the
    // next fifth leads to 0.46 and triggers the snap.
    for (int i = 0; i < 200 && p._lerp; ++i) {
        before = X();
        t.Step(1, 0.02f);
        if (p._lerp) {
            ASSERT_GE(std::fabs(X()), 0.5f)
                << "still easing means still more than half a unit away";
        }
    }
    EXPECT_FALSE(p._lerp);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_LT(std::fabs(before), 1.0f) << "the snap comes only at the very end";

    // A long frame takes the whole way at most, never beyond it.
    p.LerpToPage(0);
    // Rate times frame time is 10 x 0.25 = 2.5, which has to be capped at 1 or the content would
    // overshoot.
    t.Step(1, 0.25f);
    EXPECT_EQ(X(), 300.0f);
    EXPECT_FALSE(p._lerp);
}

TEST_F(PagerTest, StartingADragStopsTheEasing) {
    auto& p = Make<TutorialSnapRect>(3);
    p.LerpToPage(2);
    // Two frames bring x from 300 to 180 and then 84, so the drag begins in the middle of the
    // easing.
    t.Step(2, 0.02f);
    ASSERT_TRUE(p._lerp);
    p.OnDragBegun({});
    const float held = X();
    t.Step(20, 0.02f);
    EXPECT_FALSE(p._lerp);
    EXPECT_EQ(X(), held) << "the finger holds the slides where they are";
}

TEST_F(PagerTest, NearestPageTiesGoToTheLowerPage) {
    auto& p = Make<TutorialSnapRect>(3);
    s.container->anchoredPosition.x = 150;  // exactly between pages 0 and 1
    EXPECT_EQ(p.GetNearestPage(), 0);
    // One unit decides it: 149 from page 1 against 151 from page 0.
    s.container->anchoredPosition.x = 149;
    EXPECT_EQ(p.GetNearestPage(), 1);
}

TEST_F(PagerTest, QuestionButtonIsRevealedOnTheLastPageAndLeadsToTheQuestion) {
    auto& p = Make<ScrollSnapRect>(3);
    t.Step(3);
    EXPECT_FALSE(s.questionButton->ActiveSelf());
    p.NextScreen();
    t.Step();
    EXPECT_FALSE(s.questionButton->ActiveSelf());
    p.NextScreen();
    // One frame without Settle: the button must follow the chosen page, not the arrival of the
    // content.
    t.Step();
    EXPECT_TRUE(s.questionButton->ActiveSelf()) << "revealed as soon as the last page is chosen";
    p.PreviousScreen();
    t.Step();
    EXPECT_TRUE(s.questionButton->ActiveSelf()) << "never hidden again";
    p.ShowQuestion();
    EXPECT_FALSE(s.slides->ActiveSelf());
    EXPECT_TRUE(s.question->ActiveSelf());
}

TEST_F(PagerTest, OnePageRevealsTheButtonAtOnceButTheTutorialPagerRevealsNothing) {
    // The first page is also the last, so the frame inside Make is enough to reveal the button.
    Make<ScrollSnapRect>(1);
    EXPECT_TRUE(s.questionButton->ActiveSelf());
    // The slide pager above has logged its start into the same capture, which would spoil the last
    // check.
    t.captured().Clear();
    Make<TutorialSnapRect>(1);
    t.Step(2);
    EXPECT_FALSE(s.questionButton->ActiveSelf());
    EXPECT_FALSE(t.captured().Contains("Scroll Rect Start"))
        << "only the slide pager logs its start";
}

TEST_F(PagerTest, ConfusingDirectionsWarnAndPageSideBySide) {
    // Make leaves `horizontal` untouched, so switching `vertical` on enables both directions.
    auto& p = Make<TutorialSnapRect>(
        2, [](TutorialSnapRect&, PagerScene& s) { s.scroll->vertical = true; });
    EXPECT_TRUE(p._horizontal);
    EXPECT_TRUE(t.captured().Contains(
        "Confusing setting of horizontal/vertical direction. Default set to horizontal."));
}

TEST_F(PagerTest, VerticalPagesStackDownwards) {
    auto& p = Make<TutorialSnapRect>(3, [](TutorialSnapRect&, PagerScene& s) {
        s.scroll->vertical = true;
        s.scroll->horizontal = false;
    });
    EXPECT_FALSE(p._horizontal);
    EXPECT_EQ(s.container->sizeDelta, (Vec2{0, 600}));
    // Three pages of height 200 are centred in a column of 600, so page 2 lies 200 below the
    // middle and the content has to rise by 200 to show it.
    EXPECT_EQ(s.container->owner().Child(2)->Get<RectTransform>()->anchoredPosition,
              (Vec2{0, -200}));
    EXPECT_EQ(p._pagePositions[2], (Vec2{0, 200}));
}

TEST_F(PagerTest, MarkersFollowThePageAndMismatchesAreReported) {
    // The two pictures differ in size, so the size check below also shows which one was applied.
    auto pictureA = engine::Picture::FromSvg(
        "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>", "a");
    auto pictureB = engine::Picture::FromSvg(
        "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'/>", "b");
    auto& p = Make<TutorialSnapRect>(3, [&](TutorialSnapRect& p, PagerScene& s) {
        SceneObject& icons = engine::CreateUiObject(s.view->world(), "Icons", *s.view);
        for (int i = 0; i < 3; ++i) {
            SceneObject& icon =
                engine::CreateUiObject(s.view->world(), "Icon" + std::to_string(i), icons);
            // Icon 1 goes without an Image: that must be reported, yet the other markers keep
            // working.
            if (i != 1) icon.Add<engine::Image>();
        }
        p.pageSelectionIcons = icons.Get<RectTransform>();
        p.unselectedPage = pictureA;
        p.selectedPage = pictureB;
    });
    EXPECT_TRUE(
        t.captured().Contains("Page selection icon at position 1 is missing Image component"));
    ASSERT_TRUE(p._showPageSelection);
    EXPECT_EQ(p._pageSelectionImages[0]->picture, pictureB);
    EXPECT_EQ(p._pageSelectionImages[0]->rectTransform()->sizeDelta, (Vec2{20, 20}));
    p.LerpToPage(2);
    Settle();
    EXPECT_EQ(p._pageSelectionImages[2]->picture, pictureB);
    EXPECT_EQ(p._pageSelectionImages[0]->picture, pictureA);

    // One icon for two pages: the markers cannot match the pages.
    Make<TutorialSnapRect>(2, [&](TutorialSnapRect& p, PagerScene& s) {
        SceneObject& icons = engine::CreateUiObject(s.view->world(), "Icons", *s.view);
        engine::CreateUiObject(s.view->world(), "Only", icons).Add<engine::Image>();
        p.pageSelectionIcons = icons.Get<RectTransform>();
        p.unselectedPage = pictureA;
        p.selectedPage = pictureB;
    });
    EXPECT_TRUE(t.captured().Contains(
        "Different count of pages and selection icons - will not show page selection"));
}

}  // namespace
