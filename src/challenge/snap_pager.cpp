#include "challenge/snap_pager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "challenge/answer_controller.h"
#include "frontend/ui_controller.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace game {

using engine::Vec2;

void SnapPager::VisitRefs(engine::RefVisitor& visit) {
    visit(prevButton, nextButton, pageSelectionIcons, pageIndicator, _scrollRectComponent,
          _scrollRectRect, _container, _pageSelectionImages);
}

// Without a container, reads give a default Vec2 and writes do nothing, so the drag and frame
// handlers need no test of their own.
Vec2 SnapPager::ContainerPosition() const {
    return _container ? _container->anchoredPosition : Vec2{};
}

void SnapPager::SetContainerPosition(Vec2 p) {
    if (_container) _container->anchoredPosition = p;
}

// The pages are laid out as soon as the pager comes alive, before anything is drawn: set up in the
// first frame only, a pager switched on between frames (the challenge's slides view) would show
// its pages piled on one another for one frame.
void SnapPager::OnEnable() {
    if (!setUp_) SetUp();
}

void SnapPager::OnFirstFrame() {
    if (!setUp_) SetUp();
}

void SnapPager::SetUp() {
    setUp_ = true;
    if (LogsSetUp()) engine().log().Info("Scroll Rect Start");
    _scrollRectComponent = owner().Get<engine::ScrollView>();
    _scrollRectRect = owner().Get<engine::RectTransform>();
    if (_scrollRectComponent) _container = _scrollRectComponent->content;
    _pageCount = _container ? _container->owner().ChildCount() : 0;

    const bool h = _scrollRectComponent && _scrollRectComponent->horizontal;
    const bool v = _scrollRectComponent && _scrollRectComponent->vertical;
    if (h && !v) {
        _horizontal = true;
    } else if (v && !h) {
        _horizontal = false;
    } else {
        engine().log().Warning(
            "Confusing setting of horizontal/vertical direction. Default set to horizontal.");
        _horizontal = true;
    }
    _lerp = false;

    SetPagePositions();
    SetPage(startingPage);
    InitPageSelection();
    SetPageSelection(_currentPage);

    if (nextButton)
        if (auto* button = nextButton->Get<engine::Button>())
            button->AddPressAction([this] { NextScreen(); });
    if (prevButton)
        if (auto* button = prevButton->Get<engine::Button>())
            button->AddPressAction([this] { PreviousScreen(); });
    // The arrow keys and Page keys turn the pages while the pager shows; the focus stays put.
    if (auto* ui = engine().module<engine::Interface>()) ui->ClaimHorizontalKeys(*this);
    ShowWhereItIs();
}

void SnapPager::ShowWhereItIs() {
    // No arrow that would go nowhere: none back on the first page, none on past the last.
    if (prevButton) prevButton->SetActive(_currentPage > 0);
    if (nextButton) nextButton->SetActive(_currentPage < _pageCount - 1);
    if (pageIndicator) {
        std::string where = std::to_string(_currentPage + 1) + " / " + std::to_string(_pageCount);
        if (pageIndicator->text != where) pageIndicator->text = std::move(where);
    }
}

