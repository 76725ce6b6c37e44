#include "time_zone.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

namespace portal {
namespace {

constexpr const char* ZONE_FOLDER = "/usr/share/zoneinfo/";

std::int64_t be(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    if (bytes == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return static_cast<std::int64_t>(v);
}

struct Counts {
    std::int64_t isut, isstd, leap, time, type, chars;
};

bool read_counts(const std::vector<unsigned char>& data, std::size_t at, Counts& c) {
    if (data.size() < at + 44 ||
        std::string_view(reinterpret_cast<const char*>(&data[at]), 4) != "TZif") {
        return false;
    }
    const unsigned char* p = &data[at + 20];
    c = Counts{be(p, 4), be(p + 4, 4), be(p + 8, 4), be(p + 12, 4), be(p + 16, 4), be(p + 20, 4)};
    return c.isut >= 0 && c.isstd >= 0 && c.leap >= 0 && c.time >= 0 && c.type > 0 &&
           c.chars >= 0 && c.time < 100000 && c.type < 256 && c.chars < 100000;
}

}  // namespace

bool plausible_zone_name(std::string_view name) {
    if (name.empty() || name.size() > 64 || name.front() == '/' ||
        name.find("..") != std::string_view::npos) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
               ch == '/' || ch == '_' || ch == '-' || ch == '+';
    });
}

TimeZone TimeZone::utc() {
    TimeZone zone;
    zone.name_ = "UTC";
    zone.kinds_.push_back(Kind{0, "UTC"});
    return zone;
}

std::optional<TimeZone> TimeZone::load(std::string_view name) {
    if (name == "UTC") return utc();
    if (!plausible_zone_name(name)) return std::nullopt;
    std::ifstream file(ZONE_FOLDER + std::string(name), std::ios::binary);
    if (!file) return std::nullopt;
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    // Version 2 and later files repeat the data with 64-bit times after the 32-bit block; the
    // 64-bit one is read.
    Counts c{};
    if (!read_counts(data, 0, c) || data[4] < '2') return std::nullopt;
    const std::size_t v1 = 44 + c.time * 5 + c.type * 6 + c.chars + c.leap * 8 + c.isstd + c.isut;
    if (!read_counts(data, v1, c)) return std::nullopt;
    std::size_t at = v1 + 44;
    const std::size_t need = at + c.time * 9 + c.type * 6 + c.chars;
    if (data.size() < need) return std::nullopt;
    TimeZone zone;
    zone.name_ = name;
    for (std::int64_t i = 0; i < c.time; ++i) zone.transitions_.push_back(be(&data[at + i * 8], 8));
    at += c.time * 8;
    for (std::int64_t i = 0; i < c.time; ++i) {
        if (data[at + i] >= c.type) return std::nullopt;
        zone.kinds_of_.push_back(data[at + i]);
    }
    at += c.time;
    const std::size_t chars = at + c.type * 6;
    for (std::int64_t i = 0; i < c.type; ++i) {
        const unsigned char* p = &data[at + i * 6];
        const std::size_t index = p[5];
        if (index >= static_cast<std::size_t>(c.chars)) return std::nullopt;
        const char* text = reinterpret_cast<const char*>(&data[chars + index]);
        zone.kinds_.push_back(Kind{be(p, 4), std::string(text, strnlen(text, c.chars - index))});
    }
    if (!std::is_sorted(zone.transitions_.begin(), zone.transitions_.end())) return std::nullopt;
    return zone;
}

const TimeZone::Kind& TimeZone::kind_at(std::int64_t t) const {
    const auto after = std::upper_bound(transitions_.begin(), transitions_.end(), t);
    if (after == transitions_.begin()) return kinds_[first_kind_];
    return kinds_[kinds_of_[static_cast<std::size_t>(after - transitions_.begin()) - 1]];
}

std::int64_t TimeZone::offset_at(std::int64_t t) const {
    return kind_at(t).offset;
}

std::string TimeZone::format(std::int64_t t, const char* format) const {
    const Kind& kind = kind_at(t);
    const std::time_t local = static_cast<std::time_t>(t + kind.offset);
    std::tm tm{};
    gmtime_r(&local, &tm);
    char text[64];
    std::strftime(text, sizeof text, format, &tm);
    return std::string(text) + " " + kind.abbreviation;
}

}  // namespace portal
