// Numbers as the player's language writes them: the decimal sign and where the per cent sign
// goes. English writes "25.80%", German, Croatian and Spanish "25,80 %", Basque "% 25,80". The
// space is a no-break space, so a label never wraps between a number and its sign.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace game::numbertext {

struct Style {
    char decimalSign = '.';
    enum class Percent { Attached, SpaceAfter, SpaceBefore } percent = Percent::Attached;
};

// The style of a language code as stored in "language" ("gc_DE" ...); anything else is English.
Style ForLanguage(std::string_view code);
// The style of the language the player chose (the "language" preference).
Style ForPlayer(engine::Engine& engine);

// A number already written with a '.' decimal point ("25.80", "-3.5"), in the style's form.
std::string Decimal(std::string_view number, const Style& style);
// The same number as a percentage.
std::string Percent(std::string_view number, const Style& style);

}  // namespace game::numbertext
