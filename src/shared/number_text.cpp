#include "shared/number_text.h"

#include "platform/engine.h"
#include "shared/pref_keys.h"

namespace game::numbertext {

namespace {
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
}

Style ForLanguage(std::string_view code) {
    if (code == "gc_DE" || code == "gc_HR" || code == "gc_ES")
        return Style{',', Style::Percent::SpaceAfter};
    if (code == "gc_BAQ") return Style{',', Style::Percent::SpaceBefore};
    return Style{};
}

Style ForPlayer(engine::Engine& engine) {
    return ForLanguage(engine.prefs().GetString(prefkeys::kLanguage));
}

std::string Decimal(std::string_view number, const Style& style) {
    std::string text(number);
    if (const size_t point = text.find('.'); point != std::string::npos)
        text[point] = style.decimalSign;
    return text;
}

std::string Percent(std::string_view number, const Style& style) {
    const std::string digits = Decimal(number, style);
    std::string text;
    switch (style.percent) {
        case Style::Percent::Attached:
            text.append(digits).append("%");
            break;
        case Style::Percent::SpaceAfter:
            text.append(digits).append(kNoBreakSpace).append("%");
            break;
        case Style::Percent::SpaceBefore:
            text.append("%").append(kNoBreakSpace).append(digits);
            break;
    }
    return text;
}

}  // namespace game::numbertext
