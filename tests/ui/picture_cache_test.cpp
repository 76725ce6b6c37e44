// Rasterised pictures kept on disk: what a later launch reads back instead of drawing again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/picture_cache.h"
#include "platform/svg_document.h"
#include "platform/ui.h"
#include "support/test_engine.h"

namespace ui_test {
namespace {

using namespace engine;
namespace fs = std::filesystem;

// A flag of two colours; `right` picks the right half's, so that documents differ. With a `unit`
// its root states its size in a way only reading the whole document tells ("40px").
std::string FlagSvg(const char* right = "#0000ff", const char* unit = "") {
    return std::string("<svg xmlns='http://www.w3.org/2000/svg' width='40") + unit +
           "' height='20" + unit +
           "' viewBox='0 0 40 20'><rect width='20' height='20' fill='#ff0000'/>"
           "<rect x='20' width='20' height='20' fill='" +
           right + "'/></svg>";
}

constexpr std::uint64_t kFlagFileBytes = 32 + 40 * 20 * 4;  // header and pixels

std::vector<fs::path> CacheFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".px") files.push_back(entry.path());
    return files;
}

std::uint64_t FolderBytes(const fs::path& folder) {
    std::uint64_t total = 0;
    for (const fs::path& f : CacheFiles(folder)) total += fs::file_size(f);
    return total;
}

class PictureCacheTest : public ::testing::Test {
protected:
    PictureCacheTest() { log_.SetEcho(false); }

    // A cache over `folder` as a launch would open it.
    std::shared_ptr<PictureCache> Open(const fs::path& folder,
                                       std::uint64_t cap = PictureCache::kDefaultCapBytes) {
        return std::make_shared<PictureCache>(folder, cap, &log_);
    }

    // A fresh picture of `svg` drawn at width x height through `cache`.
    struct Drawn {
        std::shared_ptr<Picture> picture;
        std::shared_ptr<const Bitmap> bitmap;
    };
    static Drawn Draw(const std::shared_ptr<PictureCache>& cache, const std::string& svg,
                      int width = 40, int height = 20) {
        Drawn d;
        d.picture = Picture::FromSvg(svg);
        d.picture->KeepRastersIn(cache);
        d.bitmap = d.picture->Render(width, height);
        return d;
    }

    // A launch of the game: an engine on `cacheDir` (none: no cache) drawing from `content`.
    std::unique_ptr<Engine> Launch(const fs::path& cacheDir, const fs::path& content) const {
        EngineConfig config;
        config.dataDir = dir_.path() / "data";
        config.cacheDir = cacheDir;
        config.useSecretService = false;
        config.memoryPreferences = true;
        config.echoLog = false;
        auto engine = std::make_unique<Engine>(config);
        engine->resources().SetRoot(content);
        PictureCache::Install(*engine);  // as the game's make-up does
        return engine;
    }

    testing_support::TempDir dir_;
    fs::path folder_ = dir_.path() / "pictures";
    Log log_;
    LogCapture captured_{log_};
};

TEST_F(PictureCacheTest, ALaterLaunchReadsThePixelsInsteadOfDrawing) {
    const Drawn first = Draw(Open(folder_), FlagSvg());
    ASSERT_NE(first.bitmap, nullptr);
    EXPECT_EQ(first.picture->RasterCount(), 1);
    ASSERT_EQ(CacheFiles(folder_).size(), 1u);
    EXPECT_EQ(fs::file_size(CacheFiles(folder_)[0]), kFlagFileBytes);

    const Drawn second = Draw(Open(folder_), FlagSvg());
    ASSERT_NE(second.bitmap, nullptr);
    EXPECT_EQ(second.picture->RasterCount(), 0) << "read, not drawn";
    EXPECT_EQ(second.bitmap->width, 40);
    EXPECT_EQ(second.bitmap->height, 20);
    EXPECT_EQ(second.bitmap->rgba, first.bitmap->rgba);
    EXPECT_NE(second.bitmap->version, 0u);
    EXPECT_NE(second.bitmap->version, first.bitmap->version) << "renderers key textures by it";

    // A picture read from its file, at its own size, is served the same way.
    const fs::path file = dir_.path() / "flag.svg";
    std::ofstream(file) << FlagSvg();
    auto fromFile = Picture::LoadFile(file.string());
    const auto cache = Open(folder_);
    fromFile->KeepRastersIn(cache);
    const auto native = fromFile->NativeBitmap();
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(fromFile->RasterCount(), 0);
    EXPECT_EQ(native->rgba, first.bitmap->rgba);
    EXPECT_TRUE(captured_.Warnings().empty());
}

