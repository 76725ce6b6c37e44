// Text for labels: the game's font through SDL2_ttf, line breaking, rich-text tags, and the cached
// bitmap of each label.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace engine {

namespace {

// Turns a label's string into a bitmap and a draw item. Label::Refresh compares the label's
// settings with those of its cached bitmap and, when they differ, parses the tags into runs, has a
// Typesetter break them into lines at one or more font sizes, and rasterises the chosen layout.
// The fonts come from one process-wide FontLibrary that closes them all when it is full, so font
// pointers are fetched again by style index and checked against its generation. The static caches
// and counters have no lock, so labels have to be refreshed from one thread.
constexpr const char* kRegularFont = "fonts/DejaVuSans.ttf";
constexpr const char* kBoldFont = "fonts/DejaVuSans-Bold.ttf";
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu/";
// Rasterise caps both sides of a bitmap at this, and BlendFragment drops the pixels that fall
// outside.
constexpr int kMaxBitmapSide = 4096;
constexpr size_t kMaxOpenFonts = 48;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

// Open fonts by file and pixel size, shared by every label of the process.
class FontLibrary {
public:
    static FontLibrary& Get() {
        // Built on first use, so SDL_ttf is not started from here until some text asks for a font.
        static FontLibrary library;
        return library;
    }

    // The font for `bold` at `pixels`, or nullptr when no font file can be opened. The pointer
    // stays valid while generation() is unchanged.
    TTF_Font* Font(Engine& engine, bool bold, int pixels) {
        if (!ready_) return nullptr;
        const std::string& file = FontFile(engine, bold);
        if (file.empty()) return nullptr;
        const Key key{file, pixels};
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
        // All open fonts are closed at once. Whoever holds a TTF_Font* has to notice the new
        // generation and ask again, as Typesetter::Font does.
        if (fonts_.size() >= kMaxOpenFonts) {
            fonts_.clear();
            ++generation_;
        }
        FontPtr font(TTF_OpenFont(file.c_str(), pixels));
        if (!font) {
            // warned_ is shared with the missing-file warning, so the log gets one line at most.
            // The failed open is not remembered here and is tried again on the next call.
            if (!warned_)
                engine.log().Warning(std::string("Could not open font: ") + TTF_GetError());
            warned_ = true;
            return nullptr;
        }
        TTF_Font* raw = font.get();
        fonts_.emplace(key, std::move(font));
        return raw;
    }
    std::uint64_t generation() const { return generation_; }

private:
    FontLibrary() { ready_ = TTF_WasInit() || TTF_Init() == 0; }
    ~FontLibrary() {
        // Fonts have to be closed while SDL_ttf is still running; left to the member destructors,
        // they would be closed after TTF_Quit.
        fonts_.clear();
        if (ready_) TTF_Quit();
    }

    // Looked up once per content folder and kept: a layout measures text hundreds of times, and
    // looking the file up on disk each time cost more than the measuring.
    const std::string& FontFile(Engine& engine, bool bold) {
        const FileKey key{engine.resources().root().string(), bold};
        if (auto it = files_.find(key); it != files_.end()) return it->second;
        // An empty path is stored too, so a missing font is searched for once per folder and
        // weight.
        return files_.emplace(key, FindFontFile(engine, bold)).first->second;
    }
    std::string FindFontFile(Engine& engine, bool bold) {
        const char* relative = bold ? kBoldFont : kRegularFont;
        // A font in the content folder wins over the system's. The fopen below only tests that the
        // system file can be read.
        if (auto found = engine.resources().FindFile(relative)) return found->string();
        const std::string system =
            std::string(kSystemFontDir) + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
        if (std::FILE* f = std::fopen(system.c_str(), "rb")) {
            std::fclose(f);
            return system;
        }
        if (!warned_) engine.log().Warning(std::string("The game's font is missing: ") + relative);
        warned_ = true;
        return {};
    }

