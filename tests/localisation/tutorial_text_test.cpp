// The tutorial tells the truth about the run in every language: three hearts for crashes, and a
// wrong answer to the challenge ends the run at once.

#include <gtest/gtest.h>

#include "localisation/localisation_manager.h"
#include "support/test_engine.h"

namespace {

using game::localisationManager;

TEST(TutorialText, EveryLanguageSaysAWrongAnswerEndsTheRun) {
    struct Case {
        const char* code;
        const char* hearts;     // in "tutorial.hearts.text"
        const char* challenge;  // in "tutorial.challenge.text"
    } cases[] = {
        {"gc_EN", "wrong answer ends the run", "answer wrong and the run is over"},
        {"gc_DE", "falsche Antwort beendet den Lauf", "falsch, und der Lauf ist vorbei"},
        {"gc_HR", "pogrešan odgovor odmah završava utrku", "Pogrešan: utrka je gotova"},
        {"gc_BAQ", "erantzun okerrak berehala amaitzen du lasterketa", "lasterketa amaituko da"},
        {"gc_ES", "respuesta equivocada termina la carrera", "si fallas, la carrera termina"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        testing_support::TestEngine t;
        localisationManager* manager = nullptr;
        t.LoadScene("s", [&](engine::Engine& e) {
            manager = &e.world().Create("L").Add<localisationManager>();
        });
        manager->LoadLocalizedText(c.code);
        EXPECT_NE(manager->GetLocalizedValue("tutorial.hearts.text").find(c.hearts),
                  std::string::npos)
            << manager->GetLocalizedValue("tutorial.hearts.text");
        EXPECT_NE(manager->GetLocalizedValue("tutorial.challenge.text").find(c.challenge),
                  std::string::npos)
            << manager->GetLocalizedValue("tutorial.challenge.text");
    }
}

}  // namespace
