// Text layout: the cost of laying out and drawing one label whose text changed, for a short and a
// long text, as one unbroken word and as prose. The label is a panel text: it wraps and shrinks to
// fit its rectangle. The long text may cost at most 4 x the short one per layout:
//   build/bench/text_layout_bench
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "app/engine_makeup.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace {

std::string Text(int length, bool prose, char variant) {
    static const std::string kWords[] = {"the", "planet", "needs", "clean", "water", "and", "air"};
    std::string text;
    for (size_t i = 0; text.size() < static_cast<size_t>(length); ++i) {
        if (!prose) {
            text += static_cast<char>(variant + i % 7);
            continue;
        }
        if (!text.empty()) text += ' ';
        text += kWords[i % 7];
    }
    text.resize(static_cast<size_t>(length));
    text[0] = variant;
    return text;
}

void LabelLayout(benchmark::State& state) {
    const int length = static_cast<int>(state.range(0));
    const bool prose = state.range(1) != 0;
    engine::EngineConfig config;
    config.dataDir = std::filesystem::temp_directory_path() /
                     ("planet-runner-text-bench-" + std::to_string(getpid()));
    config.useSecretService = false;
    config.echoLog = false;
    config.memoryPreferences = true;
    engine::Engine e(config);
    game::EngineMakeup makeup;
    makeup.audio.silent = true;
    game::AssembleEngine(e, std::move(makeup));
    engine::Label* label = nullptr;
    e.scenes().Register("text", [&](engine::Engine& en) {
        engine::World& w = en.world();
        engine::SceneObject& o =
            engine::CreateUiObject(w, "Text", engine::CreateCanvas(w, "Canvas"));
        o.Get<engine::RectTransform>()->sizeDelta = {600, 120};
        label = &o.Add<engine::RichLabel>("", 36.0f);
        label->wrap = true;
        label->autoShrink = true;
        label->minFontSize = 10.0f;
    });
    e.Start("text");
    e.RunFrames(1, 0.02f);
    // Two texts of the same length, so that every layout is a fresh one.
    const std::string texts[] = {Text(length, prose, 'a'), Text(length, prose, 'k')};
    size_t n = 0;
    for (auto _ : state) {
        label->text = texts[n++ % 2];
        benchmark::DoNotOptimize(label->Rendered());
    }
    state.SetLabel(prose ? "prose" : "one word");
    std::filesystem::remove_all(config.dataDir);
}

}  // namespace

BENCHMARK(LabelLayout)
    ->ArgsProduct({{40, 4000}, {0, 1}})
    ->ArgNames({"chars", "prose"})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
