// ScoreController, the portal's score client inside a level: the school's best for the level, the
// pupil's own score, and the post of a new score. Each routine writes its outcome to a label it is
// handed and runs on the caller's object, so it ends when the caller's object goes (the player left
// the level): the answer is then dropped.
#pragma once

#include "platform/core.h"
#include "platform/ui.h"

namespace game {

class ScoreController final : public engine::BehaviourOf<ScoreController> {
public:
    // The service of the level scene created last (Engine::instance); null once it has gone, so
    // no caller reaches a service of a scene that has ended.
    static ScoreController* Instance(engine::Engine& engine);

    // GET the school's best of `level` into `globalHighScoreText` ("name : score", "-" for none).
    engine::Routine GetGlobalScore(engine::Ref<engine::RichLabel> globalHighScoreText, int level);
    // GET the pupil's own score ("name: score", "Play now!" for none).
    engine::Routine GetMyScore(engine::Ref<engine::RichLabel> globalHighScoreText);
    // Shown in place of a post's `postScoreText` while its score waits on the device; set by the
    // level scene.
    engine::Ref<engine::Label> waitingText;

    // POST a new score through the outbox (portal_outbox.h). `postScoreText` is shown when the
    // portal stored it, `waitingText` when it waits on the device for the portal to answer; a
    // score the portal refused shows neither.
    engine::Routine PostNewScore(int levelID, int Score, int coinScore,
                                 engine::Ref<engine::Label> postScoreText);
    // Logs "Score" and posts on the service's own object.
    void PostScore(int levelID, int Score, int coinScore, engine::Ref<engine::Label> postScoreText);

    void OnCreate() override;
    void VisitRefs(engine::RefVisitor& visit) override { visit(waitingText); }
};

}  // namespace game