    using Key = std::pair<std::string, int>;
    using FileKey = std::pair<std::string, bool>;
    std::map<Key, FontPtr> fonts_;
    std::map<FileKey, std::string> files_;
    std::uint64_t generation_ = 0;
    bool ready_ = false;
    bool warned_ = false;
};

std::uint64_t g_totalRasters = 0;
// Counts across all labels, so two bitmaps from Rasterise do not carry the same version.
std::uint64_t g_bitmapVersion = 0;

// ---- rich text --------------------------------------------------------------------------------

struct Style {
    bool bold = false;
    float size = 36.0f;  // layout units
    Color color;
};

struct Run {
    std::string text;
    Style style;
};

bool ParseHexColor(std::string_view v, Color& out) {
    if (!v.empty() && v.front() == '#') v.remove_prefix(1);
    if (v.size() != 6 && v.size() != 8) return false;
    // strtoul alone would accept a sign or leading blanks and stop quietly at the first bad
    // character, so each character is checked first.
    for (char c : v)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    const unsigned long n = std::strtoul(std::string(v).c_str(), nullptr, 16);
    if (v.size() == 6) {
        out = Color::Hex(static_cast<std::uint32_t>(n));
    } else {
        // Eight digits are RRGGBBAA: FF000080 gives the colour FF0000 and an alpha of 128/255,
        // about 0.5.
        out = Color::Hex(static_cast<std::uint32_t>(n >> 8), static_cast<float>(n & 0xFF) / 255.0f);
    }
    return true;
}

// Writes `out` only on success, so the caller's style keeps its colour when the value is not
// understood. Quotes around the value are optional, and names match in lower case only.
bool ParseColor(std::string_view v, Color& out) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    static const std::pair<const char*, std::uint32_t> kNames[] = {
        {"white", 0xFFFFFF}, {"black", 0x000000},  {"red", 0xFF0000},    {"green", 0x00FF00},
        {"blue", 0x0000FF},  {"yellow", 0xFFFF00}, {"orange", 0xFFA500}, {"grey", 0x808080}};
    for (const auto& [name, rgb] : kNames)
        if (v == name) {
            out = Color::Hex(rgb);
            return true;
        }
    return ParseHexColor(v, out);
}

// Splits tagged text into runs of one style; unknown or malformed tags stay as text.
std::vector<Run> ParseRich(const std::string& text, const Style& base) {
    std::vector<Run> runs;
    // The bottom entry is the base style and is not popped, so this holds one entry more than
    // kinds: kinds[k] belongs to stack[k + 1].
    std::vector<Style> stack{base};
    std::vector<char> kinds;  // 'b', 'c', 's' for each pushed style
    std::string current;
    // Has to run before the stack changes, because the text collected so far belongs to the style
    // on top until then.
    auto flush = [&] {
        if (!current.empty()) runs.push_back({std::move(current), stack.back()});
        current.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            if (close != std::string::npos) {
                const std::string_view tag(text.data() + i + 1, close - i - 1);
                bool handled = true;
                Style next = stack.back();
                if (tag == "b") {
                    next.bold = true;
                    flush();
                    stack.push_back(next);
                    kinds.push_back('b');
                } else if (tag.rfind("color=", 0) == 0 && ParseColor(tag.substr(6), next.color)) {
                    flush();
                    stack.push_back(next);
                    kinds.push_back('c');
                } else if (tag.rfind("size=", 0) == 0) {
                    std::string value(tag.substr(5));
                    const bool percent = !value.empty() && value.back() == '%';
                    if (percent) value.pop_back();
                    char* end = nullptr;
                    const float n = std::strtof(value.c_str(), &end);
                    // The whole value has to be a number above 0; 12px or an empty value leaves
                    // the tag as text.
                    if (end && *end == '\0' && !value.empty() && n > 0.0f) {
                        // A percentage is relative to the enclosing size: 50% inside size 40 gives
                        // 20.
                        next.size = percent ? stack.back().size * n / 100.0f : n;
                        flush();
                        stack.push_back(next);
                        kinds.push_back('s');
                    } else {
                        handled = false;
                    }
                } else if (tag == "/b" || tag == "/color" || tag == "/size") {
                    // A closing tag with nothing open of its kind is still consumed, and changes
                    // no style.
                    const char want = tag == "/b" ? 'b' : (tag == "/color" ? 'c' : 's');
                    // Close the innermost tag of that kind, keeping the ones opened inside it.
                    const auto it = std::find(kinds.rbegin(), kinds.rend(), want);
                    if (it != kinds.rend()) {
                        flush();
                        const size_t index = static_cast<size_t>(kinds.rend() - it) - 1;
                        // For <b><color=red>x</b>y the kinds are b and c, and index is 0: c is
                        // opened again on top of the base style, so y is red but no longer bold.
                        std::vector<char> reopened(kinds.begin() + static_cast<long>(index) + 1,
                                                   kinds.end());
                        std::vector<Style> saved(stack.begin() + static_cast<long>(index) + 2,
                                                 stack.end());
                        kinds.resize(index);
                        stack.resize(index + 1);
                        for (size_t k = 0; k < reopened.size(); ++k) {
                            Style s = stack.back();
                            if (reopened[k] == 'b') s.bold = true;
                            // Only the attribute that the tag itself set is carried over; copying
                            // the whole saved style would bring the closed one back.
                            if (reopened[k] == 'c') s.color = saved[k].color;
                            if (reopened[k] == 's') s.size = saved[k].size;
                            stack.push_back(s);
                            kinds.push_back(reopened[k]);
                        }
                    }
                } else {
                    handled = false;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only the '<' of an unknown tag is taken as text and scanning goes on right behind it, so
        // in <foo <b>x the first part is shown and x is still bold.
        current += text[i];
        ++i;
    }
    flush();
    return runs;
}

// ---- line breaking ----------------------------------------------------------------------------

struct Fragment {
    std::string text;
    int style = 0;
    int width = 0;
    // Pixels from the start of the line; Rasterise adds the alignment offset.
    int x = 0;
};

struct Line {
    std::vector<Fragment> fragments;
    int width = 0;
    // The largest ascent among the line's fonts, which puts fragments of different sizes on one
    // baseline.
    int ascent = 0;
    int skip = 0;
    int y = 0;
};

struct Layout {
    std::vector<Line> lines;
    int width = 0;
    int height = 0;
    bool cut = false;         // lines that did not fit under the height limit were left out
    bool brokenWord = false;  // a word wider than the line was broken between characters
};

// Bytes of the UTF-8 character that starts at `pos` (a stray byte counts as one character).
size_t CharLength(const std::string& text, size_t pos) {
    // Starting at 1 guarantees that loops stepping by this length move on, even over malformed
    // bytes.
    size_t n = 1;
    while (pos + n < text.size() && (static_cast<unsigned char>(text[pos + n]) & 0xC0) == 0x80) ++n;
    return n;
}

// The code point of the character at `pos`, `length` bytes long; U+FFFD for malformed bytes.
Uint32 CodePoint(const std::string& text, size_t pos, size_t length) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    if (length == 1) return lead < 0x80 ? lead : 0xFFFD;
    // The lead byte announces the length; a sequence that was cut off, or that begins with a
    // continuation byte, does not match it.
    const size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (expected != length) return 0xFFFD;
    // Keeps the payload bits of the lead byte. For E2 82 AC the mask is 0x0F and the lead gives 2;
    // the next bytes make it 0x82 and then 0x20AC.
    Uint32 c = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) c = (c << 6) | (byte(i) & 0x3F);
    return c;
}

