// Rasterised pictures kept on disk between launches, so that a launch reads the pixels of an SVG
// drawn at a size it was drawn at before instead of drawing it again.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/graphics_types.h"

namespace engine {

class Engine;
class Log;

// One folder of raster files, each named by its key: a small header (magic, format version, width,
// height, checksum of the pixels) and the straight RGBA pixels. A file that is not sound is
// ignored and written anew. A folder that cannot be made or written only means pictures are
// drawn every time (one warning line per cache). The folder is kept under a size cap, the least
// recently read files going first.
class PictureCache {
public:
    // The engine's cache lives in this subfolder of EngineConfig::cacheDir.
    static constexpr const char* kFolderName = "pictures";
    static constexpr std::uint64_t kDefaultCapBytes = 48ull << 20;
    // Bumped whenever the file layout or the way pixels are made changes.
    static constexpr std::uint32_t kFormatVersion = 1;

    explicit PictureCache(std::filesystem::path folder, std::uint64_t capBytes = kDefaultCapBytes,
                          Log* log = nullptr);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Makes the cache of `engine` (EngineConfig::cacheDir/pictures) one of its modules, once; the
    // engine's make-up does so. Null when the engine keeps nothing between launches.
    static std::shared_ptr<PictureCache> Install(Engine& engine);
    // The cache Install made for `engine`; null when it has none. Picture::Load keeps the pictures
    // it loads in it, and an image hands it to a picture made in code that it shows.
    static std::shared_ptr<PictureCache> Of(const Engine& engine);

    // A SHA-256 of `bytes`, as 64 hex digits (document digests and keys).
    static std::string Digest(std::string_view bytes);

    // The pixels kept under `key` if its file is sound and width x height; null otherwise.
    std::shared_ptr<Bitmap> Read(const std::string& key, int width, int height);
    // Keeps the pixels under `key`; false when they could not be kept or would take over a
    // quarter of the cap.
    bool Write(const std::string& key, const Bitmap& bitmap);
    // The same, but the engine's cache (Install) writes the file at the start of a later frame,
    // one file a frame, so that the frame that drew a picture does not also wait for the disk; the
    // rest is written when the cache goes. True when it will be kept as far as is known now.
    bool WriteLater(const std::string& key, std::shared_ptr<const Bitmap> bitmap);
    // Writes what WriteLater put off (each frame: one file).
    void WriteOnePutOff();
    // A document's own size (its width and height in pixels), kept under `key` so that a later
    // launch knows it without reading the document; nullopt when none is kept or it is unsound.
    std::optional<Vec2> ReadSize(const std::string& key);
    void WriteSize(const std::string& key, Vec2 size);
    // Removes the least recently used files while the folder is over its cap, down to three
    // quarters of it, and temporary files left behind by a crash. Write calls it on the first
    // write of a launch and then after every quarter of the cap written.
    void Trim();

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path FileFor(const std::string& key) const;

private:
    bool MakeFolder();
    void WarnOnce(const std::string& text);

    std::filesystem::path folder_;
    std::uint64_t capBytes_;
    Log* log_;
    bool folderChecked_ = false;
    bool usable_ = true;    // the folder exists or could be made
    bool writable_ = true;  // no write has failed yet
    bool warned_ = false;
    std::uint64_t writtenSinceTrim_ = 0;
    bool trimmed_ = false;
    bool paced_ = false;  // an engine's: WriteLater waits for its frames
    std::deque<std::pair<std::string, std::shared_ptr<const Bitmap>>> putOff_;
};

}  // namespace engine