TEST_F(PictureCacheTest, AnotherDocumentOrSizeIsDrawnNotServedStale) {
    const Drawn kept = Draw(Open(folder_), FlagSvg());
    ASSERT_NE(kept.bitmap, nullptr);
    struct Case {
        const char* what;
        std::string svg;
        int width, height;
    } cases[] = {
        {"another colour", FlagSvg("#00ff00"), 40, 20},
        {"twice the size", FlagSvg(), 80, 40},
        {"as many pixels, other sides", FlagSvg(), 20, 40},
        {"one pixel wider", FlagSvg(), 41, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Drawn other = Draw(Open(folder_), c.svg, c.width, c.height);
        ASSERT_NE(other.bitmap, nullptr);
        EXPECT_EQ(other.picture->RasterCount(), 1);
        EXPECT_EQ(other.bitmap->width, c.width);
        EXPECT_EQ(other.bitmap->height, c.height);
        const Drawn unkept = Draw(nullptr, c.svg, c.width, c.height);
        EXPECT_EQ(other.bitmap->rgba, unkept.bitmap->rgba);
    }
    EXPECT_EQ(CacheFiles(folder_).size(), 1u + std::size(cases));
}

TEST_F(PictureCacheTest, ADamagedFileIsIgnoredAndWrittenAnew) {
    using Damage = std::function<void(const fs::path&)>;
    auto patch = [](std::streamoff at, std::string bytes) {
        return [at, bytes](const fs::path& f) {
            std::fstream s(f, std::ios::in | std::ios::out | std::ios::binary);
            s.seekp(at);
            s.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        };
    };
    std::uint32_t swapped[2] = {20, 40};  // same number of pixels, other sides
    const struct Case {
        const char* what;
        Damage damage;
    } cases[] = {
        {"truncated", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        {"empty", [](const fs::path& f) { fs::resize_file(f, 0); }},
        {"longer", [](const fs::path& f) { std::ofstream(f, std::ios::app) << "more"; }},
        {"a pixel changed", patch(32 + 400, "\x07")},
        {"another magic", patch(0, "XX")},
        {"another format version", patch(8, "\x63")},
        {"width and height swapped",
         patch(12, std::string(reinterpret_cast<const char*>(swapped), sizeof swapped))},
    };
    const Drawn truth = Draw(nullptr, FlagSvg());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder_);
        Draw(Open(folder_), FlagSvg());
        ASSERT_EQ(CacheFiles(folder_).size(), 1u);
        c.damage(CacheFiles(folder_)[0]);

        const Drawn again = Draw(Open(folder_), FlagSvg());
        ASSERT_NE(again.bitmap, nullptr);
        EXPECT_EQ(again.picture->RasterCount(), 1) << "drawn, not read";
        EXPECT_EQ(again.bitmap->rgba, truth.bitmap->rgba);
        ASSERT_EQ(CacheFiles(folder_).size(), 1u);
        EXPECT_EQ(fs::file_size(CacheFiles(folder_)[0]), kFlagFileBytes) << "written anew";
        EXPECT_EQ(Draw(Open(folder_), FlagSvg()).picture->RasterCount(), 0);
    }
    EXPECT_TRUE(captured_.Warnings().empty());
}