class Typesetter {
public:
    static constexpr size_t kExactBytes = 64;  // shorter words are always measured exactly
    static constexpr size_t kMaxKeptWidths = 4096;

    Typesetter(Engine& engine, float pixelsPerUnit) : engine_(engine), ppu_(pixelsPerUnit) {}

    int StyleIndex(const Style& s) {
        // Equal styles get the same index, which is what lets Set join neighbouring fragments.
        // Styles are only appended, so an index stays valid for the Typesetter's life.
        for (size_t i = 0; i < styles_.size(); ++i)
            if (styles_[i].bold == s.bold && styles_[i].size == s.size &&
                styles_[i].color == s.color)
                return static_cast<int>(i);
        styles_.push_back(s);
        fonts_.emplace_back();
        return static_cast<int>(styles_.size()) - 1;
    }
    const Style& style(int i) const { return styles_[static_cast<size_t>(i)]; }

    TTF_Font* Font(int styleIndex) {
        StyleFont& f = fonts_[static_cast<size_t>(styleIndex)];
        FontLibrary& library = FontLibrary::Get();
        // `looked` is needed besides the pointer: a failed lookup leaves nullptr, which would
        // otherwise be looked up again on each call.
        if (!f.looked || f.generation != library.generation()) {
            const Style& s = style(styleIndex);
            // Layout units times pixels per unit: size 36 at 1.5 asks for a font of 54 pixels.
            const int px = std::max(1, static_cast<int>(std::lround(s.size * ppu_)));
            // Also drops the space width and the advances, which were measured with the font being
            // replaced.
            f = {};
            f.font = library.Font(engine_, s.bold, px);
            // Read after the lookup, because Font may itself empty the library and raise the
            // generation.
            f.generation = library.generation();
            f.looked = true;
        }
        return f.font;
    }

