#include "platform/json.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

using NJson = nlohmann::json;

const NJson* AsNode(const void* p) {
    return static_cast<const NJson*>(p);
}

// Nesting depth of a JSON text, counted outside strings; stops counting past the limit.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and an escaped backslash does not hide the quote after it.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            // One level past the limit is all the caller needs to know, so the rest of the text is
            // not scanned.
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Text made only of whitespace gives an empty string. The casts to unsigned char are needed
// because isspace is undefined for negative values, which UTF-8 bytes can have.
std::string Trim(std::string_view s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

// Whole floats are written without a fraction: 3.0 becomes "3", where dump would give "3.0". The
// 1e15 bound keeps the cast well within long long; larger or fractional values go to dump.
std::string NumberText(const NJson& n) {
    if (n.is_number_float()) {
        const double d = n.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
            return std::to_string(static_cast<long long>(d));
        }
    }
    return n.dump();
}

// Casting an out-of-range double to int is undefined, so the limits are tested first. 3000000000
// gives 2147483647, -2.7 gives -2 and NaN gives 0.
int ClampToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (d <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(d);  // truncates toward zero
}

}  // namespace

// Reports failure through error_ instead of throwing. The depth is measured on the raw text,
// before any tree is built.
JsonDocument JsonDocument::Parse(std::string_view text) {
    JsonDocument doc;
    if (NestingDepth(text, kMaxDepth) > kMaxDepth) {
        doc.error_ = "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return doc;
    }
    try {
        auto parsed = std::make_shared<NJson>(NJson::parse(text.begin(), text.end()));
        const void* node = parsed.get();
        // The aliasing constructor makes a const void pointer that shares ownership with parsed,
        // so the tree stays alive after this function returns.
        doc.root_ = Json(std::shared_ptr<const void>(parsed, parsed.get()), node);
        doc.ok_ = true;
    } catch (const std::exception& e) {
        doc.error_ = e.what();
    }
    return doc;
}

Json::Type Json::type() const {
    const NJson* n = AsNode(node_);
    if (!n) return Type::kMissing;
    switch (n->type()) {
        case NJson::value_t::null:
            return Type::kNull;
        case NJson::value_t::boolean:
            return Type::kBool;
        case NJson::value_t::number_integer:
        case NJson::value_t::number_unsigned:
        case NJson::value_t::number_float:
            return Type::kNumber;
        case NJson::value_t::string:
            return Type::kString;
        case NJson::value_t::array:
            return Type::kArray;
        case NJson::value_t::object:
            return Type::kObject;
        // Kinds with no counterpart in Type, such as the library's binary values, are reported as
        // missing.
        default:
            return Type::kMissing;
    }
}

Json Json::operator[](size_t index) const {
    const NJson* n = AsNode(node_);
    // The library does not check the index on a const array, so the bounds have to be tested here.
    if (!n || !n->is_array() || index >= n->size()) return {};
    return Json(doc_, &(*n)[index]);
}

Json Json::operator[](std::string_view key) const {
    const NJson* n = AsNode(node_);
    if (!n || !n->is_object()) return {};
    const auto it = n->find(key);
    if (it == n->end()) return {};
    return Json(doc_, &*it);
}

// A key whose value is null still counts as present, since its node exists and has type kNull.
bool Json::Has(std::string_view key) const {
    return !(*this)[key].IsMissing();
}

size_t Json::Count() const {
    const NJson* n = AsNode(node_);
    // The library reports size 1 for a plain string or number, hence the test for containers.
    if (!n || !(n->is_array() || n->is_object())) return 0;
    return n->size();
}

// The library keeps objects sorted by key, so {"b":1,"a":2} yields a, then b, not the order in the
// text.
std::vector<std::string> Json::Keys() const {
    std::vector<std::string> keys;
    const NJson* n = AsNode(node_);
    if (!n || !n->is_object()) return keys;
    for (auto it = n->begin(); it != n->end(); ++it) keys.push_back(it.key());
    return keys;
}