TEST_F(PictureCacheTest, AFolderThatCannotBeUsedOnlyMeansDrawingWithOneWarning) {
    const Drawn truth = Draw(nullptr, FlagSvg());
    // A file where the folder should be: it cannot be made.
    std::ofstream(dir_.path() / "blocked") << "a file";
    {
        auto cache = Open(dir_.path() / "blocked" / "pictures");
        for (const char* colour : {"#0000ff", "#00ff00", "#0000ff"}) {
            const Drawn d = Draw(cache, FlagSvg(colour));
            ASSERT_NE(d.bitmap, nullptr);
            EXPECT_EQ(d.picture->RasterCount(), 1);
        }
        EXPECT_EQ(Draw(cache, FlagSvg()).bitmap->rgba, truth.bitmap->rgba);
        EXPECT_EQ(captured_.Warnings().size(), 1u) << "one line, not one per picture";
    }
    // A folder whose files cannot be put in place (here, a folder holds the file's name).
    captured_.Clear();
    Draw(Open(folder_), FlagSvg());
    const fs::path name = CacheFiles(folder_)[0].filename();
    const fs::path jammed = dir_.path() / "jammed";
    fs::create_directories(jammed / name);
    {
        auto cache = Open(jammed);
        for (const char* colour : {"#0000ff", "#00ff00", "#ff00ff"}) {
            const Drawn d = Draw(cache, FlagSvg(colour));
            ASSERT_NE(d.bitmap, nullptr);
            EXPECT_EQ(d.picture->RasterCount(), 1);
        }
        EXPECT_EQ(captured_.Warnings().size(), 1u);
    }
    for (const auto& entry : fs::directory_iterator(jammed))
        EXPECT_EQ(entry.path().filename(), name) << "no temporary file left behind";
}

TEST_F(PictureCacheTest, TheFolderIsKeptUnderItsCapLeastRecentlyReadFirst) {
    const char* colours[] = {"#000001", "#000002", "#000003", "#000004", "#000005"};
    std::vector<fs::path> files;
    for (const char* colour : colours) {
        Draw(Open(folder_), FlagSvg(colour));
        for (const fs::path& f : CacheFiles(folder_))
            if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
    }
    ASSERT_EQ(files.size(), 5u);
    // Oldest first, an hour apart; then the oldest is read again, which makes it the newest.
    const auto now = fs::file_time_type::clock::now();
    for (size_t i = 0; i < files.size(); ++i)
        fs::last_write_time(files[i], now - std::chrono::hours(10 - i));
    const fs::path foreign = folder_ / "notes.txt";
    const fs::path leftover = folder_ / "abc.tmp-1-1";
    const fs::path writing = folder_ / "abc.tmp-2-1";
    for (const fs::path& f : {foreign, leftover, writing}) std::ofstream(f) << "x";
    fs::last_write_time(foreign, now - std::chrono::hours(20));
    fs::last_write_time(leftover, now - std::chrono::hours(1));

    auto capped = Open(folder_, 4 * kFlagFileBytes);
    EXPECT_EQ(Draw(capped, FlagSvg(colours[0])).picture->RasterCount(), 0);
    capped->Trim();
    // Over the cap of four, down to three quarters of it: the two least recently read go.
    EXPECT_TRUE(fs::exists(files[0]));
    EXPECT_FALSE(fs::exists(files[1]));
    EXPECT_FALSE(fs::exists(files[2]));
    EXPECT_TRUE(fs::exists(files[3]));
    EXPECT_TRUE(fs::exists(files[4]));
    EXPECT_TRUE(fs::exists(foreign)) << "only the cache's own files are removed";
    EXPECT_FALSE(fs::exists(leftover)) << "left by a crash";
    EXPECT_TRUE(fs::exists(writing)) << "another game may be writing it";

    // Writing keeps the folder near its cap by itself: it looks again after every quarter of the
    // cap written.
    for (int i = 0; i < 12; ++i) {
        const std::string colour = "#1000" + std::to_string(10 + i);
        EXPECT_EQ(Draw(capped, FlagSvg(colour.c_str())).picture->RasterCount(), 1);
    }
    const std::uint64_t cap = 4 * kFlagFileBytes;
    EXPECT_LE(FolderBytes(folder_), cap + cap / 4 + kFlagFileBytes);

    // A raster of more than a quarter of the cap is drawn every time rather than push out the
    // others.
    const size_t before = CacheFiles(folder_).size();
    const Drawn big = Draw(capped, FlagSvg(), 80, 40);
    ASSERT_NE(big.bitmap, nullptr);
    EXPECT_EQ(big.bitmap->width, 80);
    EXPECT_EQ(CacheFiles(folder_).size(), before);
}

