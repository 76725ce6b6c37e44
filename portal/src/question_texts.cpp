#include "question_texts.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

#include "answers.h"

namespace portal {

QuestionTexts QuestionTexts::load(const std::filesystem::path& content_dir,
                                  std::vector<std::string>* problems) {
    QuestionTexts texts;
    for (const char* language : {"EN", "DE", "HR", "BAQ", "ES"}) {
        for (int level = 1; level <= PLAYABLE_LEVELS; ++level) {
            const std::filesystem::path file =
                content_dir / "Content" / "WrittenContent" /
                ("level" + std::to_string(level) + "_content_" + language + ".json");
            std::ifstream in(file, std::ios::binary);
            if (!in) continue;
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
            if (root.is_discarded() || !root.is_array()) {
                if (problems) problems->push_back(file.string() + " is not a list of questions");
                continue;
            }
            for (std::size_t i = 0; i < root.size(); ++i) {
                const nlohmann::json& q = root[i];
                if (!q.is_object()) continue;
                const auto id_field = q.find("id");
                std::string id = id_field != q.end() && id_field->is_string()
                                     ? id_field->get<std::string>()
                                     : std::string();
                if (!valid_question_id(id))
                    id = "l" + std::to_string(level) + "_q" + std::to_string(i);
                Question entry;
                if (const auto t = q.find("question"); t != q.end() && t->is_string())
                    entry.text = t->get<std::string>();
                if (const auto a = q.find("answers"); a != q.end() && a->is_array()) {
                    for (const nlohmann::json& answer : *a) {
                        const auto t = answer.is_object() ? answer.find("text") : answer.end();
                        entry.answers.push_back(t != answer.end() && t->is_string()
                                                    ? t->get<std::string>()
                                                    : std::string());
                    }
                }
                texts.by_language_[language][id] = std::move(entry);
            }
        }
    }
    return texts;
}

const QuestionTexts::Question* QuestionTexts::find(const std::string& id,
                                                   const std::string& language) const {
    for (const std::string& l : {language, std::string("EN")}) {
        const auto lang = by_language_.find(l);
        if (lang == by_language_.end()) continue;
        const auto q = lang->second.find(id);
        if (q != lang->second.end()) return &q->second;
    }
    return nullptr;
}

std::optional<std::string> QuestionTexts::question(const std::string& id,
                                                   const std::string& language) const {
    const Question* q = find(id, language);
    if (!q || q->text.empty()) return std::nullopt;
    return q->text;
}

std::optional<std::string> QuestionTexts::answer(const std::string& id, int place,
                                                 const std::string& language) const {
    const Question* q = find(id, language);
    if (!q || place < 0 || place >= static_cast<int>(q->answers.size()) ||
        q->answers[static_cast<std::size_t>(place)].empty())
        return std::nullopt;
    return q->answers[static_cast<std::size_t>(place)];
}

}  // namespace portal
