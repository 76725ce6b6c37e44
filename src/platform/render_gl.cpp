// The OpenGL ES 3.0 back end of the renderer. See render.h for the passes of a frame.

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/log.h"
#include "platform/render_backend.h"
#include "platform/window.h"

namespace engine {

namespace {

// ---- GL handles -------------------------------------------------------------------------------

// Owns one GL object name and deletes it with the function it was made with.
class GlObject {
public:
    using Deleter = void (*)(GLuint);
    // An empty object holds name 0, tests as false and deletes nothing, so members can start empty
    // and be filled by assignment later.
    GlObject() = default;
    GlObject(GLuint id, Deleter deleter) : id_(id), deleter_(deleter) {}
    // Zeroing the source's name hands over ownership: its destructor then finds nothing to delete.
    GlObject(GlObject&& o) noexcept : id_(o.id_), deleter_(o.deleter_) { o.id_ = 0; }
    GlObject& operator=(GlObject&& o) noexcept {
        // Without this test a self-assignment would delete the very name it is meant to keep.
        // Otherwise the old object goes first, so assigning a new handle to a member frees what it
        // held.
        if (this != &o) {
            Reset();
            id_ = o.id_;
            deleter_ = o.deleter_;
            o.id_ = 0;
        }
        return *this;
    }
    // Two copies would hold the same name and delete it twice, so a handle can only be moved.
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;
    // Deletion calls into GL, so the context that made the object must still be current when its
    // owner dies.
    ~GlObject() { Reset(); }

    GLuint get() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    // Clearing the name makes a second call do nothing, which lets EnsureTargets release handles
    // that may already be empty.
    void Reset() {
        if (id_ && deleter_) deleter_(id_);
        id_ = 0;
    }

private:
    GLuint id_ = 0;
    Deleter deleter_ = nullptr;
};

// The lambda captures nothing, so it converts to the plain function pointer that GlObject stores.
// It wraps the GL call because that one takes a count and an address instead of a name.
GlObject MakeBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return {id, [](GLuint i) { glDeleteBuffers(1, &i); }};
}
GlObject MakeVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return {id, [](GLuint i) { glDeleteVertexArrays(1, &i); }};
}
GlObject MakeTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return {id, [](GLuint i) { glDeleteTextures(1, &i); }};
}
GlObject MakeFramebuffer() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return {id, [](GLuint i) { glDeleteFramebuffers(1, &i); }};
}
GlObject MakeRenderbuffer() {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    return {id, [](GLuint i) { glDeleteRenderbuffers(1, &i); }};
}

// ---- shaders ----------------------------------------------------------------------------------

// The scene's two shaders are built twice: with SHADE 1 for a frame with a shade map, with
// SHADE 0 (no shade lookups at all) for one without. A software rasteriser runs every line of
// a fragment shader for every pixel, whichever way its branches go.
constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
uniform mat4 uViewProjection;
uniform mat4 uShadeMatrix;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uShadeNormalOffset;
out vec3 vAmbient;
out vec3 vDirect;
out vec3 vWorld;
#if SHADE
out vec3 vShadePosition;
#endif
out float vAlpha;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Normals go through the inverse transpose of rotation * scale: rotation * normal / scale.
    mat3 m = mat3(model);
    vec3 scale2 = max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-12));
    vec3 n = normalize(m * (aNormal / scale2));
    vec4 albedo = aColor * aTint;
    // Lighting per vertex keeps the software rasteriser fast; flat faces have one normal anyway.
    // A little wrap softens the edge between lit and unlit faces, as a soft sun does.
    float diffuse = max((dot(n, uToLight) + 0.15) / 1.15, 0.0);
    vAmbient = albedo.rgb * mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vDirect = albedo.rgb * uLightColor * diffuse;
    vAlpha = albedo.a;
    vWorld = world.xyz;
#if SHADE
    // Pushing the lookup out along the normal keeps lit faces free of self-shade speckles.
    vec3 offset = n * uShadeNormalOffset * (1.0 - 0.5 * diffuse);
    vShadePosition = (uShadeMatrix * vec4(world.xyz + offset, 1.0)).xyz;
#endif
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kSceneFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vAmbient;
in vec3 vDirect;
in vec3 vWorld;
#if SHADE
in vec3 vShadePosition;
#endif
in float vAlpha;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, 1 / (end - start), 1 when on
out vec4 outColor;
#if SHADE
uniform vec4 uShade;  // texel size, strength, 1 when on, distance where it has faded out
uniform sampler2DShadow uShadeMap;
float Lit(float distanceToCamera) {
    if (uShade.z < 0.5 || vDirect == vec3(0.0)) return 1.0;
    vec3 p = vShadePosition;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Four filtered taps: a soft edge about two texels wide.
    float t = uShade.x * 0.75;
    float s = texture(uShadeMap, vec3(p.xy + vec2(-t, -t), p.z)) +
              texture(uShadeMap, vec3(p.xy + vec2(t, -t), p.z)) +
              texture(uShadeMap, vec3(p.xy + vec2(-t, t), p.z)) +
              texture(uShadeMap, vec3(p.xy + vec2(t, t), p.z));
    float fade = clamp((uShade.w - distanceToCamera) / (0.2 * uShade.w), 0.0, 1.0);
    return 1.0 - uShade.y * fade * (1.0 - s * 0.25);
}
#else
float Lit(float distanceToCamera) {
    return 1.0;
}
#endif
void main() {
    float d = distance(vWorld, uCameraPosition);
    vec3 color = vAmbient + vDirect * Lit(d);
    float fog = clamp((d - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    fog = fog * (2.0 - fog);
    outColor = vec4(mix(color, uFogColor, fog), vAlpha);
}
)";

// The attribute locations match those of the scene shader, so one vertex array per mesh and one
// BindInstances serve both passes. Normals, colours and tint are left unread.
constexpr const char* kShadeVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uLightViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// The shade map has no colour attachment. Depth is written by the fixed part of the pipeline, so
// there is nothing to compute here.
constexpr const char* kShadeFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// The corners (-1,-1), (3,-1) and (-1,3) come from the vertex number, so no vertex buffer is
// needed. Depth ends up at exactly 1, the cleared value, so with GL_LEQUAL the sky passes just
// where no opaque mesh has written depth. The direction is left unnormalised because it must
// interpolate linearly across the screen.
constexpr const char* kSkyVertex = R"(#version 300 es
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
out vec3 vDirection;
void main() {
    // One triangle that covers the screen, at the far plane.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vDirection = uForward + uRight * p.x + uUp * p.y;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The gradient runs from the horizon to the top colour, reached at d.y = 1 / 1.6 = 0.625, and
// downward to the bottom colour at 1 / 1.5, about 0.67. The sun is a wide halo plus a narrow core:
// at g = 0.9 the halo adds 0.45 * 0.43, about 0.19, while the core is practically zero.
constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec3 vDirection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uSunGlow;
out vec4 outColor;
void main() {
    vec3 d = normalize(vDirection);
    vec3 color = d.y >= 0.0 ? mix(uHorizon, uTop, pow(min(d.y * 1.6, 1.0), 0.7))
                            : mix(uHorizon, uBottom, pow(min(-d.y * 1.5, 1.0), 0.8));
    float g = max(dot(d, uToSun), 0.0);
    color += uSunColor * uSunGlow * (0.45 * pow(g, 8.0) + 0.8 * pow(g, 400.0));
    outColor = vec4(color, 1.0);
}
)";

// The interface's quads are drawn with a plain program (a picture times a colour); the few with a
// radial fill below whole take the second program, whose angle and discard would otherwise cost
// every pixel of every panel on a software rasteriser.
constexpr const char* kInterfacePlainVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kInterfacePlainFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
    outColor = texture(uTexture, vUv) * vColor;
}
)";

