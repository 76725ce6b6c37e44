// One answered challenge question, as the challenge hands it to whoever reports it (the level
// scene wires the portal client's report to it): what a teacher learns from the answer.
#pragma once

#include <string>

namespace game {

struct AnswerReport {
    std::string questionId;  // the question's "id", else "l" + level + "_q" + place in the file
    int level = 1;
    std::string language;  // of the content file used: "EN", "DE", "HR", "BAQ", "ES"
    int answerIndex = 0;   // the chosen answer's place in the file's "answers"
    std::string answerText;
    bool correct = false;
    double seconds = 0.0;  // from the question's appearance to the answer
    int slidesSeen = 0;
};

}  // namespace game
