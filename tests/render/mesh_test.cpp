// The meshes made in code: closed solids, wound outward, unit normals, the size they were asked
// for; merging places, turns and tints the parts.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/mesh.h"

namespace {

using engine::Color;
using engine::Mesh;
using engine::Quat;
using engine::Shading;
using engine::Vec3;
namespace shapes = engine::shapes;

// Positions welded on a fine grid, so split (flat) vertices count as one corner.
std::tuple<long, long, long> Corner(Vec3 p) {
    // At 1e4 steps per unit, 0.5 becomes 5000 and a point 0.00001 away rounds to the same cell.
    // Whole numbers also make -0.0 and 0.0 equal, so the tuples can serve as exact map keys.
    return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

// Sums the signed tetrahedra between the origin and every triangle. Only for a closed surface is
// the sum free of where the origin lies, so EdgeProblems has to pass for the number to mean
// anything. In a 1 x 2 x 3 box, a triangle of the x = 0.5 face has area 3 and adds 0.5 * 3 / 3 =
// 0.5; the twelve together give 6. Inward winding gives -6.
double SignedVolume(const Mesh& m) {
    double v = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                   c = m.positions[m.indices[i + 2]];
        v += Dot(a, Cross(b, c)) / 6.0;
    }
    return v;
}

// Every edge of a closed, consistently wound surface is used once in each direction.
std::string EdgeProblems(const Mesh& m) {
    // The key is a directed edge between welded corners, so two faces meet here even when each has
    // its own copy of the vertices.
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    for (size_t i = 0; i < m.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            const auto a = Corner(m.positions[m.indices[i + k]]);
            const auto b = Corner(m.positions[m.indices[i + (k + 1) % 3]]);
            // Such a triangle has no area and would add an edge from a corner to itself, which
            // would pass as its own opposite below.
            if (a == b) return "a triangle has two corners in one place";
            ++edges[{a, b}];
        }
    for (const auto& [edge, count] : edges) {
        // Two uses in one direction mean that a neighbour is wound the other way round or that
        // faces lie doubled.
        if (count != 1) return "an edge is used twice in the same direction";
        if (!edges.count({edge.second, edge.first})) return "an edge has no opposite (a hole)";
    }
    return "";
}

// One row of the table: how to make a mesh and what must be true of it. The volume range is tight
// for shapes with an exact formula and wide for round ones, whose facets lie inside the ideal
// surface.
struct ShapeCase {
    std::string name;
    // Kept as a function so that the mesh is built inside the test, not while the table is
    // registered.
    std::function<Mesh()> make;
    double volumeMin, volumeMax;
    Vec3 boundsMin, boundsMax;
    // Chooses how strictly vertex normals are held to their triangle's own normal.
    bool flat;
};

// GoogleTest finds this by argument lookup and prints the name in failures instead of the raw
// bytes of the struct.
void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, IsAClosedOutwardSolidWithUnitNormals) {
    const ShapeCase& c = GetParam();
    const Mesh m = c.make();
    // The helpers below index positions without a range check, so an invalid mesh must end the
    // test here.
    ASSERT_TRUE(m.IsValid());
    ASSERT_GT(m.TriangleCount(), 0);
    EXPECT_EQ(EdgeProblems(m), "");

    const double volume = SignedVolume(m);
    EXPECT_GE(volume, c.volumeMin) << "positive only when the triangles wind outward";
    EXPECT_LE(volume, c.volumeMax);

    const engine::MeshBounds b = m.Bounds();
    EXPECT_NEAR(b.min.x, c.boundsMin.x, 1e-4);
    EXPECT_NEAR(b.min.y, c.boundsMin.y, 1e-4);
    EXPECT_NEAR(b.min.z, c.boundsMin.z, 1e-4);
    EXPECT_NEAR(b.max.x, c.boundsMax.x, 1e-4);
    EXPECT_NEAR(b.max.y, c.boundsMax.y, 1e-4);
    EXPECT_NEAR(b.max.z, c.boundsMax.z, 1e-4);

    for (const Vec3& n : m.normals) EXPECT_NEAR(n.Length(), 1.0f, 1e-4f);
    // Vertex normals lean the same way as their triangle; flat ones are the triangle's own.
    int disagreements = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3 a = m.positions[m.indices[i]], bb = m.positions[m.indices[i + 1]],
                   cc = m.positions[m.indices[i + 2]];
        // The same winding that makes the volume positive makes this cross product point outward,
        // so inward normals show up as negative dots below.
        const Vec3 face = Cross(bb - a, cc - a).Normalized();
        for (int k = 0; k < 3; ++k) {
            const float d = Dot(face, m.normals[m.indices[i + k]]);
            // Counts corners, not triangles. A flat normal may be about 2.5 degrees off its face,
            // a smooth one about 78, because it is shared between faces that bend away from each
            // other.
            disagreements += c.flat ? d < 0.999f : d < 0.2f;
        }
    }
    EXPECT_EQ(disagreements, 0);
}

constexpr double kPi = 3.14159265358979;