// The engine's cache lives in its cache folder and serves its pictures and those made in code
// that are handed it; an engine with no cache folder keeps nothing, and a picture that outlives
// its engine keeps nothing more.
TEST_F(PictureCacheTest, TheEngineKeepsPicturesInItsCacheFolder) {
    const fs::path content = dir_.path() / "content";
    fs::create_directories(content / "Images" / "ui");
    std::ofstream(content / "Images" / "ui" / "flag.svg") << FlagSvg();
    std::shared_ptr<Picture> outlived;
    auto launch = [&](const fs::path& cacheDir, int expectedDrawn) {
        const std::unique_ptr<Engine> engine = Launch(cacheDir, content);
        EXPECT_EQ(PictureCache::Of(*engine) != nullptr, !cacheDir.empty());
        auto loaded = Picture::Load(*engine, "Images/ui/flag");
        ASSERT_NE(loaded->Render(40, 20), nullptr);
        EXPECT_EQ(loaded->RasterCount(), expectedDrawn);
        auto made = Picture::FromSvg(FlagSvg("#00ff00"));
        made->KeepRastersInCacheOf(*engine);
        ASSERT_NE(made->Render(40, 20), nullptr);
        EXPECT_EQ(made->RasterCount(), expectedDrawn);
        if (!cacheDir.empty()) outlived = made;
    };
    const fs::path cacheDir = dir_.path() / "cache";
    launch(cacheDir, 1);
    EXPECT_EQ(CacheFiles(cacheDir / PictureCache::kFolderName).size(), 2u);
    launch(cacheDir, 0);
    launch({}, 1);
    launch({}, 1);
    ASSERT_NE(outlived->Render(80, 40), nullptr) << "drawn, though its engine is gone";
    EXPECT_EQ(CacheFiles(cacheDir / PictureCache::kFolderName).size(), 2u) << "and not kept";
}

// The engine's cache writes what a frame drew at the start of the frames after it, one file a
// frame, and what is still put off as the engine goes; a later launch reads all of it back.
TEST_F(PictureCacheTest, TheEngineWritesWhatAFrameDrewOnLaterFramesAndTheRestAsItGoes) {
    const fs::path cacheDir = dir_.path() / "cache";
    const fs::path folder = cacheDir / PictureCache::kFolderName;
    const char* const rights[] = {"#0000ff", "#00ff00", "#ffff00"};
    auto drawAll = [&](Engine& engine, int expectedDrawn) {
        for (const char* right : rights) {
            auto flag = Picture::FromSvg(FlagSvg(right));
            flag->KeepRastersInCacheOf(engine);
            ASSERT_NE(flag->Render(40, 20), nullptr);
            EXPECT_EQ(flag->RasterCount(), expectedDrawn) << right;
        }
    };
    {
        const std::unique_ptr<Engine> engine = Launch(cacheDir, dir_.path() / "content");
        drawAll(*engine, 1);
        EXPECT_TRUE(CacheFiles(folder).empty()) << "not on the frame that drew them";
        engine->RunFrame(1.0f / 60.0f);
        EXPECT_EQ(CacheFiles(folder).size(), 1u) << "one a frame";
    }
    EXPECT_EQ(CacheFiles(folder).size(), std::size(rights)) << "the rest as the engine went";
    drawAll(*Launch(cacheDir, dir_.path() / "content"), 0);
}

