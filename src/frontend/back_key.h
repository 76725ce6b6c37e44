// BackKey: Escape (a game controller's B or Start arrive as Escape) presses a scene's back button,
// as a click on it would, so a scene left with the back button is left without a pointer too.
#pragma once

#include "platform/core.h"
#include "platform/ui.h"

namespace game {

class BackKey final : public engine::BehaviourOf<BackKey> {
public:
    engine::Ref<engine::Button> button;

    void OnFrame() override;
    void VisitRefs(engine::RefVisitor& visit) override { visit(button); }
};

}  // namespace game
