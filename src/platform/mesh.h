// Low-poly meshes made in code: the CPU side of what the renderer draws.
//
// A Mesh is triangles with per-vertex positions, normals and colours. Triangles wind so that
// Cross(b - a, c - a) points out of the solid; the renderer culls the faces turned away.
// Meshes are shared between many mesh renderers as SharedMesh (shared_ptr<const Mesh>); the
// renderer uploads each one once and again only after its version changes.
//
// The shapes below are centred on the origin. Flat shading gives every face its own vertices (the
// faceted low-poly look); smooth shading averages normals across the edges of one curved surface.
//
//   Mesh box = shapes::Box({1, 1, 1}, {Color::Hex(0x8a5a3c)});
//   PaintFacing(box, Vec3::Up(), Color::Hex(0x6cc04a));          // grass on top
//   MeshBuilder hero;
//   hero.Add(shapes::Capsule(0.3f, 1.2f), {.position = {0, 0.6f, 0}});
//   hero.Add(shapes::Sphere(0.25f, 6, 8), {.position = {0, 1.4f, 0}, .tint = skin});
//   SharedMesh heroMesh = hero.Share();
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics_types.h"
#include "platform/math.h"

namespace engine {

enum class Shading { kFlat, kSmooth };

struct MeshBounds {
    Vec3 min;
    Vec3 max;
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
};

class Mesh {
public:
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // unit length
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;  // three per triangle

    Mesh();
    // A copy is a different mesh to the renderer (its own identity, its own upload).
    Mesh(const Mesh& other);
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(const Mesh& other);
    Mesh& operator=(Mesh&& other) noexcept;
    ~Mesh() = default;

    // Identity that the renderer caches uploads by; never reused within a run.
    std::uint64_t id() const { return id_; }
    // Call after changing the arrays of a mesh that may already be on the GPU.
    void MarkChanged() { ++version_; }
    std::uint64_t version() const { return version_; }

    int VertexCount() const { return static_cast<int>(positions.size()); }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    bool Empty() const { return indices.empty(); }
    // Arrays of equal length and every index in range.
    bool IsValid() const;
    MeshBounds Bounds() const;

    std::uint32_t AddVertex(Vec3 position, Vec3 normal, Color color);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // A flat convex polygon, corners in outward winding order, fanned into triangles.
    void AddFace(const std::vector<Vec3>& corners, Color color);

private:
    std::uint64_t id_;
    std::uint64_t version_ = 0;
};

using SharedMesh = std::shared_ptr<const Mesh>;

SharedMesh Share(Mesh mesh);

// Appearance of a built shape: one colour for every face, and the shading.
struct ShapeStyle {
    Color color;
    Shading shading = Shading::kFlat;
};

namespace shapes {

static constexpr int kDefaultSegments = 12;

Mesh Box(Vec3 size, ShapeStyle style = {});
// A ramp: the footprint of a box of `size`, its top sloping from height 0 at the back (-z) to
// full height at the front (+z). The high end is a vertical face.
Mesh Wedge(Vec3 size, ShapeStyle style = {});
// Upright along y.
Mesh Cylinder(float radius, float height, int segments = kDefaultSegments, ShapeStyle style = {});
// Upright along y, the point at the top.
Mesh Cone(float radius, float height, int segments = kDefaultSegments, ShapeStyle style = {});
// Upright along y; `height` is the whole length including both rounded ends (at least 2 radius).
// `rings` counts the bands of each rounded end.
Mesh Capsule(float radius, float height, int segments = kDefaultSegments, int rings = 3,
             ShapeStyle style = {});
// `rings` latitude bands from pole to pole, `segments` around.
Mesh Sphere(float radius, int rings = 6, int segments = kDefaultSegments, ShapeStyle style = {});

}  // namespace shapes

// Recolours the vertices whose normal points within acos(minCosine) of `direction`; on a flat
// mesh that is whole faces (the top of a box: PaintFacing(box, Vec3::Up(), green)).
void PaintFacing(Mesh& mesh, Vec3 direction, Color color, float minCosine = 0.7f);

// Recomputes normals from the triangles: each corner averages the faces that meet at its position
// and lie within `creaseDegrees` of its own face; vertices that end up equal are merged.
void SmoothNormals(Mesh& mesh, float creaseDegrees);

// Where a part goes when merged into a bigger mesh: scaled, then turned, then moved. The tint
// multiplies the part's vertex colours.
struct PartPlacement {
    Vec3 position = Vec3::Zero();
    Quat rotation = Quat::Identity();
    Vec3 scale = Vec3::One();
    Color tint = Color{};
};

// Merges several meshes into one (a character or a prop made from primitives).
class MeshBuilder {
public:
    MeshBuilder& Add(const Mesh& part, const PartPlacement& placement = {});
    const Mesh& mesh() const { return mesh_; }
    Mesh Build() const { return mesh_; }
    SharedMesh Share() const { return engine::Share(mesh_); }

private:
    Mesh mesh_;
};

}  // namespace engine
