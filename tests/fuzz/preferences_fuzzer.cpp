// Preference values read back: the input is a stored preference file's worth of values, one per
// line ("i key number" or "s key text"), after a first line naming the scene that starts on them.
// Every scene reads what it needs back and must cope with whatever a damaged or old file holds.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "fuzz_support.h"
#include "scenes/scenes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(fuzzing::Text(data, size));
    std::string scene;
    std::getline(in, scene);
    static const char* const kScenes[] = {"languageSelect", "login",       "menu",
                                          "arctic-level",   "beach-level", "city-level",
                                          "home-level"};
    const bool known = std::any_of(std::begin(kScenes), std::end(kScenes),
                                   [&](const char* s) { return scene == s; });
    if (!known) scene = game::kStartScene;

    testing_support::TestEngine t(fuzzing::Options());
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 3 || line[1] != ' ') continue;
        const size_t space = line.find(' ', 2);
        const std::string key =
            line.substr(2, space == std::string::npos ? std::string::npos : space - 2);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (line[0] == 'i') {
            errno = 0;
            const long long n = std::strtoll(value.c_str(), nullptr, 10);
            t.prefs().SetInt(key, static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX)));
        } else if (line[0] == 's') {
            t.prefs().SetString(key, value);
        }
    }
    game::RegisterScenes(t.engine().scenes());
    t.engine().Start(scene);
    t.Step(30, 0.05f);
    return 0;
}
