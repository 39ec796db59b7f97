#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Mat4.h"

namespace eng {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Color color;  // composite bodies colour their parts; the material colour multiplies it
};

// Geometry made in code. Triangles are listed by index; both sides are drawn.
struct MeshData {
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    Vec3 boundsMin, boundsMax;  // local bounds, filled by Finish()

    // Appends another mesh placed by a matrix, its vertices tinted.
    void Append(const MeshData& part, const Mat4& placement, Color tint = Color::White());
    void Finish();
    // Radius of a sphere around the local origin holding every vertex.
    float BoundingRadius() const;
    // Splits every edge longer than maxEdge (measured after scaling by `scale`) at its middle until none
    // is, so the surface can bend between its corners. Edges are matched by position, so faces that
    // meet along an edge split it alike and no crack opens. The shape itself does not change. It stops
    // short rather than grow past maxTriangles.
    void SubdivideLongEdges(float maxEdge, Vec3 scale = {1, 1, 1}, std::size_t maxTriangles = 100000);
};

struct TriangleMesh;
// A drawable mesh from triangles given as data. Each vertex's normal is the area-weighted mean of the
// faces that use it (so vertices shared between faces shade smoothly, and a hard edge needs its own
// vertices); a face faces the side from which its corners run anticlockwise. Without uvs each vertex is
// mapped by the plane its normal faces most, a metre to a unit.
MeshData MeshFromTriangles(const TriangleMesh& triangles);

namespace meshes {
// Unit-sized primitives centred on the origin (the plane is 10 × 10 on x and z, facing up; the cylinder
// and capsule are 2 high with radius 0.5 along y; the torus lies in the x-y plane, facing z, so a vehicle
// driving along z passes through it).
MeshData Box();
// A ramp: 1 × 1 × 1, its floor at y = -0.5, rising from z = -0.5 up to full height at z = 0.5.
MeshData Wedge();
MeshData Cylinder(int segments = 24);
// 2 high along y like the cylinder, its base (radius 0.5) at y = -1 and its tip at y = 1.
MeshData Cone(int segments = 24);
MeshData Sphere(int rings = 12, int segments = 24);
MeshData Capsule(int rings = 6, int segments = 20);
MeshData Plane(int cells = 10);
MeshData Torus(float majorRadius = 0.5f, float minorRadius = 0.1f, int rings = 32, int sides = 12);
// A billboard quad, 1 × 1 in x-y.
MeshData Quad();
// Composite bodies built from the primitives, about the size of the real thing (1 unit = 1 metre).
MeshData Car();
MeshData Motorbike();
MeshData Character();
}  // namespace meshes

// Every mesh by name: "Box", "Cube" (the same), "Wedge", "Ramp", "Cylinder", "Sphere", "Capsule", "Plane",
// "Torus", "Ring", "Quad", "Car", "Motorbike", "Bike", "Character", "Cone". Built once, on first use.
class MeshLibrary {
  public:
    static MeshLibrary& Shared();
    // Null for an unknown name.
    const MeshData* Find(std::string_view name);
    // A stable small number per mesh, for batching; -1 for an unknown name.
    int IdOf(std::string_view name);
    const MeshData* ById(int id) const;
    static const std::vector<std::string>& Names();

  private:
    MeshLibrary();
    std::vector<std::unique_ptr<MeshData>> meshes_;
    std::unordered_map<std::string, int> byName_;
};

}  // namespace eng