// A regular n-gon of circumradius r has area n r^2 sin(2 pi / n) / 2.
double Polygon(double r, int n) {
    // For r = 1 and n = 12 this is 0.5 * 12 * sin(30 degrees) = 3, so the cylinder of height 2
    // below holds 6 and the cone 6 / 3 = 2.
    return 0.5 * n * r * r * std::sin(2 * kPi / n);
}

// The boxes span x from -1.5 to -0.5 and from 0.5 to 1.5, so they share no corner and the volumes
// add up to 2. The quarter turn maps the cube onto itself, leaving the bounds as they are while
// still sending positions and normals through the rotation.
Mesh TwoBoxes() {
    engine::MeshBuilder b;
    b.Add(shapes::Box({1, 1, 1}), {.position = {-1, 0, 0}});
    b.Add(shapes::Box({1, 1, 1}),
          {.position = {1, 0, 0}, .rotation = Quat::AngleAxis(90, {0, 1, 0})});
    return b.Build();
}

// A negative scale on one axis turns the winding inside out. Moving the points alone would give a
// volume of -2; the expected +2 (a wedge of 1, stretched by 2) requires the triangles to be
// reversed too.
Mesh MirroredWedge() {
    engine::MeshBuilder b;
    b.Add(shapes::Wedge({1, 1, 2}), {.scale = {-2, 1, 1}});
    return b.Build();
}

// The round shapes have 12 or 16 sides, both multiples of 4, so that corners can fall on the x and
// z axes and the bounds reach the full radius within 1e-4.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(
        ShapeCase{"Box",
                  [] {
                      return shapes::Box({1, 2, 3});
                  },
                  5.999,
                  6.001,
                  {-0.5f, -1, -1.5f},
                  {0.5f, 1, 1.5f},
                  true},
        ShapeCase{"BoxSmooth",
                  [] {
                      return shapes::Box({1, 1, 1}, {{}, Shading::kSmooth});
                  },
                  0.999,
                  1.001,
                  {-0.5f, -0.5f, -0.5f},
                  {0.5f, 0.5f, 0.5f},
                  false},
        ShapeCase{"Wedge",
                  [] {
                      // Half of the 2 x 1 x 4 box around it: 8 / 2 = 4.
                      return shapes::Wedge({2, 1, 4});
                  },
                  3.999,
                  4.001,
                  {-1, -0.5f, -2},
                  {1, 0.5f, 2},
                  true},
        ShapeCase{"Cylinder",
                  [] { return shapes::Cylinder(1, 2, 12); },
                  Polygon(1, 12) * 2 - 1e-3,
                  Polygon(1, 12) * 2 + 1e-3,
                  {-1, -1, -1},
                  {1, 1, 1},
                  true},
        ShapeCase{"CylinderSmooth",
                  [] {
                      return shapes::Cylinder(0.5f, 3, 16, {{}, Shading::kSmooth});
                  },
                  Polygon(0.5, 16) * 3 - 1e-3,
                  Polygon(0.5, 16) * 3 + 1e-3,
                  {-0.5f, -1.5f, -0.5f},
                  {0.5f, 1.5f, 0.5f},
                  false},
        ShapeCase{"Cone",
                  [] { return shapes::Cone(1, 2, 12); },
                  Polygon(1, 12) * 2 / 3 - 1e-3,
                  Polygon(1, 12) * 2 / 3 + 1e-3,
                  {-1, -1, -1},
                  {1, 1, 1},
                  true},
        ShapeCase{"Sphere",
                  [] { return shapes::Sphere(1, 8, 12); },
                  0.85 * 4 / 3 * kPi,
                  4.0 / 3 * kPi,
                  {-1, -1, -1},
                  {1, 1, 1},
                  true},
        ShapeCase{"SphereSmooth",
                  [] {
                      // Coarser than the sphere above, hence the lower floor of 0.75. The ideal
                      // volume is 4/3 * pi * 8; the upper limit is written 32.0 because 32 / 3 in
                      // integers would be 10.
                      return shapes::Sphere(2, 6, 12, {{}, Shading::kSmooth});
                  },
                  0.75 * 32 / 3 * kPi,
                  32.0 / 3 * kPi,
                  {-2, -2, -2},
                  {2, 2, 2},
                  false},
        ShapeCase{"Capsule",
                  [] { return shapes::Capsule(0.5f, 2, 12, 3); },
                  0.85 * (kPi * 0.25 + kPi / 6),
                  kPi * 0.25 + kPi / 6,
                  {-0.5f, -1, -0.5f},
                  {0.5f, 1, 0.5f},
                  true},
        ShapeCase{"CapsuleSmooth",
                  [] {
                      // The height equals twice the radius, so no straight part is left and the
                      // ideal volume is that of a sphere, pi / 6. A side wall of zero height would
                      // be caught by EdgeProblems as triangles with two corners in one place.
                      return shapes::Capsule(0.5f, 1, 12, 4, {{}, Shading::kSmooth});
                  },
                  0.85 * kPi / 6,
                  kPi / 6,
                  {-0.5f, -0.5f, -0.5f},
                  {0.5f, 0.5f, 0.5f},
                  false},
        ShapeCase{
            "MergedBoxes", TwoBoxes, 1.999, 2.001, {-1.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f}, true},
        ShapeCase{
            "MirroredWedge", MirroredWedge, 1.999, 2.001, {-1, -0.5f, -1}, {1, 0.5f, 1}, true}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

