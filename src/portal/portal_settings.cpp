#include "portal/portal_settings.h"

#include <filesystem>
#include <string>

#include "platform/log.h"
#include "platform/prefs.h"
#include "portal/portal_address.h"
#include "shared/pref_keys.h"

namespace game {

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

SystemPortalSettings ReadSystemPortalSettings(std::string_view text, std::string_view fileName,
                                              engine::Log& log) {
    SystemPortalSettings settings;
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        const size_t equals = line.find('=');
        const std::string_view key =
            Trimmed(line.substr(0, equals == std::string_view::npos ? line.size() : equals));
        const std::string_view value = equals == std::string_view::npos
                                           ? std::string_view()
                                           : Trimmed(line.substr(equals + 1));
        if (equals != std::string_view::npos && key == "portal") {
            settings.portal = value;
        } else if (equals != std::string_view::npos && key == "portal-ca") {
            settings.ca = value;
        } else {
            log.Warning(std::string(fileName) + ":" + std::to_string(lineNumber) +
                        ": not understood (expected portal = URL or portal-ca = FILE)");
        }
    }
    return settings;
}

engine::HttpSettings PortalSettings(std::string_view commandLinePortal,
                                    std::string_view commandLineCa, engine::PreferenceStore& prefs,
                                    engine::Log& log, std::string_view buildDefault,
                                    const SystemPortalSettings& system) {
    engine::HttpSettings settings;
    std::string why;
    if (!commandLinePortal.empty() && CheckPortalAddress(commandLinePortal, why)) {
        prefs.SetString(prefkeys::kPortal, commandLinePortal);
        settings.baseUrl = commandLinePortal;
    } else if (const std::string stored = prefs.GetString(prefkeys::kPortal); !stored.empty()) {
        if (CheckPortalAddress(stored, why))
            settings.baseUrl = stored;
        else
            log.Warning("The stored portal address is not used: " + why);
    } else if (!system.portal.empty()) {
        if (CheckPortalAddress(system.portal, why))
            settings.baseUrl = system.portal;
        else
            log.Warning(std::string("The portal address of ") + kSystemPortalFile +
                        " is not used: " + why);
    } else if (!buildDefault.empty()) {
        if (CheckPortalAddress(buildDefault, why))
            settings.baseUrl = buildDefault;
        else
            log.Warning("The build's portal address is not used: " + why);
    }
    if (!commandLineCa.empty()) {
        prefs.SetString(prefkeys::kPortalCa, commandLineCa);
        settings.extraCaFile = commandLineCa;
    } else if (const std::string stored = prefs.GetString(prefkeys::kPortalCa); !stored.empty()) {
        settings.extraCaFile = stored;
    } else {
        settings.extraCaFile = system.ca;
    }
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
