#include "app/command_line.h"

#include <charconv>
#include <cmath>

#include "portal/portal_address.h"

namespace game {

namespace {

// The whole text must be the number: from_chars takes no leading space or plus sign and reports
// overflow, and the end check refuses "12a". For an unsigned type a minus sign fails too.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// stof throws on text with no number and on values out of range, and stops quietly at trailing
// text, which the count of used characters catches. It also reads "inf" and "nan", so isfinite is
// needed.
bool ParseFloat(const std::string& text, float& out) {
    try {
        size_t used = 0;
        out = std::stof(text, &used);
        return used == text.size() && std::isfinite(out);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

const char* CommandLineUsage() {
    return "usage: game [--scene NAME] [--data-dir DIR] [--content-dir DIR] [--portal URL]\n"
           "            [--portal-ca FILE] [--size WxH] [--fullscreen] [--headless]\n"
           "            [--fixed-dt S] [--seed N] [--frames N] [--screenshot FILE]\n"
           "            [--autoplay] [--report FILE] [--quality low|medium|high] [--help]\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    CommandLine& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return r;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return r;
        } else if (a == "--content-dir") {
            if (!value(o.contentDir)) return r;
        } else if (a == "--portal") {
            if (!value(o.portal)) return r;
            std::string why;
            if (!CheckPortalAddress(o.portal, why)) {
                r.error = "--portal '" + o.portal + "': " + why;
                return r;
            }
        } else if (a == "--portal-ca") {
            if (!value(o.portalCa)) return r;
        } else if (a == "--size") {
            if (!value(v)) return r;
            const size_t x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) ||
                !ParseNumber(v.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384) {
                r.error = "--size wants WIDTHxHEIGHT (64 to 16384), not '" + v + "'";
                return r;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fixed-dt") {
            if (!value(v)) return r;
            float dt = 0;
            if (!ParseFloat(v, dt) || dt <= 0.0f || dt > 1.0f) {
                r.error = "--fixed-dt wants seconds between 0 and 1, not '" + v + "'";
                return r;
            }
            o.fixedDt = dt;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            std::uint64_t seed = 0;
            if (!ParseNumber(v, seed)) {
                r.error = "--seed wants a whole number, not '" + v + "'";
                return r;
            }
            o.seed = seed;
        } else if (a == "--frames") {
            if (!value(v)) return r;
            long long n = 0;
            if (!ParseNumber(v, n) || n < 1) {
                r.error = "--frames wants a whole number above 0, not '" + v + "'";
                return r;
            }
            o.frames = n;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return r;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--report") {
            if (!value(o.report)) return r;
        } else if (a == "--quality") {
            if (!value(v)) return r;
            engine::GraphicsQuality q;
            if (!engine::ParseQuality(v, q)) {
                r.error = "--quality wants low, medium or high, not '" + v + "'";
                return r;
            }
            o.quality = q;
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    if (o.headless && !o.screenshot.empty())
        r.error = "--screenshot needs a window; drop --headless";
    return r;
}

}  // namespace game
