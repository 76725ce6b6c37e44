// The teachers' view of answered questions at a school's size: a year of answers of a school of
// 1,000 pupils (40 classes of 25; 10 million answers by default) in the store, then every class's
// hardest questions per level, the pupils who missed one, and a pupil's answers over time, timed.
//
//   build/bench/portal_answers_bench [--answers N] [--sqlite | --postgresql] [--repeat N]
//
// The goal: a class's view under 50 ms. PostgreSQL runs on a throwaway cluster (as the portal's
// tests make one); SQLite on a file in a temporary folder. Filling 10 million answers takes some
// minutes on either.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "answers.h"
#include "portal_test_support.h"
#include "store.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures {
    std::vector<double> ms;
    void report(const char* what) {
        std::sort(ms.begin(), ms.end());
        const double median = ms[ms.size() / 2];
        const double p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
        std::printf("%-34s n=%-4zu median %7.2f ms   p95 %7.2f ms   max %7.2f ms\n", what,
                    ms.size(), median, p95, ms.back());
    }
};

}  // namespace

int main(int argc, char** argv) {
    long long answers = 10'000'000;
    bool postgres = false;
    int repeat = 1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--answers") && i + 1 < argc) {
            answers = std::atoll(argv[++i]);
        } else if (!std::strcmp(argv[i], "--postgresql")) {
            postgres = true;
        } else if (!std::strcmp(argv[i], "--sqlite")) {
            postgres = false;
        } else if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--answers N] [--sqlite | --postgresql] [--repeat N]\n",
                         argv[0]);
            return 2;
        }
    }
    using namespace portal;
    test::TempDir dir;
    std::string address = dir.file("portal.sqlite");
    if (postgres) {
        auto& cluster = test::PostgresCluster::shared();
        if (!cluster.unavailable().empty()) {
            std::fprintf(stderr, "no PostgreSQL: %s\n", cluster.unavailable().c_str());
            return 1;
        }
        address = cluster.new_database();
    }
    auto store = open_store(address, 2);
    constexpr int CLASSES = 40, PER_CLASS = 25, PUPILS = CLASSES * PER_CLASS, QUESTIONS = 40;
    const Id school = store->create_school("Bench School", 0);
    std::vector<Id> classes;
    Id first_user = 0;
    for (int k = 0; k < CLASSES; ++k) {
        classes.push_back(store->create_class(school, "Class " + std::to_string(k)));
        for (int p = 0; p < PER_CLASS; ++p) {
            const Id id = store->create_user(
                NewUser{school, classes.back(), Role::Pupil,
                        "pupil" + std::to_string(k * PER_CLASS + p), "Pupil", "hash"},
                0);
            if (k == 0 && p == 0) first_user = id;
        }
    }

    std::printf("%s: filling %lld answers of %d pupils...\n", postgres ? "PostgreSQL" : "SQLite",
                answers, PUPILS);
    std::fflush(stdout);
    const auto fill = Clock::now();
    // Made inside the database, about 40 % wrong, some questions harder than others.
    const std::string rows =
        postgres ? "SELECT x FROM generate_series(0, $1 - 1) AS g(x)"
                 : "WITH RECURSIVE g(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM g WHERE x + 1 < "
                   "$1) SELECT x FROM g";
    constexpr long long CHUNK = 1'000'000;
    for (long long from = 0; from < answers; from += CHUNK) {
        const long long count = std::min(CHUNK, answers - from);
        store->database().with_connection([&](Connection& c) {
            c.transaction([&] {
                // y: the answer; p = y % 1000 its pupil; n = y / 1000 the pupil's n-th answer,
                // which picks the level, the question, right or wrong and the time.
                c.query(
                    "INSERT INTO answers (user_id, school_id, class_id, client_id, run_id, "
                    "question_id, level, language, answer, answer_text, correct, millis, "
                    "slides, answered_at, stored_at) SELECT $2 + p, $3, $4 + p / 25, "
                    "'bench-' || CAST(y AS TEXT), 'run-' || CAST(p AS TEXT) || '-' || "
                    "CAST(n / 12 AS TEXT), 'q_l' || CAST(1 + n % 4 AS TEXT) || '_' || "
                    "CAST(((n / 4) * 13 + p) % 40 AS TEXT), 1 + n % 4, 'EN', (n + p) % 4, "
                    "'an answer', CASE WHEN (n * 31 + p * 17 + ((n / 4) * 13 + p) % 40 * 3) "
                    "% 100 < 60 THEN 1 ELSE 0 END, (n * 37 + p * 101) % 20000, n % 5, "
                    "1700000000 + y, 1700000000 + y FROM (SELECT y, y % 1000 AS p, y / 1000 "
                    "AS n FROM (SELECT x + $5 AS y FROM (" +
                        rows + ") s) t) u",
                    {count, first_user, school, classes.front(), from});
            });
        });
        std::printf("  %lld answers, %.0f s\n", from + count, ms_since(fill) / 1000.0);
        std::fflush(stdout);
    }
    store->database().with_connection([&](Connection& c) {
        // What autovacuum does to a table that has filled: its pages marked all-visible, so
        // a class's view reads its indexes alone.
        c.query(postgres ? "VACUUM ANALYZE answers" : "ANALYZE");
    });
    std::printf("filled in %.0f s (%d questions per level)\n", ms_since(fill) / 1000.0, QUESTIONS);

    AnswerStore view(store->database());
    Figures hardest, missed, pupil;
    for (int r = 0; r < repeat; ++r) {
        for (const Id k : classes) {
            for (int level = 1; level <= PLAYABLE_LEVELS; ++level) {
                auto start = Clock::now();
                const auto stats = view.class_questions(k, level);
                hardest.ms.push_back(ms_since(start));
                if (stats.empty()) continue;
                start = Clock::now();
                view.missed_by(k, level, stats.front().question_id);
                missed.ms.push_back(ms_since(start));
            }
        }
        for (int p = 0; p < PUPILS; p += 25) {
            const auto start = Clock::now();
            view.of_pupil(first_user + p, 500);
            pupil.ms.push_back(ms_since(start));
        }
    }
    const auto sample = view.class_questions(classes.front(), 1);
    if (!sample.empty()) {
        std::printf(
            "class 0, level 1: %zu questions; the hardest %s: %lld answers, %lld wrong, "
            "%zu pupils missed it\n",
            sample.size(), sample.front().question_id.c_str(),
            static_cast<long long>(sample.front().answers),
            static_cast<long long>(sample.front().wrong),
            view.missed_by(classes.front(), 1, sample.front().question_id).size());
    }
    hardest.report("a class's hardest questions");
    missed.report("the pupils who missed one");
    pupil.report("a pupil's 500 latest answers");
    return 0;
}
