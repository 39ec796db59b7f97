/*
 * Turns indexed triangles into Bullet shapes, either the exact mesh with its search tree or a
 * convex hull. SetMesh checks the lists and puts a new shared mesh in place, whose address then
 * changes the key from ShapeKey. CreateShape scales the vertices into storage the shape owns, so
 * the shape does not need the mesh afterwards.
 */
#include "engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include "engine/physics/PhysicsInternal.h"

namespace eng {

using namespace physics_detail;

namespace {

// Bullet's triangle shape reads the arrays it was given; this one carries them.
struct MeshArrays {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
    MeshArrays(const TriangleMesh& mesh, Vec3 s) {
        vertices.reserve(mesh.vertices.size() * 3);
        for (Vec3 v : mesh.vertices)
            vertices.insert(vertices.end(), {v.x * s.x, v.y * s.y, v.z * s.z});
        indices.assign(mesh.indices.begin(), mesh.indices.end());
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(indices.size() / 3);
        // Bullet keeps these raw pointers, so neither vector may grow or be reassigned from here
        // on.
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = static_cast<int>(mesh.vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
        part.m_vertexStride = 3 * sizeof(btScalar);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        array.addIndexedMesh(part, PHY_INTEGER);
    }
};

// MeshArrays comes first among the bases so that the arrays exist when the Bullet constructor
// builds its tree from them, and are destroyed after the Bullet shape.
struct OwnedMeshShape : private MeshArrays, public btBvhTriangleMeshShape {
    OwnedMeshShape(const TriangleMesh& mesh, Vec3 s)
        : MeshArrays(mesh, s), btBvhTriangleMeshShape(&static_cast<MeshArrays&>(*this).array, true, true) {}
};

}  // namespace

bool MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    // An empty index list passes; CreateShape then gives null.
    if (indices.size() % 3 != 0) return false;
    for (std::uint32_t i : indices)
        if (i >= vertices.size()) return false;
    // A new mesh is made instead of editing the old one, which other colliders may share.
    auto m = std::make_shared<TriangleMesh>();
    m->vertices = std::move(vertices);
    m->indices = std::move(indices);
    mesh = std::move(m);
    return true;
}

btCollisionShape* MeshCollider::CreateShape(Vec3 s, bool forDynamicBody) const {
    if (!mesh || mesh->indices.size() < 3) return nullptr;
    if (forDynamicBody) {
        auto* hull = new btConvexHullShape();
        for (Vec3 v : mesh->vertices)
            hull->addPoint(btVector3(v.x * s.x, v.y * s.y, v.z * s.z), false);
        hull->recalcLocalAabb();
        return hull;
    }
    return new OwnedMeshShape(*mesh, s);
}

void MeshCollider::ShapeKey(float (&key)[8]) const {
    // The mesh's identity: a new mesh rebuilds the shape.
    auto address = reinterpret_cast<std::uintptr_t>(mesh.get());
    // A float holds whole numbers exactly up to 2^24, so the address goes in as pieces of 24, 24
    // and 16 bits.
    key[0] = static_cast<float>(address & 0xFFFFFF);
    key[1] = static_cast<float>((address >> 24) & 0xFFFFFF);
    key[2] = static_cast<float>((address >> 48) & 0xFFFF);
    // Tells apart a new mesh that landed at a freed one's address, if their index counts differ.
    key[3] = mesh ? static_cast<float>(mesh->indices.size()) : 0.0f;
}

}  // namespace eng
