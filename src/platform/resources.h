// Resources packed with the game, found by extension-less path under the content folder:
// "Localisation/gc_DE" is content/Localisation/gc_DE.json, "Images/level2/BAQ/waves" finds
// waves.svg or waves.png. Paths that would leave the content folder find nothing.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class PictureFormat { kSvg, kPng };

struct PictureResource {
    std::filesystem::path file;
    PictureFormat format = PictureFormat::kPng;
};

class Resources {
public:
    explicit Resources(std::filesystem::path root = {}) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }
    void SetRoot(std::filesystem::path root) { root_ = std::move(root); }

    // The text of a text resource (.json, then .txt); nothing when it does not exist.
    std::optional<std::string> LoadText(std::string_view path) const;
    // A picture resource (.svg, then .png); nothing when it does not exist.
    std::optional<PictureResource> FindPicture(std::string_view path) const;
    // A file under the content folder by its full relative name, e.g. "audio/effect0.ogg".
    std::optional<std::filesystem::path> FindFile(std::string_view relative) const;

    // The content folder for `executable`, found relative to it, so an installed game works from
    // any prefix: <prefix>/share/planet-runner/content for <prefix>/bin/<game> (installed), a
    // content/ folder beside it or one level up (an unpacked folder); in a build tree, the folder
    // named in the marker file the build writes beside its executables (kBuildTreeMarker, here
    // or one level up), so no path of the build machine is compiled into the game. Empty when
    // none is found. `--content-dir` overrides all of this.
    static std::filesystem::path DefaultRoot(const std::filesystem::path& executable);
    // The same for the running program (/proc/self/exe).
    static std::filesystem::path DefaultRoot();
    static constexpr const char* kBuildTreeMarker = "planet-runner-content-dir.txt";
    // Why `dir` cannot be the content folder (missing, not a folder, none of the game's content
    // in it); empty when it can.
    static std::string RootProblem(const std::filesystem::path& dir);

    // What this engine made from a file (a picture), kept while anyone holds it, so that every
    // user of the file shares one. `key` names the kind and the file ("picture:<file>").
    std::shared_ptr<void> FindShared(const std::string& key) const {
        const auto it = shared_.find(key);
        return it == shared_.end() ? nullptr : it->second.lock();
    }
    void KeepShared(const std::string& key, std::shared_ptr<void> made) { shared_[key] = made; }

private:
    std::optional<std::filesystem::path> Resolve(std::string_view relative) const;
    std::filesystem::path root_;
    std::map<std::string, std::weak_ptr<void>> shared_;
};

}  // namespace engine