    int Measure(int styleIndex, const std::string& text) {
        TTF_Font* f = Font(styleIndex);
        if (!f || text.empty()) return 0;
        // Words come back again and again (a label that shrinks lays its words out at each
        // size it tries, a score's label changes a digit): their widths are kept per font.
        static std::unordered_map<std::string, int> widths;
        static TTF_Font* widthsFont = nullptr;
        static std::uint64_t widthsGeneration = 0;
        const bool shortWord = text.size() <= kExactBytes;
        if (shortWord) {
            // The map holds the widths of one font at a time. The generation is compared as well,
            // since a font opened after a clear can get the address of a closed one.
            if (f != widthsFont || widthsGeneration != FontLibrary::Get().generation() ||
                widths.size() > kMaxKeptWidths) {
                widths.clear();
                widthsFont = f;
                widthsGeneration = FontLibrary::Get().generation();
            }
            if (auto it = widths.find(text); it != widths.end()) return it->second;
        }
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) w = 0;
        if (shortWord) widths.emplace(text, w);
        return w;
    }

    // The width of `text`, or some width above `limit` once it is sure to pass it: a word far
    // wider than the line is broken anyway, and need not be measured to its end.
    int WidthUpTo(int styleIndex, const std::string& text, int limit) {
        if (text.size() <= kExactBytes) return Measure(styleIndex, text);
        int advance = 0;
        for (size_t i = 0; i < text.size(); i += CharLength(text, i)) {
            // Summed advances leave out kerning, so they serve only to notice early that the limit
            // is passed; a word that stays within it gets its exact width below.
            advance += Advance(styleIndex, CodePoint(text, i, CharLength(text, i)));
            if (advance > limit) return advance;
        }
        return Measure(styleIndex, text);
    }

    int SpaceWidth(int styleIndex) {
        StyleFont& sf = fonts_[static_cast<size_t>(styleIndex)];
        // Measure goes through Font, which resets this entry when the generation has changed, so
        // the width stored belongs to the font now open.
        if (sf.space < 0 || sf.generation != FontLibrary::Get().generation())
            sf.space = Measure(styleIndex, " ");
        return sf.space;
    }

    // How far one character moves the pen (kerning aside), cached per style.
    int Advance(int styleIndex, Uint32 c) {
        // Has to come before the advances are read, because it may reset this style's entry along
        // with them.
        TTF_Font* f = Font(styleIndex);
        if (!f) return 0;
        StyleFont& sf = fonts_[static_cast<size_t>(styleIndex)];
        if (auto it = sf.advances.find(c); it != sf.advances.end()) return it->second;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(f, c, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
        sf.advances.emplace(c, advance);
        return advance;
    }

    // Lays runs out in lines no wider than `maxWidth` pixels (0: no limit). With `maxHeight`
    // above 0 the layout stops at the first line that would end below it, which is left out
    // (unless it is the only one) and `cut` set: the work is bounded by what can be shown.
    bool Set(const std::vector<Run>& runs, int maxWidth, int maxHeight, float lineSpacing,
             int baseStyle, Layout& out) {
        out = {};
        Line line;
        int pendingSpace = 0;   // pixels of white space before the next word
        int pendingSpaces = 0;  // the spaces that make them
        std::vector<Fragment> word;
        int wordWidth = 0;
        bool anyFont = false;
        int top = 0;  // where the next line starts

        auto finishLine = [&] {
            if (out.cut) return;
            if (line.fragments.empty()) {
                TTF_Font* f = Font(baseStyle);
                if (f) {
                    line.ascent = TTF_FontAscent(f);
                    line.skip = TTF_FontLineSkip(f);
                }
            }
            const int step = static_cast<int>(std::lround(line.skip * lineSpacing));
            if (maxHeight > 0 && !out.lines.empty() &&
                top + std::max(line.skip, step) > maxHeight) {
                out.cut = true;
                return;
            }
            out.lines.push_back(std::move(line));
            line = {};
            pendingSpace = 0;
            pendingSpaces = 0;
            top += step;
            if (maxHeight > 0 && out.lines.size() == 1 &&
                std::max(out.lines[0].skip, step) > maxHeight)
                out.cut = true;
        };
        // Places fragments at the end of the line. One that continues the style of the line's
        // last fragment joins it, spaces and all, so a line is drawn in as few pieces as it has
        // styles.
        auto place = [&](std::vector<Fragment>& frags) {
            const bool spaced = !line.fragments.empty() && pendingSpaces > 0;
            int x = line.width + (line.fragments.empty() ? 0 : pendingSpace);
            for (size_t i = 0; i < frags.size(); ++i) {
                Fragment& f = frags[i];
                f.x = x;
                x += f.width;
                if (!line.fragments.empty() && line.fragments.back().style == f.style) {
                    Fragment& last = line.fragments.back();
                    if (i == 0 && spaced) last.text.append(static_cast<size_t>(pendingSpaces), ' ');
                    last.text += f.text;
                    last.width = x - last.x;
                    continue;
                }
                TTF_Font* font = Font(f.style);
                if (font) {
                    line.ascent = std::max(line.ascent, TTF_FontAscent(font));
                    line.skip = std::max(line.skip, TTF_FontLineSkip(font));
                }
                line.fragments.push_back(std::move(f));
            }
            line.width = x;
            pendingSpace = 0;
            pendingSpaces = 0;
        };
        // A word wider than the line: broken between characters, as many on each line as fit.
        // Advances find the break in one pass; the piece is then measured once, kerning and all.
        auto breakWord = [&] {
            for (Fragment& f : word) {
                size_t pos = 0;
                while (pos < f.text.size() && !out.cut) {
                    size_t take = 0;
                    int advance = 0;
                    while (pos + take < f.text.size()) {
                        const size_t n = CharLength(f.text, pos + take);
                        const int a = Advance(f.style, CodePoint(f.text, pos + take, n));
                        if (take > 0 && line.width + advance + a > maxWidth) break;
                        advance += a;
                        take += n;
                    }
                    std::string piece = f.text.substr(pos, take);
                    int width = Measure(f.style, piece);
                    while (line.width + width > maxWidth) {
                        size_t last = 0;  // the start of the piece's last character
                        for (size_t i = 0; i < piece.size(); i += CharLength(piece, i)) last = i;
                        if (last == 0) break;
                        piece.resize(last);
                        take = last;
                        width = Measure(f.style, piece);
                    }
                    std::vector<Fragment> one{{std::move(piece), f.style, width, 0}};
                    place(one);
                    pos += take;
                    if (pos < f.text.size()) finishLine();
                }
            }
        };
        auto flushWord = [&] {
            if (word.empty() || out.cut) return;
            const int gap = line.fragments.empty() ? 0 : pendingSpace;
            if (maxWidth > 0 && !line.fragments.empty() && line.width + gap + wordWidth > maxWidth)
                finishLine();
            if (maxWidth > 0 && line.fragments.empty() && wordWidth > maxWidth) {
                out.brokenWord = true;
                breakWord();
            } else
                place(word);
            word.clear();
            wordWidth = 0;
        };

        for (const Run& run : runs) {
            if (out.cut) break;
            const int s = StyleIndex(run.style);
            if (Font(s)) anyFont = true;
            std::string chunk;
            auto flushChunk = [&] {
                if (chunk.empty()) return;
                const int w = maxWidth > 0 ? WidthUpTo(s, chunk, 2 * maxWidth) : Measure(s, chunk);
                word.push_back({std::move(chunk), s, w, 0});
                wordWidth += w;
                chunk.clear();
            };
            for (char c : run.text) {
                if (out.cut) break;
                if (c == '\n') {
                    flushChunk();
                    flushWord();
                    finishLine();
                } else if (c == ' ' || c == '\t') {
                    flushChunk();
                    flushWord();
                    if (!line.fragments.empty()) {
                        pendingSpace += SpaceWidth(s);
                        ++pendingSpaces;
                    }
                } else if (c != '\r') {
                    chunk += c;
                }
            }
            flushChunk();
        }
        flushWord();
        if (!line.fragments.empty() || out.lines.empty()) finishLine();
        if (!anyFont) return false;

        int y = 0;
        for (size_t i = 0; i < out.lines.size(); ++i) {
            Line& l = out.lines[i];
            l.y = y;
            const int step = static_cast<int>(std::lround(l.skip * lineSpacing));
            y += (i + 1 < out.lines.size()) ? step : std::max(l.skip, step);
            out.width = std::max(out.width, l.width);
        }
        out.height = y;
        return true;
    }

private:
    struct StyleFont {
        TTF_Font* font = nullptr;
        std::uint64_t generation = 0;
        bool looked = false;
        int space = -1;  // the width of " "; -1 until measured
        std::unordered_map<Uint32, int> advances;
    };
    Engine& engine_;
    float ppu_;
    std::vector<Style> styles_;
    std::vector<StyleFont> fonts_;  // by style index
};

