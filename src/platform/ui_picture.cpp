// Pictures for images: SVG documents through librsvg and cairo, PNG files through SDL_image.
#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "platform/dynamic_library.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/picture_cache.h"
#include "platform/ui.h"
#include "platform/ui_internal.h"

namespace engine {

namespace {

// librsvg and cairo are opened the first time a document must really be read or drawn, not
// linked: linked, they and the libraries only they need (pango, libxml2, ICU, pixman...) cost
// every launch some 9 MB and part of its start, while a launch that finds its pictures in the
// picture cache never uses them. Without them on the device, pictures that are not in the cache
// stay empty, as an unreadable document does, and the log says why once.
struct SvgApi {
    decltype(&::rsvg_handle_new_from_data) handle_new_from_data = nullptr;
    decltype(&::rsvg_handle_new_from_stream_sync) handle_new_from_stream_sync = nullptr;
    decltype(&::rsvg_handle_get_intrinsic_size_in_pixels) handle_get_intrinsic_size_in_pixels =
        nullptr;
    decltype(&::rsvg_handle_get_intrinsic_dimensions) handle_get_intrinsic_dimensions = nullptr;
    decltype(&::rsvg_handle_render_document) handle_render_document = nullptr;
    decltype(&::cairo_image_surface_create) image_surface_create = nullptr;
    decltype(&::cairo_image_surface_get_data) image_surface_get_data = nullptr;
    decltype(&::cairo_image_surface_get_height) image_surface_get_height = nullptr;
    decltype(&::cairo_image_surface_get_stride) image_surface_get_stride = nullptr;
    decltype(&::cairo_image_surface_get_width) image_surface_get_width = nullptr;
    decltype(&::cairo_surface_destroy) surface_destroy = nullptr;
    decltype(&::cairo_surface_flush) surface_flush = nullptr;
    decltype(&::cairo_surface_status) surface_status = nullptr;
    decltype(&::cairo_create) create = nullptr;
    decltype(&::cairo_destroy) destroy = nullptr;
    decltype(&::cairo_scale) scale = nullptr;
};

// The sonames, and the folder the build found them in (cmake/platform_libraries.cmake).
constexpr const char* kSvgLibrary = GAME_SVG_LIBRARY;
constexpr const char* kCairoLibrary = GAME_CAIRO_LIBRARY;
constexpr const char* kSvgLibraryDir = GAME_SVG_LIBRARY_DIR;
constexpr const char* kCairoLibraryDir = GAME_CAIRO_LIBRARY_DIR;

std::atomic<bool> g_svgLoaded{false};
std::atomic<bool> g_svgFailed{false};

// Why the libraries could not be loaded (set once, before g_svgFailed).
std::string& SvgFailure() {
    static std::string failure;
    return failure;
}

// The libraries, or null when they cannot be loaded. Loaded once per process, on first call.
const SvgApi* LoadSvg() {
    static const SvgApi* const api = []() -> const SvgApi* {
        // librsvg brings cairo in with it; cairo is opened by its own name for its functions.
        static DynamicLibrary svg(kSvgLibrary);
        static DynamicLibrary cairo(kCairoLibrary);
        static SvgApi loaded;
        svg.Bind(loaded.handle_new_from_data, "rsvg_handle_new_from_data");
        svg.Bind(loaded.handle_new_from_stream_sync, "rsvg_handle_new_from_stream_sync");
        svg.Bind(loaded.handle_get_intrinsic_size_in_pixels,
                 "rsvg_handle_get_intrinsic_size_in_pixels");
        svg.Bind(loaded.handle_get_intrinsic_dimensions, "rsvg_handle_get_intrinsic_dimensions");
        svg.Bind(loaded.handle_render_document, "rsvg_handle_render_document");
        cairo.Bind(loaded.image_surface_create, "cairo_image_surface_create");
        cairo.Bind(loaded.image_surface_get_data, "cairo_image_surface_get_data");
        cairo.Bind(loaded.image_surface_get_height, "cairo_image_surface_get_height");
        cairo.Bind(loaded.image_surface_get_stride, "cairo_image_surface_get_stride");
        cairo.Bind(loaded.image_surface_get_width, "cairo_image_surface_get_width");
        cairo.Bind(loaded.surface_destroy, "cairo_surface_destroy");
        cairo.Bind(loaded.surface_flush, "cairo_surface_flush");
        cairo.Bind(loaded.surface_status, "cairo_surface_status");
        cairo.Bind(loaded.create, "cairo_create");
        cairo.Bind(loaded.destroy, "cairo_destroy");
        cairo.Bind(loaded.scale, "cairo_scale");
        if (!svg.ok() || !cairo.ok()) {
            SvgFailure() = !svg.ok() ? svg.Failure("The SVG library")
                                     : cairo.Failure("The SVG drawing library");
            SvgFailure() += "; pictures not kept from an earlier launch are not drawn";
            g_svgFailed = true;
            return nullptr;
        }
        g_svgLoaded = true;
        return &loaded;
    }();
    return api;
}

// Only reached once LoadSvg has succeeded: every handle and surface is made after it.
const SvgApi& Svg() {
    return *LoadSvg();
}

struct GObjectDeleter {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
using SvgHandlePtr = std::unique_ptr<RsvgHandle, GObjectDeleter>;

struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* s) const { Svg().surface_destroy(s); }
};
struct CairoDeleter {
    void operator()(cairo_t* c) const { Svg().destroy(c); }
};
struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

struct GErrorHolder {
    GError* error = nullptr;
    ~GErrorHolder() {
        if (error) g_error_free(error);
    }
    std::string text() const { return error && error->message ? error->message : "unknown error"; }
};

constexpr int kMaxRasterSide = 4096;

// Bitmap versions only need to differ from one another (renderers key their textures by them),
// so one counter serves every engine.
std::uint64_t NextVersion() {
    static std::atomic<std::uint64_t> version{1ull << 40};  // apart from the text bitmaps' versions
    return ++version;
}

// Cairo's premultiplied native-endian ARGB to straight RGBA, rows top to bottom.
void CairoToBitmap(cairo_surface_t* surface, Bitmap& out) {
    const SvgApi& cairo = Svg();
    cairo.surface_flush(surface);
    const int w = cairo.image_surface_get_width(surface);
    const int h = cairo.image_surface_get_height(surface);
    const int stride = cairo.image_surface_get_stride(surface);
    const unsigned char* data = cairo.image_surface_get_data(surface);
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            std::uint8_t* d = &out.rgba[(static_cast<size_t>(y) * w + x) * 4];
            auto unpremultiply = [a](std::uint32_t c) {
                return static_cast<std::uint8_t>(
                    a ? std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) : 0);
            };
            d[0] = unpremultiply((p >> 16) & 0xFF);
            d[1] = unpremultiply((p >> 8) & 0xFF);
            d[2] = unpremultiply(p & 0xFF);
            d[3] = static_cast<std::uint8_t>(a);
        }
    }
}