// Positions are pixels with the origin at the bottom left. On a screen 800 wide, x = 600 becomes
// 600 / 800 * 2 - 1 = 0.5 in clip space.
constexpr const char* kInterfaceVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aRadial;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec3 vRadial;
void main() {
    vUv = aUv;
    vColor = aColor;
    vRadial = aRadial;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kInterfaceFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec3 vRadial;  // position in the quad (-1..1, y up), fill
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
    // Swept clockwise from the top: 0 at twelve o'clock, 0.25 at three.
    float turn = atan(vRadial.x, vRadial.y) / 6.28318531;
    if (turn < 0.0) turn += 1.0;
    if (turn >= vRadial.z) discard;
    outColor = texture(uTexture, vUv) * vColor;
}
)";

GLuint Compile(GLenum type, const char* source, std::string& error, const char* prefix) {
    const GLuint shader = glCreateShader(type);
    const char* parts[2] = {prefix, source};
    if (prefix)
        glShaderSource(shader, 2, parts, nullptr);
    else
        glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// `prefix` goes before both sources (their #version line and #defines), when they have none.
GlObject Link(const char* vertex, const char* fragment, std::string& error,
              const char* prefix = nullptr) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error, prefix);
    if (!vs) return {};
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error, prefix);
    if (!fs) {
        glDeleteShader(vs);
        return {};
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shaders do not link: ") + log;
        glDeleteProgram(program);
        return {};
    }
    return {program, [](GLuint p) { glDeleteProgram(p); }};
}

// ---- data laid out for the GPU ----------------------------------------------------------------

struct MeshVertex {
    float position[3];
    float normal[3];
    std::uint8_t color[4];
};
// Prepare gives GL the byte offsets 0, 12 and 24 and this size as the stride, so a changed field
// or added padding must be matched there.
static_assert(sizeof(MeshVertex) == 28);

// One drawn copy of a mesh: the model matrix column by column in attributes 3 to 6, then the tint
// in attribute 7, which is multiplied into the vertex colour.
struct Instance {
    float model[16];
    float tint[4];
};
// BindInstances steps through the buffer by this size and expects the tint at byte 64.
static_assert(sizeof(Instance) == 80);

// One corner of an interface quad. Position is in pixels, the local pair runs from -1 to 1 across
// the quad, and fill is the same at all four corners so it does not vary when interpolated.
struct InterfaceVertex {
    float x, y, u, v;
    std::uint8_t color[4];  // premultiplied
    float localX, localY, fill;
};
// Init describes this layout with offsets 0, 8, 16 and 20, ending at 20 + 12 = 32.
static_assert(sizeof(InterfaceVertex) == 32);

// Clamps, then rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and anything above 1 gives
// 255.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f);
}

// Where each program keeps its uniforms, asked of GL once per name: a frame sets a score of them,
// and in a browser every lookup is a call out to the page's script that reads the name again.
class UniformLocations {
public:
    GLint Of(GLuint program, const char* name) {
        for (const Slot& s : slots_)
            if (s.program == program && s.name == name) return s.location;
        const GLint location = glGetUniformLocation(program, name);
        slots_.push_back({program, name, location});
        return location;
    }

private:
    struct Slot {
        GLuint program;
        std::string name;
        GLint location;
    };
    std::vector<Slot> slots_;
};

// The upper three entries of a column. For columns 0 to 2 of a model matrix the length is the
// scale along that axis, which is how Draw sizes bounding spheres.
Vec3 ColumnOf(const Mat4& m, int c) {
    return {m.At(0, c), m.At(1, c), m.At(2, c)};
}

// The points p with Dot(n, p) + d = 0. With a unit normal that sum is the signed distance from the
// plane, positive on the side n points to.
struct Plane {
    Vec3 n;
    float d;
};

// The six planes of a view-projection's frustum, normals inward.
void FrustumPlanes(const Mat4& vp, Plane out[6]) {
    // Rows are taken because each clip coordinate of a point is the dot product of one row with
    // that point.
    auto row = [&](int r) {
        return std::array<float, 4>{vp.At(r, 0), vp.At(r, 1), vp.At(r, 2), vp.At(r, 3)};
    };
    const auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A point is inside when -w <= x <= w, and likewise for y and z. The left side rewritten is w
    // + x >= 0, which is row 3 plus row 0 applied to the point, and the right side is row 3 minus
    // row 0. The order is left, right, bottom, top, near, far.
    const std::array<float, 4> rows[6] = {
        {r3[0] + r0[0], r3[1] + r0[1], r3[2] + r0[2], r3[3] + r0[3]},
        {r3[0] - r0[0], r3[1] - r0[1], r3[2] - r0[2], r3[3] - r0[3]},
        {r3[0] + r1[0], r3[1] + r1[1], r3[2] + r1[2], r3[3] + r1[3]},
        {r3[0] - r1[0], r3[1] - r1[1], r3[2] - r1[2], r3[3] - r1[3]},
        {r3[0] + r2[0], r3[1] + r2[1], r3[2] + r2[2], r3[3] + r2[3]},
        {r3[0] - r2[0], r3[1] - r2[1], r3[2] - r2[2], r3[3] - r2[3]},
    };
    for (int i = 0; i < 6; ++i) {
        const Vec3 n{rows[i][0], rows[i][1], rows[i][2]};
        // Dividing the whole plane by the normal's length turns its value into a true distance
        // that can be compared with a radius: normal (0, 0, 2) with d = 6 becomes (0, 0, 1) with d
        // = 3.
        const float len = n.Length();
        out[i] = {n / len, rows[i][3] / len};
    }
}