void BlendFragment(Bitmap& target, const SDL_Surface& src, int dx, int dy) {
    const auto* pixels = static_cast<const std::uint8_t*>(src.pixels);
    for (int y = 0; y < src.h; ++y) {
        const int ty = dy + y;
        if (ty < 0 || ty >= target.height) continue;
        for (int x = 0; x < src.w; ++x) {
            const int tx = dx + x;
            if (tx < 0 || tx >= target.width) continue;
            // Rows are pitch bytes apart, which can be more than the width times 4.
            const std::uint8_t* s = pixels + y * src.pitch + x * 4;
            std::uint8_t* d = &target.rgba[(static_cast<size_t>(ty) * target.width + tx) * 4];
            const float sa = s[3] / 255.0f;
            // Skipping clear pixels also keeps oa above 0 for the division below.
            if (sa <= 0.0f) continue;
            const float da = d[3] / 255.0f;
            // Source over target with straight alpha. On an empty pixel da is 0 and oa equals sa,
            // so the source keeps its colour instead of being darkened.
            const float oa = sa + da * (1.0f - sa);
            for (int k = 0; k < 3; ++k) {
                const float v = (s[k] * sa + d[k] * da * (1.0f - sa)) / oa;
                d[k] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
            }
            d[3] = static_cast<std::uint8_t>(std::lround(oa * 255.0f));
        }
    }
}