// The document's own size in pixels: its width and height, else its view box.
bool SvgSize(RsvgHandle* handle, Vec2& size) {
    const SvgApi& svg = Svg();
    gdouble w = 0.0, h = 0.0;
    if (!svg.handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w <= 0.0 || h <= 0.0) {
        gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
        RsvgLength lw, lh;
        RsvgRectangle box;
        svg.handle_get_intrinsic_dimensions(handle, &hasWidth, &lw, &hasHeight, &lh, &hasViewBox,
                                            &box);
        if (!hasViewBox || box.width <= 0.0 || box.height <= 0.0) return false;
        w = box.width;
        h = box.height;
    }
    size = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// A picture keeps at most this many of its sizes in the cache per launch: one being resized on
// screen frame after frame must not write a file each frame.
constexpr int kMaxCachedSizes = 4;

// A library file as the loader will find it, without loading it: its size and modification time,
// which change whenever the package that holds it is upgraded (its name often does not: librsvg's
// file has kept one name across many releases), or "missing". The path is the soname in the
// folder the build linked against: that is where the system's loader finds it on the systems the
// game is built for, and stat follows the soname's link to the file behind it, so an upgrade that
// does rename the file is seen too. Recording the resolved file at build time instead would make
// every such upgrade read "missing" for good, and miss the next one.
std::string LibraryFileStamp(const char* folder, const char* soname) {
    const std::string path = std::string(folder) + '/' + soname;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return path + " missing";
    return path + ' ' + std::to_string(st.st_size) + ' ' + std::to_string(st.st_mtim.tv_sec) + '.' +
           std::to_string(st.st_mtim.tv_nsec);
}

// What the pixels of a document depend on besides its bytes and size: the drawing libraries and
// the fonts registered for its text. librsvg and cairo are named by the versions built against
// and the files the loader will use, not by asking them (which would load them at every launch).
std::string& RendererFingerprint() {
    static std::string print = [] {
        std::ostringstream out;
        out << "format " << PictureCache::kFormatVersion << "; rsvg " << LIBRSVG_VERSION << ' '
            << LibraryFileStamp(kSvgLibraryDir, kSvgLibrary) << "; cairo " << CAIRO_VERSION_STRING
            << ' ' << LibraryFileStamp(kCairoLibraryDir, kCairoLibrary) << "; fontconfig "
            << FcGetVersion() << ';';
        return out.str();
    }();
    return print;
}

// The cache key of a document's own size.
std::string SizeKey(const std::string& digest) {
    return PictureCache::Digest(RendererFingerprint() + " size " + digest);
}

// Adds the font files of a folder (names, sizes, times) to the fingerprint.
void AddFontsToFingerprint(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code fileEc;
        const auto size = it->file_size(fileEc);
        const auto time = it->last_write_time(fileEc).time_since_epoch().count();
        files.push_back(it->path().filename().string() + ' ' + std::to_string(size) + ' ' +
                        std::to_string(time));
    }
    std::sort(files.begin(), files.end());
    std::string& print = RendererFingerprint();
    print += " fonts " + folder.string() + ':';
    for (const std::string& f : files) print += ' ' + f + ';';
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
    mutable SvgHandlePtr svg;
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
    std::weak_ptr<PictureCache> cache;  // none set: the current engine's
    bool cacheSet = false;
    int cachedSizes = 0;
};

