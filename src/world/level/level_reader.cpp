// Reading a level file into LevelData. Every problem becomes a message naming the file, the
// template and the field; reading goes on so that one pass reports them all.
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <set>

#include "platform/json.h"
#include "world/level/level_reader.h"

namespace game::level {

using engine::Color;
using engine::Json;
using engine::Vec3;

// A kind's place in this list is its number everywhere else: KindFromName returns it and
// ParseLevelData uses it to pick the slot of LevelData::pieces. Reordering the names therefore
// renumbers the kinds.
const std::array<const char*, kPieceKinds>& KindNames() {
    // The array's size is fixed by kPieceKinds, so a surplus name does not compile, but a missing
    // one would leave a null pointer at the end for KindFromName to compare with. Change the
    // constant and the list together.
    static const std::array<const char*, kPieceKinds> names = {
        "ramp",      "longblock", "jump",    "slide", "shortblock",
        "tallblock", "wideblock", "charger", "coin"};
    return names;
}

// Compares whole names, case included: "slide" gives 3, "Slide" gives -1. The callers treat -1
// differently: ParseLevelData reports it as an error in 'pieces', while ReadSegment stores it in
// the placeholder without a message.
int KindFromName(std::string_view name) {
    const auto& names = KindNames();
    for (int i = 0; i < kPieceKinds; ++i)
        if (name == names[static_cast<size_t>(i)]) return i;
    return -1;
}

namespace {

// The words are chosen to follow "must be ..., not " in the messages, hence the articles.
const char* TypeName(Json::Type t) {
    switch (t) {
        case Json::Type::kMissing:
            return "missing";
        case Json::Type::kNull:
            return "null";
        case Json::Type::kBool:
            return "a truth value";
        case Json::Type::kNumber:
            return "a number";
        case Json::Type::kString:
            return "text";
        case Json::Type::kArray:
            return "a list";
        case Json::Type::kObject:
            return "an object";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new type is not handled.
    return "?";
}

// Accepts exactly '#' and six hex digits in either case. `out` is written only on success, so a
// caller's colour survives a failed attempt.
bool ParseHex(std::string_view text, Color& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    std::uint32_t value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        // Stays -1 when none of the three ranges below matches, which is how a character that is
        // no hex digit is noticed.
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return false;
        // Each digit moves the earlier ones up by four bits: "1a" goes 1, then 1 * 16 + 10 = 26.
        // Six digits fill 24 bits, so the 32-bit value cannot overflow.
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    out = Color::Hex(value);
    return true;
}

// Reads one level file; `where` is the path of names to the value being read, for messages.
class Reader {
public:
    // Both arguments are kept as references, so they must outlive the Reader. ParseLevelData
    // passes two members of its own result, which puts every message straight into what it
    // returns.
    Reader(const std::string& file, std::vector<std::string>& errors)
        : file_(file), errors_(errors) {}

    void Error(const std::string& where, const std::string& what) {
        errors_.push_back(file_ + ": " + where + what);
    }

    // Refuses members that are not in `known` (a misspelt field would otherwise pass unnoticed).
    void KnownFields(const Json& object, const std::string& where,
                     std::initializer_list<const char*> known) {
        // Silent for anything but an object: the callers run IsObject first, and that has already
        // reported the wrong type.
        if (!object.IsObject()) return;
        for (const std::string& key : object.Keys()) {
            bool found = false;
            // `key` is a std::string, so this compares characters and not pointers.
            for (const char* k : known) found = found || key == k;
            if (!found) Error(where, "field '" + key + "' is unknown");
        }
    }

    // Tests and reports in one step, so a caller only has to return or skip when it gets false. An
    // absent value fails too, reading "not missing", so optional objects must be tested for
    // presence before they come here.
    bool IsObject(const Json& v, const std::string& where) {
        if (v.IsObject()) return true;
        Error(where, std::string("must be an object, not ") + TypeName(v.type()));
        return false;
    }

    // Returns a finite number in every case, which lets reading go on after an error. An absent
    // field is reported only when `required`; a wrong type or a non-finite value is reported even
    // for an optional one. Ranges are left to the callers.
    float Number(const Json& object, const char* key, const std::string& where, float fallback,
                 bool required = false) {
        const Json v = object[key];
        if (v.IsMissing()) {
            if (required) Error(where, std::string("field '") + key + "' is missing");
            return fallback;
        }
        if (!v.IsNumber()) {
            Error(where,
                  std::string("field '") + key + "' must be a number, not " + TypeName(v.type()));
            return fallback;
        }
        const float f = v.AsFloat();
        // The range tests further down rely on this: a comparison such as size <= 0 is false for
        // NaN, so a NaN would pass them unreported.
        if (!std::isfinite(f)) {
            Error(where, std::string("field '") + key + "' must be a finite number");
            return fallback;
        }
        return f;
    }

    static constexpr float kIntegerBound = 2147483648.0f;  // 2^31

    // Reads through Number, so a wrong type is reported there and comes back as the fallback,
    // which then passes the tests below without a second message. 4.0 is accepted as 4, 2.5 is
    // refused. As the value travels as a float, whole numbers are exact up to 2^24 (16777216).
    int Integer(const Json& object, const char* key, const std::string& where, int fallback) {
        const Json v = object[key];
        if (v.IsMissing()) return fallback;
        const float f = Number(object, key, where, static_cast<float>(fallback));
        // Number has ruled out infinities and NaN, so floor leaves only the fraction to decide:
        // floor(2.5) is 2, which differs, while floor(-3) is -3.
        if (std::floor(f) != f) {
            Error(where, std::string("field '") + key + "' must be a whole number");
            return fallback;
        }
        // A float holds every int up to 2^31 and nothing in between, so the bound is exact.
        if (std::fabs(f) >= kIntegerBound) {
            // The bound itself is refused on both sides, so -2^31 is out of range here although an
            // int could hold it.
            Error(where, std::string("field '") + key + "' is out of range");
            return fallback;
        }
        // Has to come after the bound test, because converting a float that does not fit an int is
        // undefined behaviour.
        return static_cast<int>(f);
    }

    // Takes only the JSON values true and false; 0, 1 or the text "true" are reported and replaced
    // by the fallback.
    bool Truth(const Json& object, const char* key, const std::string& where, bool fallback) {
        const Json v = object[key];
        if (v.IsMissing()) return fallback;
        if (!v.IsBool()) {
            Error(where, std::string("field '") + key + "' must be true or false");
            return fallback;
        }
        return v.AsTruth();
    }

    // `required` asks for presence only; what the text says is for the caller to judge. A field
    // set to null counts as present, so it is reported as the wrong type and not as missing.
    std::string Text(const Json& object, const char* key, const std::string& where,
                     const std::string& fallback, bool required = false) {
        const Json v = object[key];
        if (v.IsMissing()) {
            if (required) Error(where, std::string("field '") + key + "' is missing");
            return fallback;
        }
        if (!v.IsString()) {
            Error(where,
                  std::string("field '") + key + "' must be text, not " + TypeName(v.type()));
            return fallback;
        }
        return v.AsText();
    }

    // Wants exactly `count` finite numbers, and `out` must have room for them. It is filled as the
    // list is walked, so after a failure it can be partly written: [1, 2, "x"] sets the first two
    // and returns false. Vector and ReadCoins discard such a result, LaneHeights keeps it.
    bool Numbers(const Json& v, const std::string& where, const char* key, size_t count,
                 float* out) {
        if (!v.IsArray() || v.Count() != count) {
            Error(where, std::string("field '") + key + "' must be a list of " +
                             std::to_string(count) + " numbers");
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            if (!v[i].IsNumber() || !std::isfinite(v[i].AsFloat())) {
                Error(where, std::string("field '") + key + "' must be a list of " +
                                 std::to_string(count) + " numbers");
                return false;
            }
            out[i] = v[i].AsFloat();
        }
        return true;
    }

    // All or nothing: one bad component gives the whole fallback, never a mix of read and default
    // axes.
    Vec3 Vector(const Json& object, const char* key, const std::string& where, Vec3 fallback,
                bool required = false) {
        const Json v = object[key];
        if (v.IsMissing()) {
            if (required) Error(where, std::string("field '") + key + "' is missing");
            return fallback;
        }
        // Left uninitialised on purpose of use: it is read only after Numbers has returned true
        // and so has set all three.
        float f[3];
        if (!Numbers(v, where, key, 3, f)) return fallback;
        return {f[0], f[1], f[2]};
    }

    // Tries the #rrggbb form first and the palette second, so the palette must be complete before
    // the first colour is read. A badly written hex colour such as "#12" also ends up in the
    // palette lookup and is reported as not being in the palette.
    Color Colour(const Json& v, const std::string& where, const char* key, Color fallback) {
        if (!v.IsString()) {
            Error(where,
                  std::string("field '") + key + "' must be a colour (#rrggbb or a palette name)");
            return fallback;
        }
        const std::string text = v.AsText();
        Color c;
        if (ParseHex(text, c)) return c;
        const auto found = palette_.find(text);
        if (found != palette_.end()) return found->second;
        Error(where,
              std::string("field '") + key + "': colour '" + text + "' is not in the palette");
        return fallback;
    }

    // Adds the handling of an absent field to the overload above. Mind the order of the arguments:
    // here the key comes before `where`, there after it.
    Color Colour(const Json& object, const char* key, const std::string& where, Color fallback,
                 bool required = false) {
        const Json v = object[key];
        if (v.IsMissing()) {
            if (required) Error(where, std::string("field '") + key + "' is missing");
            return fallback;
        }
        return Colour(v, where, key, fallback);
    }

    // Must run before anything that calls Colour, which looks names up in palette_. Entries are
    // hex only; one palette name cannot refer to another, so their order does not matter.
    void ReadPalette(const Json& v) {
        if (v.IsMissing()) return;
        if (!IsObject(v, "palette: ")) return;
        for (const std::string& name : v.Keys()) {
            Color c;
            if (!v[name].IsString() || !ParseHex(v[name].AsText(), c)) {
                Error("palette: ", "colour '" + name + "' must be written #rrggbb");
                // The bad name is left out of the palette, so each use of it is reported as well.
                continue;
            }
            palette_[name] = c;
        }
    }
    const std::map<std::string, Color>& palette() const { return palette_; }

    // Returns a usable part whatever the input: a field that cannot be read takes its fallback,
    // and a value that is no object gives the default part.
    Part ReadPart(const Json& v, const std::string& where) {
        Part p;
        if (!IsObject(v, where)) return p;
        KnownFields(v, where,
                    {"shape", "pos", "rot", "size", "color", "top", "role", "segments", "smooth",
                     "shade", "note"});
        const std::string shape = Text(v, "shape", where, "box");
        static const std::pair<const char*, Shape> shapes[] = {
            {"box", Shape::kBox},   {"wedge", Shape::kWedge},     {"cylinder", Shape::kCylinder},
            {"cone", Shape::kCone}, {"capsule", Shape::kCapsule}, {"sphere", Shape::kSphere}};
        bool known = false;
        // An unknown name matches no row, and the shape stays the box that Part starts with.
        for (const auto& [name, s] : shapes)
            if (shape == name) {
                p.shape = s;
                known = true;
            }
        if (!known) Error(where, "shape '" + shape + "' is unknown");
        p.position = Vector(v, "pos", where, {});
        p.rotation = Vector(v, "rot", where, {});
        p.size = Vector(v, "size", where, Vec3::One(), true);
        // An absent size falls back to one on each axis and so draws one message, not two. A size
        // that fails this test is reported but still stored.
        if (p.size.x <= 0.0f || p.size.y <= 0.0f || p.size.z <= 0.0f)
            Error(where, "field 'size' must be positive on every axis");
        p.color = Colour(v, "color", where, Color::Hex(0xff00ff), true);
        // `top` has to stay empty when the file does not give it, since empty and "same as color"
        // are different states of the optional; hence the test for presence. An unreadable colour
        // falls back to the part's own.
        if (v.Has("top")) p.top = Colour(v, "top", where, p.color);
        const std::string role = Text(v, "role", where, "none");
        if (role == "none")
            p.role = Role::kNone;
        else if (role == "solid")
            p.role = Role::kSolid;
        else if (role == "obstacle")
            p.role = Role::kObstacle;
        else if (role == "trigger")
            p.role = Role::kTrigger;
        else
            Error(where, "role '" + role + "' is unknown (none, solid, obstacle, trigger)");
        p.segments = Integer(v, "segments", where, p.segments);
        // Applies to every shape, also to those without round sides; the default of 8 passes. The
        // value is not clamped, so 2 is reported and kept.
        if (p.segments < 3 || p.segments > 48) Error(where, "field 'segments' must be 3 to 48");
        p.smooth = Truth(v, "smooth", where, false);
        p.castsShade = Truth(v, "shade", where, true);
        return p;
    }

    // Adds one part per list entry, even for an entry that is no object, so a part's index equals
    // its place in the file. The role check on props in ParseLevelData names parts by that index.
    std::vector<Part> ReadParts(const Json& object, const char* key, const std::string& where) {
        std::vector<Part> parts;
        const Json list = object[key];
        if (list.IsMissing()) return parts;
        if (!list.IsArray()) {
            Error(where, std::string("field '") + key + "' must be a list");
            return parts;
        }
        for (size_t i = 0; i < list.Count(); ++i)
            parts.push_back(ReadPart(list[i], where + key + " " + std::to_string(i) + ": "));
        return parts;
    }

    // An absent mover is normal and leaves the kind at kNone. The presence test has to come first,
    // because IsObject would report the absence as an error.
    Mover ReadMover(const Json& v, const std::string& where) {
        Mover m;
        if (v.IsMissing() || !IsObject(v, where)) return m;
        KnownFields(v, where,
                    {"type", "degreepersec", "scale", "scaleSize", "speed", "timeOffset"});
        // A missing type draws two messages: one from Text, and one from the final else, as the
        // fallback matches no mover.
        const std::string type = Text(v, "type", where, "", true);
        if (type == "RotateScript")
            m.kind = Mover::Kind::kRotate;
        else if (type == "SpinY")
            m.kind = Mover::Kind::kSpinY;
        else if (type == "WaveMovement")
            m.kind = Mover::Kind::kWave;
        else
            Error(where, "type '" + type + "' is no mover (RotateScript, SpinY, WaveMovement)");
        // These are read for every kind of mover, with no test that a field means anything to the
        // kind chosen.
        m.degreepersec = Integer(v, "degreepersec", where, 0);
        m.scale = Truth(v, "scale", where, false);
        m.scaleSize = Number(v, "scaleSize", where, 0.0f);
        m.speed = Number(v, "speed", where, 1.0f);
        m.timeOffset = Number(v, "timeOffset", where, 0.0f);
        return m;
    }

    // Unlike ReadParts, this drops entries that are no objects, so an index in the result can be
    // lower than the one in the file. Messages use the file's index.
    std::vector<PropUse> ReadPropUses(const Json& object, const std::string& where) {
        std::vector<PropUse> uses;
        const Json list = object["props"];
        if (list.IsMissing()) return uses;
        if (!list.IsArray()) {
            Error(where, "field 'props' must be a list");
            return uses;
        }
        for (size_t i = 0; i < list.Count(); ++i) {
            const std::string w = where + "prop " + std::to_string(i) + ": ";
            const Json v = list[i];
            PropUse use;
            if (!IsObject(v, w)) continue;
            KnownFields(v, w, {"prop", "pos", "rot", "scale", "mover"});
            use.prop = Text(v, "prop", w, "", true);
            use.position = Vector(v, "pos", w, {});
            use.rotation = Vector(v, "rot", w, {});
            use.scale = Number(v, "scale", w, 1.0f);
            if (use.scale <= 0.0f) Error(w, "field 'scale' must be positive");
            use.mover = ReadMover(v["mover"], w + "mover: ");
            // Queued for CheckPropNames together with a copy of its path, so that a later
            // complaint can still name the exact place of use.
            propNames_.push_back({use.prop, w});
            uses.push_back(use);
        }
        return uses;
    }

    // Every prop used must be defined; known only once the whole file is read.
    void CheckPropNames(const std::map<std::string, Prop>& props) {
        // An empty name is passed over because it is what a missing 'prop' field leaves behind,
        // and Text has reported that already.
        for (const auto& [name, where] : propNames_)
            if (!name.empty() && props.find(name) == props.end())
                Error(where, "prop '" + name + "' is not defined in 'props'");
    }

    // Always required, so it reports an absent volume itself, under the owner's path; problems
    // inside it go under the longer path `w`. The result always has a size, one unit per axis if
    // none could be read.
    Volume ReadVolume(const Json& object, const char* key, const std::string& where) {
        Volume vol;
        const Json v = object[key];
        const std::string w = where + key + ": ";
        if (v.IsMissing()) {
            Error(where, std::string("field '") + key + "' is missing");
            return vol;
        }
        if (!IsObject(v, w)) return vol;
        KnownFields(v, w, {"centre", "size"});
        vol.centre = Vector(v, "centre", w, {}, true);
        vol.size = Vector(v, "size", w, Vec3::One(), true);
        if (vol.size.x <= 0.0f || vol.size.y <= 0.0f || vol.size.z <= 0.0f)
            Error(w, "field 'size' must be positive on every axis");
        return vol;
    }

    // `present` becomes true as soon as the value is an object, even if its points turn out to be
    // unreadable, so a present group can have no coins.
    CoinGroup ReadCoins(const Json& v, const std::string& where) {
        CoinGroup g;
        if (!IsObject(v, where)) return g;
        KnownFields(v, where,
                    {"pos", "maxCoin", "chanceToSpawn", "forceSpawnAll", "points", "pattern"});
        g.present = true;
        g.position = Vector(v, "pos", where, {});
        g.maxCoin = Integer(v, "maxCoin", where, 5);
        g.chanceToSpawn = Number(v, "chanceToSpawn", where, 0.75f);
        g.forceSpawnAll = Truth(v, "forceSpawnAll", where, false);
        const Json points = v["points"];
        if (!points.IsArray()) {
            Error(where, "field 'points' must be a list of coin positions");
            return g;
        }
        for (size_t i = 0; i < points.Count(); ++i) {
            float f[3];
            // A bad point is reported and left out while the others are kept, so coin indices can
            // shift against the file.
            if (Numbers(points[i], where + "point " + std::to_string(i) + ": ", "points", 3, f))
                g.coins.push_back({f[0], f[1], f[2]});
        }
        return g;
    }

    // Body parts go through ReadParts, and each of the three volumes must be there. The animation
    // name is required as well: when it is missing it becomes empty and does not keep the default
    // that Charger declares.
    Charger ReadCharger(const Json& v, const std::string& where) {
        Charger c;
        if (!IsObject(v, where)) return c;
        KnownFields(v, where, {"runningAnimation", "pos", "body", "collider", "trigger", "reset"});
        c.present = true;
        c.runningAnimation = Text(v, "runningAnimation", where, "", true);
        c.position = Vector(v, "pos", where, {});
        c.body = ReadParts(v, "body", where);
        c.collider = ReadVolume(v, "collider", where);
        c.trigger = ReadVolume(v, "trigger", where);
        c.reset = ReadVolume(v, "reset", where);
        return c;
    }

    // Messages name the template by kind and index ("ramp 0: ") until its name is read, and by
    // name ("ramp 'low': ") from then on. The name therefore has to be read first.
    PieceTemplate ReadPiece(const Json& v, const std::string& kind, size_t index) {
        PieceTemplate p;
        std::string where = kind + " " + std::to_string(index) + ": ";
        if (!IsObject(v, where)) return p;
        p.name = Text(v, "name", where, "", true);
        where = kind + " '" + p.name + "': ";
        KnownFields(v, where,
                    {"name", "type", "visualIndex", "parts", "props", "coins", "charger", "note"});
        p.declaredType = Text(v, "type", where, "", true);
        p.declaredVisualIndex = Integer(v, "visualIndex", where, -1);
        // Integer has no `required` flag, so absence is tested separately; the index is then -1.
        if (!v.Has("visualIndex")) Error(where, "field 'visualIndex' is missing");
        p.parts = ReadParts(v, "parts", where);
        p.props = ReadPropUses(v, where);
        // Coins and charger are optional. Without the presence test their readers would report
        // every plain piece as lacking an object.
        if (v.Has("coins")) p.coins = ReadCoins(v["coins"], where + "coins: ");
        if (v.Has("charger")) p.charger = ReadCharger(v["charger"], where + "charger: ");
        return p;
    }

    // The field is required. The result of Numbers is not looked at, as the array starts at zero:
    // a list of the wrong length gives 0, 0, 0, and [1, "x", 2] gives 1, 0, 0, in each case with a
    // message.
    std::array<float, kLaneCount> LaneHeights(const Json& object, const char* key,
                                              const std::string& where) {
        std::array<float, kLaneCount> h{};
        const Json v = object[key];
        if (v.IsMissing()) {
            Error(where, std::string("field '") + key + "' is missing");
            return h;
        }
        Numbers(v, where, key, kLaneCount, h.data());
        return h;
    }

    // Serves segments and transitions alike; `what` is only the word that messages use. Length and
    // begin heights are read before the lanes because the flat default is made from them.
    SegmentTemplate ReadSegment(const Json& v, const std::string& what, size_t index) {
        SegmentTemplate s;
        std::string where = what + " " + std::to_string(index) + ": ";
        if (!IsObject(v, where)) return s;
        s.name = Text(v, "name", where, "", true);
        where = what + " '" + s.name + "': ";
        KnownFields(
            v, where,
            {"name", "length", "begin", "end", "lanes", "placeholders", "parts", "props", "note"});
        s.length = Number(v, "length", where, 0.0f, true);
        s.begin = LaneHeights(v, "begin", where);
        s.end = LaneHeights(v, "end", where);
        const Json lanes = v["lanes"];
        // With length 30 and begin heights 0, 1, 0, each lane gets one span from 0 to 30, the
        // middle one at height 1 and the outer ones at 0.
        if (lanes.IsMissing()) {
            // Flat lanes at their begin heights.
            for (int l = 0; l < kLaneCount; ++l)
                s.lanes[static_cast<size_t>(l)].push_back(
                    {0.0f, s.length, s.begin[static_cast<size_t>(l)], false});
        } else if (!lanes.IsArray() || lanes.Count() != kLaneCount) {
            // The lanes stay without any spans in this case; the flat default is not used in place
            // of a list that is wrong.
            Error(where, "field 'lanes' must list the ground of all three lanes");
        } else {
            for (int l = 0; l < kLaneCount; ++l) {
                const Json spans = lanes[static_cast<size_t>(l)];
                // Messages count lanes from 1, the data from 0: "lane 1" is lanes[0], the lane a
                // placeholder calls 0.
                const std::string lw = where + "lane " + std::to_string(l + 1) + ": ";
                if (!spans.IsArray() || spans.Count() == 0) {
                    Error(lw, "must be a list of ground spans");
                    continue;
                }
                // Spans are stored in the order of the file. Whether they join up, or end after
                // they start, is not looked at here.
                for (size_t i = 0; i < spans.Count(); ++i) {
                    const std::string sw = lw + "span " + std::to_string(i) + ": ";
                    const Json sv = spans[i];
                    if (!IsObject(sv, sw)) continue;
                    KnownFields(sv, sw, {"from", "to", "height", "ramp"});
                    GroundSpan g;
                    g.from = Number(sv, "from", sw, 0.0f, true);
                    g.to = Number(sv, "to", sw, 0.0f, true);
                    g.height = Number(sv, "height", sw, 0.0f, true);
                    g.ramp = Truth(sv, "ramp", sw, false);
                    s.lanes[static_cast<size_t>(l)].push_back(g);
                }
            }
        }
        const Json placeholders = v["placeholders"];
        if (!placeholders.IsMissing() && !placeholders.IsArray())
            Error(where, "field 'placeholders' must be a list");
        // The type is tested again because the error above does not leave the function; a value
        // that is no list must not be walked as one.
        for (size_t i = 0; i < placeholders.Count() && placeholders.IsArray(); ++i) {
            const std::string pw = where + "placeholder " + std::to_string(i) + ": ";
            const Json pv = placeholders[i];
            Placeholder p;
            if (IsObject(pv, pw)) {
                KnownFields(pv, pw, {"type", "lane", "z"});
                p.typeName = Text(pv, "type", pw, "", true);
                // Both "none" and a misspelt kind give -1, with no message here. typeName is kept
                // beside it so that the two can still be told apart.
                p.type = KindFromName(p.typeName);
                p.lane = Number(pv, "lane", pw, 1.0f, true);
                p.z = Number(pv, "z", pw, 0.0f, true);
            }
            // Added even when the entry was no object, so placeholder indices match the file.
            s.placeholders.push_back(p);
        }
        s.parts = ReadParts(v, "parts", where);
        s.props = ReadPropUses(v, where);
        return s;
    }

    SceneryTile ReadTile(const Json& v, size_t index) {
        SceneryTile t;
        std::string where = "scenery tile " + std::to_string(index) + ": ";
        if (!IsObject(v, where)) return t;
        t.name = Text(v, "name", where, "", true);
        where = "scenery tile '" + t.name + "': ";
        KnownFields(v, where, {"name", "length", "parts", "props", "note"});
        t.length = Number(v, "length", where, 0.0f, true);
        // A missing length falls back to 0 and so is reported twice, as missing and as not
        // positive.
        if (t.length <= 0.0f) Error(where, "field 'length' must be positive");
        t.parts = ReadParts(v, "parts", where);
        t.props = ReadPropUses(v, where);
        return t;
    }

    // Changes `l` in place and passes each current value as the fallback, so a file needs to give
    // only what differs from the defaults in Lighting.
    void ReadLighting(const Json& v, Lighting& l) {
        if (v.IsMissing() || !IsObject(v, "lighting: ")) return;
        const std::string w = "lighting: ";
        KnownFields(v, w,
                    {"sunDirection", "sunColor", "sunIntensity", "ambientSky", "ambientGround",
                     "ambientIntensity", "shadeStrength", "fogColor", "fogStart", "fogEnd",
                     "skyTop", "skyHorizon", "skyBottom", "sunGlow"});
        l.sunDirection = Vector(v, "sunDirection", w, l.sunDirection);
        // Tests the final direction, read or default. A level sun with y = 0 is refused as well.
        if (l.sunDirection.y >= 0.0f) Error(w, "field 'sunDirection' must point down (negative y)");
        l.sunColor = Colour(v, "sunColor", w, l.sunColor);
        l.sunIntensity = Number(v, "sunIntensity", w, l.sunIntensity);
        l.ambientSky = Colour(v, "ambientSky", w, l.ambientSky);
        l.ambientGround = Colour(v, "ambientGround", w, l.ambientGround);
        l.ambientIntensity = Number(v, "ambientIntensity", w, l.ambientIntensity);
        l.shadeStrength = Number(v, "shadeStrength", w, l.shadeStrength);
        l.fogColor = Colour(v, "fogColor", w, l.fogColor);
        l.fogStart = Number(v, "fogStart", w, l.fogStart);
        l.fogEnd = Number(v, "fogEnd", w, l.fogEnd);
        // Compares the resulting pair, not just the given fields: a file that sets only fogStart
        // to 120 fails against the default fogEnd of 110.
        if (l.fogEnd <= l.fogStart) Error(w, "field 'fogEnd' must lie beyond 'fogStart'");
        l.skyTop = Colour(v, "skyTop", w, l.skyTop);
        l.skyHorizon = Colour(v, "skyHorizon", w, l.skyHorizon);
        l.skyBottom = Colour(v, "skyBottom", w, l.skyBottom);
        l.sunGlow = Number(v, "sunGlow", w, l.sunGlow);
    }

    // Works like ReadLighting: fields that are absent keep the values already in `g`.
    void ReadGround(const Json& v, GroundStyle& g) {
        if (v.IsMissing() || !IsObject(v, "ground: ")) return;
        const std::string w = "ground: ";
        KnownFields(
            v, w,
            {"lane", "side", "raisedTop", "raisedSide", "wall", "depth", "inset", "joint", "gap"});
        const Json lanes = v["lane"];
        // A list of the wrong length is refused as a whole, but within a list of three a bad
        // colour falls back for its own lane only.
        if (lanes.IsArray() && lanes.Count() == kLaneCount) {
            for (size_t i = 0; i < kLaneCount; ++i)
                g.lane[i] = Colour(lanes[i], w, "lane", g.lane[i]);
        } else if (!lanes.IsMissing()) {
            Error(w, "field 'lane' must list three colours");
        }
        g.side = Colour(v, "side", w, g.side);
        g.raisedTop = Colour(v, "raisedTop", w, g.raisedTop);
        g.raisedSide = Colour(v, "raisedSide", w, g.raisedSide);
        g.wall = Colour(v, "wall", w, g.wall);
        g.depth = Number(v, "depth", w, g.depth);
        if (g.depth <= 0.0f) Error(w, "field 'depth' must be positive");
        g.inset = Number(v, "inset", w, g.inset);
        if (g.inset < 0.0f || g.inset > 0.5f) Error(w, "field 'inset' must be 0 to 0.5");
        g.joint = Number(v, "joint", w, g.joint);
        g.gap = Number(v, "gap", w, g.gap);
        // With joint 0 the slab is whole and the gap is not tested. Otherwise both count: joint 3
        // with gap 0.2 passes, joint 1.5 fails for being under 2, and joint 3 with gap 0.6 fails
        // for its gap.
        if (g.joint < 0.0f || (g.joint > 0.0f && (g.joint < 2.0f || g.gap < 0.0f || g.gap > 0.5f)))
            Error(w, "field 'joint' is 0 or at least 2, with a 'gap' of 0 to 0.5");
    }

private:
    const std::string& file_;
    std::vector<std::string>& errors_;
    // Filled by ReadPalette and read by Colour; an entry that could not be read is not in it.
    std::map<std::string, Color> palette_;
    // Prop name and path of each use, gathered by ReadPropUses and worked off by CheckPropNames.
    std::vector<std::pair<std::string, std::string>> propNames_;
};

}  // namespace

// Text that is no JSON, or whose root is no object, ends the reading at once; any other problem is
// noted and reading goes on. The data may thus be partly filled with fallbacks, and only an empty
// `errors` means that it is what the file says.
ParsedLevel ParseLevelData(std::string_view text, const std::string& fileName) {
    ParsedLevel out;
    LevelData& d = out.data;
    d.file = fileName;
    const engine::JsonDocument doc = engine::JsonDocument::Parse(text);
    if (!doc.ok()) {
        out.errors.push_back(fileName + ": not readable as JSON: " + doc.error());
        return out;
    }
    // Bound to the copy of the name inside `out`, which must be set before the first message.
    Reader r(d.file, out.errors);
    const Json root = doc.root();
    if (!r.IsObject(root, "")) return out;
    r.KnownFields(root, "",
                  {"scene", "palette", "lighting", "ground", "apronLength", "props", "pieces",
                   "segments", "transitions", "scenery", "note"});
    d.scene = r.Text(root, "scene", "", "", true);
    // Comes before lighting, ground, props and all templates, since any of them may use palette
    // names for colours.
    r.ReadPalette(root["palette"]);
    d.palette = r.palette();
    r.ReadLighting(root["lighting"], d.lighting);
    r.ReadGround(root["ground"], d.ground);
    d.apronLength = r.Number(root, "apronLength", "", d.apronLength);

    const Json props = root["props"];
    if (props.IsObject()) {
        for (const std::string& name : props.Keys()) {
            const std::string w = "prop '" + name + "': ";
            const Json pv = props[name];
            Prop p;
            p.name = name;
            // A prop that is no object is reported but still entered under its name below, so its
            // uses do not add messages about an undefined prop.
            if (r.IsObject(pv, w)) {
                r.KnownFields(pv, w, {"parts", "note"});
                p.parts = r.ReadParts(pv, "parts", w);
                for (size_t i = 0; i < p.parts.size(); ++i)
                    if (p.parts[i].role != Role::kNone)
                        r.Error(
                            w + "parts " + std::to_string(i) + ": ",
                            "role must be none (props are for looks; colliders go in pieces and "
                            "segments)");
            }
            d.props[name] = p;
        }
    } else if (!props.IsMissing()) {
        r.Error("", "field 'props' must be an object of named props");
    }

    const Json pieces = root["pieces"];
    // Pieces are required: an absent field ends up here too, unlike 'props' and 'scenery', which
    // may be left out.
    if (!pieces.IsObject()) {
        r.Error("", "field 'pieces' must be an object with a list per piece kind");
    } else {
        for (const std::string& kind : pieces.Keys()) {
            const int k = KindFromName(kind);
            // "none" is refused here as well; it has a meaning for placeholders only.
            if (k < 0) {
                r.Error("pieces: ", "'" + kind + "' is no piece kind");
                continue;
            }
            const Json list = pieces[kind];
            if (!list.IsArray()) {
                r.Error("pieces: ", "'" + kind + "' must be a list of templates");
                continue;
            }
            for (size_t i = 0; i < list.Count(); ++i)
                d.pieces[static_cast<size_t>(k)].push_back(r.ReadPiece(list[i], kind, i));
        }
    }

    for (const char* key : {"segments", "transitions"}) {
        const Json list = root[key];
        // Wrapped in a string_view because == on two plain C strings would compare their
        // addresses.
        const bool transition = std::string_view(key) == "transitions";
        if (list.IsMissing()) continue;  // the check says what is missing
        if (!list.IsArray()) {
            r.Error("", std::string("field '") + key + "' must be a list");
            continue;
        }
        for (size_t i = 0; i < list.Count(); ++i)
            (transition ? d.transitions : d.segments)
                .push_back(r.ReadSegment(list[i], transition ? "transition" : "segment", i));
    }

    const Json scenery = root["scenery"];
    if (scenery.IsObject()) {
        r.KnownFields(scenery, "scenery: ", {"tiles"});
        const Json tiles = scenery["tiles"];
        if (!tiles.IsArray()) r.Error("scenery: ", "field 'tiles' must be a list");
        for (size_t i = 0; i < tiles.Count() && tiles.IsArray(); ++i)
            d.tiles.push_back(r.ReadTile(tiles[i], i));
    } else if (!scenery.IsMissing()) {
        r.Error("", "field 'scenery' must be an object");
    }
    // Has to stay last: pieces, segments, transitions and tiles all add uses while they are read,
    // and a use added after this call would go unchecked.
    r.CheckPropNames(d.props);
    return out;
}

}  // namespace game::level
