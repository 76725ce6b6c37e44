/*
 * Settles the portal address and certificate authority file for the HTTP client, and keeps what
 * the command line gave. The address comes from the command line, the preferences or the build, in
 * that order, and is used only once CheckPortalAddress accepts it. The certificate file gets a
 * warning at most.
 */
#include "portal/portal_settings.h"

#include <filesystem>
#include <string>

#include "platform/log.h"
#include "platform/prefs.h"
#include "shared/pref_keys.h"

namespace game {

engine::HttpSettings PortalSettings(std::string_view commandLinePortal,
                                    std::string_view commandLineCa, engine::PreferenceStore& prefs,
                                    engine::Log& log, std::string_view buildDefault) {
    engine::HttpSettings settings;
    std::string why;
    // An address that fails the check is not stored, so a mistyped one leaves the kept address in
    // place and the branches below decide.
    if (!commandLinePortal.empty() && engine::CheckPortalAddress(commandLinePortal, why)) {
        prefs.SetString(prefkeys::kPortal, commandLinePortal);
        settings.baseUrl = commandLinePortal;
    } else if (const std::string stored = prefs.GetString(prefkeys::kPortal); !stored.empty()) {
        // A stored address takes this branch even when it is refused; the build's address is then
        // not tried.
        if (engine::CheckPortalAddress(stored, why))
            settings.baseUrl = stored;
        else
            log.Warning("The stored portal address is not used: " + why);
    } else if (!buildDefault.empty()) {
        if (engine::CheckPortalAddress(buildDefault, why))
            settings.baseUrl = buildDefault;
        else
            log.Warning("The build's portal address is not used: " + why);
    }
    if (!commandLineCa.empty()) {
        prefs.SetString(prefkeys::kPortalCa, commandLineCa);
        settings.extraCaFile = commandLineCa;
    } else {
        settings.extraCaFile = prefs.GetString(prefkeys::kPortalCa);
    }
    // The error_code overload reports a failed lookup as false instead of throwing, so a bad path
    // leads to the warning and the start goes on.
    std::error_code ec;
    if (!settings.extraCaFile.empty() &&
        !std::filesystem::is_regular_file(settings.extraCaFile, ec))
        log.Warning("The portal's certificate authority file " + settings.extraCaFile.string() +
                    " cannot be read: the portal will be refused");
    log.Info(settings.baseUrl.empty() ? "No portal address is set: guest play only"
                                      : "Portal: " + settings.baseUrl);
    return settings;
}

}  // namespace game
