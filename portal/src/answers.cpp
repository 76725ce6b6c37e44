#include "answers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>

#include "rules.h"
#include "service.h"

namespace portal {
namespace {

using nlohmann::json;

bool all_of_set(std::string_view text, std::string_view allowed_extra, bool upper) {
    return std::all_of(text.begin(), text.end(), [&](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
               (upper && ch >= 'A' && ch <= 'Z') ||
               allowed_extra.find(ch) != std::string_view::npos;
    });
}

bool whole_in(const json& value, std::int64_t low, std::int64_t high, std::int64_t& out) {
    if (!value.is_number_integer()) return false;
    const std::int64_t n = value.get<std::int64_t>();
    if (n < low || n > high) return false;
    out = n;
    return true;
}

constexpr const char* LANGUAGES[] = {"EN", "DE", "HR", "BAQ", "ES"};

Answer answer_from(const Row& row, std::size_t first) {
    Answer a;
    a.question_id = row.text(first);
    a.level = static_cast<int>(row.integer(first + 1));
    a.language = row.text(first + 2);
    a.answer = static_cast<int>(row.integer(first + 3));
    a.answer_text = row.text(first + 4);
    a.correct = row.integer(first + 5) != 0;
    a.millis = row.integer(first + 6);
    a.slides = static_cast<int>(row.integer(first + 7));
    a.run_id = row.text(first + 8);
    a.client_id = row.text(first + 9);
    return a;
}

constexpr const char* ANSWER_COLUMNS =
    "a.question_id, a.level, a.language, a.answer, a.answer_text, a.correct, a.millis, a.slides, "
    "a.run_id, a.client_id, a.answered_at";

}  // namespace

bool valid_question_id(std::string_view id) {
    return id.size() >= 3 && id.size() <= 48 && all_of_set(id, "_", false);
}

bool valid_client_id(std::string_view id) {
    return id.size() >= 8 && id.size() <= 64 && all_of_set(id, "-_", true);
}

AnswerFault read_answers(std::string_view json_text, Seconds now, std::vector<Answer>& out) {
    out.clear();
    const json batch = json::parse(json_text, nullptr, false);
    if (batch.is_discarded() || !batch.is_array()) return AnswerFault::NotABatch;
    if (batch.empty()) return AnswerFault::Empty;
    if (batch.size() > MAX_ANSWER_BATCH) return AnswerFault::TooMany;
    std::set<std::string> ids;
    for (const json& item : batch) {
        if (!item.is_object()) return AnswerFault::NotABatch;
        Answer a;
        const auto text = [&item](const char* key) -> std::optional<std::string> {
            const auto it = item.find(key);
            if (it == item.end() || !it->is_string()) return std::nullopt;
            return it->get<std::string>();
        };
        const auto field = [&item](const char* key) -> const json& {
            static const json missing;
            const auto it = item.find(key);
            return it == item.end() ? missing : *it;
        };
        const auto id = text("id");
        if (!id || !valid_client_id(*id)) return AnswerFault::BadId;
        a.client_id = *id;
        const auto run = text("run");
        if (!run || !valid_client_id(*run)) return AnswerFault::BadRun;
        a.run_id = *run;
        const auto question = text("question");
        if (!question || !valid_question_id(*question)) return AnswerFault::BadQuestion;
        a.question_id = *question;
        std::int64_t n = 0;
        if (!whole_in(field("level"), 1, PLAYABLE_LEVELS, n)) return AnswerFault::BadLevel;
        a.level = static_cast<int>(n);
        const auto language = text("language");
        if (!language || std::none_of(std::begin(LANGUAGES), std::end(LANGUAGES),
                                      [&](const char* l) { return *language == l; }))
            return AnswerFault::BadLanguage;
        a.language = *language;
        if (!whole_in(field("answer"), 0, MAX_ANSWER_INDEX, n)) return AnswerFault::BadAnswer;
        a.answer = static_cast<int>(n);
        if (!field("correct").is_boolean()) return AnswerFault::BadAnswer;
        a.correct = field("correct").get<bool>();
        const auto shown = text("text");
        if (shown && (shown->size() > MAX_ANSWER_TEXT || !valid_utf8(*shown)))
            return AnswerFault::BadText;
        if (shown) a.answer_text = *shown;
        const json& seconds = field("seconds");
        if (!seconds.is_number() || !(seconds.get<double>() >= 0.0) ||
            seconds.get<double>() * 1000.0 > static_cast<double>(MAX_ANSWER_MS))
            return AnswerFault::BadTime;
        a.millis = static_cast<std::int64_t>(seconds.get<double>() * 1000.0 + 0.5);
        if (!whole_in(field("slides"), 0, MAX_SLIDES, n)) return AnswerFault::BadSlides;
        a.slides = static_cast<int>(n);
        std::int64_t at = 0;
        if (whole_in(field("at"), now - 366 * 24 * 3600, now + 24 * 3600, at)) a.at = at;
        if (!ids.insert(a.client_id).second) return AnswerFault::TwiceInBatch;
        out.push_back(std::move(a));
    }
    return AnswerFault::None;
}

const char* describe(AnswerFault fault) {
    switch (fault) {
        case AnswerFault::None:
            return "ok";
        case AnswerFault::NotABatch:
            return "answers is a JSON array of answer objects";
        case AnswerFault::Empty:
            return "the batch holds no answers";
        case AnswerFault::TooMany:
            return "a batch holds at most 20 answers";
        case AnswerFault::BadId:
            return "each answer needs an id of 8 to 64 letters, digits, - or _";
        case AnswerFault::BadRun:
            return "each answer needs the run's id, 8 to 64 letters, digits, - or _";
        case AnswerFault::BadQuestion:
            return "question ids are 3 to 48 of a-z, 0-9 and _";
        case AnswerFault::BadLevel:
            return "level is 1 to 4";
        case AnswerFault::BadLanguage:
            return "language is EN, DE, HR, BAQ or ES";
        case AnswerFault::BadAnswer:
            return "answer is the chosen answer's place (0 to 31) and correct true or false";
        case AnswerFault::BadText:
            return "the answer's text is at most 300 bytes of UTF-8";
        case AnswerFault::BadTime:
            return "seconds is 0 to 3600";
        case AnswerFault::BadSlides:
            return "slides is 0 to 200";
        case AnswerFault::TwiceInBatch:
            return "an answer id appears twice in the batch";
    }
    return "bad answers";
}

AnswerStore::Added AnswerStore::add(const User& pupil, const std::vector<Answer>& answers,
                                    Seconds now, int& stored) {
    stored = 0;
    Added outcome = Added::Stored;
    db_.with_connection([&](Connection& c) {
        c.transaction([&] {
            std::set<std::string> runs;
            for (const Answer& a : answers) runs.insert(a.run_id);
            for (const std::string& run : runs) {
                if (!c.query("SELECT 1 FROM answers WHERE run_id = $1 AND user_id <> $2 LIMIT 1",
                             {run, pupil.id})
                         .empty()) {
                    outcome = Added::RunOfAnotherPupil;
                    return;
                }
            }
            for (const Answer& a : answers) {
                const Value class_id = pupil.class_id ? Value{*pupil.class_id} : Value{nullptr};
                const Rows inserted = c.query(
                    "INSERT INTO answers (user_id, school_id, class_id, client_id, run_id, "
                    "question_id, level, language, answer, answer_text, correct, millis, slides, "
                    "answered_at, stored_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, "
                    "$12, $13, $14, $15) ON CONFLICT (user_id, client_id) DO NOTHING RETURNING id",
                    {pupil.id, pupil.school_id, class_id, a.client_id, a.run_id, a.question_id,
                     std::int64_t{a.level}, a.language, std::int64_t{a.answer}, a.answer_text,
                     std::int64_t{a.correct ? 1 : 0}, a.millis, std::int64_t{a.slides},
                     a.at.value_or(now), now});
                stored += static_cast<int>(inserted.size());
            }
        });
    });
    if (outcome != Added::Stored) stored = 0;
    return outcome;
}

std::vector<QuestionStats> AnswerStore::class_questions(Id class_id, int level) {
    std::map<std::string, QuestionStats> by_id;
    const Params where{class_id, std::int64_t{level}};
    db_.with_connection([&](Connection& c) {
        // How often each answer was chosen, right or wrong, straight from the answers_class
        // index: the counts, the wrong ones and the wrong answer chosen most.
        for (const Row& row :
             c.query("SELECT question_id, correct, answer, COUNT(*) FROM answers "
                     "WHERE class_id = $1 AND level = $2 GROUP BY question_id, correct, answer",
                     where)) {
            QuestionStats& q = by_id[row.text(0)];
            q.question_id = row.text(0);
            const std::int64_t count = row.integer(3);
            q.answers += count;
            if (row.integer(1) != 0) continue;
            q.wrong += count;
            const int answer = static_cast<int>(row.integer(2));
            if (count > q.common_wrong_count ||
                (count == q.common_wrong_count && (!q.common_wrong || answer < *q.common_wrong))) {
                q.common_wrong = answer;
                q.common_wrong_count = count;
            }
        }
        // Each pupil's first answer to each question, found in the answers_first index.
        for (const Row& row :
             c.query("SELECT f.question_id, COUNT(*), SUM(a.correct) FROM (SELECT question_id, "
                     "user_id, MIN(id) AS first FROM answers WHERE class_id = $1 AND level = $2 "
                     "GROUP BY question_id, user_id) f JOIN answers a ON a.id = f.first "
                     "GROUP BY f.question_id",
                     where)) {
            QuestionStats& q = by_id[row.text(0)];
            q.pupils = row.integer(1);
            q.right_first_time = row.integer(2);
        }
        for (auto& [id, q] : by_id) {
            // The median time: the middle entry of the answers_time index range (the lower
            // middle for an even count).
            const Rows middle = c.query(
                "SELECT millis FROM answers WHERE class_id = $1 AND level = $2 AND "
                "question_id = $3 ORDER BY millis LIMIT 1 OFFSET $4",
                {class_id, std::int64_t{level}, id, (q.answers - 1) / 2});
            if (!middle.empty()) q.median_millis = middle[0].integer(0);
        }
    });
    std::vector<QuestionStats> out;
    for (auto& [id, q] : by_id) out.push_back(std::move(q));
    std::sort(out.begin(), out.end(), [](const QuestionStats& a, const QuestionStats& b) {
        if (a.wrong != b.wrong) return a.wrong > b.wrong;
        return a.question_id < b.question_id;
    });
    return out;
}

std::string AnswerStore::answer_seen(Id class_id, int level, const std::string& question_id,
                                     int answer) {
    std::string text;
    db_.with_connection([&](Connection& c) {
        const Rows rows = c.query(
            "SELECT answer_text FROM answers WHERE class_id = $1 AND level = $2 AND "
            "question_id = $3 AND correct = 0 AND answer = $4 LIMIT 1",
            {class_id, std::int64_t{level}, question_id, std::int64_t{answer}});
        if (!rows.empty()) text = rows[0].text(0);
    });
    return text;
}

std::vector<PupilName> AnswerStore::missed_by(Id class_id, int level,
                                              const std::string& question_id) {
    std::vector<PupilName> out;
    db_.with_connection([&](Connection& c) {
        for (const Row& row :
             c.query("SELECT u.id, u.username, u.display_name, m.wrong FROM (SELECT user_id, "
                     "COUNT(*) AS wrong FROM answers WHERE class_id = $1 AND level = $2 AND "
                     "question_id = $3 AND correct = 0 GROUP BY user_id) m "
                     "JOIN users u ON u.id = m.user_id ORDER BY m.wrong DESC, u.username",
                     {class_id, std::int64_t{level}, question_id})) {
            out.push_back(PupilName{row.integer(0), row.text(1), row.text(2), row.integer(3)});
        }
    });
    return out;
}

std::vector<AnsweredQuestion> AnswerStore::of_pupil(Id user_id, int limit) {
    std::vector<AnsweredQuestion> out;
    db_.with_connection([&](Connection& c) {
        for (const Row& row :
             c.query(std::string("SELECT ") + ANSWER_COLUMNS +
                         " FROM answers a WHERE a.user_id = $1 ORDER BY a.answered_at DESC, a.id "
                         "DESC LIMIT $2",
                     {user_id, std::int64_t{limit}})) {
            out.push_back(AnsweredQuestion{answer_from(row, 0), row.integer(10)});
        }
    });
    return out;
}

std::vector<ExportedAnswer> AnswerStore::export_answers(Id school_id, std::optional<Id> class_id) {
    std::vector<ExportedAnswer> out;
    db_.with_connection([&](Connection& c) {
        for (const Row& row :
             c.query(std::string("SELECT COALESCE(k.name, ''), u.username, u.display_name, ") +
                         ANSWER_COLUMNS +
                         " FROM answers a JOIN users u ON u.id = a.user_id LEFT JOIN classes k "
                         "ON k.id = a.class_id WHERE a.school_id = $1 AND (CAST($2 AS BIGINT) IS "
                         "NULL OR a.class_id = CAST($2 AS BIGINT)) ORDER BY a.id",
                     {school_id, class_id ? Value{*class_id} : Value{nullptr}})) {
            out.push_back(ExportedAnswer{row.text(0), row.text(1), row.text(2),
                                         AnsweredQuestion{answer_from(row, 3), row.integer(13)}});
        }
    });
    return out;
}

int AnswerStore::delete_of_pupil(Id user_id) {
    int n = 0;
    db_.with_connection([&](Connection& c) {
        n = static_cast<int>(
            c.query("DELETE FROM answers WHERE user_id = $1 RETURNING id", {user_id}).size());
    });
    return n;
}

int AnswerStore::delete_before(Seconds before, std::optional<Id> school_id) {
    int n = 0;
    db_.with_connection([&](Connection& c) {
        n = static_cast<int>(
            c.query("DELETE FROM answers WHERE stored_at < $1 AND (CAST($2 AS BIGINT) IS NULL OR "
                    "school_id = CAST($2 AS BIGINT)) RETURNING id",
                    {before, school_id ? Value{*school_id} : Value{nullptr}})
                .size());
    });
    return n;
}

Reply PortalService::answers(const Call& call) {
    return guarded([&] {
        const auto pupil = pupil_of(call);
        if (!pupil) return error_reply(401, "not logged in");
        const std::string_view type =
            std::string_view(call.content_type).substr(0, call.content_type.find(';'));
        if (type != "application/x-www-form-urlencoded") return error_reply(415, "send a form");
        const auto form = parse_form(call.body);
        if (!form) return error_reply(400, "the form cannot be read");
        const auto batch = form->find("answers");
        if (batch == form->end()) return error_reply(400, "the form needs answers");
        std::vector<Answer> answers;
        const AnswerFault fault = read_answers(batch->second, clock_(), answers);
        if (fault != AnswerFault::None) return error_reply(400, describe(fault));
        int stored = 0;
        if (AnswerStore(store_.database()).add(*pupil, answers, clock_(), stored) !=
            AnswerStore::Added::Stored) {
            return error_reply(409, "that run belongs to another pupil");
        }
        return Reply{200, json{{"status", 200}, {"stored", stored}}.dump(), {}};
    });
}

}  // namespace portal
