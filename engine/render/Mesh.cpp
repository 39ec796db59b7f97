/*
 * Builds triangle meshes in code: basic solids, vehicles and a figure assembled from them, and
 * meshes made from plain triangle lists. The helpers index relative to the mesh's current vertex
 * count, so several pieces can be stacked in one mesh. Assembled meshes copy solids in with
 * Append, each under a placement and a tint. Finish derives the bounds from the vertices, so it
 * must run after the last one is added. A shared library builds one of each named mesh on first
 * use and hands them out by name or id.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/TriangleMesh.h"

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979f;

// The corners go round the edge from a to d, and the two triangles share the diagonal a-c. The
// vertices are the quad's own, so its flat normal does not blend with a neighbour's.
void Quad4(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Vec2 uvScale = {1, 1}) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0, 0}, Color::White()});
    m.vertices.push_back({b, n, {uvScale.x, 0}, Color::White()});
    m.vertices.push_back({c, n, {uvScale.x, uvScale.y}, Color::White()});
    m.vertices.push_back({d, n, {0, uvScale.y}, Color::White()});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Tri(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 n) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0, 0}, Color::White()});
    m.vertices.push_back({b, n, {1, 0}, Color::White()});
    m.vertices.push_back({c, n, {0, 1}, Color::White()});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// A grid of (rows + 1) × (cols + 1) vertices from a function of (u, v) in 0..1.
template <class F>
void Grid(MeshData& m, int rows, int cols, F&& at) {
    // Taken before any push, so the indices stay right when the mesh already holds other parts, as
    // in Capsule.
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            // Both counts must be at least 1. On a closed shape the last column repeats the first
            // at u = 1; sharing those vertices would run the texture backwards across the final
            // cell.
            float u = static_cast<float>(c) / cols, v = static_cast<float>(r) / rows;
            Vertex vx = at(u, v);
            vx.uv = {u, v};
            vx.color = Color::White();
            m.vertices.push_back(vx);
        }
    auto idx = [&](int r, int c) { return base + static_cast<std::uint32_t>(r * (cols + 1) + c); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            m.indices.insert(m.indices.end(), {idx(r, c), idx(r + 1, c), idx(r + 1, c + 1), idx(r, c),
                                               idx(r + 1, c + 1), idx(r, c + 1)});
}

// A flat round end of radius 0.5 at height y, facing up (y > 0) or down, as a fan about its centre.
void Cap(MeshData& m, float y, int segments) {
    auto centre = static_cast<std::uint32_t>(m.vertices.size());
    const Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}, Color::White()});
    // The rim has segments + 1 points, the last on top of the first, so the final triangle can use
    // centre + 2 + i without wrapping.
    for (int i = 0; i <= segments; ++i) {
        float a = static_cast<float>(i) / segments * 2 * kPi;
        m.vertices.push_back({{std::cos(a) * 0.5f, y, std::sin(a) * 0.5f},
                              n,
                              {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f},
                              Color::White()});
    }
    for (int i = 0; i < segments; ++i)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + i, centre + 2 + i});
}

Mat4 Place(Vec3 t, Vec3 euler, Vec3 s) {
    return Mat4::TRS(t, Quat::Euler(euler), s);
}
constexpr Color kTyre{0.08f, 0.08f, 0.09f, 1};
constexpr Color kRim{0.6f, 0.6f, 0.65f, 1};
constexpr Color kGlass{0.15f, 0.22f, 0.3f, 1};
constexpr Color kDark{0.15f, 0.15f, 0.17f, 1};
}  // namespace

// Leaves the bounds to a later Finish. The part must not be this same mesh, since its vertices are
// walked while ours grow.
void MeshData::Append(const MeshData& part, const Mat4& placement, Color tint) {
    auto base = static_cast<std::uint32_t>(vertices.size());
    for (const Vertex& v : part.vertices) {
        Vertex o = v;
        o.position = placement.MultiplyPoint(v.position);
        o.normal = placement.MultiplyVector(v.normal).Normalized();
        o.color = {v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a};
        vertices.push_back(o);
    }
    for (auto i : part.indices)
        indices.push_back(base + i);
}

// Recomputes the bounds from scratch, so it can be called again after changes; an empty mesh keeps
// the bounds it had.
void MeshData::Finish() {
    if (vertices.empty()) return;
    boundsMin = boundsMax = vertices[0].position;
    for (const Vertex& v : vertices)
        for (int a = 0; a < 3; ++a) {
            boundsMin[a] = std::min(boundsMin[a], v.position[a]);
            boundsMax[a] = std::max(boundsMax[a], v.position[a]);
        }
}

// Measured from the mesh's origin, not from the middle of its bounds: Box gives sqrt(0.75), about
// 0.866.
float MeshData::BoundingRadius() const {
    float r = 0;
    for (const Vertex& v : vertices)
        r = std::max(r, v.position.SqrLength());
    return std::sqrt(r);
}

namespace {
// Positions compared on a fine grid, so a point computed twice alike is one point.
using PointKey = std::array<long long, 3>;
// Integer keys order and compare exactly: 1.000001 and 1.000003 both become 100000.
PointKey KeyOf(Vec3 p) {
    return {std::llround(p.x * 1e5), std::llround(p.y * 1e5), std::llround(p.z * 1e5)};
}
using EdgeKey = std::pair<PointKey, PointKey>;
EdgeKey KeyOf(Vec3 a, Vec3 b) {
    PointKey ka = KeyOf(a), kb = KeyOf(b);
    // The smaller key goes first, so an edge matches whichever way a triangle runs along it.
    return ka < kb ? EdgeKey{ka, kb} : EdgeKey{kb, ka};
}
Vertex Middle(const Vertex& a, const Vertex& b) {
    Vertex m;
    m.position = (a.position + b.position) * 0.5f;
    Vec3 n = a.normal + b.normal;
    // Opposite normals cancel and leave nothing to normalize, so the first one is kept.
    m.normal = n.SqrLength() > 1e-12f ? n.Normalized() : a.normal;
    m.uv = (a.uv + b.uv) * 0.5f;
    m.color = {(a.color.r + b.color.r) * 0.5f, (a.color.g + b.color.g) * 0.5f, (a.color.b + b.color.b) * 0.5f,
               (a.color.a + b.color.a) * 0.5f};
    return m;
}
}  // namespace

// Works in rounds, each halving the edges that are too long, until none is left or a limit stops
// it. Lengths are measured with the scale applied, while the stored positions stay unscaled. Edges
// are marked by position, but midpoints are made per pair of indices. Faces that meet with
// separate vertices therefore cut their common edge at the same point, which leaves no crack, and
// each keeps its own normal and texture coordinates there.
void MeshData::SubdivideLongEdges(float maxEdge, Vec3 scale, std::size_t maxTriangles) {
    // Written as a negation so that a NaN length is turned away too.
    if (!(maxEdge > 0) || indices.size() < 3) return;
    const float limit = maxEdge * maxEdge;
    // A round at most quadruples the triangles.
    for (int round = 0; round < 16 && indices.size() / 3 * 4 <= maxTriangles; ++round) {
        std::set<EdgeKey> split;
        auto longEdge = [&](std::uint32_t a, std::uint32_t b) {
            return Scale(vertices[b].position - vertices[a].position, scale).SqrLength() > limit;
        };
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
            for (int e = 0; e < 3; ++e) {
                std::uint32_t a = indices[t + e], b = indices[t + (e + 1) % 3];
                if (longEdge(a, b)) split.insert(KeyOf(vertices[a].position, vertices[b].position));
            }
        if (split.empty()) break;
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> middles;
        auto middle = [&](std::uint32_t a, std::uint32_t b) {
            // The key ignores direction, so two triangles that share an edge's vertices also share
            // its midpoint.
            auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
            auto it = middles.find(key);
            if (it != middles.end()) return it->second;
            auto index = static_cast<std::uint32_t>(vertices.size());
            Vertex m = Middle(vertices[a], vertices[b]);
            vertices.push_back(m);
            middles.emplace(key, index);
            return index;
        };
        std::vector<std::uint32_t> out;
        out.reserve(indices.size() * 2);
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            std::uint32_t v[3] = {indices[t], indices[t + 1], indices[t + 2]};
            bool cut[3];
            int cuts = 0;
            for (int e = 0; e < 3; ++e) {
                // Looks the edge up instead of measuring it again, so all triangles along the same
                // edge reach the same answer.
                cut[e] = split.count(KeyOf(vertices[v[e]].position, vertices[v[(e + 1) % 3]].position)) > 0;
                cuts += cut[e] ? 1 : 0;
            }
            // Turn the corners so the cut edges come first (edge e runs from corner e to e + 1); the turn
            // keeps the winding.
            int r = 0;
            // If only edge 1 is cut, r = 1 makes a, b, c the old corners 1, 2, 0, and the cut edge
            // becomes ab.
            if (cuts == 1)
                r = cut[0] ? 0 : (cut[1] ? 1 : 2);
            else if (cuts == 2)
                r = !cut[2] ? 0 : (!cut[0] ? 1 : 2);
            // With two cuts the whole edge has to become ca: if edge 0 is whole, r = 1 puts edges
            // 1 and 2 first.
            const std::uint32_t a = v[r], b = v[(r + 1) % 3], c = v[(r + 2) % 3];
            auto tri = [&](std::uint32_t x, std::uint32_t y, std::uint32_t z) {
                out.insert(out.end(), {x, y, z});
            };
            if (cuts == 0) {
                tri(a, b, c);
            } else if (cuts == 1) {
                std::uint32_t ab = middle(a, b);
                tri(a, ab, c);
                tri(ab, b, c);
            } else if (cuts == 2) {  // ab and bc cut, ca whole
                std::uint32_t ab = middle(a, b), bc = middle(b, c);
                // Takes off the corner at b. The four-sided rest is split along a-bc, an inner
                // line that no neighbouring triangle touches.
                tri(ab, b, bc);
                tri(a, ab, bc);
                tri(a, bc, c);
            } else {
                std::uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
                tri(a, ab, ca);
                tri(ab, b, bc);
                tri(ca, bc, c);
                tri(ab, bc, ca);
            }
        }
        indices = std::move(out);
    }
    Finish();
}

// Keeps the vertices as the source shares them, so each normal averages the triangles that meet
// there. Texture coordinates are taken from the source as far as it has them, and projected from
// the position for the rest.
MeshData MeshFromTriangles(const TriangleMesh& t) {
    MeshData m;
    m.name = "Shape";
    m.vertices.resize(t.vertices.size());
    for (std::size_t i = 0; i < t.vertices.size(); ++i) {
        m.vertices[i].position = t.vertices[i];
        m.vertices[i].color = Color::White();
    }
    for (std::size_t i = 0; i + 2 < t.indices.size(); i += 3) {
        const std::uint32_t a = t.indices[i], b = t.indices[i + 1], c = t.indices[i + 2];
        // A triangle with an index past the end is dropped whole, before it can touch a normal.
        if (a >= t.vertices.size() || b >= t.vertices.size() || c >= t.vertices.size()) continue;
        // The cross product's length is twice the area, which weights the mean.
        const Vec3 n = Cross(t.vertices[c] - t.vertices[a], t.vertices[b] - t.vertices[a]);
        for (std::uint32_t k : {a, b, c})
            m.vertices[k].normal = m.vertices[k].normal + n;
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        Vertex& v = m.vertices[i];
        // A sum too short to normalize, as opposed triangles can leave, becomes up.
        v.normal = v.normal.SqrLength() > 1e-12f ? v.normal.Normalized() : Vec3::Up();
        if (i < t.uvs.size()) {
            v.uv = t.uvs[i];
            continue;
        }
        const Vec3 n{std::fabs(v.normal.x), std::fabs(v.normal.y), std::fabs(v.normal.z)};
        const Vec3 p = v.position;
        // Projects along the axis the normal leans to most, with ties going to y, then x. A normal
        // of (0.6, 0.8, 0) takes x and z.
        v.uv = n.y >= n.x && n.y >= n.z ? Vec2{p.x, p.z} : n.x >= n.z ? Vec2{p.z, p.y} : Vec2{p.x, p.y};
    }
    m.Finish();
    return m;
}

namespace meshes {

MeshData Box() {
    MeshData m;
    m.name = "Box";
    const float h = 0.5f;
    // Each face: its normal and two axes on it.
    struct Face {
        Vec3 n, u, v;
    };
    const Face faces[] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                          {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                          {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
    for (const Face& f : faces) {
        // Each face gets four vertices of its own, 24 in all, so the edges stay hard.
        Vec3 c = f.n * h, u = f.u * h, v = f.v * h;
        Quad4(m, c - u - v, c + u - v, c + u + v, c - u + v, f.n);
    }
    m.Finish();
    return m;
}

MeshData Wedge() {
    MeshData m;
    m.name = "Wedge";
    const float h = 0.5f;
    // Floor, back wall, slope, and the two side triangles.
    Quad4(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    Quad4(m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
    // The slope rises 1 over a run of 1, so its normal leans equally to up and to -z; s brings its
    // length to 1.
    const float s = 1.0f / std::sqrt(2.0f);
    Quad4(m, {-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}, {0, s, -s});
    Tri(m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {1, 0, 0});
    Tri(m, {-h, -h, -h}, {-h, h, h}, {-h, -h, h}, {-1, 0, 0});
    m.Finish();
    return m;
}

MeshData Cylinder(int segments) {
    MeshData m;
    m.name = "Cylinder";
    Grid(m, 1, segments, [](float u, float v) {
        float a = u * 2 * kPi;
        Vec3 n{std::cos(a), 0, std::sin(a)};
        // Radius 0.5 but height 2, from -1 to 1, so a y scale is half the final height when the
        // cylinder is placed.
        return Vertex{{n.x * 0.5f, v * 2 - 1, n.z * 0.5f}, n, {}, {}};
    });
    for (float y : {-1.0f, 1.0f})
        Cap(m, y, segments);
    m.Finish();
    return m;
}

MeshData Cone(int segments) {
    MeshData m;
    m.name = "Cone";
    // The slant faces out and up: its normal leans by the ratio of radius to height.
    const float rise = 0.5f / 2.0f;
    Grid(m, 1, segments, [&](float u, float v) {
        float a = u * 2 * kPi;
        Vec3 n = Vec3{std::cos(a), rise, std::sin(a)}.Normalized();
        float r = 0.5f * (1 - v);
        return Vertex{{std::cos(a) * r, v * 2 - 1, std::sin(a) * r}, n, {}, {}};
    });
    Cap(m, -1, segments);
    m.Finish();
    return m;
}

MeshData Sphere(int rings, int segments) {
    MeshData m;
    m.name = "Sphere";
    Grid(m, rings, segments, [](float u, float v) {
        // phi runs from -90 degrees at the bottom pole to 90 at the top. The point lies on the
        // unit sphere, so it doubles as the normal.
        float phi = v * kPi - kPi / 2, theta = u * 2 * kPi;
        Vec3 n{std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta)};
        return Vertex{n * 0.5f, n, {}, {}};
    });
    m.Finish();
    return m;
}

MeshData Capsule(int rings, int segments) {
    MeshData m;
    m.name = "Capsule";
    // Two half spheres joined by a tube, 2 high in all.
    for (int half = 0; half < 2; ++half) {
        float sign = half == 0 ? -1.0f : 1.0f;
        Grid(m, rings, segments, [sign](float u, float v) {
            // Each half runs from its equator to its own pole. Shifting the halves by 0.5 leaves
            // the span from -0.5 to 0.5 for the tube.
            float phi = v * kPi / 2 * sign, theta = u * 2 * kPi;
            Vec3 n{std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta)};
            return Vertex{n * 0.5f + Vec3{0, 0.5f * sign, 0}, n, {}, {}};
        });
    }
    Grid(m, 1, segments, [](float u, float v) {
        float a = u * 2 * kPi;
        Vec3 n{std::cos(a), 0, std::sin(a)};
        return Vertex{{n.x * 0.5f, v - 0.5f, n.z * 0.5f}, n, {}, {}};
    });
    m.Finish();
    return m;
}

MeshData Plane(int cells) {
    MeshData m;
    m.name = "Plane";
    Grid(m, cells, cells, [](float u, float v) {
        // Always 10 units on a side and centred on the origin; the cell count changes only how
        // finely it is divided.
        return Vertex{{u * 10 - 5, 0, v * 10 - 5}, {0, 1, 0}, {}, {}};
    });
    m.Finish();
    return m;
}

MeshData Torus(float major, float minor, int rings, int sides) {
    MeshData m;
    m.name = "Torus";
    Grid(m, sides, rings, [=](float u, float v) {
        float a = u * 2 * kPi, b = v * 2 * kPi;
        // a goes round the ring, b round the tube. The ring lies in the xy plane, so its axis is
        // z, and Motorbike has to turn it.
        Vec3 radial{std::cos(a), std::sin(a), 0};
        Vec3 n = radial * std::cos(b) + Vec3{0, 0, std::sin(b)};
        return Vertex{radial * major + n * minor, n, {}, {}};
    });
    m.Finish();
    return m;
}

MeshData Quad() {
    MeshData m;
    m.name = "Quad";
    Quad4(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    m.Finish();
    return m;
}

// Stands on y = 0 with its front, the pale lamps, towards +z. Body and cabin are added without a
// tint, while glass, lamps and wheels carry their own colours in the vertices.
MeshData Car() {
    MeshData m;
    m.name = "Car";
    MeshData box = Box(), cyl = Cylinder(20);
    m.Append(box, Place({0, 0.62f, 0}, {}, {1.8f, 0.55f, 4.1f}));
    m.Append(box, Place({0, 1.1f, -0.25f}, {}, {1.6f, 0.45f, 2.0f}));
    m.Append(box, Place({0, 1.1f, 0.76f}, {-35, 0, 0}, {1.5f, 0.4f, 0.05f}), kGlass);
    m.Append(box, Place({0, 1.12f, -1.26f}, {30, 0, 0}, {1.5f, 0.38f, 0.05f}), kGlass);
    for (float x : {-0.81f, 0.81f})
        m.Append(box, Place({x, 1.1f, -0.25f}, {}, {0.02f, 0.32f, 1.7f}), kGlass);
    for (float x : {-0.6f, 0.6f}) {
        m.Append(box, Place({x, 0.7f, 2.05f}, {}, {0.35f, 0.14f, 0.04f}), {1.0f, 0.95f, 0.75f, 1});
        m.Append(box, Place({x, 0.72f, -2.05f}, {}, {0.35f, 0.12f, 0.04f}), {0.85f, 0.05f, 0.05f, 1});
    }
    for (float x : {-0.85f, 0.85f})
        for (float z : {-1.35f, 1.35f}) {
            // The 90 degree turn lays the axis along x. A diameter of 0.72 centred at height 0.36
            // touches the ground, and the scale of 0.14 makes the tyre 0.28 wide.
            m.Append(cyl, Place({x, 0.36f, z}, {0, 0, 90}, {0.72f, 0.14f, 0.72f}), kTyre);
            // Reaches 0.8755 + 0.13 = 1.0055, just past the tyre's 0.99, so the rim shows from the
            // side.
            m.Append(cyl, Place({x * 1.03f, 0.36f, z}, {0, 0, 90}, {0.4f, 0.13f, 0.4f}), kRim);
        }
    m.Finish();
    return m;
}

MeshData Motorbike() {
    MeshData m;
    m.name = "Motorbike";
    MeshData box = Box(), cyl = Cylinder(20), torus = Torus(0.26f, 0.07f, 28, 10);
    for (float z : {-0.72f, 0.72f}) {
        // The outer radius is 0.26 + 0.07 = 0.33, the same as the height of the centre, so the
        // wheels touch y = 0.
        m.Append(torus, Place({0, 0.33f, z}, {0, 90, 0}, {1, 1, 1}), kTyre);
        m.Append(cyl, Place({0, 0.33f, z}, {0, 0, 90}, {0.12f, 0.05f, 0.12f}), kRim);
    }
    m.Append(box, Place({0, 0.62f, 0}, {-8, 0, 0}, {0.22f, 0.28f, 1.05f}));
    m.Append(box, Place({0, 0.86f, 0.22f}, {}, {0.36f, 0.24f, 0.5f}));
    m.Append(box, Place({0, 0.84f, -0.35f}, {}, {0.3f, 0.09f, 0.6f}), kDark);
    m.Append(cyl, Place({0, 0.62f, 0.62f}, {-25, 0, 0}, {0.06f, 0.33f, 0.06f}), kRim);
    m.Append(cyl, Place({0, 1.0f, 0.52f}, {0, 0, 90}, {0.05f, 0.36f, 0.05f}), kDark);
    m.Append(box, Place({0, 0.72f, -0.9f}, {}, {0.14f, 0.07f, 0.04f}), {0.85f, 0.05f, 0.05f, 1});
    m.Append(box, Place({0, 0.9f, 0.55f}, {}, {0.16f, 0.12f, 0.05f}), {1.0f, 0.95f, 0.75f, 1});
    m.Finish();
    return m;
}

// Stands on y = 0. The legs end at 0.86, just inside the torso that starts at 1.18 - 0.33 = 0.85,
// and the head reaches 1.68 + 0.14 = 1.82.
MeshData Character() {
    MeshData m;
    m.name = "Character";
    MeshData capsule = Capsule(5, 14), sphere = Sphere(10, 16);
    const Color skin{0.93f, 0.76f, 0.62f, 1}, trousers{0.2f, 0.25f, 0.45f, 1};
    m.Append(capsule, Place({0, 1.18f, 0}, {}, {0.42f, 0.33f, 0.28f}));
    m.Append(sphere, Place({0, 1.68f, 0}, {}, {0.26f, 0.28f, 0.26f}), skin);
    for (float x : {-0.11f, 0.11f})
        m.Append(capsule, Place({x, 0.43f, 0}, {}, {0.16f, 0.43f, 0.16f}), trousers);
    for (float x : {-0.3f, 0.3f}) {
        // The sign of the lean mirrors the arms, so the lower end of each swings outwards to meet
        // its hand.
        m.Append(capsule, Place({x, 1.15f, 0}, {0, 0, x > 0 ? 8.0f : -8.0f}, {0.11f, 0.34f, 0.11f}));
        m.Append(sphere, Place({x * 1.12f, 0.78f, 0}, {}, {0.1f, 0.1f, 0.1f}), skin);
    }
    m.Finish();
    return m;
}

}  // namespace meshes

MeshLibrary& MeshLibrary::Shared() {
    static MeshLibrary library;  // immutable after construction: shared geometry, not game state
    return library;
}

// Listed in the order the constructor adds the meshes, so an index here is also the mesh's id;
// keep the two in step. Aliases are left out.
const std::vector<std::string>& MeshLibrary::Names() {
    static const std::vector<std::string> names = {"Box",     "Wedge",     "Cylinder",  "Sphere",
                                                   "Capsule", "Plane",     "Torus",     "Quad",
                                                   "Car",     "Motorbike", "Character", "Cone"};
    return names;
}

MeshLibrary::MeshLibrary() {
    auto add = [&](MeshData m) {
        // The name has to be read before the next line moves m away. Ids count up from 0 in the
        // order of the calls below.
        byName_[m.name] = static_cast<int>(meshes_.size());
        meshes_.push_back(std::make_unique<MeshData>(std::move(m)));
    };
    add(meshes::Box());
    add(meshes::Wedge());
    add(meshes::Cylinder());
    add(meshes::Sphere());
    add(meshes::Capsule());
    add(meshes::Plane());
    add(meshes::Torus());
    add(meshes::Quad());
    add(meshes::Car());
    add(meshes::Motorbike());
    add(meshes::Character());
    add(meshes::Cone());
    // Aliases share the id of the original and must come after the adds: operator[] on a name not
    // yet entered would create it with id 0, which is Box.
    byName_["Cube"] = byName_["Box"];
    byName_["Ramp"] = byName_["Wedge"];
    byName_["Ring"] = byName_["Torus"];
    byName_["Bike"] = byName_["Motorbike"];
}

// The match is exact, including case. An unknown name gives -1, which ById turns into null for
// Find.
int MeshLibrary::IdOf(std::string_view name) {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? -1 : it->second;
}

const MeshData* MeshLibrary::Find(std::string_view name) {
    return ById(IdOf(name));
}

const MeshData* MeshLibrary::ById(int id) const {
    return id >= 0 && id < static_cast<int>(meshes_.size()) ? meshes_[id].get() : nullptr;
}

}  // namespace eng