// GL calls mostly queue work, so this covers the drawing itself only when glFinish has run just
// before, as the timed passes do.
double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// ---- the back end -----------------------------------------------------------------------------

class GlBackend final : public Renderer::Backend {
public:
    // Just stores the references, so the window and the log must outlive the back end. Init has to
    // succeed before the first Draw.
    GlBackend(Window& window, Log& log) : window_(window), log_(log) {}
    bool Init(std::string& error);

    Vec2 ScreenSize() const override { return window_.DrawableSize(); }
    void Draw(const FrameDescription& frame, const RenderSettings& settings,
              RenderStats& stats) override;
    bool ReadFrame(Bitmap& out) const override;

private:
    void KeepFrame(int width, int height);
    struct GpuMesh {
        std::weak_ptr<const Mesh> source;
        std::uint64_t version = ~0ull;
        GlObject vertexArray, vertices, indices;
        GLsizei indexCount = 0;
        Vec3 center;
        float radius = 0.0f;
        std::int64_t lastUsed = 0;
    };
    struct GpuTexture {
        std::weak_ptr<const Bitmap> source;
        std::uint64_t version = 0;
        int width = 0, height = 0;
        GlObject texture;
    };
    struct Visible {
        GpuMesh* mesh;
        const SceneItem* item;
        float distance;
    };
    struct Batch {
        GpuMesh* mesh;
        int first;
        int count;
    };
    struct InterfaceBatch {
        GLuint texture;
        bool radial;
        bool clipped;
        GLint clip[4];
        int firstIndex;
        int indexCount;
    };

    GpuMesh* Prepare(const SharedMesh& mesh, RenderStats& stats);
    GLuint TextureFor(const std::shared_ptr<const Bitmap>& bitmap, RenderStats& stats);
    // Links what a frame with a scene needs (the scene's program with or without shade, the
    // shade map's and the sky's) the first time a frame needs it.
    bool ScenePrograms(bool shade, std::string& error);
    GLuint InterfaceProgram(bool radial, Vec2 screen);
    bool SkyProgram(std::string& error);
    bool EnsureTargets(int width, int height, int sceneWidth, int sceneHeight, int samples,
                       int shadeSize, std::string& error);
    bool SceneKept(const RenderSettings& settings) const override;
    // Copies the drawn scene into the window (resolved first when multisampled), stretched when
    // it was drawn smaller.
    void ShowScene(int sceneWidth, int sceneHeight, int width, int height);
    // The interface over the window's frame, and the frame kept when frames are kept.
    void FinishFrame(const FrameDescription& frame, const RenderSettings& settings,
                     RenderStats& stats, Vec2 size, int width, int height);
    void Evict();
    void BindInstances(int first) const;
    void DrawBatches(const std::vector<Batch>& batches, RenderStats& stats, bool countStats);
    void DrawSky(const FrameDescription& frame, const LightingSettings& light, float aspect);
    void DrawInterface(const UiDrawList& list, Vec2 screen, RenderStats& stats);

    GLint Location(GLuint program, const char* name) { return uniforms_.Of(program, name); }
    void Uniform(GLuint program, const char* name, Vec3 v) {
        glUniform3f(Location(program, name), v.x, v.y, v.z);
    }
    void Uniform(GLuint program, const char* name, Color c, float scale = 1.0f) {
        glUniform3f(Location(program, name), c.r * scale, c.g * scale, c.b * scale);
    }
    void Uniform(GLuint program, const char* name, const Mat4& m) {
        glUniformMatrix4fv(Location(program, name), 1, GL_FALSE, m.m);
    }

    Window& window_;
    Log& log_;
    // The programs are linked once and kept while the backend lives, so are their locations.
    GlObject sceneProgram_[2];  // without, with shade
    GlObject shadeProgram_, skyProgram_;
    GlObject interfaceProgram_, radialProgram_;
    bool radialFailed_ = false;
    UniformLocations uniforms_;
    GlObject emptyVertexArray_;
    GlObject instanceBuffer_;
    GlObject interfaceVertexArray_, interfaceVertices_, interfaceIndices_;
    // In quads. The index pattern depends on nothing but a quad's position in the buffer, so
    // indices are written again only when this grows.
    int interfaceQuadCapacity_ = 0;
    // A single white texel. Quads without a picture sample 1 from it and keep their own colour, so
    // they need no shader of their own.
    GlObject whiteTexture_;

    // Where the scene is drawn (multisampled when asked, smaller at a render scale below 1) and
    // where it is resolved to; from there it is copied (stretched at a lower render scale) into
    // the window, and the interface is drawn on top of it there. Each is made only while a frame
    // needs it.
    int width_ = 0, height_ = 0, sceneWidth_ = 0, sceneHeight_ = 0, samples_ = -1;
    int maxSamples_ = 0;
    GlObject frameBuffer_, frameColor_, frameDepth_;
    GlObject resolveBuffer_, resolveColor_;
    Bitmap kept_;              // the last finished frame, when frames are kept
    bool sceneDrawn_ = false;  // the scene targets hold a finished scene (HoldScene)
    int shadeSize_ = -1;
    GlObject shadeBuffer_, shadeTexture_;

    // Keyed by the mesh's id, and by the bitmap's address below. An address can be used again
    // after a bitmap is freed, so TextureFor also checks the owner.
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<const Bitmap*, GpuTexture> textures_;
    // Counts calls to Draw and sets the pace of Evict.
    std::int64_t frame_ = 0;

    // Reused every frame so a steady frame allocates nothing.
    std::vector<Visible> opaque_, transparent_, casters_;
    // The opaque, transparent and caster instances one after another, uploaded together once per
    // frame.
    std::vector<Instance> instances_;
    std::vector<Batch> sceneBatches_, transparentBatches_, shadeBatches_;
    std::vector<InterfaceVertex> interfaceCpu_;
    std::vector<InterfaceBatch> interfaceBatches_;
    // Premultiplied rows on their way to a texture, at most a band of kUploadBandBytes.
    static constexpr size_t kUploadBandBytes = 256 * 1024;
    std::vector<std::uint8_t> scratch_;
};

bool GlBackend::Init(std::string& error) {
    // The scene's programs are linked with the first frame that has a scene (ScenePrograms):
    // the menus before it draw the interface alone, and a software rasteriser's shader
    // compiler is a large part of the launch.
    interfaceProgram_ = Link(kInterfacePlainVertex, kInterfacePlainFragment, error);
    if (!interfaceProgram_) return false;
    glUseProgram(interfaceProgram_.get());
    glUniform1i(Location(interfaceProgram_.get(), "uTexture"), 0);

    emptyVertexArray_ = MakeVertexArray();
    instanceBuffer_ = MakeBuffer();

    interfaceVertexArray_ = MakeVertexArray();
    interfaceVertices_ = MakeBuffer();
    interfaceIndices_ = MakeBuffer();
    glBindVertexArray(interfaceVertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, interfaceVertices_.get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, interfaceIndices_.get());
    const GLsizei stride = sizeof(InterfaceVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(16));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(20));
    glBindVertexArray(0);

    whiteTexture_ = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, whiteTexture_.get());
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    if (glGetError() != GL_NO_ERROR) {
        error = "the GL objects of the renderer cannot be made";
        return false;
    }
    return true;
}

