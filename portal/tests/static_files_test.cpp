// The play folder's answers: which file, which form, which caching, and what is refused.
#include "static_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

std::optional<std::string> header(const portal::StaticReply& reply, const std::string& name) {
    for (const auto& [n, v] : reply.headers)
        if (n == name) return v;
    return std::nullopt;
}

class StaticFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("play-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        write("index.html", "<!doctype html>page");
        write("index.html.gz", "gz-page");
        write("game.0123456789ab.wasm", "wasm-plain");
        write("game.0123456789ab.wasm.gz", "wasm-gz");
        write("game.0123456789ab.wasm.br", "wasm-br");
        write("sw.js", "worker");
        fs::create_directories(folder_ / "inner");
        write("inner/secret.txt", "no");
        std::ofstream(folder_.parent_path() / "outside.txt") << "outside";
    }
    void TearDown() override { fs::remove_all(folder_); }

    void write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    portal::StaticReply get(const std::string& path, const std::string& encodings = "",
                            const std::string& etag = "") {
        return portal::StaticFiles(folder_, "/play").serve({"GET", path, encodings, etag});
    }

    fs::path folder_;
};

TEST_F(StaticFilesTest, TheClientGetsTheSmallestFormItTakes) {
    struct Case {
        const char* accept;
        const char* body;
        const char* encoding;  // "" for none
    } cases[] = {
        {"", "wasm-plain", ""},
        {"gzip, deflate, br", "wasm-br", "br"},
        {"gzip", "wasm-gz", "gzip"},
        {"br;q=0, gzip", "wasm-gz", "gzip"},
        {"BR;q=0.5", "wasm-br", "br"},
        {"gzip;q=0.000, identity", "wasm-plain", ""},
        {"brotli, xgzip", "wasm-plain", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accept);
        const portal::StaticReply reply = get("/game.0123456789ab.wasm", c.accept);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, c.body);
        EXPECT_EQ(reply.content_type, "application/wasm");
        EXPECT_EQ(header(reply, "Content-Encoding").value_or(""), c.encoding);
        EXPECT_EQ(header(reply, "Vary").value_or(""), "Accept-Encoding");
    }
    // A file without a brotli form falls back to gzip.
    const portal::StaticReply page = get("/", "br, gzip");
    EXPECT_EQ(page.body, "gz-page");
    EXPECT_EQ(header(page, "Content-Encoding").value_or(""), "gzip");
}

TEST_F(StaticFilesTest, HashedFilesAreKeptForAYearAndThePageIsCheckedEachVisit) {
    const portal::StaticReply wasm = get("/game.0123456789ab.wasm");
    EXPECT_EQ(header(wasm, "Cache-Control").value_or(""), "public, max-age=31536000, immutable");
    for (const char* path : {"/", "/index.html", "/sw.js"}) {
        SCOPED_TRACE(path);
        const portal::StaticReply reply = get(path);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(header(reply, "Cache-Control").value_or(""), "no-cache");
        // The page and its worker run the game's own scripts and WebAssembly, nothing else.
        const std::string policy = header(reply, "Content-Security-Policy").value_or("");
        EXPECT_NE(policy.find("script-src 'self' 'wasm-unsafe-eval'"), std::string::npos);
        EXPECT_NE(policy.find("default-src 'none'"), std::string::npos);
        EXPECT_EQ(policy.find("unsafe-inline"), std::string::npos);
    }
    EXPECT_EQ(get("/").content_type, "text/html; charset=utf-8");
    EXPECT_EQ(get("/sw.js").content_type, "text/javascript; charset=utf-8");
}

TEST_F(StaticFilesTest, AnUnchangedFileIsAnsweredWithNotModifiedAndAChangedOneInFull) {
    const portal::StaticReply first = get("/", "gzip");
    const std::string etag = header(first, "ETag").value_or("");
    ASSERT_FALSE(etag.empty());
    EXPECT_EQ(get("/", "gzip", etag).status, 304);
    EXPECT_EQ(get("/", "gzip", "W/" + etag).status, 304);
    EXPECT_EQ(get("/", "gzip", "\"other\", " + etag).status, 304);
    // Another form of the file is another representation: it is sent.
    EXPECT_EQ(get("/", "", etag).status, 200);
    write("index.html.gz", "a new build");
    const portal::StaticReply rebuilt = get("/", "gzip", etag);
    EXPECT_EQ(rebuilt.status, 200);
    EXPECT_EQ(rebuilt.body, "a new build");
}

TEST_F(StaticFilesTest, OnlyTheFolderOwnFilesAreServed) {
    for (const char* path : {"/../outside.txt", "/inner/secret.txt", "/inner", "/.", "/..",
                             "/index.html.gz", "/game.0123456789ab.wasm.br", "/missing.js",
                             "/%2e%2e/outside.txt", "//etc/passwd", "/index.html\\..\\x"}) {
        SCOPED_TRACE(path);
        const portal::StaticReply reply = get(path);
        EXPECT_EQ(reply.status, 404);
        EXPECT_EQ(header(reply, "Cache-Control").value_or(""), "no-store");
    }
    // The folder alone goes to its page, whose relative names then resolve under it.
    const portal::StaticReply bare = get("");
    EXPECT_EQ(bare.status, 308);
    EXPECT_EQ(header(bare, "Location").value_or(""), "/play/");
    // Only reads.
    const portal::StaticReply post =
        portal::StaticFiles(folder_, "/play").serve({"POST", "/", "", ""});
    EXPECT_EQ(post.status, 405);
    EXPECT_EQ(header(post, "Allow").value_or(""), "GET, HEAD");
    const portal::StaticReply head =
        portal::StaticFiles(folder_, "/play").serve({"HEAD", "/", "", ""});
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
}

TEST_F(StaticFilesTest, APortalWithoutTheGameSaysSo) {
    const portal::StaticReply reply =
        portal::StaticFiles(folder_ / "not-built", "/play").serve({"GET", "/", "", ""});
    EXPECT_EQ(reply.status, 404);
    EXPECT_NE(reply.body.find("not installed"), std::string::npos);
}

}  // namespace