void SnapPager::SetPagePositions() {
    if (!_scrollRectRect || !_container) return;
    int width = 0, height = 0, containerWidth = 0, containerHeight = 0, offsetX = 0, offsetY = 0;
    if (_horizontal) {
        width = static_cast<int>(_scrollRectRect->Width());
        containerWidth = width * _pageCount;
        offsetX = width / 2;
        // A swipe as long as a whole page no longer counts as a quick one, and OnDragEnded then
        // goes by the nearest page.
        _fastSwipeThresholdMaxLimit = width;
    } else {
        height = static_cast<int>(_scrollRectRect->Height());
        containerHeight = height * _pageCount;
        offsetY = height / 2;
        _fastSwipeThresholdMaxLimit = height;
    }
    _container->sizeDelta = {static_cast<float>(containerWidth),
                             static_cast<float>(containerHeight)};
    _container->anchoredPosition = {static_cast<float>(containerWidth / 2),
                                    static_cast<float>(containerHeight / 2)};
    _pagePositions.clear();
    // For a view 800 wide with three pages, containerWidth is 2400 and offsetX 400, so the pages
    // land at x = -800, 0 and 800. Stacked pages have the sign turned, which puts the first one at
    // the top.
    for (int i = 0; i < _pageCount; ++i) {
        engine::SceneObject* child = _container->owner().Child(i);
        Vec2 p;
        if (_horizontal)
            p = {static_cast<float>(i * width - containerWidth / 2 + offsetX), 0.0f};
        else
            p = {0.0f, -static_cast<float>(i * height - containerHeight / 2 + offsetY)};
        if (auto* rect = child ? child->Get<engine::RectTransform>() : nullptr)
            rect->anchoredPosition = p;
        // The container moves opposite to the page it is to show: the page at -800 needs the
        // container at 800. The entry is added even when the child has no RectTransform, so that
        // index i still means page i.
        _pagePositions.push_back(-p);
    }
}

// Jumps without easing. The test for no pages comes first because the clamp would otherwise get an
// upper bound of -1.
void SnapPager::SetPage(int aPageIndex) {
    if (_pagePositions.empty()) return;
    const int c = engine::Clamp(aPageIndex, 0, _pageCount - 1);
    SetContainerPosition(_pagePositions[static_cast<size_t>(c)]);
    _currentPage = c;
}

// Clamping means that next on the last page eases to that same page instead of wrapping round.
// _currentPage changes at once, before the movement ends, so two quick presses of next from page 0
// lead to page 2.
void SnapPager::LerpToPage(int aPageIndex) {
    if (_pagePositions.empty()) return;
    const int c = engine::Clamp(aPageIndex, 0, _pageCount - 1);
    _lerpTo = _pagePositions[static_cast<size_t>(c)];
    _lerp = true;
    _currentPage = c;
}

void SnapPager::InitPageSelection() {
    _showPageSelection = unselectedPage != nullptr && selectedPage != nullptr;
    if (!_showPageSelection) return;
    if (!pageSelectionIcons || pageSelectionIcons->owner().ChildCount() != _pageCount) {
        engine().log().Warning(
            "Different count of pages and selection icons - will not show page selection");
        _showPageSelection = false;
        return;
    }
    _previousPageSelectionIndex = -1;
    _pageSelectionImages.clear();
    for (int k = 0; k < pageSelectionIcons->owner().ChildCount(); ++k) {
        engine::Image* image = pageSelectionIcons->owner().Child(k)->Get<engine::Image>();
        if (!image)
            engine().log().Warning("Page selection icon at position " + std::to_string(k) +
                                   " is missing Image component");
        // A null entry is kept for an icon without an Image, so that icon k still belongs to page
        // k; SetPageSelection skips it.
        _pageSelectionImages.emplace_back(image);
    }
}

void SnapPager::SetPageSelection(int aPageIndex) {
    // This is called repeatedly during easing and dragging, so an unchanged page returns early and
    // the pictures are set only when the page changes.
    if (!_showPageSelection || aPageIndex == _previousPageSelectionIndex) return;
    auto show = [&](int index, const std::shared_ptr<engine::Picture>& picture) {
        if (index < 0 || index >= static_cast<int>(_pageSelectionImages.size())) return;
        if (engine::Image* image = _pageSelectionImages[static_cast<size_t>(index)].get()) {
            image->picture = picture;
            image->SetNativeSize();
        }
    };
    // Just the old and the new icon are touched. On the first call there is no old one, and the
    // remaining icons keep the picture they came with.
    if (_previousPageSelectionIndex >= 0) show(_previousPageSelectionIndex, unselectedPage);
    show(aPageIndex, selectedPage);
    _previousPageSelectionIndex = aPageIndex;
}