// Apart from ScenePrograms so that a frame showing just the sky links this one program. A failed
// link leaves the handle empty and is tried again on the next frame that needs it.
bool GlBackend::SkyProgram(std::string& error) {
    if (!skyProgram_) skyProgram_ = Link(kSkyVertex, kSkyFragment, error);
    return static_cast<bool>(skyProgram_);
}

bool GlBackend::ScenePrograms(bool shade, std::string& error) {
    GlObject& scene = sceneProgram_[shade ? 1 : 0];
    if (!scene) {
        scene = Link(
            kSceneVertex, kSceneFragment, error,
            shade ? "#version 300 es\n#define SHADE 1\n" : "#version 300 es\n#define SHADE 0\n");
        if (!scene) return false;
        if (shade) {
            glUseProgram(scene.get());
            glUniform1i(Location(scene.get(), "uShadeMap"), 0);
            glUseProgram(0);
        }
    }
    if (shade && !shadeProgram_) {
        shadeProgram_ = Link(kShadeVertex, kShadeFragment, error);
        if (!shadeProgram_) return false;
    }
    return SkyProgram(error);
}

GLuint GlBackend::InterfaceProgram(bool radial, Vec2 screen) {
    if (radial && !radialProgram_ && !radialFailed_) {
        std::string error;
        radialProgram_ = Link(kInterfaceVertex, kInterfaceFragment, error);
        if (radialProgram_) {
            glUseProgram(radialProgram_.get());
            glUniform1i(Location(radialProgram_.get(), "uTexture"), 0);
        } else {
            // Drawn whole rather than not at all.
            radialFailed_ = true;
            log_.Warning("Radial fills are drawn whole: " + error);
        }
    }
    const GLuint program =
        radial && radialProgram_ ? radialProgram_.get() : interfaceProgram_.get();
    glUseProgram(program);
    glUniform2f(Location(program, "uScreen"), screen.x, screen.y);
    return program;
}

bool GlBackend::EnsureTargets(int width, int height, int sceneWidth, int sceneHeight, int samples,
                              int shadeSize, std::string& error) {
    samples = std::clamp(samples <= 1 ? 0 : samples, 0, maxSamples_);
    auto release = [this] {
        sceneDrawn_ = false;
        frameBuffer_.Reset();
        frameColor_.Reset();
        frameDepth_.Reset();
        resolveBuffer_.Reset();
        resolveColor_.Reset();
    };
    if (sceneWidth <= 0 || sceneHeight <= 0) {
        width_ = height_ = sceneWidth_ = sceneHeight_ = 0;
        samples_ = -1;
        release();
    } else if (width != width_ || height != height_ || sceneWidth != sceneWidth_ ||
               sceneHeight != sceneHeight_ || samples != samples_) {
        width_ = width;
        height_ = height;
        sceneWidth_ = sceneWidth;
        sceneHeight_ = sceneHeight;
        samples_ = samples;
        // The old targets go first, so the two sets never take memory at once.
        release();
        frameBuffer_ = MakeFramebuffer();
        frameColor_ = MakeRenderbuffer();
        frameDepth_ = MakeRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, frameColor_.get());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, sceneWidth,
                                         sceneHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, frameDepth_.get());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, sceneWidth,
                                         sceneHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  frameColor_.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  frameDepth_.get());
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "the frame buffer is incomplete";
            return false;
        }
        auto colorTarget = [&](GlObject& buffer, GlObject& color, int w, int h) {
            buffer = MakeFramebuffer();
            color = MakeRenderbuffer();
            glBindRenderbuffer(GL_RENDERBUFFER, color.get());
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
            glBindFramebuffer(GL_FRAMEBUFFER, buffer.get());
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      color.get());
            return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        };
        // A multisampled scene is resolved here (a blit cannot resolve and scale at once).
        if (samples > 0 && !colorTarget(resolveBuffer_, resolveColor_, sceneWidth, sceneHeight)) {
            error = "the resolve buffer is incomplete";
            return false;
        }
    }
    if (shadeSize != shadeSize_) {
        shadeSize_ = shadeSize;
        shadeBuffer_.Reset();
        shadeTexture_.Reset();
        if (shadeSize > 0) {
            shadeTexture_ = MakeTexture();
            glBindTexture(GL_TEXTURE_2D, shadeTexture_.get());
            glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, shadeSize, shadeSize);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            shadeBuffer_ = MakeFramebuffer();
            glBindFramebuffer(GL_FRAMEBUFFER, shadeBuffer_.get());
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D,
                                   shadeTexture_.get(), 0);
            const GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                error = "the shade map is incomplete";
                shadeBuffer_.Reset();
                shadeTexture_.Reset();
                return false;
            }
        }
    }
    return true;
}

// Finds or makes the GPU copy of a mesh and uploads it when its version differs from the stored
// one. The pointer stays good until Evict drops the entry, which does not happen while a frame is
// being gathered.
GlBackend::GpuMesh* GlBackend::Prepare(const SharedMesh& mesh, RenderStats& stats) {
    GpuMesh& gpu = meshes_[mesh->id()];
    gpu.lastUsed = frame_;
    if (gpu.vertexArray && gpu.version == mesh->version()) return &gpu;
    // A mesh that was never uploaded leaves an entry with no owner here, which Evict later removes
    // as expired.
    if (!mesh->IsValid()) return nullptr;

    // First sight of this mesh, or it changed: upload it (once per version).
    gpu.source = mesh;
    gpu.version = mesh->version();
    // The buffer names and the attribute setup survive a new version, so a changed mesh just gets
    // new data in the same buffers.
    if (!gpu.vertexArray) {
        gpu.vertexArray = MakeVertexArray();
        gpu.vertices = MakeBuffer();
        gpu.indices = MakeBuffer();
        glBindVertexArray(gpu.vertexArray.get());
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.get());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.get());
        const GLsizei stride = sizeof(MeshVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(24));
        // Attributes 3 to 7 advance once per instance instead of once per vertex. Their pointers
        // are left to BindInstances, since the place in the instance buffer changes with each
        // batch.
        for (GLuint a = 3; a <= 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    } else {
        // The vertex array brings back its index buffer but not the GL_ARRAY_BUFFER binding, which
        // must be set by hand or the upload would go to another buffer.
        glBindVertexArray(gpu.vertexArray.get());
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.get());
    }
    // Normals and colours are read at each position's index, so they must be at least as long as
    // the positions.
    std::vector<MeshVertex> vertices(mesh->positions.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vec3 p = mesh->positions[i], n = mesh->normals[i];
        const Color c = mesh->colors[i];
        vertices[i] = {
            {p.x, p.y, p.z}, {n.x, n.y, n.z}, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}};
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    // Indices stay 32 bits wide, matching the GL_UNSIGNED_INT in DrawBatches.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh->indices.size());
    const MeshBounds b = mesh->Bounds();
    // The centre is that of the bounding box, but the radius is measured to the farthest vertex,
    // which is often tighter than the box's corner. An octahedron reaching 1 along each axis gets
    // radius 1, while its box corner lies 1.73 away.
    gpu.center = b.Center();
    gpu.radius = 0.0f;
    for (const Vec3& p : mesh->positions)
        gpu.radius = std::max(gpu.radius, (p - gpu.center).Length());
    ++stats.meshUploads;
    return &gpu;
}

