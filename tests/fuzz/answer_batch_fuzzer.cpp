// The reference portal's reader of the game's answer batches (POST /api/users/answers): any text
// is refused with a reason or read into answers that keep every rule.
#include <cstdint>
#include <string_view>
#include <vector>

#include "answers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<portal::Answer> answers;
    const portal::AnswerFault fault = portal::read_answers(text, 1'700'000'000, answers);
    if (fault != portal::AnswerFault::None) return 0;
    if (answers.empty() || answers.size() > portal::MAX_ANSWER_BATCH) __builtin_trap();
    for (const portal::Answer& a : answers) {
        if (!portal::valid_question_id(a.question_id) || !portal::valid_client_id(a.client_id) ||
            !portal::valid_client_id(a.run_id) || a.level < 1 ||
            a.level > portal::PLAYABLE_LEVELS || a.millis < 0 || a.millis > portal::MAX_ANSWER_MS ||
            a.slides < 0 || a.slides > portal::MAX_SLIDES ||
            a.answer_text.size() > portal::MAX_ANSWER_TEXT)
            __builtin_trap();
    }
    return 0;
}
