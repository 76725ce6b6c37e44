// The JSON tree, its conversions, the record reader, and malformed input.

#include <gtest/gtest.h>

#include <string>

#include "platform/json.h"

namespace {

using engine::Json;
using engine::JsonDocument;

// Parses short JSON texts and checks what comes back: conversions to truth, text and integer,
// indexing, failed parses, and structs filled by field name. Value puts a bare fragment under the
// member v of an object, parses that and returns the member. It keeps each document in a static
// list, so the document still exists when the caller reads the returned Json.
Json Value(const std::string& text) {
    static std::vector<JsonDocument> keep;
    keep.push_back(JsonDocument::Parse(R"({"v":)" + text + "}"));
    EXPECT_TRUE(keep.back().ok()) << text;
    return keep.back().root()["v"];
}

TEST(JsonTest, TruthValueFollowsTheContentRules) {
    struct Case {
        const char* json;
        bool truth;
    };
    // Text is judged without its outer spaces and without regard to case: blank text and the word
    // false are false, other text is true, even "0". The numbers are all true, 0 included, while
    // null, the arrays and the object are false, even [true].
    const Case cases[] = {
        {"true", true},
        {"false", false},
        {R"("true")", true},
        {R"("TRUE")", true},
        {R"("  true ")", true},
        {R"("False")", false},
        {R"(" false ")", false},
        {R"("")", false},
        {R"("   ")", false},
        {R"("yes")", true},
        {R"("0")", true},
        {"0", true},
        {"1", true},
        {"-2.5", true},
        {"null", false},
        {"[]", false},
        {"[true]", false},
        {"{}", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Value(c.json).AsTruth(), c.truth) << c.json;
    const auto doc = JsonDocument::Parse("{}");
    EXPECT_FALSE(doc.root()["value"].AsTruth()) << "a missing value is false";
}

TEST(JsonTest, TextAndIntegerConversions) {
    EXPECT_EQ(Value(R"("hello")").AsText(), "hello");
    EXPECT_EQ(Value("460").AsText(), "460");
    // A whole number is written without its fraction, so 460.0 reads the same as 460.
    EXPECT_EQ(Value("460.0").AsText(), "460");
    EXPECT_EQ(Value("12.5").AsText(), "12.5");
    EXPECT_EQ(Value("true").AsText(), "true");
    EXPECT_EQ(Value("null").AsText(), "");
    EXPECT_EQ(Value(R"("3")").ToJsonText(), R"("3")") << "JSON text keeps the quotes";
    EXPECT_EQ(Value("3").ToJsonText(), "3");
    EXPECT_EQ(Value("200").AsInt(), 200);
    EXPECT_EQ(Value(R"("200")").AsInt(), 200);
    // The fraction is cut off towards zero: -12.9 gives -12, where rounding down would give -13.
    EXPECT_EQ(Value("12.9").AsInt(), 12);
    EXPECT_EQ(Value("-12.9").AsInt(), -12);
    // The argument is the fallback for a value that has no integer reading.
    EXPECT_EQ(Value(R"("abc")").AsInt(7), 7);
    EXPECT_EQ(Value("[1]").AsInt(7), 7);
    // 1e30 does not fit an int, so the result stops at the largest 32-bit value; a bare cast would
    // be undefined behaviour.
    EXPECT_EQ(Value("1e30").AsInt(), 2147483647);
}

TEST(JsonTest, IndexingNeverFails) {
    const auto doc = JsonDocument::Parse(R"([{"username":"none","total_score":5}, 2])");
    ASSERT_TRUE(doc.ok());
    const Json root = doc.root();
    EXPECT_EQ(root.Count(), 2u);
    EXPECT_EQ(root[0]["username"].AsText(), "none");
    EXPECT_EQ(root[0]["total_score"].AsText(), "5");
    EXPECT_TRUE(root[7].IsMissing());
    EXPECT_TRUE(root["key"].IsMissing());
    // root[1] is the number 2, so the first index already gives a missing value, and indexing that
    // gives missing again.
    EXPECT_TRUE(root[1]["x"][3]["y"].IsMissing());
    EXPECT_EQ(root[1]["x"].Count(), 0u);
}

TEST(JsonTest, MalformedDocumentsAreValuesNotExceptions) {
    // Nesting this deep must end as a failed parse and not exhaust the stack; the 200 levels below
    // are still accepted.
    const std::string deep(100000, '[');
    const char* bad[] = {"", "{", R"({"a": )", "[1, 2", R"({"a" 1})", "nul", "\xff\xfe", "[1,]"};
    for (const char* text : bad) {
        const auto doc = JsonDocument::Parse(text);
        EXPECT_FALSE(doc.ok()) << text;
        EXPECT_FALSE(doc.error().empty());
        EXPECT_TRUE(doc.root().IsMissing());
        EXPECT_EQ(doc.root()[0]["x"].AsText(), "");
    }
    const auto tooDeep = JsonDocument::Parse(deep);
    EXPECT_FALSE(tooDeep.ok());
    const std::string fine = std::string(200, '[') + std::string(200, ']');
    EXPECT_TRUE(JsonDocument::Parse(fine).ok());
}

TEST(JsonTest, RecordReaderFillsFieldsByNameAndKeepsDefaults) {
    struct Settings {
        int status = -1;
        std::string username = "default";
        std::string avatar;
        bool level1 = false;
        bool level2 = true;
        float speed = 1.5f;
    };
    const auto doc = JsonDocument::Parse(
        R"({"status":200,"username":"ana","level1":true,"level2":"yes","extra":[1,2],"speed":"fast"})");
    ASSERT_TRUE(doc.ok());
    Settings s;
    const engine::JsonRecordReader r(doc.root());
    EXPECT_TRUE(r.IsObject());
    r.Field("status", s.status);
    r.Field("username", s.username);
    // The document has no avatar, so the field keeps its empty default.
    r.Field("avatar", s.avatar);
    r.Field("level1", s.level1);
    r.Field("level2", s.level2);
    r.Field("speed", s.speed);
    EXPECT_EQ(s.status, 200);
    EXPECT_EQ(s.username, "ana");
    EXPECT_EQ(s.avatar, "");
    EXPECT_TRUE(s.level1);
    EXPECT_TRUE(s.level2) << "a wrongly typed member leaves the default";
    EXPECT_FLOAT_EQ(s.speed, 1.5f);

    struct Item {
        std::string key, value;
    };
    const auto table = JsonDocument::Parse(R"({"items":[{"key":"a","value":"1"},{"key":"b"}, 5]})");
    std::vector<Item> items;
    engine::JsonRecordReader(table.root())
        .Array<Item>("items", items, [](const engine::JsonRecordReader& e, Item& it) {
            e.Field("key", it.key);
            e.Field("value", it.value);
        });
    // The element 5 is no object but still yields an Item, whose two fields stay empty because
    // there is nothing to read.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].value, "1");
    EXPECT_EQ(items[1].value, "");
    EXPECT_EQ(items[2].key, "");
}

}  // namespace
