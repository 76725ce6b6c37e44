// The report of an answered challenge question to the teachers' portal: a batch of one answer for
// POST /api/users/answers, kept in the outbox (portal_outbox.h) for the pupil playing, with a
// device-made id, the run's id and the device's time. A guest reports nothing, nor does a launch
// whose portal said it does not know the operation.
#pragma once

#include "shared/answer_report.h"

namespace engine {
class Engine;
}

namespace game::portal {

void ReportAnswer(engine::Engine& engine, const AnswerReport& answer);

}  // namespace game::portal