// Returns a texture holding the bitmap's current pixels, uploading them if the bitmap or its
// version is new. An upload leaves the texture bound, so callers must bind what they draw with
// afterwards.
GLuint GlBackend::TextureFor(const std::shared_ptr<const Bitmap>& bitmap, RenderStats& stats) {
    // A picture that is missing, empty or shorter than its size claims is drawn as white, and no
    // pixel past the end of its data is read. The cast keeps the product from overflowing an int.
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0 ||
        bitmap->rgba.size() < static_cast<size_t>(bitmap->width) * bitmap->height * 4)
        return whiteTexture_.get();
    GpuTexture& gpu = textures_[bitmap.get()];
    // A different bitmap at the address of a freed one has no live owner in the cache entry.
    const bool same = gpu.texture && gpu.source.lock() == bitmap;
    if (same && gpu.version == bitmap->version) return gpu.texture.get();

    // Straight alpha in, premultiplied on the GPU: filtering then never darkens edges. The
    // premultiplied rows go up a band at a time, so the scratch buffer stays small however big
    // the picture (a whole lesson slide would keep megabytes for the rest of the run).
    const int width = bitmap->width, height = bitmap->height;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // At width 1024 a row takes 4096 bytes, so a band has 64 rows. A row longer than the whole
    // band would give 0, and the clamp raises that to 1 so the loop still moves forward.
    const int band = static_cast<int>(std::clamp<size_t>(kUploadBandBytes / rowBytes, 1, height));
    scratch_.resize(rowBytes * band);
    if (!gpu.texture) gpu.texture = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, gpu.texture.get());
    // Storage is made again for another bitmap or size. Otherwise only the texels are replaced.
    if (!same || gpu.width != width || gpu.height != height) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // The last band may be short: 100 rows in bands of 64 go up as 64 and then 36.
    for (int y = 0; y < height; y += band) {
        const int rows = std::min(band, height - y);
        const std::uint8_t* src = bitmap->rgba.data() + rowBytes * y;
        const size_t bytes = rowBytes * rows;
        for (size_t i = 0; i < bytes; i += 4) {
            const unsigned a = src[i + 3];
            // Adding 127 before dividing rounds to the nearest value: 200 at alpha 128 gives 25727
            // / 255 = 100. At alpha 255 the colour comes through unchanged.
            scratch_[i] = static_cast<std::uint8_t>((src[i] * a + 127) / 255);
            scratch_[i + 1] = static_cast<std::uint8_t>((src[i + 1] * a + 127) / 255);
            scratch_[i + 2] = static_cast<std::uint8_t>((src[i + 2] * a + 127) / 255);
            scratch_[i + 3] = static_cast<std::uint8_t>(a);
        }
        // The picture's top row goes in at texture coordinate 0, which is why DrawInterface puts
        // the smaller v at the top of a quad.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                        scratch_.data());
    }
    gpu.source = bitmap;
    gpu.version = bitmap->version;
    gpu.width = bitmap->width;
    gpu.height = bitmap->height;
    ++stats.textureUploads;
    return gpu.texture.get();
}

// Erasing an entry destroys its handles, which deletes the GL objects. It must not run while a
// list still to be drawn points into meshes_, so Draw calls it before gathering.
void GlBackend::Evict() {
    // Meshes and pictures whose last owner let go leave the GPU too.
    std::erase_if(meshes_, [](const auto& e) { return e.second.source.expired(); });
    std::erase_if(textures_, [](const auto& e) { return e.second.source.expired(); });
}

// The instanced draw starts at instance 0, so a batch further on is reached by moving the
// attribute pointers. For first = 3 the base is 3 * 80 = 240, with the columns at 240, 256, 272
// and 288 and the tint at 304.
void GlBackend::BindInstances(int first) const {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
    const GLsizei stride = sizeof(Instance);
    const auto base = static_cast<std::uintptr_t>(first) * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + c * 16));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 64));
}

// The caller sets the framebuffer, program, uniforms and blend state, which lets the shade, opaque
// and transparent passes share this loop. The instance data must already be uploaded.
void GlBackend::DrawBatches(const std::vector<Batch>& batches, RenderStats& stats,
                            bool countStats) {
    for (const Batch& b : batches) {
        glBindVertexArray(b.mesh->vertexArray.get());
        BindInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                b.count);
        ++stats.drawCalls;
        // The shade pass passes false, so a mesh that is both seen and casting shade counts once
        // as drawn. Its draw calls are counted either way.
        if (countStats) {
            stats.meshesDrawn += b.count;
            // Five copies of a mesh with 36 indices add 5 * 12 = 60 triangles.
            stats.trianglesDrawn += b.count * (b.mesh->indexCount / 3);
        }
    }
}

