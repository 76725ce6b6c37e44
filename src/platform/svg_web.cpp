// Pictures' SVG renderer in a browser: the browser's own. A document becomes an image element
// (from a blob of its bytes), which the browser reads in the background; once read it is drawn at
// any size at once, on a canvas whose pixels are copied back. Until then Draw says no, and the
// picture is asked again next frame (an image shows a moment late rather than the game waiting).
//
// Text in the documents is set in the fonts the device has: an SVG image cannot reach the page's
// fonts. The documents name DejaVu Sans, then a sans-serif family, which every device has.

#include <emscripten.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/picture_cache.h"
#include "platform/svg_document.h"

// clang-format off
EM_JS(int, game_svg_open, (const char* bytes, int size), {
    // Without a page (a test under node) there is nothing to draw with: no picture is drawn.
    if (typeof Image === "undefined") return 0;
    const images = Module.gameSvgImages || (Module.gameSvgImages = { next: 1, all: new Map() });
    const id = images.next++;
    const entry = { image: new Image(), ready: false, failed: false };
    const url = URL.createObjectURL(
        new Blob([HEAPU8.slice(bytes, bytes + size)], { type: "image/svg+xml" }));
    entry.image.onload = () => { entry.ready = true; URL.revokeObjectURL(url); };
    entry.image.onerror = () => { entry.failed = true; URL.revokeObjectURL(url); };
    entry.image.src = url;
    images.all.set(id, entry);
    return id;
});

// 1 drawn into `out` (width x height x 4 bytes, straight RGBA), 0 not read yet, -1 unreadable.
EM_JS(int, game_svg_draw, (int id, int width, int height, unsigned char* out), {
    const entry = id && Module.gameSvgImages.all.get(id);
    if (!entry || entry.failed) return -1;
    if (!entry.ready) return 0;
    const canvas = Module.gameSvgCanvas || (Module.gameSvgCanvas = document.createElement("canvas"));
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d", { willReadFrequently: true });
    context.clearRect(0, 0, width, height);
    context.drawImage(entry.image, 0, 0, width, height);
    HEAPU8.set(context.getImageData(0, 0, width, height).data, out);
    return 1;
});

EM_JS(void, game_svg_close, (int id), {
    if (Module.gameSvgImages) Module.gameSvgImages.all.delete(id);
});

EM_JS(int, game_browser_name_size, (), {
    return lengthBytesUTF8(typeof navigator === "undefined" ? "none" : navigator.userAgent);
});
EM_JS(void, game_browser_name, (char* out, int size), {
    stringToUTF8(typeof navigator === "undefined" ? "none" : navigator.userAgent, out, size + 1);
});
// clang-format on

namespace engine::svg {

class Document {
public:
    int id;
};

void DocumentDeleter::operator()(Document* document) const {
    game_svg_close(document->id);
    delete document;
}

namespace {

bool g_used = false;

// The number an attribute of the root element starts with ("1280", "1280px"); 0 if none.
double Attribute(const std::string& root, const std::string& name) {
    const std::string key = ' ' + name + '=';
    std::size_t at = root.find(key);
    if (at == std::string::npos) {
        at = root.find('\n' + name + '=');
        if (at == std::string::npos) at = root.find('\t' + name + '=');
        if (at == std::string::npos) return 0.0;
    }
    at += key.size();
    if (at >= root.size() || (root[at] != '"' && root[at] != '\'')) return 0.0;
    const std::string value = root.substr(at + 1, root.find(root[at], at + 1) - at - 1);
    if (value.find('%') != std::string::npos) return 0.0;
    return std::strtod(value.c_str(), nullptr);
}

// The view box's width and height; false when there is none.
bool ViewBox(const std::string& root, double& w, double& h) {
    std::size_t at = root.find("viewBox=");
    if (at == std::string::npos) return false;
    at += 8;
    if (at >= root.size()) return false;
    std::istringstream in(root.substr(at + 1, root.find(root[at], at + 1) - at - 1));
    std::string part;
    double v[4];
    for (double& x : v) {
        if (!(in >> part)) return false;
        while (!part.empty() && part.back() == ',') part.pop_back();
        x = std::strtod(part.c_str(), nullptr);
    }
    w = v[2];
    h = v[3];
    return w > 0 && h > 0;
}

}  // namespace

DocumentPtr Parse(const std::string& bytes, const std::string&, Vec2& size) {
    g_used = true;
    const std::size_t start = bytes.find("<svg");
    if (start == std::string::npos) return {};
    const std::size_t end = bytes.find('>', start);
    if (end == std::string::npos) return {};
    const std::string root = bytes.substr(start, end - start);
    double w = Attribute(root, "width"), h = Attribute(root, "height");
    if (w <= 0 || h <= 0) {
        if (!ViewBox(root, w, h)) return {};
    }
    size = {static_cast<float>(w), static_cast<float>(h)};
    return DocumentPtr(new Document{game_svg_open(bytes.data(), static_cast<int>(bytes.size()))});
}

bool Draw(Document& document, Vec2, int width, int height, Bitmap& out) {
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    return game_svg_draw(document.id, width, height, out.rgba.data()) == 1;
}

bool Loaded() {
    return g_used;
}
bool Failed() {
    return false;
}
const std::string& Failure() {
    static const std::string none;
    return none;
}

std::string& Fingerprint() {
    static std::string print = [] {
        const int size = game_browser_name_size();
        std::string name(static_cast<std::size_t>(size) + 1, '\0');
        game_browser_name(name.data(), size);
        name.resize(static_cast<std::size_t>(size));
        return "format " + std::to_string(PictureCache::kFormatVersion) + "; browser " + name + ';';
    }();
    return print;
}

namespace {

std::filesystem::path& FontFolder() {
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

void AddFontFolder(const std::filesystem::path& folder) {
    if (FontFolder().empty()) FontFolder() = folder;
}

std::string FontFileFor(const std::string& family, bool bold) {
    // The game's own font is the one a browser build knows by file: "DejaVu Sans" is
    // DejaVuSans.ttf (and -Bold) in the content's fonts folder.
    if (family != "DejaVu Sans" || FontFolder().empty()) return {};
    const std::filesystem::path file =
        FontFolder() / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    std::error_code ec;
    return std::filesystem::exists(file, ec) ? file.string() : std::string();
}

bool ReadFile(const std::string& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace engine::svg
