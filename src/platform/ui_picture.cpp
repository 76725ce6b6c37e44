// Pictures for images: SVG documents through the SVG renderer (svg_document.h), PNG files through
// SDL_image.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/picture_cache.h"
#include "platform/svg_document.h"
#include "platform/ui.h"
#include "platform/ui_internal.h"

namespace engine {

namespace {

struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

constexpr int kMaxRasterSide = 4096;

// Bitmap versions only need to differ from one another (renderers key their textures by them),
// so one counter serves every engine.
std::uint64_t NextVersion() {
    static std::atomic<std::uint64_t> version{1ull << 40};  // apart from the text bitmaps' versions
    return ++version;
}

// A picture keeps at most this many of its sizes in the cache per launch: one being resized on
// screen frame after frame must not write a file each frame.
constexpr int kMaxCachedSizes = 4;

// The cache key of a document's own size.
std::string SizeKey(const std::string& digest) {
    return PictureCache::Digest(svg::Fingerprint() + " size " + digest);
}

// A plain number ("960", "48.5", "-12" where `sign`), read without the C locale's say; `at`
// moves past it. Nothing else may follow in a value but what the caller allows.
std::optional<double> PlainNumber(std::string_view text, std::size_t& at, bool sign = false) {
    bool negative = false;
    if (sign && at < text.size() && text[at] == '-') {
        negative = true;
        ++at;
    }
    double value = 0.0, scale = 1.0;
    bool digits = false, point = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            digits = true;
            if (point) {
                scale /= 10.0;
                value += (c - '0') * scale;
            } else {
                value = value * 10.0 + (c - '0');
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits || value > 1e7) return std::nullopt;
    return negative ? -value : value;
}

bool XmlSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The own size an SVG document's root element states in plain numbers: its width and height, or
// with neither of those its view box's. Nothing when the document says it any other way (units,
// percentages, entities, a style sheet that may size the root, a root from another namespace, a
// document cut short): the SVG library reads those in full. Reading the head costs microseconds
// where the library costs milliseconds, and the slides of a lesson all say "960" by "640".
std::optional<Vec2> SizeFromRoot(std::string_view doc) {
    if (doc.find("<style") != std::string_view::npos ||
        doc.find("<?xml-stylesheet") != std::string_view::npos)
        return std::nullopt;
    std::size_t end = doc.size();
    while (end > 0 && XmlSpace(doc[end - 1])) --end;
    if (doc.substr(0, end).size() < 6 || doc.substr(end - 6, 6) != "</svg>") return std::nullopt;
    std::size_t at = doc.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    // The prolog: the XML declaration, comments and a document type without declarations of its
    // own.
    for (;;) {
        while (at < doc.size() && XmlSpace(doc[at])) ++at;
        const std::string_view rest = doc.substr(at);
        std::size_t close = std::string_view::npos;
        if (rest.substr(0, 2) == "<?") {
            close = rest.find("?>");
            if (close != std::string_view::npos) close += 2;
        } else if (rest.substr(0, 4) == "<!--") {
            close = rest.find("-->", 4);
            if (close != std::string_view::npos) close += 3;
        } else if (rest.substr(0, 9) == "<!DOCTYPE") {
            close = rest.find('>');
            if (close == std::string_view::npos ||
                rest.substr(0, close).find('[') != std::string_view::npos)
                return std::nullopt;
            ++close;
        } else {
            break;
        }
        if (close == std::string_view::npos) return std::nullopt;
        at += close;
    }
    if (doc.substr(at, 4) != "<svg" || at + 4 >= doc.size() || !XmlSpace(doc[at + 4]))
        return std::nullopt;
    at += 4;
    std::optional<std::string_view> width, height, viewBox, xmlns;
    for (;;) {
        const std::size_t before = at;
        while (at < doc.size() && XmlSpace(doc[at])) ++at;
        if (at >= doc.size()) return std::nullopt;
        if (doc[at] == '>' || doc.substr(at, 2) == "/>") break;
        if (at == before) return std::nullopt;  // attributes stand apart
        const std::size_t nameStart = at;
        while (at < doc.size() && !XmlSpace(doc[at]) && doc[at] != '=' && doc[at] != '>' &&
               doc[at] != '/')
            ++at;
        const std::string_view name = doc.substr(nameStart, at - nameStart);
        while (at < doc.size() && XmlSpace(doc[at])) ++at;
        if (name.empty() || at >= doc.size() || doc[at] != '=') return std::nullopt;
        ++at;
        while (at < doc.size() && XmlSpace(doc[at])) ++at;
        if (at >= doc.size() || (doc[at] != '"' && doc[at] != '\'')) return std::nullopt;
        const std::size_t valueEnd = doc.find(doc[at], at + 1);
        if (valueEnd == std::string_view::npos) return std::nullopt;
        const std::string_view value = doc.substr(at + 1, valueEnd - at - 1);
        at = valueEnd + 1;
        if (value.find_first_of("<&") != std::string_view::npos) return std::nullopt;
        std::optional<std::string_view>* slot = name == "width"     ? &width
                                                : name == "height"  ? &height
                                                : name == "viewBox" ? &viewBox
                                                : name == "xmlns"   ? &xmlns
                                                                    : nullptr;
        if (name == "style") return std::nullopt;
        if (!slot) continue;
        if (*slot) return std::nullopt;  // twice: not a document the library reads
        *slot = value;
    }
    if (xmlns != "http://www.w3.org/2000/svg") return std::nullopt;
    auto whole = [](std::string_view value) -> std::optional<double> {
        std::size_t at = 0;
        const std::optional<double> n = PlainNumber(value, at);
        if (!n || at != value.size() || *n <= 0.0) return std::nullopt;
        return n;
    };
    if (width || height) {
        if (!width || !height) return std::nullopt;
        const std::optional<double> w = whole(*width), h = whole(*height);
        if (!w || !h) return std::nullopt;
        return Vec2{static_cast<float>(*w), static_cast<float>(*h)};
    }
    if (!viewBox) return std::nullopt;
    double box[4];
    std::size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t gap = pos;
        bool comma = false;
        while (pos < viewBox->size() &&
               (XmlSpace((*viewBox)[pos]) || (i > 0 && !comma && (*viewBox)[pos] == ','))) {
            comma = comma || (*viewBox)[pos] == ',';
            ++pos;
        }
        if (i > 0 && pos == gap) return std::nullopt;  // numbers stand apart
        const std::optional<double> n = PlainNumber(*viewBox, pos, i < 2);
        if (!n) return std::nullopt;
        box[i] = *n;
    }
    while (pos < viewBox->size() && XmlSpace((*viewBox)[pos])) ++pos;
    if (pos != viewBox->size() || box[2] <= 0.0 || box[3] <= 0.0) return std::nullopt;
    return Vec2{static_cast<float>(box[2]), static_cast<float>(box[3])};
}

bool ImageLibraryReady() {
    static const bool ready = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    return ready;
}

}  // namespace

