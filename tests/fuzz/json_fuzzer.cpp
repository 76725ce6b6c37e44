// The JSON reader every outside answer and file goes through: the tree, its conversions and the
// record reader.
#include "fuzz_support.h"
#include "platform/json.h"

namespace {

void Walk(const engine::Json& v, int depth) {
    v.AsText();
    v.ToJsonText();
    v.AsInt();
    v.AsFloat();
    v.AsTruth();
    if (depth > 64) return;
    if (v.IsObject()) {
        const engine::JsonRecordReader r(v);
        int i = 0;
        float f = 0.0f;
        bool b = false;
        std::string s;
        for (const std::string& key : v.Keys()) {
            r.Field(key, i);
            r.Field(key, f);
            r.Field(key, b);
            r.Field(key, s);
            Walk(v[key], depth + 1);
        }
    }
    if (v.IsArray())
        for (size_t i = 0; i < v.Count(); ++i) Walk(v[i], depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::JsonDocument doc = engine::JsonDocument::Parse(fuzzing::Text(data, size));
    if (doc.ok()) Walk(doc.root(), 0);
    return 0;
}