// Null, arrays and objects give an empty string, the same as a missing value; ToJsonText writes
// them out.
std::string Json::AsText() const {
    const NJson* n = AsNode(node_);
    if (!n) return {};
    if (n->is_string()) return n->get<std::string>();
    if (n->is_number()) return NumberText(*n);
    if (n->is_boolean()) return n->get<bool>() ? "true" : "false";
    return {};
}

std::string Json::ToJsonText() const {
    const NJson* n = AsNode(node_);
    if (!n) return {};
    if (n->is_number()) return NumberText(*n);
    try {
        // Compact output on one line. Invalid UTF-8 is replaced by the Unicode replacement
        // character, where the default handler would throw.
        return n->dump(-1, ' ', false, NJson::error_handler_t::replace);
    } catch (const std::exception&) {
        return {};
    }
}

int Json::AsInt(int fallback) const {
    const NJson* n = AsNode(node_);
    if (!n) return fallback;
    if (n->is_number_integer()) {
        const auto v = n->get<long long>();
        return ClampToInt(static_cast<double>(v));
    }
    if (n->is_number()) return ClampToInt(n->get<double>());
    if (n->is_boolean()) return n->get<bool>() ? 1 : 0;
    if (n->is_string()) {
        const std::string s = Trim(n->get<std::string>());
        if (s.empty()) return fallback;
        try {
            size_t used = 0;
            // Parsing as double lets "3.9" give 3 and "1e3" give 1000. Text that is not a number,
            // or is out of range for a double, throws and ends in the fallback.
            const double d = std::stod(s, &used);
            // The whole text must be a number: "12abc" stops after 2 of 5 characters and gives the
            // fallback.
            if (used != s.size()) return fallback;
            return ClampToInt(d);
        } catch (const std::exception&) {
            return fallback;
        }
    }
    return fallback;
}

float Json::AsFloat(float fallback) const {
    const NJson* n = AsNode(node_);
    if (!n) return fallback;
    if (n->is_number()) return n->get<float>();
    if (n->is_boolean()) return n->get<bool>() ? 1.0f : 0.0f;
    if (n->is_string()) {
        const std::string s = Trim(n->get<std::string>());
        // Empty text needs no test of its own, because stof throws on it and the fallback is
        // returned.
        try {
            size_t used = 0;
            const float f = std::stof(s, &used);
            return used == s.size() ? f : fallback;
        } catch (const std::exception&) {
            return fallback;
        }
    }
    return fallback;
}

bool Json::AsTruth() const {
    const NJson* n = AsNode(node_);
    if (!n) return false;
    if (n->is_boolean()) return n->get<bool>();
    // Any number counts as true, 0 included.
    if (n->is_number()) return true;
    if (n->is_string()) {
        std::string s = Trim(n->get<std::string>());
        if (s.empty()) return false;
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Only empty text and "false" in any letter case are false; "0" and "no" are true.
        return s != "false";
    }
    return false;
}

// A missing field or one of another type leaves out as it was, so callers can set defaults
// beforehand. The string "5" is ignored here although AsInt would convert it; 2.9 is a number and
// is stored as 2.
void JsonRecordReader::Field(std::string_view name, int& out) const {
    const Json v = object_[name];
    if (v.IsNumber()) out = v.AsInt(out);
}

void JsonRecordReader::Field(std::string_view name, float& out) const {
    const Json v = object_[name];
    if (v.IsNumber()) out = v.AsFloat(out);
}

// Only a real JSON boolean is taken, so the looser rules of AsTruth for numbers and text do not
// apply.
void JsonRecordReader::Field(std::string_view name, bool& out) const {
    const Json v = object_[name];
    if (v.IsBool()) out = v.AsTruth();
}

void JsonRecordReader::Field(std::string_view name, std::string& out) const {
    const Json v = object_[name];
    if (v.IsString()) out = v.AsText();
}

std::string JsonString(std::string_view text) {
    try {
        return NJson(std::string(text)).dump(-1, ' ', false, NJson::error_handler_t::replace);
    } catch (const std::exception&) {
        return "\"\"";
    }
}

}  // namespace engine