// Squared distances are enough for comparing. A tie keeps the lower page, and with no pages the
// current one is returned.
int SnapPager::GetNearestPage() const {
    const Vec2 position = ContainerPosition();
    float best = std::numeric_limits<float>::max();
    int nearest = _currentPage;
    for (size_t i = 0; i < _pagePositions.size(); ++i) {
        const float d = (position - _pagePositions[i]).SquaredLength();
        if (d < best) {
            best = d;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

void SnapPager::OnFrame() {
    const engine::Input& input = engine().input();
    if (input.KeyWentDown(engine::Key::kRight) || input.KeyWentDown(engine::Key::kPageDown))
        NextScreen();
    else if (input.KeyWentDown(engine::Key::kLeft) || input.KeyWentDown(engine::Key::kPageUp))
        PreviousScreen();
    ShowWhereItIs();
    if (_lerp) {
        const float t = std::min(decelerationRate * engine().time().FrameTime(), 1.0f);
        const Vec2 position = ContainerPosition();
        SetContainerPosition(position + (_lerpTo - position) * t);
        if ((ContainerPosition() - _lerpTo).SquaredLength() < 0.25f) {
            SetContainerPosition(_lerpTo);
            _lerp = false;
            if (_scrollRectComponent) _scrollRectComponent->velocity = {};
        }
        if (_showPageSelection) SetPageSelection(GetNearestPage());
    }
    AfterFrame();
}

void SnapPager::OnDragBegun(const engine::DragEvent&) {
    // Stays false until the first move, which is where the start time and position are recorded.
    _dragging = false;
    _lerp = false;
}

void SnapPager::OnDragMoved(const engine::DragEvent&) {
    if (!_dragging) {
        _dragging = true;
        _timeStamp = engine().time().UnscaledNow();
        _startPosition = ContainerPosition();
    } else if (_showPageSelection) {
        SetPageSelection(GetNearestPage());
    }
}

void SnapPager::OnDragEnded(const engine::DragEvent&) {
    const Vec2 position = ContainerPosition();
    // Positive means towards the next page on both axes: the container's x falls as the pages
    // advance, while its y rises.
    const float d = _horizontal ? _startPosition.x - position.x : position.y - _startPosition.y;
    const float elapsed = engine().time().UnscaledNow() - _timeStamp;
    const float length = std::fabs(d);
    // All three limits are strict. With the defaults and a view 800 wide, 150 units in 0.2 seconds
    // step one page although the old page is still the nearest; 90 units, or 150 in 0.4 seconds,
    // go to the nearest page.
    if (elapsed < fastSwipeThresholdTime &&
        length > static_cast<float>(fastSwipeThresholdDistance) &&
        length < static_cast<float>(_fastSwipeThresholdMaxLimit)) {
        LerpToPage(d > 0 ? _currentPage + 1 : _currentPage - 1);
    } else {
        LerpToPage(GetNearestPage());
    }
    _dragging = false;
}

// ---- the challenge's pager --------------------------------------------------------------------

void ScrollSnapRect::VisitRefs(engine::RefVisitor& visit) {
    SnapPager::VisitRefs(visit);
    visit(EduContent, QueContent, QuestionBtn);
}

void ScrollSnapRect::AfterFrame() {
    if (_pageCount > 0) _pagesSeen = std::max(_pagesSeen, _currentPage + 1);
    if (_currentPage == _pageCount - 1 && QuestionBtn) QuestionBtn->owner().SetActive(true);
}

void ScrollSnapRect::ShowQuestion() {
    if (EduContent) EduContent->SetActive(false);
    if (QueContent) QueContent->SetActive(true);
    if (AnswerController* answers = world().FindOfType<AnswerController>(true))
        answers->QuestionShown(_pagesSeen);
}

void ScrollSnapRect::ReadyToPlay() {
    if (UIController* ui = UIController::instance(engine())) ui->HideTutorial();
}

}  // namespace game
