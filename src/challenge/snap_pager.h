// The pagers: a scroll view whose content's children become equal-size pages laid side by side
// (or stacked). A drag ends by easing to the nearest page, a quick short swipe steps one page,
// next and previous buttons step one page, and optional marker icons show the current page.
// ScrollSnapRect pages the challenge's slides and leads on to the question; TutorialSnapRect is
// the same pager for the tutorial, without the challenge's additions.
#pragma once

#include <memory>
#include <vector>

#include "platform/core.h"
#include "platform/ui.h"

namespace game {

class SnapPager : public engine::Behaviour {
public:
    // ---- settings ----
    int startingPage = 0;
    float fastSwipeThresholdTime = 0.3f;
    int fastSwipeThresholdDistance = 100;
    float decelerationRate = 10.0f;
    engine::Ref<engine::SceneObject> prevButton;
    engine::Ref<engine::SceneObject> nextButton;
    std::shared_ptr<engine::Picture> unselectedPage;
    std::shared_ptr<engine::Picture> selectedPage;
    engine::Ref<engine::RectTransform> pageSelectionIcons;
    // Optional: shows "2 / 5" for the page chosen.
    engine::Ref<engine::Label> pageIndicator;

    // ---- working state ----
    int _fastSwipeThresholdMaxLimit = 0;
    engine::Ref<engine::ScrollView> _scrollRectComponent;
    engine::Ref<engine::RectTransform> _scrollRectRect;
    engine::Ref<engine::RectTransform> _container;
    bool _horizontal = true;
    int _pageCount = 0;
    int _currentPage = 0;
    bool _lerp = false;
    engine::Vec2 _lerpTo;
    std::vector<engine::Vec2> _pagePositions;
    bool _dragging = false;
    float _timeStamp = 0.0f;
    engine::Vec2 _startPosition;
    bool _showPageSelection = false;
    int _previousPageSelectionIndex = -1;
    std::vector<engine::Ref<engine::Image>> _pageSelectionImages;

    void SetPagePositions();
    void SetPage(int aPageIndex);
    void LerpToPage(int aPageIndex);
    void InitPageSelection();
    void SetPageSelection(int aPageIndex);
    void NextScreen() { LerpToPage(_currentPage + 1); }
    void PreviousScreen() { LerpToPage(_currentPage - 1); }
    int GetNearestPage() const;

    void OnEnable() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDragBegun(const engine::DragEvent& e) override;
    void OnDragMoved(const engine::DragEvent& e) override;
    void OnDragEnded(const engine::DragEvent& e) override;
    void VisitRefs(engine::RefVisitor& visit) override;

protected:
    // What the challenge's pager adds to the set-up and the frame step.
    virtual bool LogsSetUp() const { return false; }
    virtual void AfterFrame() {}

private:
    void SetUp();
    // Arrows and the page indicator for the page chosen.
    void ShowWhereItIs();
    engine::Vec2 ContainerPosition() const;
    void SetContainerPosition(engine::Vec2 p);
    bool setUp_ = false;
};

class ScrollSnapRect final : public SnapPager {
public:
    engine::Ref<engine::SceneObject> EduContent;  // the slides view
    engine::Ref<engine::SceneObject> QueContent;  // the question view
    engine::Ref<engine::Button> QuestionBtn;      // revealed on the last page

    // Brings the question up and tells the level's AnswerController how many slides were seen.
    void ShowQuestion();
    int _pagesSeen = 0;  // the most slides the pupil has reached
    void ReadyToPlay();

    std::unique_ptr<engine::Behaviour> Clone() const override {
        return std::make_unique<ScrollSnapRect>(*this);
    }
    void VisitRefs(engine::RefVisitor& visit) override;

protected:
    bool LogsSetUp() const override { return true; }
    void AfterFrame() override;
};

class TutorialSnapRect final : public SnapPager {
public:
    std::unique_ptr<engine::Behaviour> Clone() const override {
        return std::make_unique<TutorialSnapRect>(*this);
    }
};

}  // namespace game