Picture::Picture() : impl_(std::make_unique<Impl>()) {}
Picture::~Picture() = default;

// An SVG document from its bytes; `file` (may be empty) is where relative references start.
static std::atomic<int> g_documentsRead{0};

static SvgHandlePtr ParseSvg(const std::string& bytes, const std::string& file, Vec2& size) {
    ++g_documentsRead;
    const SvgApi* svg = LoadSvg();
    if (!svg) return {};
    GErrorHolder err;
    SvgHandlePtr handle;
    if (file.empty()) {
        handle.reset(svg->handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()),
                                               bytes.size(), &err.error));
    } else {
        GFile* base = g_file_new_for_path(file.c_str());
        GInputStream* stream =
            g_memory_input_stream_new_from_data(bytes.data(), bytes.size(), nullptr);
        handle.reset(svg->handle_new_from_stream_sync(stream, base, RSVG_HANDLE_FLAGS_NONE, nullptr,
                                                      &err.error));
        g_object_unref(stream);
        g_object_unref(base);
    }
    if (!handle || !SvgSize(handle.get(), size)) return {};
    return handle;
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
    return impl_->cacheSet ? impl_->cache.lock() : PictureCache::Current();
}

void Picture::LearnSize() const {
    if (impl_->sized || !impl_->unread) return;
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
    return g_svgLoaded.load();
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
        gchar* bytes = nullptr;
        gsize length = 0;
        if (!g_file_get_contents(file.c_str(), &bytes, &length, nullptr)) return picture;
        std::string document(bytes, length);
        g_free(bytes);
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
    FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(folder.c_str()));
    AddFontsToFingerprint(folder);
}

std::string Picture::FontFileFor(const std::string& family, bool bold) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) return {};
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    FcChar8* found = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
        family == reinterpret_cast<const char*>(found) &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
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
    gchar* bytes = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(file.c_str(), &bytes, &length, nullptr)) return LoadFile(file);
    auto picture = std::make_shared<Picture>();
    Impl& p = *picture->impl_;
    p.name = file;
    p.file = file;
    p.document.assign(bytes, length);
    g_free(bytes);
    p.unread = true;
    return picture;
}

void Picture::KeepRastersIn(const std::shared_ptr<PictureCache>& cache) {
    impl_->cache = cache;
    impl_->cacheSet = true;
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
        key = PictureCache::Digest(RendererFingerprint() + ' ' + impl_->digest + ' ' +
                                   std::to_string(width) + 'x' + std::to_string(height));
        if (auto kept = cache->Read(key, width, height)) {
            kept->version = NextVersion();
            KeepSize(*cache);  // a raster kept without its size (a size record lost)
            return kept;
        }
    }
    ReadSvgText();  // not yet read: its size was known, but this size is not kept
    if (!impl_->svg) return nullptr;
    const SvgApi& svg = Svg();
    std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter> surface(
        svg.image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (svg.surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    std::unique_ptr<cairo_t, CairoDeleter> cr(svg.create(surface.get()));
    // Stretch the document to the asked size; callers that keep the aspect ask for a fitting size.
    const double sx = width / static_cast<double>(impl_->nativeSize.x);
    const double sy = height / static_cast<double>(impl_->nativeSize.y);
    svg.scale(cr.get(), sx, sy);
    const RsvgRectangle viewport{0.0, 0.0, impl_->nativeSize.x, impl_->nativeSize.y};
    GErrorHolder err;
    if (!svg.handle_render_document(impl_->svg.get(), cr.get(), &viewport, &err.error))
        return nullptr;
    auto bitmap = std::make_shared<Bitmap>();
    CairoToBitmap(surface.get(), *bitmap);
    bitmap->version = NextVersion();
    ++impl_->rasterCount;
    if (cache && impl_->cachedSizes < kMaxCachedSizes && cache->Write(key, *bitmap)) {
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
    if (g_svgFailed.load() && !told.exchange(true)) log.Warning(SvgFailure());
}

}  // namespace ui_internal

}  // namespace engine