void GlBackend::DrawSky(const FrameDescription& frame, const LightingSettings& light,
                        float aspect) {
    const float tanY = std::tan(frame.fieldOfView * kDegToRad * 0.5f);
    const GLuint p = skyProgram_.get();
    glUseProgram(p);
    Uniform(p, "uRight", frame.cameraRotation.Right() * (tanY * aspect));
    Uniform(p, "uUp", frame.cameraRotation.Up() * tanY);
    Uniform(p, "uForward", frame.cameraRotation.Forward());
    Uniform(p, "uTop", light.skyTop);
    Uniform(p, "uHorizon", light.skyHorizon);
    Uniform(p, "uBottom", light.skyBottom);
    Uniform(p, "uToSun", (-light.lightDirection).Normalized());
    Uniform(p, "uSunColor", light.lightColor);
    glUniform1f(Location(p, "uSunGlow"), light.sunGlow);
    glBindVertexArray(emptyVertexArray_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlBackend::Draw(const FrameDescription& frame, const RenderSettings& settings,
                     RenderStats& stats) {
    using Clock = std::chrono::steady_clock;
    ++frame_;
    stats.drawCalls = stats.meshesDrawn = stats.trianglesDrawn = stats.culled = 0;
    stats.interfaceQuads = stats.interfaceBatches = 0;
    stats.shadeMs = stats.sceneMs = stats.interfaceMs = 0;

    const Vec2 size = window_.DrawableSize();
    const int width = std::max(1, static_cast<int>(size.x));
    const int height = std::max(1, static_cast<int>(size.y));
    const LightingSettings& light = *frame.lighting;
    // A frame with no camera is the interface alone, and a camera with nothing to draw (the
    // menus' backdrop) is the sky alone, drawn straight into the window: neither needs the scene's
    // targets, shade map, multisampling or programs, so those are only made while a scene is on
    // screen.
    const bool held = frame.sceneHeld && sceneDrawn_;
    const bool skyOnly = frame.hasCamera && !held && (!frame.items || frame.items->empty());
    const bool scene = frame.hasCamera && !skyOnly;
    const float scale = scene ? std::clamp(settings.renderScale, 0.25f, 1.0f) : 1.0f;
    // No scene: no scene targets (the frame is cleared in the window and the interface drawn).
    const int sceneWidth = scene ? std::max(1, static_cast<int>(std::lround(width * scale))) : 0;
    const int sceneHeight = scene ? std::max(1, static_cast<int>(std::lround(height * scale))) : 0;
    std::string error;
    const int shadeSize = settings.shadeMapSize > 0 && scene && light.shadeStrength > 0.0f
                              ? std::clamp(settings.shadeMapSize, 256, 4096)
                              : 0;
    if ((scene && !ScenePrograms(shadeSize > 0, error)) || (skyOnly && !SkyProgram(error)) ||
        !EnsureTargets(width, height, sceneWidth, sceneHeight, scene ? settings.msaaSamples : 0,
                       shadeSize, error)) {
        log_.Warning("Cannot draw: " + error);
        return;
    }
    if (frame_ % 120 == 0) Evict();
    if (held && scene) {
        // The scene as the last frame drew it; only the interface is new.
        ShowScene(sceneWidth, sceneHeight, width, height);
        // Waited for before the interface goes over it. Left to run on behind the interface's
        // draws, frame after frame of held scene, the software rasteriser came to one frame some
        // 30 frames into a lesson that took 0.2-0.9 s (its threads busy the whole time); waiting
        // here each frame it never did, and the copy is a small part of a held frame.
        glFinish();
        FinishFrame(frame, settings, stats, size, width, height);
        return;
    }

    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Mat4 view = Mat4::View(frame.cameraPosition, frame.cameraRotation);
    const Mat4 projection =
        Mat4::Perspective(frame.fieldOfView, aspect, frame.nearClip, frame.farClip);
    const Mat4 viewProjection = projection * view;
    Vec3 toLight = (-light.lightDirection).Normalized();
    if (toLight.SquaredLength() == 0.0f) toLight = Vec3::Up();

    // The shade map covers a sphere round the near part of the view, fixed in size and moved
    // in whole texels so edges do not crawl as the camera moves.
    const bool shade = shadeSize > 0 && light.shadeStrength > 0.0f && frame.hasCamera;
    Mat4 lightViewProjection, shadeMatrix;
    Vec3 shadeCenter;
    float shadeRadius = 0.0f, shadeNear = 0.0f, shadeFar = 0.0f;
    Mat4 lightView;
    if (shade) {
        const float tanY = std::tan(frame.fieldOfView * kDegToRad * 0.5f);
        const float k2 = tanY * tanY * (1.0f + aspect * aspect);
        const float far = std::min(settings.shadeDistance, frame.farClip);
        const float n = frame.nearClip;
        const float along = std::min((far + n) * (1.0f + k2) * 0.5f, far);
        const float dz = far - along;
        shadeRadius = std::sqrt(far * far * k2 + dz * dz);
        const Vec3 forward = frame.cameraRotation.Forward();
        const Quat lightRotation = Quat::LookRotation(
            -toLight, std::fabs(toLight.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
        lightView = Mat4::View({}, lightRotation);
        Vec3 c = lightView.TransformPoint(frame.cameraPosition + forward * along);
        const float texel = 2.0f * shadeRadius / static_cast<float>(shadeSize);
        c.x = std::floor(c.x / texel) * texel;
        c.y = std::floor(c.y / texel) * texel;
        shadeCenter = c;
        // Casters up to this far toward the sun still throw shade into the sphere.
        constexpr float kTowardSun = 60.0f;
        shadeNear = -c.z - shadeRadius - kTowardSun;
        shadeFar = -c.z + shadeRadius;
        lightViewProjection =
            Mat4::Orthographic(c.x - shadeRadius, c.x + shadeRadius, c.y - shadeRadius,
                               c.y + shadeRadius, shadeNear, shadeFar) *
            lightView;
        Mat4 bias = Mat4::Scaling({0.5f, 0.5f, 0.5f});
        bias.At(0, 3) = bias.At(1, 3) = bias.At(2, 3) = 0.5f;
        shadeMatrix = bias * lightViewProjection;
    }

    // ---- gather: upload what changed, cull, sort into batches ----
    opaque_.clear();
    transparent_.clear();
    casters_.clear();
    Plane planes[6];
    FrustumPlanes(viewProjection, planes);
    const float fogCull = light.fog ? light.fogEnd : frame.farClip;
    if (frame.hasCamera) {
        for (const SceneItem& item : *frame.items) {
            GpuMesh* gpu = Prepare(*item.mesh, stats);
            if (!gpu) continue;
            const Vec3 center = item.model.TransformPoint(gpu->center);
            const float scale =
                std::max({ColumnOf(item.model, 0).Length(), ColumnOf(item.model, 1).Length(),
                          ColumnOf(item.model, 2).Length()});
            const float radius = gpu->radius * scale;
            const float distance = (center - frame.cameraPosition).Length();
            if (shade && item.castsShade) {
                const Vec3 l = lightView.TransformPoint(center);
                if (std::fabs(l.x - shadeCenter.x) < shadeRadius + radius &&
                    std::fabs(l.y - shadeCenter.y) < shadeRadius + radius &&
                    -l.z > shadeNear - radius && -l.z < shadeFar + radius)
                    casters_.push_back({gpu, &item, 0.0f});
            }
            bool inside = distance - radius < fogCull;
            for (int i = 0; i < 6 && inside; ++i)
                inside = Dot(planes[i].n, center) + planes[i].d > -radius;
            if (!inside) {
                ++stats.culled;
                continue;
            }
            (item.tint.a < 0.999f ? transparent_ : opaque_).push_back({gpu, &item, distance});
        }
    }
    std::sort(opaque_.begin(), opaque_.end(),
              [](const Visible& a, const Visible& b) { return a.mesh < b.mesh; });
    std::sort(casters_.begin(), casters_.end(),
              [](const Visible& a, const Visible& b) { return a.mesh < b.mesh; });
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Visible& a, const Visible& b) { return a.distance > b.distance; });

    instances_.clear();
    auto fill = [&](const std::vector<Visible>& list, std::vector<Batch>& batches, bool merge) {
        batches.clear();
        for (const Visible& v : list) {
            Instance inst;
            std::memcpy(inst.model, v.item->model.m, sizeof inst.model);
            inst.tint[0] = v.item->tint.r;
            inst.tint[1] = v.item->tint.g;
            inst.tint[2] = v.item->tint.b;
            inst.tint[3] = v.item->tint.a;
            const int index = static_cast<int>(instances_.size());
            instances_.push_back(inst);
            if (merge && !batches.empty() && batches.back().mesh == v.mesh)
                ++batches.back().count;
            else
                batches.push_back({v.mesh, index, 1});
        }
    };
    fill(opaque_, sceneBatches_, true);
    fill(transparent_, transparentBatches_, false);
    fill(casters_, shadeBatches_, true);
    if (!instances_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
        // New storage with this frame's instances in one call: the last frame's draws may still
        // read the old. (Storage without data first would be cleared to zeros by a browser,
        // only to be written over at once.)
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
                     instances_.data(), GL_STREAM_DRAW);
    }

    // ---- 1. shade map ----
    auto start = Clock::now();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Outward faces wind clockwise on screen once the view's mirror of z is applied.
    glFrontFace(GL_CW);
    if (shade) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadeBuffer_.get());
        glViewport(0, 0, shadeSize, shadeSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(shadeProgram_.get());
        Uniform(shadeProgram_.get(), "uLightViewProjection", lightViewProjection);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        DrawBatches(shadeBatches_, stats, false);
        glDisable(GL_POLYGON_OFFSET_FILL);
        if (settings.timePasses) {
            glFinish();
            stats.shadeMs = MillisecondsSince(start);
        }
    }

    if (scene) {
        // ---- 2. scene, 3. sky ----
        start = Clock::now();
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_.get());
        glViewport(0, 0, sceneWidth, sceneHeight);
        glClearColor(light.skyHorizon.r, light.skyHorizon.g, light.skyHorizon.b, 1.0f);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const GLuint p = sceneProgram_[shade ? 1 : 0].get();
        glUseProgram(p);
        Uniform(p, "uViewProjection", viewProjection);
        Uniform(p, "uShadeMatrix", shadeMatrix);
        Uniform(p, "uToLight", toLight);
        Uniform(p, "uLightColor", light.lightColor, light.lightIntensity);
        Uniform(p, "uAmbientSky", light.ambientSky, light.ambientIntensity);
        Uniform(p, "uAmbientGround", light.ambientGround, light.ambientIntensity);
        Uniform(p, "uCameraPosition", frame.cameraPosition);
        Uniform(p, "uFogColor", light.fogColor);
        const float range = std::max(light.fogEnd - light.fogStart, 1e-3f);
        glUniform3f(Location(p, "uFog"), light.fogStart, 1.0f / range, light.fog ? 1.0f : 0.0f);
        const float texelWorld = shade ? 2.0f * shadeRadius / static_cast<float>(shadeSize) : 0.0f;
        glUniform1f(Location(p, "uShadeNormalOffset"), texelWorld * 1.5f);
        glUniform4f(Location(p, "uShade"), shade ? 1.0f / static_cast<float>(shadeSize) : 0.0f,
                    Clamp01(light.shadeStrength), shade ? 1.0f : 0.0f, settings.shadeDistance);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shade ? shadeTexture_.get() : 0);
        DrawBatches(sceneBatches_, stats, true);

        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        DrawSky(frame, light, aspect);

        if (!transparentBatches_.empty()) {
            glEnable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            glUseProgram(p);
            DrawBatches(transparentBatches_, stats, true);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        if (settings.timePasses) {
            glFinish();
            stats.sceneMs = MillisecondsSince(start);
        }

        sceneDrawn_ = true;
        ShowScene(sceneWidth, sceneHeight, width, height);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glClearColor(light.skyHorizon.r, light.skyHorizon.g, light.skyHorizon.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (skyOnly) {
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glDisable(GL_BLEND);
            DrawSky(frame, light, aspect);
            // Sent off before the interface's many small draws: binned together with them, the
            // software rasteriser's frame took some 35 MB more.
            glFlush();
        }
    }
    FinishFrame(frame, settings, stats, size, width, height);
}

