/*
 * Builds and edits indexed triangle meshes whose positions, normals and colours are parallel
 * arrays. The shape functions lay out polygons with AddFace, the round ones by sweeping a profile
 * through Lathe, and a smooth style then sends the result through SmoothNormals, which welds the
 * separate face corners together again. MeshBuilder::Add copies placed and tinted parts into one
 * mesh. Each mesh gets its own id, and assignments and bulk edits call MarkChanged once the new
 * data is in place; the vertex, triangle and face methods of Mesh do not.
 */
#include "platform/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>

namespace engine {

namespace {

// Atomic, so meshes made on different threads get different ids; relaxed order is enough because
// only the number itself must be unique.
std::uint64_t NextMeshId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Vec3 FaceNormal(const std::vector<Vec3>& corners) {
    // Newell's method: robust for any planar polygon, whatever its first corners are.
    Vec3 n;
    for (size_t i = 0; i < corners.size(); ++i) {
        const Vec3 a = corners[i];
        const Vec3 b = corners[(i + 1) % corners.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    // The sum is twice the area long, so a 2 by 2 square gives 8 before this step. It points
    // towards the side from which the corners run anticlockwise, and a polygon without area gives
    // zero.
    return n.Normalized();
}

// Positions closer than this are the same point when welding.
constexpr float kWeldGrid = 1e-4f;

struct GridKey {
    long long x, y, z;
    bool operator==(const GridKey&) const = default;
};
struct GridKeyHash {
    // Collisions only cost time, since the map still compares keys with ==.
    size_t operator()(const GridKey& k) const {
        return static_cast<size_t>(k.x * 73856093LL ^ k.y * 19349663LL ^ k.z * 83492791LL);
    }
};
// Rounds to whole grid steps so that points can be compared and hashed exactly: 0.00024 becomes 2.
GridKey KeyOf(Vec3 p) {
    return {std::llround(p.x / kWeldGrid), std::llround(p.y / kWeldGrid),
            std::llround(p.z / kWeldGrid)};
}

// A ring of a solid of revolution: its radius and height. A radius of 0 is a pole.
struct ProfilePoint {
    float radius;
    float y;
};

// Sweeps a profile (listed from top to bottom, the solid on the axis side) around the y axis.
Mesh Lathe(const std::vector<ProfilePoint>& profile, int segments, Color color) {
    Mesh mesh;
    segments = std::max(segments, 3);
    auto at = [&](const ProfilePoint& p, int i) {
        // The last segment asks for i + 1 == segments; wrapping it to angle 0 closes the seam on
        // exactly the same positions.
        const float a =
            2.0f * kPi * static_cast<float>(i % segments) / static_cast<float>(segments);
        return Vec3{p.radius * std::cos(a), p.y, p.radius * std::sin(a)};
    };
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const ProfilePoint& upper = profile[k];
        const ProfilePoint& lower = profile[k + 1];
        // Two poles in a row enclose no surface, and two equal points would give faces without
        // area.
        if (upper.radius <= 0.0f && lower.radius <= 0.0f) continue;
        if (upper.radius == lower.radius && upper.y == lower.y) continue;
        // Corners go up the band and then on in angle from x towards z, which makes the faces look
        // outward. A band that ends in a pole becomes a fan of triangles, so no face repeats a
        // corner. A cylinder profile has three bands (fan, quads, fan), so 8 segments give 24
        // faces.
        for (int i = 0; i < segments; ++i) {
            if (upper.radius <= 0.0f)
                mesh.AddFace({at(lower, i), at(upper, i), at(lower, i + 1)}, color);
            else if (lower.radius <= 0.0f)
                mesh.AddFace({at(lower, i), at(upper, i), at(upper, i + 1)}, color);
            else
                mesh.AddFace({at(lower, i), at(upper, i), at(upper, i + 1), at(lower, i + 1)},
                             color);
        }
    }
    return mesh;
}

// Any other shading keeps the mesh as AddFace left it, with one flat normal per face.
void ApplyShading(Mesh& mesh, const ShapeStyle& style, float creaseDegrees) {
    if (style.shading == Shading::kSmooth) SmoothNormals(mesh, creaseDegrees);
}

}  // namespace

// ---- Mesh -------------------------------------------------------------------------------------

Mesh::Mesh() : id_(NextMeshId()) {}

// A copy can be edited apart from its source, so it takes a fresh id and does not carry the
// version over.
Mesh::Mesh(const Mesh& o)
    : positions(o.positions),
      normals(o.normals),
      colors(o.colors),
      indices(o.indices),
      id_(NextMeshId()) {}

Mesh::Mesh(Mesh&& o) noexcept
    : positions(std::move(o.positions)),
      normals(std::move(o.normals)),
      colors(std::move(o.colors)),
      indices(std::move(o.indices)),
      id_(o.id_),
      version_(o.version_) {
    // The id and version went with the geometry; the emptied source needs a new id so that two
    // live meshes never share one.
    o.id_ = NextMeshId();
    o.version_ = 0;
}

Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    positions = o.positions;
    normals = o.normals;
    colors = o.colors;
    indices = o.indices;
    // The target keeps its own id through an assignment, so this call is what signals that its
    // contents were replaced.
    MarkChanged();
    return *this;
}

Mesh& Mesh::operator=(Mesh&& o) noexcept {
    if (this == &o) return *this;
    positions = std::move(o.positions);
    normals = std::move(o.normals);
    colors = std::move(o.colors);
    indices = std::move(o.indices);
    MarkChanged();
    o.id_ = NextMeshId();
    return *this;
}

// The equal sizes matter because the code here uses one index for all three arrays. An empty mesh
// passes.
bool Mesh::IsValid() const {
    if (normals.size() != positions.size() || colors.size() != positions.size()) return false;
    if (indices.size() % 3 != 0) return false;
    return std::all_of(indices.begin(), indices.end(),
                       [&](std::uint32_t i) { return i < positions.size(); });
}

MeshBounds Mesh::Bounds() const {
    if (positions.empty()) return {};
    // Starting from the first vertex rather than from zero keeps the origin out of the box of a
    // mesh that lies away from it.
    MeshBounds b{positions[0], positions[0]};
    for (const Vec3& p : positions) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b;
}

std::uint32_t Mesh::AddVertex(Vec3 position, Vec3 normal, Color color) {
    positions.push_back(position);
    normals.push_back(normal);
    colors.push_back(color);
    return static_cast<std::uint32_t>(positions.size() - 1);
}

void Mesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
}

