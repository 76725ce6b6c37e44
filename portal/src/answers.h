// The questions pupils answered in the game's challenges: what the game reports (a small JSON
// batch per request), the rules a batch must keep, and the store's side of it: the answers table
// on either back end and the teachers' views of it (a class's hardest questions per level, a
// pupil's answers over time, a CSV).
//
// Every answer carries an id made on the pupil's device; the same id stored twice is stored once,
// so a batch that arrives again (the game could not hear the first answer) changes nothing.
// Answers go with their pupil (the users row), and by date (answered_at), which is what keeping
// them no longer than a school's retention period needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database.h"
#include "store.h"

namespace portal {

inline constexpr std::size_t MAX_ANSWER_BATCH = 20;
inline constexpr std::size_t MAX_ANSWER_TEXT = 300;       // bytes of the chosen answer's text
inline constexpr std::int64_t MAX_ANSWER_MS = 3'600'000;  // an hour on one question
inline constexpr int MAX_ANSWER_INDEX = 31;
inline constexpr int MAX_SLIDES = 200;

struct Answer {
    std::string client_id;    // the device's id of this answer
    std::string run_id;       // the device's id of the run it was answered in
    std::string question_id;  // the question's id in the game's content ("arctic_ice_melt")
    int level = 0;
    std::string language;  // "EN", "DE", "HR", "BAQ", "ES"
    int answer = 0;        // the chosen answer's place in the content file (not the shown order)
    std::string answer_text;
    bool correct = false;
    std::int64_t millis = 0;    // from the question's appearance to the answer
    int slides = 0;             // slides paged through before it
    std::optional<Seconds> at;  // when the pupil answered, by the device's clock
};

enum class AnswerFault {
    None,
    NotABatch,
    Empty,
    TooMany,
    BadId,
    BadRun,
    BadQuestion,
    BadLevel,
    BadLanguage,
    BadAnswer,
    BadText,
    BadTime,
    BadSlides,
    TwiceInBatch,
};

// Reads the batch (a JSON array of answer objects). `now` bounds the device's "at": a time more
// than a year before or a day after it is taken as now.
AnswerFault read_answers(std::string_view json_text, Seconds now, std::vector<Answer>& out);
const char* describe(AnswerFault fault);

// A question id as the game's content writes them.
bool valid_question_id(std::string_view id);
// An id made on a device (answers, runs, score posts): 8 to 64 letters, digits, '-' or '_'.
bool valid_client_id(std::string_view id);

struct QuestionStats {
    std::string question_id;
    std::int64_t answers = 0;
    std::int64_t wrong = 0;
    std::int64_t pupils = 0;            // pupils who answered it
    std::int64_t right_first_time = 0;  // of them, right at their first answer
    std::optional<int> common_wrong;    // the wrong answer chosen most often (place in file)
    std::int64_t common_wrong_count = 0;
    std::int64_t median_millis = 0;
};

struct AnsweredQuestion {
    Answer answer;
    Seconds answered_at = 0;
};

struct ExportedAnswer {
    std::string class_name;
    std::string username;
    std::string display_name;
    AnsweredQuestion row;
};

struct PupilName {
    Id id = 0;
    std::string username;
    std::string display_name;
    std::int64_t wrong = 0;
};

class AnswerStore {
public:
    explicit AnswerStore(Database& db) : db_(db) {}

    enum class Added { Stored, RunOfAnotherPupil };
    // Stores the pupil's answers in one transaction; an id the pupil already sent is skipped.
    // `stored` counts the new ones.
    Added add(const User& pupil, const std::vector<Answer>& answers, Seconds now, int& stored);

    // The class's questions of `level`, most often answered wrong first.
    std::vector<QuestionStats> class_questions(Id class_id, int level);
    // The class's pupils who answered the question wrong at least once, most misses first.
    std::vector<PupilName> missed_by(Id class_id, int level, const std::string& question_id);
    // The text a pupil saw for a wrong answer (for pages without the game's content).
    std::string answer_seen(Id class_id, int level, const std::string& question_id, int answer);
    // The pupil's answers, newest first.
    std::vector<AnsweredQuestion> of_pupil(Id user_id, int limit);
    // Every answer of the school, or of one of its classes, oldest first.
    std::vector<ExportedAnswer> export_answers(Id school_id,
                                               std::optional<Id> class_id = std::nullopt);

    int delete_of_pupil(Id user_id);
    // Answers given before `before` (by the time they were stored), of one school or of all.
    int delete_before(Seconds before, std::optional<Id> school_id = std::nullopt);

private:
    Database& db_;
};

}  // namespace portal
