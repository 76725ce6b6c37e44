// A school's time zone, read from the system's zone files (Debian's tzdata), so the teachers'
// pages show times as the school's clocks do, each labelled with its zone ("08:15 CET").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace portal {

class TimeZone {
public:
    // The zone of that name ("Europe/Zagreb", "UTC"); nullopt for a name that is not a zone of
    // the system's files (or looks like a path outside them).
    static std::optional<TimeZone> load(std::string_view name);
    static TimeZone utc();

    const std::string& name() const { return name_; }
    // `t` (Unix time) in the zone with a strftime format, followed by the zone's abbreviation.
    std::string format(std::int64_t t, const char* format) const;
    // Seconds east of UTC at `t`.
    std::int64_t offset_at(std::int64_t t) const;

private:
    struct Kind {
        std::int64_t offset = 0;
        std::string abbreviation;
    };
    const Kind& kind_at(std::int64_t t) const;

    std::string name_;
    std::vector<std::int64_t> transitions_;  // sorted; kinds_of_[i] applies from transitions_[i]
    std::vector<std::size_t> kinds_of_;
    std::vector<Kind> kinds_;
    std::size_t first_kind_ = 0;  // before the first transition (zic writes it first)
};

// True for names a zone may have: letters, digits, '/', '_', '-' and '+', no "..", no leading
// '/' (so a name never reaches outside the zone folder).
bool plausible_zone_name(std::string_view name);

}  // namespace portal
