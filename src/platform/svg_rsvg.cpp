// Pictures' SVG renderer on the desktop: librsvg drawing into cairo image surfaces, with fontconfig
// finding the fonts the documents name.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <sstream>
#include <vector>

#include "platform/dynamic_library.h"
#include "platform/picture_cache.h"
#include "platform/svg_document.h"

namespace engine::svg {

class Document {
public:
    RsvgHandle* handle;
};

void DocumentDeleter::operator()(Document* document) const {
    g_object_unref(document->handle);
    delete document;
}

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

struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* s) const { Svg().surface_destroy(s); }
};
struct CairoDeleter {
    void operator()(cairo_t* c) const { Svg().destroy(c); }
};

struct GErrorHolder {
    GError* error = nullptr;
    ~GErrorHolder() {
        if (error) g_error_free(error);
    }
    std::string text() const { return error && error->message ? error->message : "unknown error"; }
};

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

}  // namespace

std::string& Fingerprint() {
    return RendererFingerprint();
}

// Gives fontconfig the folder, and adds its font files (names, sizes, times) to the fingerprint.
void AddFontFolder(const std::filesystem::path& folder) {
    FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(folder.c_str()));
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
    std::string& print = Fingerprint();
    print += " fonts " + folder.string() + ':';
    for (const std::string& f : files) print += ' ' + f + ';';
}

DocumentPtr Parse(const std::string& bytes, const std::string& file, Vec2& size) {
    const SvgApi* svg = LoadSvg();
    if (!svg) return {};
    GErrorHolder err;
    RsvgHandle* made = nullptr;
    if (file.empty()) {
        made = svg->handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()),
                                         bytes.size(), &err.error);
    } else {
        GFile* base = g_file_new_for_path(file.c_str());
        GInputStream* stream =
            g_memory_input_stream_new_from_data(bytes.data(), bytes.size(), nullptr);
        made = svg->handle_new_from_stream_sync(stream, base, RSVG_HANDLE_FLAGS_NONE, nullptr,
                                                &err.error);
        g_object_unref(stream);
        g_object_unref(base);
    }
    DocumentPtr document(made ? new Document{made} : nullptr);
    if (!document || !SvgSize(made, size)) return {};
    return document;
}

bool Draw(Document& document, Vec2 nativeSize, int width, int height, Bitmap& out) {
    const SvgApi& svg = Svg();
    std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter> surface(
        svg.image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (svg.surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
    std::unique_ptr<cairo_t, CairoDeleter> cr(svg.create(surface.get()));
    // Stretch the document to the asked size; callers that keep the aspect ask for a fitting size.
    const double sx = width / static_cast<double>(nativeSize.x);
    const double sy = height / static_cast<double>(nativeSize.y);
    svg.scale(cr.get(), sx, sy);
    const RsvgRectangle viewport{0.0, 0.0, nativeSize.x, nativeSize.y};
    GErrorHolder err;
    if (!svg.handle_render_document(document.handle, cr.get(), &viewport, &err.error)) return false;
    CairoToBitmap(surface.get(), out);
    return true;
}

bool Loaded() {
    return g_svgLoaded.load();
}
bool Failed() {
    return g_svgFailed.load();
}
const std::string& Failure() {
    return SvgFailure();
}

bool ReadFile(const std::string& file, std::string& bytes) {
    gchar* data = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(file.c_str(), &data, &length, nullptr)) return false;
    bytes.assign(data, length);
    g_free(data);
    return true;
}

std::string FontFileFor(const std::string& family, bool bold) {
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

}  // namespace engine::svg
