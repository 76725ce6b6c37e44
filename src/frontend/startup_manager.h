// StartupManager, the start-up scene's routine: makes sure a language table is loaded before
// anything else shows (the stored language's, or the player's choice), then opens "login".
#pragma once

#include "platform/core.h"

namespace game {

class StartupManager final : public engine::BehaviourOf<StartupManager> {
public:
    engine::Ref<engine::SceneObject> langSelect;   // the language buttons
    engine::Ref<engine::SceneObject> loadingPrep;  // shown while a stored language reloads

    engine::Routine Startup();

    void OnFirstFrame() override { StartRoutine(Startup()); }
    void VisitRefs(engine::RefVisitor& visit) override { visit(langSelect, loadingPrep); }

private:
    void OfferChoice();
};

}  // namespace game