std::shared_ptr<Bitmap> Rasterise(Typesetter& setter, const Layout& layout, float alignX) {
    if (layout.width <= 0 || layout.height <= 0) return nullptr;
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = std::min(layout.width, kMaxBitmapSide);
    bitmap->height = std::min(layout.height, kMaxBitmapSide);
    bitmap->rgba.assign(static_cast<size_t>(bitmap->width) * bitmap->height * 4, 0);
    for (const Line& line : layout.lines) {
        // Lines are aligned within the layout's width: a line of 60 in 100 with alignX 0.5 starts
        // at 20.
        const int offset = static_cast<int>(std::lround((layout.width - line.width) * alignX));
        for (const Fragment& f : line.fragments) {
            TTF_Font* font = setter.Font(f.style);
            if (!font || f.text.empty()) continue;
            const Color& c = setter.style(f.style).color;
            const SDL_Color color{static_cast<Uint8>(std::lround(Clamp01(c.r) * 255)),
                                  static_cast<Uint8>(std::lround(Clamp01(c.g) * 255)),
                                  static_cast<Uint8>(std::lround(Clamp01(c.b) * 255)),
                                  static_cast<Uint8>(std::lround(Clamp01(c.a) * 255))};
            SurfacePtr rendered(TTF_RenderUTF8_Blended(font, f.text.c_str(), color));
            if (!rendered) continue;
            // RGBA32 means red, green, blue, alpha in memory on either byte order, which is how
            // BlendFragment reads it.
            SurfacePtr rgba(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0));
            if (!rgba) continue;
            // The glyph surface starts at its own font's ascent, so a font with ascent 18 on a
            // line with ascent 30 moves down by 12 to share the baseline.
            BlendFragment(*bitmap, *rgba, offset + f.x,
                          line.y + line.ascent - TTF_FontAscent(font));
        }
    }
    bitmap->version = ++g_bitmapVersion;
    return bitmap;
}

// Horizontal fraction (0 left .. 1 right) and fraction from the top (0 top .. 1 bottom).
float AlignX(Alignment a) {
    // The values count row by row, three to a row: 5 is column 2 of row 1, which gives 1 here and
    // 0.5 in AlignFromTop.
    return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;
}
float AlignFromTop(Alignment a) {
    return static_cast<float>(static_cast<int>(a) / 3) * 0.5f;
}

}  // namespace

// ---- Label ------------------------------------------------------------------------------------

struct Label::Cache {
    // Everything that shapes the bitmap except the text, which is compared apart so that an
    // unchanged label costs no string copy per frame.
    struct Shape {
        bool rich = false;
        float fontSize = 0.0f;
        bool bold = false;
        int wrapWidth = 0;
        int fitHeight = 0;
        float minFontSize = 0.0f;
        float ppu = 0.0f;
        float lineSpacing = 0.0f;
        Alignment alignment = Alignment::kCenter;
        Color color;
        bool operator==(const Shape&) const = default;
    };
    std::string text;
    Shape shape;
    bool valid = false;
    std::shared_ptr<const Bitmap> bitmap;
    Vec2 sizePixels;
    float usedFontSize = 0.0f;
};