struct Picture::Impl {
    std::string name;
    // Read from `document` when first needed if `unread` (pictures made from text in code, which
    // headless runs and panels never shown do not draw, and SVG files).
    mutable svg::DocumentPtr svg;
    mutable Vec2 nativeSize;
    mutable bool unread = false;
    // Known sound with `nativeSize` from an earlier launch: nothing needs the document read
    // until it is drawn at a size the cache does not hold.
    mutable bool sized = false;
    // Its size is in the cache (read from there, or written): an SVG file's when it is read, a
    // picture made in code's with its first raster kept, so that a cache that cannot keep
    // rasters holds no sizes of those either.
    mutable bool sizeKept = false;
    std::string file;  // where an unread document came from (its relative references)
    std::shared_ptr<const Bitmap> native;  // PNG pixels, or the SVG at its own size
    int rasterCount = 0;
    // The document's bytes until their digest is first needed (cache keys), then the digest.
    mutable std::string document;
    mutable std::string digest;
    std::weak_ptr<PictureCache> cache;  // none set: the cache of the engine that shows it
    bool cacheSet = false;
    int cachedSizes = 0;
};

Picture::Picture() : impl_(std::make_unique<Impl>()) {}
Picture::~Picture() = default;

// An SVG document from its bytes; `file` (may be empty) is where relative references start.
static std::atomic<int> g_documentsRead{0};

static svg::DocumentPtr ParseSvg(const std::string& bytes, const std::string& file, Vec2& size) {
    ++g_documentsRead;
    return svg::Parse(bytes, file, size);
}

void Picture::ReadSvgText() const {
    if (!impl_->unread) return;
    impl_->unread = false;
    Vec2 size;
    impl_->svg = ParseSvg(impl_->document, impl_->file, size);
    if (impl_->svg && !impl_->sized) impl_->nativeSize = size;
    // A size kept from an earlier launch no longer vouches for a document that cannot be read now
    // (the SVG library gone): the picture is empty from here on.
    if (!impl_->svg) impl_->sized = false;
    // The bytes stay only while a cache key still needs their digest.
    if (!impl_->svg || !impl_->digest.empty()) std::string().swap(impl_->document);
}

