// Where the game finds its teachers' portal: the address given with --portal (kept for the next
// start, so a classroom sets it once), else the one kept from an earlier start, else the one in
// the machine's settings file (a school's IT deploys one file to every machine), else the address
// a school's own build was made with; none at all means guest play only. The school's certificate
// authority (--portal-ca) is found the same way.
#pragma once

#include <string>
#include <string_view>

#include "platform/http.h"

namespace engine {
class Log;
class PreferenceStore;
}  // namespace engine

namespace game {

// The machine's settings file, for every player of the machine.
inline constexpr const char* kSystemPortalFile = "/etc/planet-runner/portal.conf";

// What the machine's settings file says: lines "portal = URL" and "portal-ca = FILE"; blank
// lines and lines starting with '#' are skipped; anything else is logged as a warning (with the
// file's name and line) and skipped.
struct SystemPortalSettings {
    std::string portal;
    std::string ca;
};
SystemPortalSettings ReadSystemPortalSettings(std::string_view text, std::string_view fileName,
                                              engine::Log& log);

engine::HttpSettings PortalSettings(std::string_view commandLinePortal,
                                    std::string_view commandLineCa, engine::PreferenceStore& prefs,
                                    engine::Log& log, std::string_view buildDefault,
                                    const SystemPortalSettings& system = {});

}  // namespace game
