// Where the game finds its teachers' portal: the address given with --portal (kept for the next
// start, so a classroom sets it once), else the one kept from an earlier start, else the address a
// school's own build was made with; none at all means guest play only. The school's certificate
// authority (--portal-ca) is kept the same way.
#pragma once

#include <string_view>

#include "platform/http.h"

namespace engine {
class Log;
class PreferenceStore;
}  // namespace engine

namespace game {

engine::HttpSettings PortalSettings(std::string_view commandLinePortal,
                                    std::string_view commandLineCa, engine::PreferenceStore& prefs,
                                    engine::Log& log, std::string_view buildDefault);

}  // namespace game