// The make-up makes the engine's cache, and an image hands it to the picture made in code that it
// shows: a later launch reads the panel's pixels back instead of drawing them.
TEST_F(PictureCacheTest, AnImageDrawsAPictureMadeInCodeThroughItsEnginesCache) {
    const fs::path cacheDir = dir_.path() / "cache";
    auto launch = [&](int expectedDrawn) {
        testing_support::TestEngineOptions options;
        options.memoryPreferences = true;
        options.cacheDir = cacheDir;
        testing_support::TestEngine t(options);
        ASSERT_NE(PictureCache::Of(t.engine()), nullptr);
        auto made = Picture::FromSvg(FlagSvg("#00ff00"));
        t.LoadScene("panel", [&](Engine& e) {
            SceneObject& canvas = CreateCanvas(e.world(), "Canvas", 0);
            SceneObject& flag = CreateUiObject(e.world(), "Flag", canvas);
            flag.Get<RectTransform>()->sizeDelta = {40, 20};
            flag.Add<VectorImage>(made);
        });
        const UiDrawList& list = t.engine().module<Interface>()->BuildDrawList();
        ASSERT_EQ(list.items.size(), 1u);
        ASSERT_NE(list.items[0].bitmap, nullptr);
        EXPECT_EQ(made->RasterCount(), expectedDrawn);
    };
    launch(1);
    EXPECT_FALSE(CacheFiles(cacheDir / PictureCache::kFolderName).empty());
    launch(0);
}

// A later launch knows an SVG file's own size without reading it, reads it only to draw a size the
// cache does not hold, and a damaged size record is only read again. (The file states its size in
// pixels with a unit, so that only the cache's record spares reading it.)
TEST_F(PictureCacheTest, ALaterLaunchReadsAFileOnlyToDrawASizeItHasNotKept) {
    const fs::path content = dir_.path() / "content";
    fs::create_directories(content / "Images" / "ui");
    std::ofstream(content / "Images" / "ui" / "flag.svg") << FlagSvg("#0000ff", "px");
    const fs::path cacheDir = dir_.path() / "cache";
    auto launch = [&](const std::function<void(Engine&)>& play) {
        play(*Launch(cacheDir, content));
    };
    launch(
        [](Engine& e) { ASSERT_NE(Picture::Load(e, "Images/ui/flag")->Render(40, 20), nullptr); });

    launch([](Engine& e) {
        const int before = Picture::DocumentsRead();
        auto flag = Picture::Load(e, "Images/ui/flag");
        EXPECT_FALSE(flag->IsEmpty());
        EXPECT_TRUE(flag->IsVector());
        EXPECT_EQ(flag->NativeSize().x, 40.0f);
        EXPECT_EQ(flag->NativeSize().y, 20.0f);
        ASSERT_NE(flag->Render(40, 20), nullptr);
        EXPECT_EQ(Picture::DocumentsRead(), before) << "size and pixels both kept";
        const auto bigger = flag->Render(80, 40);
        ASSERT_NE(bigger, nullptr);
        EXPECT_EQ(Picture::DocumentsRead(), before + 1) << "a size not kept is drawn from the file";
        EXPECT_EQ(flag->RasterCount(), 1);
        const std::uint8_t* left = &bigger->rgba[(20 * 80 + 10) * 4];
        const std::uint8_t* right = &bigger->rgba[(20 * 80 + 70) * 4];
        EXPECT_GT(left[0], 200);
        EXPECT_GT(right[2], 200);
    });

    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(cacheDir / PictureCache::kFolderName, ec))
        if (entry.path().extension() == ".size") std::ofstream(entry.path()) << "size 0 nonsense";
    launch([](Engine& e) {
        const int before = Picture::DocumentsRead();
        auto flag = Picture::Load(e, "Images/ui/flag");
        EXPECT_EQ(Picture::DocumentsRead(), before + 1) << "a damaged record is not trusted";
        EXPECT_EQ(flag->NativeSize().x, 40.0f);
    });
}

