#include "platform/picture_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/sha256.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'P', 'R', 'P', 'I', 'X', 'E', 'L', 'S'};
constexpr const char* kExtension = ".px";
constexpr const char* kSizeExtension = ".size";
// Temporary files older than this are left over from a crash, not another game writing.
constexpr auto kStaleTemp = std::chrono::minutes(10);

// Written and read as raw memory, so numbers are in the machine's own byte order. The reserved
// word puts the checksum at offset 24, a multiple of eight, which leaves no padding: 8 + 4 * 4 + 8
// = 32 bytes.
struct FileHeader {
    char magic[8];
    std::uint32_t version;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t reserved;
    std::uint64_t checksum;
};
static_assert(sizeof(FileHeader) == 32);

// A fast 64-bit checksum of the pixels (four lanes of multiply-rotate over eight-byte words): it
// only has to catch a damaged file, and must not cost what drawing the picture would.
std::uint64_t Checksum(const std::uint8_t* data, size_t size, std::uint64_t seed) {
    constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ull, kP2 = 0xC2B2AE3D27D4EB4Full,
                            kP3 = 0x165667B19E3779F9ull;
    auto rotl = [](std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); };
    auto round = [&](std::uint64_t acc, std::uint64_t v) { return rotl(acc + v * kP2, 31) * kP1; };
    std::uint64_t lane[4] = {seed + kP1 + kP2, seed + kP2, seed, seed - kP1};
    // Whole 32-byte blocks feed the four lanes and the rest goes in byte by byte below: 70 bytes
    // make two blocks and a tail of six. The words are copied out with memcpy because the data
    // need not be aligned for 64-bit loads.
    size_t i = 0;
    for (; i + 32 <= size; i += 32)
        for (int k = 0; k < 4; ++k) {
            std::uint64_t v;
            std::memcpy(&v, data + i + k * 8, 8);
            lane[k] = round(lane[k], v);
        }
    std::uint64_t h = rotl(lane[0], 1) + rotl(lane[1], 7) + rotl(lane[2], 12) + rotl(lane[3], 18);
    for (std::uint64_t l : lane) h = (h ^ round(0, l)) * kP1 + kP3;
    h += size;
    for (; i < size; ++i) h = rotl(h ^ (data[i] * kP3), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    return h ^ (h >> 32);
}

// The dimensions form the seed, so the same bytes laid out as 2 x 8 and as 4 x 4 start from
// different states.
std::uint64_t PixelChecksum(const Bitmap& b) {
    return Checksum(
        b.rgba.data(), b.rgba.size(),
        (static_cast<std::uint64_t>(b.width) << 32) | static_cast<std::uint32_t>(b.height));
}

// A read may return fewer bytes than asked, so it loops until the buffer is full. End of file
// before that counts as failure.
bool ReadAll(int fd, void* to, size_t size) {
    auto* p = static_cast<std::uint8_t*>(to);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

struct FileCloser {
    int fd;
    ~FileCloser() {
        if (fd >= 0) ::close(fd);
    }
};

// Held by the engine as one of its modules, so the cache lives (and logs) as long as the engine;
// pictures only point at it.
struct EngineCache {
    std::shared_ptr<PictureCache> cache;
};

}  // namespace

PictureCache::PictureCache(fs::path folder, std::uint64_t capBytes, Log* log)
    : folder_(std::move(folder)), capBytes_(capBytes), log_(log) {}

PictureCache::~PictureCache() {
    while (!putOff_.empty()) WriteOnePutOff();
}

std::shared_ptr<PictureCache> PictureCache::Install(Engine& engine) {
    if (EngineCache* held = engine.module<EngineCache>()) return held->cache;
    const fs::path& dir = engine.config().cacheDir;
    if (dir.empty()) return nullptr;
    EngineCache& held = engine.SetModule(std::make_unique<EngineCache>());
    held.cache = std::make_shared<PictureCache>(dir / kFolderName, kDefaultCapBytes, &engine.log());
    held.cache->paced_ = true;
    engine.AddHook(FrameHook::kFrameBegin, [&held] { held.cache->WriteOnePutOff(); });
    return held.cache;
}

std::shared_ptr<PictureCache> PictureCache::Of(const Engine& engine) {
    const EngineCache* held = engine.module<EngineCache>();
    return held ? held->cache : nullptr;
}

std::string PictureCache::Digest(std::string_view bytes) {
    return Sha256::Of(bytes);
}

// The key becomes part of the file name unaltered, so it must not contain a path separator.
fs::path PictureCache::FileFor(const std::string& key) const {
    return folder_ / (key + kExtension);
}

void PictureCache::WarnOnce(const std::string& text) {
    if (warned_) return;
    warned_ = true;
    if (log_) log_->Warning(text + "; pictures are drawn anew each launch");
}

// The disk is tried once and the answer kept. A failure also clears usable_, which makes Read and
// ReadSize return early.
bool PictureCache::MakeFolder() {
    if (folderChecked_) return usable_;
    folderChecked_ = true;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec || !fs::is_directory(folder_, ec)) {
        usable_ = false;
        WarnOnce("Picture cache folder could not be made: " + folder_.string());
    }
    return usable_;
}

