/*
 * Maps names relative to one content folder onto files on disk, and works out where that folder
 * is. Lookups by name go through Resolve, which checks the name and returns a path only for an
 * existing regular file. The loaders add their extensions in order of preference, and the first
 * hit wins. The static functions need no instance: they test candidate folders for known
 * subfolders.
 */
#include "platform/resources.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::optional<fs::path> Resources::Resolve(std::string_view relative) const {
    // With an empty root the joined path would be looked up in the working directory.
    if (relative.empty() || root_.empty()) return std::nullopt;
    const fs::path rel(relative);
    // Joining an absolute path with / would discard root_ altogether.
    if (rel.is_absolute()) return std::nullopt;
    // Whole components are compared, so "a..b" passes while "a/../b" is refused even though it
    // stays inside.
    for (const fs::path& part : rel)
        if (part == "..") return std::nullopt;
    std::error_code ec;
    const fs::path full = root_ / rel;
    if (!fs::is_regular_file(full, ec)) return std::nullopt;
    return full;
}

std::optional<fs::path> Resources::FindFile(std::string_view relative) const {
    return Resolve(relative);
}

std::optional<std::string> Resources::LoadText(std::string_view path) const {
    for (const char* ext : {".json", ".txt"}) {
        const auto file = Resolve(std::string(path) + ext);
        if (!file) continue;
        std::ifstream in(*file, std::ios::binary);
        // A .json that exists but cannot be opened ends the search; .txt is tried only when no
        // .json is found.
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    return std::nullopt;
}

std::optional<PictureResource> Resources::FindPicture(std::string_view path) const {
    if (const auto svg = Resolve(std::string(path) + ".svg"))
        return PictureResource{*svg, PictureFormat::kSvg};
    if (const auto png = Resolve(std::string(path) + ".png"))
        return PictureResource{*png, PictureFormat::kPng};
    return std::nullopt;
}

std::string Resources::RootProblem(const fs::path& dir) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) return "there is no such folder";
    if (!fs::is_directory(dir, ec)) return "it is not a folder";
    // Both folders are required, and the message names the first one missing.
    for (const char* part : {"Localisation", "levels"})
        if (!fs::is_directory(dir / part, ec))
            return std::string("it holds none of the game's content (no ") + part + " folder)";
    return {};
}

fs::path Resources::DefaultRoot(const fs::path& executable) {
    std::error_code ec;
    const auto isContent = [&ec](const fs::path& dir) {
        return fs::is_directory(dir / "Localisation", ec) || fs::is_directory(dir / "levels", ec);
    };
    const fs::path dir = executable.parent_path();
    for (const fs::path& candidate : {dir / ".." / "share" / "planet-runner" / "content",
                                      dir / "content", dir / ".." / "content"}) {
        // Canonicalising removes the "..": /opt/g/bin/../content becomes /opt/g/content.
        if (isContent(candidate)) return fs::weakly_canonical(candidate, ec);
    }
    for (const fs::path& marker : {dir / kBuildTreeMarker, dir / ".." / kBuildTreeMarker}) {
        // Only the first line is read, and it counts only if the folder it names holds content.
        std::ifstream in(marker);
        std::string named;
        if (in && std::getline(in, named) && isContent(named)) return fs::path(named);
    }
    return {};
}

fs::path Resources::DefaultRoot() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path{} : DefaultRoot(self);
}

}  // namespace engine
