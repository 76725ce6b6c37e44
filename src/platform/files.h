// Replacing a file whole: a reader (another launch, the next one after a crash) finds either the
// old version or the new one, never a mix or half of one.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct ReplaceOptions {
    // Synced to the disk (the file, then its folder) before the call returns, so the new version
    // survives a power cut; caches, which can always be made again, do without the wait.
    bool durable = true;
    // Permissions of the new file (less the process's umask).
    unsigned mode = 0644;
};

// Writes `parts` one after another into a temporary file beside `file` (named `file` +
// ".tmp-" + six characters no other writer uses at the same time) and renames it over `file`.
// False, with the reason in `error`, when any step fails; the temporary file is then removed.
bool ReplaceFile(const std::filesystem::path& file, std::initializer_list<std::string_view> parts,
                 const ReplaceOptions& options, std::string& error);

// The part of a name that marks such a temporary file, for clean-ups that remove strays.
inline constexpr std::string_view kReplaceTempMarker = ".tmp-";

}  // namespace engine