// cache_ is not copied: it is a shared pointer, and two labels holding the same cache would
// overwrite each other's text and bitmap.
Label::Label(const Label& o)
    : GraphicOf<Label>(o),
      text(o.text),
      fontSize(o.fontSize),
      bold(o.bold),
      alignment(o.alignment),
      wrap(o.wrap),
      autoShrink(o.autoShrink),
      minFontSize(o.minFontSize),
      lineSpacing(o.lineSpacing),
      richText_(o.richText_) {}

std::unique_ptr<Behaviour> Label::Clone() const {
    return std::make_unique<Label>(*this);
}
std::unique_ptr<Behaviour> RichLabel::Clone() const {
    return std::make_unique<RichLabel>(*this);
}

std::uint64_t Label::TotalRasterCount() {
    return g_totalRasters;
}

float Label::TextScale() const {
    const Interface* ui = engine().module<Interface>();
    return ui ? ui->textScale : 1.0f;
}

bool Label::Refresh(float pixelsPerUnit, float widthPixels, float heightPixels, float textScale) {
    if (!cache_) cache_ = std::make_shared<Cache>();
    // A larger text size makes every label try its size times the scale first, shrinking (not
    // below its own size unless it shrinks anyway) until it fits its box.
    const float scale = std::clamp(textScale, 1.0f, 2.0f);
    const bool grows = scale > 1.0f;
    const bool fitted = autoShrink || grows;
    Cache::Shape key;
    key.rich = richText_;
    key.fontSize = fontSize * scale;
    key.bold = bold;
    key.wrapWidth = wrap ? std::max(1, static_cast<int>(std::floor(widthPixels + 0.5f))) : 0;
    key.fitHeight = fitted ? static_cast<int>(std::floor(heightPixels + 0.5f)) : 0;
    key.minFontSize = autoShrink ? minFontSize : grows ? fontSize : 0.0f;
    key.ppu = pixelsPerUnit;
    key.lineSpacing = lineSpacing;
    key.alignment = alignment;
    key.color = richText_ ? color : Color{};
    if (cache_->valid && cache_->shape == key && cache_->text == text) return false;

    cache_->text = text;
    cache_->shape = key;
    cache_->valid = true;
    cache_->bitmap = nullptr;
    cache_->sizePixels = {};
    cache_->usedFontSize = fontSize;
    if (text.empty()) return false;

    const int fitWidth = fitted && !wrap ? static_cast<int>(std::floor(widthPixels + 0.5f)) : 0;
    const float largest = std::max(fontSize * scale, 0.1f);
    const float smallest = std::min(std::max(autoShrink ? minFontSize : fontSize, 0.1f), largest);
    // The sizes shrinking tries, largest first, each 5 % (at least 1) below the one before.
    std::vector<float> sizes{largest};
    while (sizes.back() > smallest)
        sizes.push_back(std::max(smallest, sizes.back() - std::max(1.0f, sizes.back() * 0.05f)));
    Typesetter setter(engine(), pixelsPerUnit);
    Style base;
    base.bold = bold;
    base.size = fontSize * scale;
    // Plain text is drawn white and tinted; rich text bakes its colours.
    base.color = richText_ ? Color{color.r, color.g, color.b, 1.0f} : Color{};
    const std::vector<Run> parsed =
        richText_ ? ParseRich(text, base) : std::vector<Run>{{text, base}};
    // Lays the text out at `size`; a layout taller than the rectangle stops where it leaves it.
    auto layOut = [&](float size, Layout& out) {
        std::vector<Run> runs = parsed;
        // Shrinking scales every size, those set by tags included.
        const float ratio = size / largest;
        for (Run& r : runs) r.style.size *= ratio;
        Style sized = base;
        sized.size = size;
        return setter.Set(runs, key.wrapWidth, key.fitHeight, lineSpacing, setter.StyleIndex(sized),
                          out);
    };
    // A label that shrinks to fit also shrinks rather than break a word in two.
    auto fits = [&](const Layout& l) {
        return !l.cut && (key.fitHeight <= 0 || l.height <= key.fitHeight) &&
               (fitWidth <= 0 || l.width <= fitWidth) && !(fitted && l.brokenWord);
    };
    // The largest size that fits, by halving the list (a smaller size never needs more room).
    Layout layout;
    size_t low = 0;
    size_t high = sizes.size() - 1;
    if (!layOut(sizes[0], layout)) return false;
    if (!fits(layout) && grows && !autoShrink) {
        // Grown text that fits nowhere: the label as it is at its own size.
        Layout own;
        std::vector<Run> runs = parsed;
        for (Run& r : runs) r.style.size /= scale;
        Style sized = base;
        sized.size = fontSize;
        if (!setter.Set(runs, key.wrapWidth, 0, lineSpacing, setter.StyleIndex(sized), own))
            return false;
        bool fitsGrown = false;
        // The grown sizes that do fit, largest first (the list ends at the own size).
        for (size_t i = 1; i < sizes.size() && !fitsGrown; ++i) {
            Layout trial;
            if (layOut(sizes[i], trial) && fits(trial)) {
                layout = std::move(trial);
                low = i;
                fitsGrown = true;
            }
        }
        if (!fitsGrown) {
            layout = std::move(own);
            low = sizes.size() - 1;
        }
    } else if (!fits(layout)) {
        // Nothing fits: the smallest size, cut at the rectangle's foot.
        Layout best;
        if (layOut(sizes[high], best) && fits(best)) {
            while (high - low > 1) {
                const size_t mid = (low + high) / 2;
                Layout trial;
                layOut(sizes[mid], trial);
                if (fits(trial)) {
                    high = mid;
                    best = std::move(trial);
                } else {
                    low = mid;
                }
            }
        }
        layout = std::move(best);
        low = high;
    }
    const float size = sizes[low];
    cache_->usedFontSize = size;
    cache_->bitmap = Rasterise(setter, layout, AlignX(alignment));
    if (cache_->bitmap) {
        cache_->sizePixels = {static_cast<float>(cache_->bitmap->width),
                              static_cast<float>(cache_->bitmap->height)};
        ++rasterCount_;
        ++g_totalRasters;
    }
    return true;
}