// Adds new vertices for each face, even where faces touch, so that every face can hold its own
// normal. Corners must run anticlockwise seen from outside.
void Mesh::AddFace(const std::vector<Vec3>& corners, Color color) {
    if (corners.size() < 3) return;
    const Vec3 n = FaceNormal(corners);
    const std::uint32_t first = AddVertex(corners[0], n, color);
    for (size_t i = 1; i < corners.size(); ++i) AddVertex(corners[i], n, color);
    // A fan from the first corner, which suits convex polygons: four corners give (0, 1, 2) and
    // (0, 2, 3).
    for (std::uint32_t i = 1; i + 1 < corners.size(); ++i)
        AddTriangle(first, first + i, first + i + 1);
}

// Moving the argument on keeps its id; a caller who passes a named mesh without std::move shares a
// copy with a new id.
SharedMesh Share(Mesh mesh) {
    return std::make_shared<const Mesh>(std::move(mesh));
}

// ---- shapes -----------------------------------------------------------------------------------

namespace shapes {

Mesh Box(Vec3 size, ShapeStyle style) {
    const Vec3 h = size * 0.5f;
    // Each face as (normal, u, v) with Cross(u, v) == normal, so corners go round it outward.
    struct Face {
        Vec3 n, u, v;
    };
    static constexpr Face kFaces[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    Mesh mesh;
    for (const Face& f : kFaces) {
        const Vec3 c = Scale(f.n, h);
        const Vec3 u = Scale(f.u, h);
        const Vec3 v = Scale(f.v, h);
        mesh.AddFace({c - u - v, c + u - v, c + u + v, c - u + v}, style.color);
    }
    // At 180 degrees every touching face is blended, so a smooth unit box shrinks from 24 vertices
    // to 8.
    ApplyShading(mesh, style, 180.0f);
    return mesh;
}

// The slope climbs from the bottom edge at -z to the top edge at +z. Each corner list runs
// anticlockwise seen from outside, as AddFace needs.
Mesh Wedge(Vec3 size, ShapeStyle style) {
    const Vec3 h = size * 0.5f;
    const Vec3 b0{-h.x, -h.y, -h.z}, b1{h.x, -h.y, -h.z}, b2{h.x, -h.y, h.z}, b3{-h.x, -h.y, h.z};
    const Vec3 t2{h.x, h.y, h.z}, t3{-h.x, h.y, h.z};
    Mesh mesh;
    mesh.AddFace({b0, b1, b2, b3}, style.color);  // bottom
    mesh.AddFace({b3, b2, t2, t3}, style.color);  // high end
    mesh.AddFace({b0, t3, t2, b1}, style.color);  // slope
    mesh.AddFace({b0, b3, t3}, style.color);      // left side
    mesh.AddFace({b1, t2, b2}, style.color);      // right side
    ApplyShading(mesh, style, 180.0f);
    return mesh;
}

Mesh Cylinder(float radius, float height, int segments, ShapeStyle style) {
    const float h = height * 0.5f;
    Mesh mesh = Lathe({{0, h}, {radius, h}, {radius, -h}, {0, -h}}, segments, style.color);
    // The 60 degree crease keeps the rim hard, where cap and side meet at 90 degrees, while the
    // side blends from 6 segments up, whose faces turn by 60 degrees or less.
    ApplyShading(mesh, style, 60.0f);
    return mesh;
}

Mesh Cone(float radius, float height, int segments, ShapeStyle style) {
    const float h = height * 0.5f;
    Mesh mesh = Lathe({{0, h}, {radius, -h}, {0, -h}}, segments, style.color);
    ApplyShading(mesh, style, 60.0f);
    return mesh;
}

Mesh Capsule(float radius, float height, int segments, int rings, ShapeStyle style) {
    rings = std::max(rings, 1);
    // The height includes both caps: height 4 and radius 1 give 1 here and tips at +2 and -2. A
    // height below twice the radius gives 0, hence a ball of the full radius.
    const float straight = std::max(0.0f, height * 0.5f - radius);
    std::vector<ProfilePoint> profile;
    for (int j = 0; j <= rings; ++j) {
        const float a = 0.5f * kPi * static_cast<float>(j) / static_cast<float>(rings);
        profile.push_back({radius * std::sin(a), straight + radius * std::cos(a)});
    }
    // Without a straight part both halves share the equator ring, so the lower half skips its
    // first point.
    for (int j = straight > 0.0f ? 0 : 1; j <= rings; ++j) {
        const float a = 0.5f * kPi * (1.0f + static_cast<float>(j) / static_cast<float>(rings));
        profile.push_back({radius * std::sin(a), -straight + radius * std::cos(a)});
    }
    // The sine of a rounded pi is not exactly 0, so the poles are put on the axis by hand.
    profile.back().radius = 0.0f;
    profile.front().radius = 0.0f;
    Mesh mesh = Lathe(profile, segments, style.color);
    ApplyShading(mesh, style, 180.0f);
    return mesh;
}

Mesh Sphere(float radius, int rings, int segments, ShapeStyle style) {
    // With one ring both profile points would be poles and Lathe would return an empty mesh.
    rings = std::max(rings, 2);
    std::vector<ProfilePoint> profile;
    for (int j = 0; j <= rings; ++j) {
        const float a = kPi * static_cast<float>(j) / static_cast<float>(rings);
        profile.push_back(
            {j == 0 || j == rings ? 0.0f : radius * std::sin(a), radius * std::cos(a)});
    }
    Mesh mesh = Lathe(profile, segments, style.color);
    ApplyShading(mesh, style, 180.0f);
    return mesh;
}

}  // namespace shapes

// ---- editing ----------------------------------------------------------------------------------

void PaintFacing(Mesh& mesh, Vec3 direction, Color color, float minCosine) {
    // A zero direction stays zero, so every cosine is 0: a positive minCosine then paints nothing
    // and any other paints everything.
    const Vec3 d = direction.Normalized();
    for (size_t i = 0; i < mesh.positions.size(); ++i)
        if (Dot(mesh.normals[i], d) >= minCosine) mesh.colors[i] = color;
    mesh.MarkChanged();
}

// Rebuilds the mesh corner by corner: each corner's normal sums the triangles around its welded
// position that lie within the crease angle of its own triangle. Triangle order and winding stay
// the same, while vertices that no triangle uses disappear.
void SmoothNormals(Mesh& mesh, float creaseDegrees) {
    const size_t triangles = mesh.indices.size() / 3;
    std::vector<Vec3> faceNormals(triangles);
    std::vector<Vec3> weighted(triangles);  // normal times area
    for (size_t t = 0; t < triangles; ++t) {
        const Vec3 a = mesh.positions[mesh.indices[t * 3]];
        const Vec3 b = mesh.positions[mesh.indices[t * 3 + 1]];
        const Vec3 c = mesh.positions[mesh.indices[t * 3 + 2]];
        // The cross product is twice the triangle's area long, so large faces pull a shared normal
        // harder than slivers.
        weighted[t] = Cross(b - a, c - a);
        faceNormals[t] = weighted[t].Normalized();
    }
    // Triangles touching each welded position.
    std::unordered_map<GridKey, std::vector<std::uint32_t>, GridKeyHash> touching;
    for (size_t t = 0; t < triangles; ++t)
        for (int k = 0; k < 3; ++k) {
            auto& list = touching[KeyOf(mesh.positions[mesh.indices[t * 3 + k]])];
            // Triangles arrive in rising order, so checking the last entry is enough to stop one
            // with two welded corners from counting twice.
            if (list.empty() || list.back() != t) list.push_back(static_cast<std::uint32_t>(t));
        }

    // The small slack admits faces that meet at exactly the crease angle despite rounding: 60
    // degrees gives 0.4999, not 0.5.
    const float minCos = std::cos(std::clamp(creaseDegrees, 0.0f, 180.0f) * kDegToRad) - 1e-4f;
    Mesh out;
    struct VertexKey {
        GridKey position, normal;
        std::uint32_t color;
        bool operator==(const VertexKey&) const = default;
    };
    struct VertexKeyHash {
        size_t operator()(const VertexKey& k) const {
            return GridKeyHash{}(k.position) * 31 ^ GridKeyHash {}(k.normal) ^ k.color;
        }
    };
    std::unordered_map<VertexKey, std::uint32_t, VertexKeyHash> merged;
    auto pack = [](Color c) {
        auto b = [](float v) { return static_cast<std::uint32_t>(Clamp01(v) * 255.0f + 0.5f); };
        return b(c.r) | b(c.g) << 8 | b(c.b) << 16 | b(c.a) << 24;
    };
    for (size_t t = 0; t < triangles; ++t) {
        std::uint32_t corner[3];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t src = mesh.indices[t * 3 + k];
            const Vec3 p = mesh.positions[src];
            Vec3 sum;
            for (std::uint32_t other : touching[KeyOf(p)])
                if (Dot(faceNormals[other], faceNormals[t]) >= minCos) sum += weighted[other];
            Vec3 n = sum.Normalized();
            // Opposed faces can cancel out, and the corner then falls back to its own triangle's
            // normal.
            if (n.SquaredLength() == 0.0f) n = faceNormals[t];
            // Normal and colour are part of the key, so hard edges and colour borders keep
            // separate vertices. The factor 0.01 makes one grid step equal 0.01 of a normal
            // component.
            const VertexKey key{KeyOf(p), KeyOf(n * 0.01f), pack(mesh.colors[src])};
            const auto [it, added] = merged.try_emplace(key, 0);
            if (added) it->second = out.AddVertex(p, n, mesh.colors[src]);
            corner[k] = it->second;
        }
        out.AddTriangle(corner[0], corner[1], corner[2]);
    }
    // Moving the arrays one by one leaves the mesh its id.
    mesh.positions = std::move(out.positions);
    mesh.normals = std::move(out.normals);
    mesh.colors = std::move(out.colors);
    mesh.indices = std::move(out.indices);
    mesh.MarkChanged();
}

