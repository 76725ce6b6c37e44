// The game's levels, in the order the menu shows them: the one list the scenes, the preference
// keys, the challenge content and the tests follow (tests/extra_tests.cmake reads the scene
// names from this file). A level's number is its place in the list, from 1; its scene builds
// content/levels/<scene>.json, and its challenges are Content/WrittenContent/level<number>_*.
#pragma once

#include <string_view>

namespace game::levels {

struct Level {
    int number;
    std::string_view scene;    // the scene name, also the level file's name
    std::string_view subject;  // what its lessons are about
};

inline constexpr Level kAll[] = {
    {1, "arctic-level", "climate and melting ice"},
    {2, "beach-level", "the sea and plastic"},
    {3, "city-level", "air, traffic and waste"},
    {4, "home-level", "energy and water"},
};
inline constexpr int kCount = static_cast<int>(sizeof kAll / sizeof kAll[0]);

// The level of this number, or null for any other number.
constexpr const Level* Numbered(int number) {
    return number >= 1 && number <= kCount ? &kAll[number - 1] : nullptr;
}

}  // namespace game::levels