namespace {
void LabelMetrics(const Label& label, float& ppu, float& w, float& h) {
    // A label without a rectangle gets one pixel per unit and practically unlimited room.
    ppu = 1.0f;
    w = 100000.0f;
    h = 100000.0f;
    if (const RectTransform* rt = label.rectTransform()) {
        const Rect r = rt->ScreenRect();
        ppu = rt->PixelsPerUnit();
        if (ppu <= 0.0f) ppu = 1.0f;
        w = r.w;
        h = r.h;
    }
}
}  // namespace

std::shared_ptr<const Bitmap> Label::Rendered() {
    float ppu, w, h;
    LabelMetrics(*this, ppu, w, h);
    Refresh(ppu, w, h, TextScale());
    return cache_->bitmap;
}

Vec2 Label::RenderedSize() {
    float ppu, w, h;
    LabelMetrics(*this, ppu, w, h);
    Refresh(ppu, w, h, TextScale());
    return cache_->sizePixels / ppu;
}

float Label::UsedFontSize() {
    Rendered();
    return cache_->usedFontSize;
}

Vec2 Label::PreferredSize() {
    float ppu, w, h;
    LabelMetrics(*this, ppu, w, h);
    if (text.empty()) return {};
    Style base;
    base.bold = bold;
    base.size = fontSize;
    Typesetter setter(engine(), ppu);
    std::vector<Run> runs = richText_ ? ParseRich(text, base) : std::vector<Run>{{text, base}};
    Layout layout;
    // With both limits at 0 only line breaks in the text start new lines. Shrinking is not
    // applied, and the cached bitmap stays untouched.
    if (!setter.Set(runs, 0, 0, lineSpacing, setter.StyleIndex(base), layout)) return {};
    return Vec2{static_cast<float>(layout.width), static_cast<float>(layout.height)} / ppu;
}

void Label::AppendDrawItems(const GraphicContext& context, UiDrawList& out) {
    Refresh(context.pixelsPerUnit, context.rect.w, context.rect.h, context.textScale);
    if (!cache_->bitmap) return;
    const float bw = cache_->sizePixels.x;
    const float bh = cache_->sizePixels.y;
    const Rect& r = context.rect;
    const float x = r.x + (r.w - bw) * AlignX(alignment);
    const float top = r.y + r.h - (r.h - bh) * AlignFromTop(alignment);
    UiDrawItem item;
    // Whole pixels keep the glyphs crisp.
    item.rect = {std::round(x), std::round(top - bh), bw, bh};
    item.bitmap = cache_->bitmap;
    if (richText_) {
        const Color tint = StateTint();
        item.color = {tint.r, tint.g, tint.b, tint.a * color.a * context.alpha};
    } else {
        item.color = DrawColor(context.alpha);
    }
    if (item.color.a <= 0.0f) return;
    item.clipped = context.clipped;
    item.clip = context.clip;
    out.items.push_back(std::move(item));
}

}  // namespace engine