std::shared_ptr<PictureCache> Picture::Cache() const {
    return impl_->cache.lock();
}

void Picture::LearnSize() const {
    if (impl_->sized || !impl_->unread) return;
    if (const std::optional<Vec2> size = SizeFromRoot(impl_->document)) {
        impl_->nativeSize = *size;
        impl_->sized = true;
        impl_->sizeKept = true;  // the root says it to every launch: no record to keep
        return;
    }
    std::shared_ptr<PictureCache> cache = Cache();
    if (cache) {
        if (impl_->digest.empty()) impl_->digest = PictureCache::Digest(impl_->document);
        // Its size, as a launch that read this very document with these libraries found it.
        if (const std::optional<Vec2> size = cache->ReadSize(SizeKey(impl_->digest))) {
            impl_->nativeSize = *size;
            impl_->sized = true;
            impl_->sizeKept = true;
            return;
        }
    }
    ReadSvgText();
    if (cache && impl_->svg && !impl_->file.empty()) KeepSize(*cache);
}

void Picture::KeepSize(PictureCache& cache) const {
    if (impl_->sizeKept || impl_->digest.empty()) return;
    impl_->sizeKept = true;
    cache.WriteSize(SizeKey(impl_->digest), impl_->nativeSize);
}

bool Picture::IsEmpty() const {
    LearnSize();
    if (impl_->sized) return false;
    return !impl_->svg && !impl_->native;
}
bool Picture::IsVector() const {
    LearnSize();
    if (impl_->sized) return true;
    return impl_->svg != nullptr;
}
Vec2 Picture::NativeSize() const {
    LearnSize();
    return impl_->nativeSize;
}
const std::string& Picture::name() const {
    return impl_->name;
}
int Picture::DocumentsRead() {
    return g_documentsRead.load();
}
bool Picture::SvgLibraryLoaded() {
    return svg::Loaded();
}
int Picture::RasterCount() const {
    return impl_->rasterCount;
}

std::shared_ptr<Picture> Picture::FromSvg(std::string svgText, std::string name) {
    auto picture = std::make_shared<Picture>();
    picture->impl_->name = std::move(name);
    picture->impl_->document = std::move(svgText);
    picture->impl_->unread = true;
    return picture;
}

std::shared_ptr<Picture> Picture::FromBitmap(Bitmap bitmap, std::string name) {
    auto picture = std::make_shared<Picture>();
    picture->impl_->name = std::move(name);
    if (bitmap.width > 0 && bitmap.height > 0 &&
        bitmap.rgba.size() == static_cast<size_t>(bitmap.width) * bitmap.height * 4) {
        picture->impl_->nativeSize = {static_cast<float>(bitmap.width),
                                      static_cast<float>(bitmap.height)};
        if (bitmap.version == 0) bitmap.version = NextVersion();
        picture->impl_->native = std::make_shared<const Bitmap>(std::move(bitmap));
    }
    return picture;
}

std::shared_ptr<Picture> Picture::LoadFile(const std::string& file) {
    auto picture = std::make_shared<Picture>();
    picture->impl_->name = file;
    const bool svg = file.size() > 4 && file.compare(file.size() - 4, 4, ".svg") == 0;
    if (svg) {
        // Read once: the bytes drawn are the bytes the cache key is made of.
        std::string document;
        if (!svg::ReadFile(file, document)) return picture;
        picture->impl_->svg = ParseSvg(document, file, picture->impl_->nativeSize);
        if (picture->impl_->svg) picture->impl_->document = std::move(document);
    } else if (ImageLibraryReady()) {
        std::unique_ptr<SDL_Surface, SdlSurfaceDeleter> loaded(IMG_Load(file.c_str()));
        if (loaded) {
            std::unique_ptr<SDL_Surface, SdlSurfaceDeleter> rgba(
                SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
            if (rgba && rgba->w > 0 && rgba->h > 0) {
                auto bitmap = std::make_shared<Bitmap>();
                bitmap->width = rgba->w;
                bitmap->height = rgba->h;
                bitmap->rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
                for (int y = 0; y < rgba->h; ++y)
                    std::memcpy(&bitmap->rgba[static_cast<size_t>(y) * rgba->w * 4],
                                static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                                static_cast<size_t>(rgba->w) * 4);
                bitmap->version = NextVersion();
                picture->impl_->nativeSize = {static_cast<float>(rgba->w),
                                              static_cast<float>(rgba->h)};
                picture->impl_->native = std::move(bitmap);
            }
        }
    }
    return picture;
}

void Picture::RegisterFonts(const std::filesystem::path& folder) {
    static std::set<std::string> registered;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec) || !registered.insert(folder.string()).second)
        return;
    svg::AddFontFolder(folder);
}