void GlBackend::ShowScene(int sceneWidth, int sceneHeight, int width, int height) {
    // A blit cannot resolve and scale at once: a multisampled scene is resolved first.
    glDisable(GL_SCISSOR_TEST);
    GLuint drawn = frameBuffer_.get();
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawn);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveBuffer_.get());
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, sceneWidth, sceneHeight,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        drawn = resolveBuffer_.get();
    }
    const bool scaled = sceneWidth != width || sceneHeight != height;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawn);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      scaled ? GL_LINEAR : GL_NEAREST);
}

void GlBackend::FinishFrame(const FrameDescription& frame, const RenderSettings& settings,
                            RenderStats& stats, Vec2 size, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);

    // ---- 4. interface ----
    const auto start = std::chrono::steady_clock::now();
    if (frame.ui && !frame.ui->items.empty()) DrawInterface(*frame.ui, size, stats);
    if (settings.timePasses) {
        glFinish();
        stats.interfaceMs = MillisecondsSince(start);
    }
    glDisable(GL_SCISSOR_TEST);
    if (settings.keepFrames)
        KeepFrame(width, height);
    else if (!kept_.rgba.empty())
        kept_ = Bitmap{};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
}

bool GlBackend::SceneKept(const RenderSettings& settings) const {
    if (!sceneDrawn_) return false;
    const Vec2 size = window_.DrawableSize();
    const int width = std::max(1, static_cast<int>(size.x));
    const int height = std::max(1, static_cast<int>(size.y));
    const float scale = std::clamp(settings.renderScale, 0.25f, 1.0f);
    const int samples =
        std::clamp(settings.msaaSamples <= 1 ? 0 : settings.msaaSamples, 0, maxSamples_);
    return width == width_ && height == height_ &&
           std::max(1, static_cast<int>(std::lround(width * scale))) == sceneWidth_ &&
           std::max(1, static_cast<int>(std::lround(height * scale))) == sceneHeight_ &&
           samples == samples_;
}

