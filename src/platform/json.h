// JSON reading: an untyped tree and a record reader.
//
// Json is a light, copyable view into a parsed document. Indexing never fails: a missing key or
// position gives a missing value, which converts to empty text, 0 and false. Parsing never throws:
// a malformed document is a JsonDocument whose ok() is false and whose error() says why.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Json {
public:
    enum class Type { kMissing, kNull, kBool, kNumber, kString, kArray, kObject };

    Json() = default;

    Type type() const;
    bool IsMissing() const { return type() == Type::kMissing; }
    bool IsNull() const { return type() == Type::kNull; }
    bool IsBool() const { return type() == Type::kBool; }
    bool IsNumber() const { return type() == Type::kNumber; }
    bool IsString() const { return type() == Type::kString; }
    bool IsArray() const { return type() == Type::kArray; }
    bool IsObject() const { return type() == Type::kObject; }

    // Element of an array, member of an object; missing when there is none.
    Json operator[](size_t index) const;
    Json operator[](std::string_view key) const;
    Json operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    Json operator[](int index) const {
        return index < 0 ? Json() : (*this)[static_cast<size_t>(index)];
    }
    bool Has(std::string_view key) const;
    // Elements of an array or members of an object; 0 for anything else.
    size_t Count() const;
    std::vector<std::string> Keys() const;

    // Text: a string's content, a number's digits, "true"/"false", and "" for null, missing,
    // arrays and objects.
    std::string AsText() const;
    // The value written as JSON (a string keeps its quotation marks); "" when missing.
    std::string ToJsonText() const;
    // Integer: a number truncated toward zero, a string that reads as a number, true as 1; else
    // `fallback`.
    int AsInt(int fallback = 0) const;
    float AsFloat(float fallback = 0.0f) const;
    // Truth value: a boolean as it is; a string is false when empty or "false" (ignoring letter
    // case and surrounding white space) and true otherwise; any number is true; null, missing,
    // arrays and objects are false.
    bool AsTruth() const;

private:
    friend class JsonDocument;
    struct Node;
    Json(std::shared_ptr<const void> doc, const void* node) : doc_(std::move(doc)), node_(node) {}
    std::shared_ptr<const void> doc_;  // keeps the document alive
    const void* node_ = nullptr;       // the nlohmann value inside it
};

class JsonDocument {
public:
    // Documents nested deeper than this are refused.
    static constexpr int kMaxDepth = 256;

    static JsonDocument Parse(std::string_view text);

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    Json root() const { return root_; }

private:
    bool ok_ = false;
    std::string error_;
    Json root_;
};

// Fills a record's fields by name. A missing member, or one of the wrong JSON type, leaves the
// field at its default value.
//
//   UserSettings s;
//   JsonRecordReader r(doc.root());
//   r.Field("username", s.username);
//   r.Field("level1", s.level1);
class JsonRecordReader {
public:
    explicit JsonRecordReader(Json object) : object_(object) {}
    // Whether the value read is a JSON object at all.
    bool IsObject() const { return object_.IsObject(); }

    void Field(std::string_view name, int& out) const;
    void Field(std::string_view name, float& out) const;
    void Field(std::string_view name, bool& out) const;
    void Field(std::string_view name, std::string& out) const;
    // An array of records: each element that is an object is read with `readElement`.
    template <class T>
    void Array(std::string_view name, std::vector<T>& out,
               const std::function<void(const JsonRecordReader&, T&)>& readElement) const {
        const Json list = object_[name];
        if (!list.IsArray()) return;
        out.clear();
        for (size_t i = 0; i < list.Count(); ++i) {
            T element{};
            if (list[i].IsObject()) readElement(JsonRecordReader(list[i]), element);
            out.push_back(std::move(element));
        }
    }

private:
    Json object_;
};

// `text` as a JSON string, quotation marks included; bytes that are not UTF-8 become U+FFFD.
std::string JsonString(std::string_view text);

}  // namespace engine
