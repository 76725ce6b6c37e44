// The "leaderboard" scene: the portal's ranking of one level at a time, a button per level to
// switch, a scrolling list of rows (rank, name, total score) and the way back to the menu (the back
// button, Escape, or a controller's B or Start).
//
// Layout: one card of 700 x 610 layout units, which fits every screen from a 9:16 phone held
// upright (720 units wide) to a 21:9 monitor (about 620 units high).

#include "scenes/leaderboard_scene.h"

#include "frontend/back_key.h"
#include "frontend/scene_controller.h"
#include "localisation/localised_label.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "portal/leaderboard_controller.h"
#include "scenes/common.h"
#include "scenes/ui_kit.h"
#include "shared/levels.h"
#include "shared/object_pool.h"

namespace game {

using engine::SceneObject;
namespace pal = ui::palette;
using namespace ui::anchor;

namespace {

constexpr engine::Color kRowFill = engine::Color::Hex(0xe8eef4);
constexpr engine::Color kListFill = engine::Color::Hex(0xf3efe4);
constexpr float kRowWidth = 620.0f;
constexpr float kRowHeight = 54.0f;
// Columns of a row and of the heading above the list: rank, name, score (x of the left edge,
// width).
constexpr float kRankX = 60.0f, kRankW = 90.0f;
constexpr float kNameX = 160.0f, kNameW = 280.0f;
constexpr float kScoreX = 450.0f, kScoreW = 150.0f;

engine::Label& Column(SceneObject& parent, const std::string& name, float x, float width,
                      float height, const ui::TextStyle& style, const std::string& key = {}) {
    SceneObject& box = ui::Box(parent, name, {0.0f, 0.5f}, {x, 0}, {width, height});
    return ui::Text(box, "Text", "", style, key);
}

// The row every copy is made from: a badge and three labels, laid out by the list.
SceneObject& MakeRowTemplate(SceneObject& parent) {
    SceneObject& row = ui::Panel(parent, "RowTemplate", {0.5f, 0.5f}, {0, 0},
                                 {kRowWidth, kRowHeight}, kRowFill, 16);
    auto& builder = row.Add<leaderBoardBuilder>();
    SceneObject& badge = ui::Box(row, "Badge", {0.0f, 0.5f}, {14, 0}, {34, 34});
    builder.leaderboardBadge = &badge.Add<engine::Image>(ui::Dot(pal::kRankColours[0], 34));
    builder.leaderboardBadge->raycastTarget = false;
    for (int i = 0; i < 3; ++i) builder.rankBadges[i] = ui::Dot(pal::kRankColours[i], 34);
    builder.leaderboardRank =
        &Column(row, "Rank", kRankX, kRankW, 44, {28, pal::kInk, true, engine::Alignment::kLeft});
    builder.leaderboardName =
        &Column(row, "Name", kNameX, kNameW, 44, {28, pal::kInk, false, engine::Alignment::kLeft});
    builder.leaderboardScore = &Column(row, "Score", kScoreX, kScoreW, 44,
                                       {28, pal::kInk, true, engine::Alignment::kRight});
    row.SetActive(false);
    return row;
}

// The list: a masked scroll view whose content is a column of rows, the lines shown in place of
// rows while the board loads or when it has none, and the note under it.
struct BoardList {
    SceneObject* content = nullptr;
    engine::Label* connection = nullptr;
    engine::Label* noScores = nullptr;
};

BoardList BuildList(SceneObject& card) {
    BoardList list;
    SceneObject& view = ui::Box(card, "List", kTop, {0, -186}, {kRowWidth + 20, 290});
    // The board's one figure, explained.
    ui::Text(ui::Box(card, "ScoreNote", kTop, {0, -480}, {kRowWidth, 34}), "Text", "",
             {22, pal::kInk, false}, "score.note");
    view.Add<engine::Image>().color = kListFill;
    view.Add<engine::Mask>();
    auto& scroll = view.Add<engine::ScrollView>();
    scroll.horizontal = false;
    scroll.movement = engine::ScrollMovement::kClamped;
    list.content = &ui::Box(view, "Content", kTop, {0, -10}, {kRowWidth, 0});
    auto& column = list.content->Add<engine::VerticalLayout>();
    column.spacing = 8.0f;
    column.childAlignment = engine::Alignment::kTop;
    column.fitToChildren = true;
    scroll.content = list.content->Get<engine::RectTransform>();

    list.connection =
        &ui::Text(ui::Box(view, "Connection", {0.5f, 0.5f}, {0, 0}, {600, 80}), "ConnectionText",
                  "", {30, pal::kInk, false}, "leaderboard.loading");
    list.noScores =
        &ui::Text(ui::Box(view, "NoScores", {0.5f, 0.5f}, {0, 0}, {600, 80}), "NoScoreText",
                  LocalisedValue(card.engine(), "leaderboard.noscores"), {30, pal::kInk, false});
    list.noScores->owner().SetActive(false);
    return list;
}

// The pool of rows and the controller that fills the list from the portal.
LeaderboardController& AddBoard(SceneObject& card, const BoardList& list) {
    engine::World& world = card.world();
    auto& pool = world.Create("RowPool").Add<SimpleObjectPool>();
    pool.objectTemplate = &MakeRowTemplate(card);
    auto& board = world.Create("LeaderboardController").Add<LeaderboardController>();
    board.contentPanel = list.content;
    board.badgeObjectPool = &pool;
    board.connectionText = list.connection;
    board.noScoreText = list.noScores;
    return board;
}

// A button per level, in a row under the title, in the colours of the menu's level cards; the
// tab of the level listed wears a bar beneath it.
void AddLevelTabs(SceneObject& card, LeaderboardController& board) {
    for (const levels::Level& level : levels::kAll) {
        const int number = level.number;
        const std::string n = std::to_string(number);
        const float x =
            (static_cast<float>(number) - static_cast<float>(levels::kCount + 1) * 0.5f) * 160.0f;
        ui::MakeButton(
            card, "Level" + n + "Button", kTop, {x, -72}, {150, 58}, "leaderboard.level" + n,
            pal::kLevelColours[number - 1], [b = &board, number] { b->CreateLeaderboard(number); },
            26.0f);
        SceneObject& mark =
            ui::Panel(card, "Level" + n + "Selected", kTop, {x, -134}, {130, 8}, pal::kInk, 4);
        mark.Get<engine::VectorImage>()->raycastTarget = false;
        mark.SetActive(false);
        board.levelMarks[number - 1] = &mark;
    }
}

// Column headings above the list.
void AddHeadings(SceneObject& card) {
    SceneObject& heading = ui::Box(card, "Heading", kTop, {0, -148}, {kRowWidth, 34});
    const ui::TextStyle headingStyle{22, pal::kInk, true, engine::Alignment::kLeft};
    Column(heading, "Rank", kRankX, kRankW, 30, headingStyle, "leaderboard.rank");
    Column(heading, "Name", kNameX, kNameW, 30, headingStyle, "leaderboard.name");
    Column(heading, "Score", kScoreX, kScoreW, 30, {22, pal::kInk, true, engine::Alignment::kRight},
           "leaderboard.score");
}

}  // namespace

void BuildLeaderboardScene(engine::Engine& e) {
    SceneController& scenes = BeginScreenScene(e);
    engine::World& world = e.world();
    SceneObject& canvas = engine::CreateCanvas(world, "LeaderboardCanvas");
    SceneObject& card =
        ui::Panel(canvas, "Card", {0.5f, 0.5f}, {0, 0}, {700, 610}, pal::kPaper, 40);
    ui::Text(ui::Box(card, "Title", kTop, {0, -12}, {640, 54}), "Text", "", {40, pal::kInk, true},
             "leaderboard.title");
    LeaderboardController& board = AddBoard(card, BuildList(card));
    AddLevelTabs(card, board);
    AddHeadings(card);
    // Escape (a controller's B or Start) goes back as well.
    engine::Button& back = ui::MakeButton(
        card, "BackButton", kBottom, {0, 18}, {260, 72}, "leaderboard.back", pal::kBlue,
        [s = &scenes] { s->OnMainMenuButton(); }, 28.0f);
    world.Create("BackKey").Add<BackKey>().button = &back;
}

}  // namespace game