void GlBackend::DrawInterface(const UiDrawList& list, Vec2 screen, RenderStats& stats) {
    interfaceCpu_.clear();
    interfaceBatches_.clear();
    for (const UiDrawItem& item : list.items) {
        const Rect& r = item.rect;
        if (r.w <= 0.0f || r.h <= 0.0f || item.color.a <= 0.0f) continue;
        if (item.radial && item.radialFill <= 0.0f) continue;
        GLint clip[4] = {0, 0, 0, 0};
        if (item.clipped) {
            const float x0 = std::max(item.clip.x, 0.0f), y0 = std::max(item.clip.y, 0.0f);
            const float x1 = std::min(item.clip.x + item.clip.w, screen.x);
            const float y1 = std::min(item.clip.y + item.clip.h, screen.y);
            if (x1 <= x0 || y1 <= y0) continue;
            clip[0] = static_cast<GLint>(std::floor(x0));
            clip[1] = static_cast<GLint>(std::floor(y0));
            clip[2] = static_cast<GLint>(std::ceil(x1)) - clip[0];
            clip[3] = static_cast<GLint>(std::ceil(y1)) - clip[1];
        }
        const GLuint texture = TextureFor(item.bitmap, stats);
        // A fill of the whole turn draws the whole quad: the plain program does that.
        const bool radial = item.radial && item.radialFill < 1.0f;
        const bool joins =
            !interfaceBatches_.empty() && interfaceBatches_.back().texture == texture &&
            interfaceBatches_.back().radial == radial &&
            interfaceBatches_.back().clipped == item.clipped &&
            (!item.clipped || std::equal(clip, clip + 4, interfaceBatches_.back().clip));
        if (!joins) {
            InterfaceBatch b{texture,
                             radial,
                             item.clipped,
                             {clip[0], clip[1], clip[2], clip[3]},
                             static_cast<int>(interfaceCpu_.size() / 4 * 6),
                             0};
            interfaceBatches_.push_back(b);
        }
        interfaceBatches_.back().indexCount += 6;

        const Color c = item.color;
        const std::uint8_t rgba[4] = {Byte(c.r * c.a), Byte(c.g * c.a), Byte(c.b * c.a), Byte(c.a)};
        const float fill = item.radial ? Clamp01(item.radialFill) : 2.0f;
        const float u0 = item.uv.x, u1 = item.uv.x + item.uv.w;
        const float v0 = item.uv.y, v1 = item.uv.y + item.uv.h;  // v0 is the top of the picture
        auto push = [&](float x, float y, float u, float v, float lx, float ly) {
            interfaceCpu_.push_back(
                {x, y, u, v, {rgba[0], rgba[1], rgba[2], rgba[3]}, lx, ly, fill});
        };
        push(r.x, r.y, u0, v1, -1, -1);
        push(r.x + r.w, r.y, u1, v1, 1, -1);
        push(r.x + r.w, r.y + r.h, u1, v0, 1, 1);
        push(r.x, r.y + r.h, u0, v0, -1, 1);
    }
    const int quads = static_cast<int>(interfaceCpu_.size() / 4);
    if (quads == 0) return;

    glBindVertexArray(interfaceVertexArray_.get());
    if (quads > interfaceQuadCapacity_) {
        interfaceQuadCapacity_ = std::max(quads, interfaceQuadCapacity_ * 2);
        std::vector<std::uint32_t> indices(static_cast<size_t>(interfaceQuadCapacity_) * 6);
        for (std::uint32_t q = 0; q < static_cast<std::uint32_t>(interfaceQuadCapacity_); ++q) {
            const std::uint32_t v = q * 4;
            const std::uint32_t quad[6] = {v, v + 1, v + 2, v + 2, v + 3, v};
            std::copy(quad, quad + 6, indices.begin() + q * 6);
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, interfaceVertices_.get());
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(interfaceCpu_.size() * sizeof(InterfaceVertex)),
                 interfaceCpu_.data(), GL_STREAM_DRAW);

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied
    glActiveTexture(GL_TEXTURE0);
    int program = -1;  // 0 plain, 1 radial
    for (const InterfaceBatch& b : interfaceBatches_) {
        if (program != (b.radial ? 1 : 0)) {
            program = b.radial ? 1 : 0;
            InterfaceProgram(b.radial, screen);
        }
        if (b.clipped) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(b.clip[0], b.clip[1], b.clip[2], b.clip[3]);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.firstIndex) * 4));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    stats.interfaceQuads += quads;
    stats.interfaceBatches += static_cast<int>(interfaceBatches_.size());
}

// Copies the window's picture into kept_, from where ReadFrame hands it out. Reading waits for the
// GPU to finish the frame.
void GlBackend::KeepFrame(int width, int height) {
    kept_.width = width;
    kept_.height = height;
    kept_.rgba.resize(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, kept_.rgba.data());
    // GL rows run bottom to top; pictures run top to bottom. The frame is opaque.
    const size_t row = static_cast<size_t>(width) * 4;
    // Row y changes places with row height - 1 - y. With 5 rows the pairs are 0 with 4 and 1 with
    // 3, and the middle row stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(kept_.rgba.begin() + static_cast<long>(y * row),
                         kept_.rgba.begin() + static_cast<long>((y + 1) * row),
                         kept_.rgba.begin() + static_cast<long>((height - 1 - y) * row));
    // The window's own alpha may be anything, and would otherwise show up as holes when the
    // picture is used.
    for (size_t i = 3; i < kept_.rgba.size(); i += 4) kept_.rgba[i] = 255;
    ++kept_.version;
}

// Returns false and leaves out as it was when no frame is kept, either because keeping is off or
// because none has been finished yet.
bool GlBackend::ReadFrame(Bitmap& out) const {
    if (kept_.rgba.empty()) return false;
    // Saved first, since the copy overwrites it.
    const std::uint64_t version = out.version;
    out = kept_;
    // The new version is above both: with 7 in out and 3 in the kept frame it becomes 8. A cache
    // that compares versions, as TextureFor does, then sees the picture as changed.
    out.version = std::max(version, kept_.version) + 1;
    return true;
}

}  // namespace

// Returns null with error set when Init fails. A GL context must be current, since Init starts
// making GL objects at once.
std::unique_ptr<Renderer::Backend> Renderer::Backend::Create(Window& window, Log& log,
                                                             std::string& error) {
    auto backend = std::make_unique<GlBackend>(window, log);
    if (!backend->Init(error)) return nullptr;
    return backend;
}

}  // namespace engine
