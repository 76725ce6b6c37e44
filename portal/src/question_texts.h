// The challenge questions' wording, read from the game's own content files
// (Content/WrittenContent/level<N>_content_<L>.json under the game's content folder), so the
// teachers' pages show a question, and its answers, in the teacher's language with no copy of the
// texts to keep in step. A question is known by the id the game reports: its "id", or while a
// file has none, "l<level>_q<place in the file>". Without a content folder, or for an id the
// files do not hold, the pages fall back to the id and to the answer's text as the pupil saw it.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace portal {

class QuestionTexts {
public:
    QuestionTexts() = default;
    // Reads every level file of every language found under `content_dir`; a file that is missing
    // or unreadable is skipped (`problems` gets a line for each unreadable one).
    static QuestionTexts load(const std::filesystem::path& content_dir,
                              std::vector<std::string>* problems = nullptr);

    // `language` is a page language code ("EN", "DE", "HR", "BAQ", "ES"); English stands in for
    // a language whose file lacks the question.
    std::optional<std::string> question(const std::string& id, const std::string& language) const;
    std::optional<std::string> answer(const std::string& id, int place,
                                      const std::string& language) const;
    bool empty() const { return by_language_.empty(); }

private:
    struct Question {
        std::string text;
        std::vector<std::string> answers;
    };
    const Question* find(const std::string& id, const std::string& language) const;
    std::map<std::string, std::map<std::string, Question>> by_language_;  // language -> id -> q
};

}  // namespace portal