TEST(MeshBuilderTest, PartsArePlacedTurnedScaledAndTinted) {
    engine::MeshBuilder b;
    b.Add(shapes::Box({1, 1, 1}, {Color::Hex(0xffffff)}));
    b.Add(shapes::Box({2, 1, 1}, {Color::Hex(0xffffff)}),
          {.position = {0, 5, 0},
           .rotation = Quat::AngleAxis(90, {0, 1, 0}),
           .scale = {1, 2, 1},
           .tint = Color::Hex(0xff0000)});
    const Mesh& m = b.mesh();
    // A flat box has 6 faces of 4 corners, 24 vertices. Parts are appended in the order they are
    // added, so the second one occupies 24 to 47.
    ASSERT_EQ(m.VertexCount(), 48);
    // The second part: 2 wide along x turned to lie along z, 2 high, centred at y = 5.
    for (int i = 24; i < 48; ++i) {
        EXPECT_NEAR(std::fabs(m.positions[i].x), 0.5f, 1e-4f);
        EXPECT_NEAR(std::fabs(m.positions[i].z), 1.0f, 1e-4f);
        EXPECT_NEAR(std::fabs(m.positions[i].y - 5.0f), 1.0f, 1e-4f);
        EXPECT_EQ(m.colors[i], Color::Hex(0xff0000));
    }
    EXPECT_EQ(m.colors[0], Color::Hex(0xffffff));
}

TEST(MeshEditTest, PaintFacingColoursOnlyTheFacesTurnedThatWay) {
    Mesh box = shapes::Box({1, 1, 1}, {Color::Hex(0x804020)});
    const auto before = box.version();
    engine::PaintFacing(box, Vec3::Up(), Color::Hex(0x00ff00));
    EXPECT_GT(box.version(), before) << "a painted mesh must upload again";
    int green = 0;
    for (int i = 0; i < box.VertexCount(); ++i) {
        const bool isGreen = box.colors[i] == Color::Hex(0x00ff00);
        green += isGreen;
        // The sides have a normal y of 0 and the bottom -1, so the top's 4 vertices alone may
        // change. This works because a flat box does not share corners between faces.
        EXPECT_EQ(isGreen, box.normals[i].y > 0.9f);
    }
    EXPECT_EQ(green, 4);
}

TEST(MeshEditTest, SmoothShadingSharesVerticesAcrossCurvedFacesOnly) {
    const Mesh flat = shapes::Cylinder(1, 2, 12);
    const Mesh smooth = shapes::Cylinder(1, 2, 12, {{}, Shading::kSmooth});
    EXPECT_LT(smooth.VertexCount(), flat.VertexCount());
    // The caps keep their own straight-up and straight-down normals: the rim stays a hard edge.
    int up = 0, down = 0, sideways = 0;
    for (const Vec3& n : smooth.normals) {
        up += n.y > 0.999f;
        down += n.y < -0.999f;
        sideways += std::fabs(n.y) < 1e-3f;
    }
    // 12 on the rim and 1 in the centre. A rim vertex shared with the side would have a slanted
    // normal and drop out of all three counts.
    EXPECT_EQ(up, 13);  // the rim and the centre of each cap
    EXPECT_EQ(down, 13);
    // Two rings of 12 for the side, with no doubled vertex where the ring closes.
    EXPECT_EQ(sideways, 24);
}

TEST(MeshIdentityTest, CopiesAreNewMeshesAndMovesKeepTheirIdentity) {
    Mesh a = shapes::Box({1, 1, 1});
    const auto id = a.id();
    const Mesh copy = a;
    EXPECT_NE(copy.id(), id);
    const Mesh moved = std::move(a);
    EXPECT_EQ(moved.id(), id);
    EXPECT_NE(a.id(), id);  // NOLINT: the moved-from mesh is a different, empty one
    const engine::SharedMesh shared = engine::Share(moved);
    EXPECT_NE(shared->id(), id) << "Share copies an lvalue";
}

TEST(MeshIdentityTest, InvalidMeshesAreRecognised) {
    Mesh m = shapes::Box({1, 1, 1});
    EXPECT_TRUE(m.IsValid());
    // A whole triangle is added, so the index count stays a multiple of 3 and the index 999, far
    // beyond the 24 vertices, is what makes the mesh invalid.
    m.indices.push_back(999);
    m.indices.push_back(0);
    m.indices.push_back(1);
    EXPECT_FALSE(m.IsValid());
    Mesh n = shapes::Box({1, 1, 1});
    // One colour fewer than there are positions: the vertex arrays must stay equally long.
    n.colors.pop_back();
    EXPECT_FALSE(n.IsValid());
}

}  // namespace