std::string Picture::FontFileFor(const std::string& family, bool bold) {
    return svg::FontFileFor(family, bold);
}

std::shared_ptr<Picture> Picture::Load(Engine& engine, std::string_view path) {
    // Pictures name the game's own font (slide captions): the SVG renderer finds it in the
    // content folder whether or not the device has it.
    RegisterFonts(engine.resources().root() / "fonts");
    const auto found = engine.resources().FindPicture(path);
    if (!found) {
        engine.log().Warning("Picture not found: " + std::string(path));
        auto empty = std::make_shared<Picture>();
        empty->impl_->name = std::string(path);
        return empty;
    }
    // Pictures from the same file are shared within the engine that loaded them.
    const std::string key = "picture:" + found->file.string();
    if (auto known = std::static_pointer_cast<Picture>(engine.resources().FindShared(key)))
        return known;
    std::shared_ptr<PictureCache> cache = PictureCache::Of(engine);
    auto picture = cache && found->format == PictureFormat::kSvg
                       ? ReadSvgFileLater(found->file.string())
                       : LoadFile(found->file.string());
    picture->KeepRastersIn(cache);
    const bool empty = picture->IsEmpty();
    ui_internal::TellSvgLibraryFailure(engine.log());
    if (empty)
        engine.log().Warning("Picture could not be read: " + std::string(path));
    else
        engine.resources().KeepShared(key, picture);
    return picture;
}

std::shared_ptr<Picture> Picture::ReadSvgFileLater(const std::string& file) {
    std::string bytes;
    if (!svg::ReadFile(file, bytes)) return LoadFile(file);
    auto picture = std::make_shared<Picture>();
    Impl& p = *picture->impl_;
    p.name = file;
    p.file = file;
    p.document = std::move(bytes);
    p.unread = true;
    return picture;
}

void Picture::KeepRastersIn(const std::shared_ptr<PictureCache>& cache) {
    impl_->cache = cache;
    impl_->cacheSet = true;
}

void Picture::KeepRastersInCacheOf(const Engine& engine) {
    if (!impl_->cacheSet) KeepRastersIn(PictureCache::Of(engine));
}

std::shared_ptr<const Bitmap> Picture::Render(int width, int height) {
    LearnSize();
    if (!impl_->svg && !impl_->unread) return impl_->native;
    width = std::clamp(width, 1, kMaxRasterSide);
    height = std::clamp(height, 1, kMaxRasterSide);
    // Every size goes through the cache: reading a raster back took a fifth of drawing it for the
    // menu's smallest panels and a fiftieth for its logo.
    std::shared_ptr<PictureCache> cache = Cache();
    std::string key;
    if (cache) {
        if (impl_->digest.empty()) {
            impl_->digest = PictureCache::Digest(impl_->document);
            if (impl_->svg) std::string().swap(impl_->document);
        }
        key = PictureCache::Digest(svg::Fingerprint() + ' ' + impl_->digest + ' ' +
                                   std::to_string(width) + 'x' + std::to_string(height));
        if (auto kept = cache->Read(key, width, height)) {
            kept->version = NextVersion();
            KeepSize(*cache);  // a raster kept without its size (a size record lost)
            return kept;
        }
    }
    ReadSvgText();  // not yet read: its size was known, but this size is not kept
    if (!impl_->svg) return nullptr;
    auto bitmap = std::make_shared<Bitmap>();
    if (!svg::Draw(*impl_->svg, impl_->nativeSize, width, height, *bitmap)) return nullptr;
    bitmap->version = NextVersion();
    ++impl_->rasterCount;
    if (cache && impl_->cachedSizes < kMaxCachedSizes && cache->WriteLater(key, bitmap)) {
        ++impl_->cachedSizes;
        KeepSize(*cache);
    }
    return bitmap;
}

std::shared_ptr<const Bitmap> Picture::NativeBitmap() {
    LearnSize();
    if (!impl_->native && (impl_->svg || impl_->sized))
        impl_->native = Render(static_cast<int>(std::lround(impl_->nativeSize.x)),
                               static_cast<int>(std::lround(impl_->nativeSize.y)));
    return impl_->native;
}

namespace ui_internal {

void TellSvgLibraryFailure(Log& log) {
    static std::atomic<bool> told{false};
    if (svg::Failed() && !told.exchange(true)) log.Warning(svg::Failure());
}

}  // namespace ui_internal

}  // namespace engine
