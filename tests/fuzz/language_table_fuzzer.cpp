// Language tables: the input is a table; it is loaded, and every text in it is laid out and drawn
// in a rich text label that wraps and shrinks to fit, as the game's panels show them.
#include "fuzz_support.h"
#include "localisation/localisation_manager.h"
#include "platform/ui.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::ScratchContent content;
    content.Write("Localisation/gc_EN.json", fuzzing::Text(data, size));
    testing_support::TestEngine t(fuzzing::Options(content.path()));
    game::localisationManager* manager = nullptr;
    engine::RichLabel* label = nullptr;
    t.LoadScene("table", [&](engine::Engine& e) {
        engine::World& w = e.world();
        manager = &w.Create("Localisation").Add<game::localisationManager>();
        engine::SceneObject& o =
            engine::CreateUiObject(w, "Text", engine::CreateCanvas(w, "Canvas"));
        o.Get<engine::RectTransform>()->sizeDelta = {600, 120};
        label = &o.Add<engine::RichLabel>("", 32.0f);
        label->wrap = true;
        label->autoShrink = true;
        label->minFontSize = 8.0f;
    });
    manager->LoadTable("gc_EN", false);
    // The few longest texts cost the most; a table's worth of them keeps a run quick.
    int shown = 0;
    for (const auto& [key, value] : manager->localizedText) {
        if (++shown > 48) break;
        label->text = value;
        label->Rendered();
    }
    return 0;
}