std::shared_ptr<Bitmap> PictureCache::Read(const std::string& key, int width, int height) {
    if (!usable_ || width <= 0 || height <= 0) return nullptr;
    const int fd = ::open(FileFor(key).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    FileCloser closer{fd};
    const size_t pixels = static_cast<size_t>(width) * height * 4;
    struct stat st {};
    FileHeader header{};
    // The exact length is checked before anything is allocated: a 100 x 50 picture must be 32 +
    // 20000 = 20032 bytes long. A file of another version or size is simply a miss, and the next
    // Write under that key replaces it.
    if (::fstat(fd, &st) != 0 || static_cast<size_t>(st.st_size) != sizeof header + pixels ||
        !ReadAll(fd, &header, sizeof header) ||
        std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.version != kFormatVersion ||
        header.width != static_cast<std::uint32_t>(width) ||
        header.height != static_cast<std::uint32_t>(height))
        return nullptr;
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->rgba.resize(pixels);
    if (!ReadAll(fd, bitmap->rgba.data(), pixels) || PixelChecksum(*bitmap) != header.checksum)
        return nullptr;
    // Read now: the size cap removes the files that have gone unread the longest.
    ::futimens(fd, nullptr);
    return bitmap;
}

std::optional<Vec2> PictureCache::ReadSize(const std::string& key) {
    if (!usable_) return std::nullopt;
    std::ifstream in(folder_ / (key + kSizeExtension));
    std::string magic;
    float w = 0.0f, h = 0.0f;
    // A missing file fails the extraction too, so it ends here like a malformed one.
    if (!(in >> magic >> w >> h) || magic != "size" || !std::isfinite(w) || !std::isfinite(h) ||
        w <= 0.0f || h <= 0.0f)
        return std::nullopt;
    return Vec2{w, h};
}

void PictureCache::WriteSize(const std::string& key, Vec2 size) {
    if (!writable_ || !MakeFolder()) return;
    char line[96];
    std::snprintf(line, sizeof line, "size %.9g %.9g\n", static_cast<double>(size.x),
                  static_cast<double>(size.y));
    std::string ignored;  // a size not kept is read from the picture again
    ReplaceFile(folder_ / (key + kSizeExtension), {line}, {.durable = false}, ignored);
}

bool PictureCache::Write(const std::string& key, const Bitmap& bitmap) {
    if (!writable_ || !MakeFolder() || bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.rgba.size() != static_cast<size_t>(bitmap.width) * bitmap.height * 4)
        return false;
    // One raster that would push out most of the others is not worth its place.
    if (sizeof(FileHeader) + bitmap.rgba.size() > capBytes_ / 4) return false;
    if (!trimmed_ || writtenSinceTrim_ > capBytes_ / 4) Trim();

    FileHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kFormatVersion;
    header.width = static_cast<std::uint32_t>(bitmap.width);
    header.height = static_cast<std::uint32_t>(bitmap.height);
    header.checksum = PixelChecksum(bitmap);

    // Written aside and renamed into place, so the final name only ever holds a whole file, even
    // with two games writing at once or a crash halfway. A cache need not wait for the disk.
    std::string problem;
    const bool ok = ReplaceFile(
        FileFor(key),
        {std::string_view(reinterpret_cast<const char*>(&header), sizeof header),
         std::string_view(reinterpret_cast<const char*>(bitmap.rgba.data()), bitmap.rgba.size())},
        {.durable = false}, problem);
    if (!ok) {
        writable_ = false;
        WarnOnce("Picture cache could not be written: " + problem);
        return false;
    }
    writtenSinceTrim_ += sizeof header + bitmap.rgba.size();
    return true;
}

bool PictureCache::WriteLater(const std::string& key, std::shared_ptr<const Bitmap> bitmap) {
    if (!bitmap) return false;
    if (!paced_) return Write(key, *bitmap);
    // What Write would refuse at once is refused now.
    if (!writable_ || !usable_ || bitmap->width <= 0 || bitmap->height <= 0 ||
        bitmap->rgba.size() != static_cast<size_t>(bitmap->width) * bitmap->height * 4 ||
        sizeof(FileHeader) + bitmap->rgba.size() > capBytes_ / 4)
        return false;
    putOff_.emplace_back(key, std::move(bitmap));
    return true;
}

void PictureCache::WriteOnePutOff() {
    if (putOff_.empty()) return;
    const auto [key, bitmap] = std::move(putOff_.front());
    putOff_.pop_front();
    Write(key, *bitmap);
}

void PictureCache::Trim() {
    trimmed_ = true;
    writtenSinceTrim_ = 0;
    struct Entry {
        fs::path path;
        std::uint64_t size;
        fs::file_time_type used;
    };
    std::vector<Entry> entries;
    std::uint64_t total = 0;
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        const auto used = it->last_write_time(fileEc);
        if (fileEc) continue;
        if (name.find(kReplaceTempMarker) != std::string::npos) {
            if (now - used > kStaleTemp) fs::remove(it->path(), fileEc);
            continue;
        }
        if (it->path().extension() != kExtension) continue;  // not one of ours
        const std::uint64_t size = it->file_size(fileEc);
        if (fileEc) continue;
        entries.push_back({it->path(), size, used});
        total += size;
    }
    if (total <= capBytes_) return;
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.used < b.used; });
    const std::uint64_t goal = capBytes_ / 4 * 3;
    for (const Entry& e : entries) {
        if (total <= goal) break;
        std::error_code removeEc;
        if (fs::remove(e.path, removeEc)) total -= e.size;
    }
}

}  // namespace engine