// A picture made in code keeps its size with its first raster: a later launch neither reads it to
// lay it out nor to draw a kept size. A size record lost beside a kept raster is written again.
TEST_F(PictureCacheTest, APictureMadeInCodeIsReadOnlyToDrawASizeNotKept) {
    ASSERT_NE(Draw(Open(folder_), FlagSvg("#0000ff", "px")).bitmap, nullptr);
    std::shared_ptr<PictureCache> cache;  // the later launch's, kept while its picture draws
    auto later = [&] {
        cache = Open(folder_);
        auto flag = Picture::FromSvg(FlagSvg("#0000ff", "px"));
        flag->KeepRastersIn(cache);
        return flag;
    };
    int before = Picture::DocumentsRead();
    auto flag = later();
    EXPECT_FALSE(flag->IsEmpty());
    EXPECT_TRUE(flag->IsVector());
    EXPECT_EQ(flag->NativeSize(), (Vec2{40, 20}));
    ASSERT_NE(flag->Render(40, 20), nullptr);
    EXPECT_EQ(Picture::DocumentsRead(), before) << "size and pixels both kept";
    const auto bigger = flag->Render(80, 40);
    ASSERT_NE(bigger, nullptr);
    EXPECT_EQ(Picture::DocumentsRead(), before + 1);
    EXPECT_GT(bigger->rgba[(20 * 80 + 10) * 4], 200) << "red on the left";

    for (const auto& entry : fs::directory_iterator(folder_))
        if (entry.path().extension() == ".size") fs::remove(entry.path());
    before = Picture::DocumentsRead();
    ASSERT_NE(later()->Render(40, 20), nullptr);
    EXPECT_EQ(Picture::DocumentsRead(), before + 1) << "read once for its size";
    ASSERT_NE(later()->Render(40, 20), nullptr);
    EXPECT_EQ(Picture::DocumentsRead(), before + 1) << "and then known again";
}

// A root that states its size in plain numbers is sized without reading the document, and to the
// size the SVG library reads from it; a root that says it any other way is read in full. Each
// case against the library's own reading of the same bytes.
TEST_F(PictureCacheTest,
       ARootInPlainNumbersIsSizedWithoutReadingTheDocumentAndAsTheLibraryReadsIt) {
    const std::string ns = "xmlns='http://www.w3.org/2000/svg'";
    const std::string body = "><rect width='4' height='4' fill='#ff0000'/></svg>";
    struct Case {
        std::string doc;
        bool readInFull;
    };
    const Case cases[] = {
        {"<?xml version='1.0' encoding='UTF-8'?>\n<!-- a slide -->\n<svg " + ns +
             " width=\"960\" height=\"640\" viewBox=\"0 0 96 64\"" + body + "\n",
         false},
        {"<svg " + ns + "\n     viewBox='-5,0 48.5\t32'" + body, false},
        {"<!DOCTYPE svg>\n<svg width = '40.5' height='20' " + ns + body, false},
        {"<svg " + ns + " width='40px' height='20px'" + body, true},
        {"<svg " + ns + " width='100%' height='50%' viewBox='0 0 40 20'" + body, true},
        {"<svg " + ns + " width='80' viewBox='0 0 40 20'" + body, true},
        {"<svg " + ns + " width='40' height='20' style='width: 80px'" + body, true},
        {"<svg " + ns + " width='40' height='20'><style>svg { width: 80px }</style" + body, true},
        {"<!DOCTYPE svg [<!ENTITY w '40'>]><svg " + ns + " width='&w;' height='20'" + body, true},
        {"<svg:svg xmlns:svg='http://www.w3.org/2000/svg' width='40' height='20'/>", true},
        {"<svg " + ns + " width='40' height='20'><rect width='4' height='4'", true},
        {"<svg width='40' height='20'" + body, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        Vec2 libraryReads{-1, -1};
        const bool readable = svg::Parse(c.doc, "", libraryReads) != nullptr;
        auto picture = Picture::FromSvg(c.doc);
        const int before = Picture::DocumentsRead();
        const Vec2 size = picture->NativeSize();
        EXPECT_EQ(Picture::DocumentsRead() - before, c.readInFull ? 1 : 0);
        EXPECT_EQ(picture->IsEmpty(), !readable);
        if (readable) {
            EXPECT_EQ(size, libraryReads);
        }
        if (!c.readInFull) {
            ASSERT_TRUE(readable) << "sized from its root: the library must read it too";
            const auto drawn = picture->Render(8, 8);
            ASSERT_NE(drawn, nullptr);
            EXPECT_EQ(drawn->rgba[0], 255) << "and it draws as any other";
        }
    }
}

}  // namespace
}  // namespace ui_test