// ---- MeshBuilder ------------------------------------------------------------------------------

MeshBuilder& MeshBuilder::Add(const Mesh& part, const PartPlacement& p) {
    // Taken before any vertex is added, since the part's indices count from 0 and must be shifted
    // past the vertices already here.
    const std::uint32_t base = static_cast<std::uint32_t>(mesh_.positions.size());
    // A flattened axis gets 0 instead of a division by zero. With scale (2, 1, 1) the normal
    // (0.707, 0.707, 0) becomes about (0.447, 0.894, 0).
    const Vec3 inverseScale{p.scale.x != 0.0f ? 1.0f / p.scale.x : 0.0f,
                            p.scale.y != 0.0f ? 1.0f / p.scale.y : 0.0f,
                            p.scale.z != 0.0f ? 1.0f / p.scale.z : 0.0f};
    for (size_t i = 0; i < part.positions.size(); ++i) {
        const Vec3 position = p.position + p.rotation.Rotate(Scale(p.scale, part.positions[i]));
        // Normals follow the inverse transpose so they stay square to stretched faces.
        const Vec3 normal = p.rotation.Rotate(Scale(inverseScale, part.normals[i])).Normalized();
        const Color c = part.colors[i];
        mesh_.AddVertex(position, normal,
                        {c.r * p.tint.r, c.g * p.tint.g, c.b * p.tint.b, c.a * p.tint.a});
    }
    // A mirroring scale turns the triangles inside out unless their winding flips too.
    const bool mirrored = p.scale.x * p.scale.y * p.scale.z < 0.0f;
    // Two negative scale axes amount to a half turn and keep the winding; one or three flip it.
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        const std::uint32_t a = base + part.indices[i];
        const std::uint32_t b = base + part.indices[i + 1];
        const std::uint32_t c = base + part.indices[i + 2];
        if (mirrored)
            mesh_.AddTriangle(a, c, b);
        else
            mesh_.AddTriangle(a, b, c);
    }
    mesh_.MarkChanged();
    return *this;
}

}  // namespace engine
