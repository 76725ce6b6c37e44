// Pictures for images: SVG documents through librsvg and cairo, PNG files through SDL_image.
#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "platform/engine.h"
#include "platform/picture_cache.h"
#include "platform/ui.h"

namespace engine {

namespace {

struct GObjectDeleter {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
using SvgHandlePtr = std::unique_ptr<RsvgHandle, GObjectDeleter>;

struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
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
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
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
    gdouble w = 0.0, h = 0.0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w <= 0.0 || h <= 0.0) {
        gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
        RsvgLength lw, lh;
        RsvgRectangle box;
        rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &lw, &hasHeight, &lh, &hasViewBox,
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

// What the pixels of a document depend on besides its bytes and size: the drawing libraries'
// versions and the fonts registered for its text.
std::string& RendererFingerprint() {
    static std::string print = [] {
        std::ostringstream out;
        out << "format " << PictureCache::kFormatVersion << "; rsvg " << rsvg_major_version << '.'
            << rsvg_minor_version << '.' << rsvg_micro_version << "; cairo "
            << cairo_version_string() << "; fontconfig " << FcGetVersion() << ';';
        return out.str();
    }();
    return print;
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
    // headless runs and panels never shown do not draw).
    mutable SvgHandlePtr svg;
    mutable Vec2 nativeSize;
    mutable bool unread = false;
    // Known sound with `nativeSize` from an earlier launch: nothing needs the document read
    // until it is drawn at a size the cache does not hold.
    mutable bool sized = false;
    std::string file;  // where an unread document came from (its relative references)
    std::shared_ptr<const Bitmap> native;  // PNG pixels, or the SVG at its own size
    int rasterCount = 0;
    // The document's bytes until their digest is first needed (cache keys), then the digest.
    std::string document;
    std::string digest;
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
    GErrorHolder err;
    SvgHandlePtr handle;
    if (file.empty()) {
        handle.reset(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()),
                                               bytes.size(), &err.error));
    } else {
        GFile* base = g_file_new_for_path(file.c_str());
        GInputStream* stream =
            g_memory_input_stream_new_from_data(bytes.data(), bytes.size(), nullptr);
        handle.reset(rsvg_handle_new_from_stream_sync(stream, base, RSVG_HANDLE_FLAGS_NONE, nullptr,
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
    // The bytes stay only while a cache key still needs their digest.
    if (!impl_->svg || !impl_->digest.empty()) std::string().swap(impl_->document);
}

bool Picture::IsEmpty() const {
    if (impl_->sized) return false;
    ReadSvgText();
    return !impl_->svg && !impl_->native;
}
bool Picture::IsVector() const {
    if (impl_->sized) return true;
    ReadSvgText();
    return impl_->svg != nullptr;
}
Vec2 Picture::NativeSize() const {
    if (!impl_->sized) ReadSvgText();
    return impl_->nativeSize;
}
const std::string& Picture::name() const {
    return impl_->name;
}
int Picture::DocumentsRead() {
    return g_documentsRead.load();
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
                       ? LoadSvgKnownTo(*cache, found->file.string())
                       : LoadFile(found->file.string());
    picture->KeepRastersIn(cache);
    if (picture->IsEmpty())
        engine.log().Warning("Picture could not be read: " + std::string(path));
    else
        engine.resources().KeepShared(key, picture);
    return picture;
}

std::shared_ptr<Picture> Picture::LoadSvgKnownTo(PictureCache& cache, const std::string& file) {
    gchar* bytes = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(file.c_str(), &bytes, &length, nullptr)) return LoadFile(file);
    auto picture = std::make_shared<Picture>();
    Impl& p = *picture->impl_;
    p.name = file;
    p.file = file;
    p.document.assign(bytes, length);
    g_free(bytes);
    p.digest = PictureCache::Digest(p.document);
    // Its size, as a launch that read this very document with these libraries found it.
    const std::string sizeKey = PictureCache::Digest(RendererFingerprint() + " size " + p.digest);
    if (const std::optional<Vec2> size = cache.ReadSize(sizeKey)) {
        p.nativeSize = *size;
        p.sized = true;
        p.unread = true;
        return picture;
    }
    p.svg = ParseSvg(p.document, file, p.nativeSize);
    std::string().swap(p.document);
    if (p.svg) cache.WriteSize(sizeKey, p.nativeSize);
    return picture;
}

void Picture::KeepRastersIn(const std::shared_ptr<PictureCache>& cache) {
    impl_->cache = cache;
    impl_->cacheSet = true;
}

std::shared_ptr<const Bitmap> Picture::Render(int width, int height) {
    if (!impl_->sized) ReadSvgText();
    if (!impl_->svg && !impl_->unread) return impl_->native;
    width = std::clamp(width, 1, kMaxRasterSide);
    height = std::clamp(height, 1, kMaxRasterSide);
    // Every size goes through the cache: reading a raster back took a fifth of drawing it for the
    // menu's smallest panels and a fiftieth for its logo.
    std::shared_ptr<PictureCache> cache =
        impl_->cacheSet ? impl_->cache.lock() : PictureCache::Current();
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
            return kept;
        }
    }
    ReadSvgText();  // not yet read: its size was known, but this size is not kept
    if (!impl_->svg) return nullptr;
    std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    // Stretch the document to the asked size; callers that keep the aspect ask for a fitting size.
    const double sx = width / static_cast<double>(impl_->nativeSize.x);
    const double sy = height / static_cast<double>(impl_->nativeSize.y);
    cairo_scale(cr.get(), sx, sy);
    const RsvgRectangle viewport{0.0, 0.0, impl_->nativeSize.x, impl_->nativeSize.y};
    GErrorHolder err;
    if (!rsvg_handle_render_document(impl_->svg.get(), cr.get(), &viewport, &err.error))
        return nullptr;
    auto bitmap = std::make_shared<Bitmap>();
    CairoToBitmap(surface.get(), *bitmap);
    bitmap->version = NextVersion();
    ++impl_->rasterCount;
    if (cache && impl_->cachedSizes < kMaxCachedSizes && cache->Write(key, *bitmap))
        ++impl_->cachedSizes;
    return bitmap;
}

std::shared_ptr<const Bitmap> Picture::NativeBitmap() {
    if (!impl_->sized) ReadSvgText();
    if (!impl_->native && (impl_->svg || impl_->sized))
        impl_->native = Render(static_cast<int>(std::lround(impl_->nativeSize.x)),
                               static_cast<int>(std::lround(impl_->nativeSize.y)));
    return impl_->native;
}

}  // namespace engine
