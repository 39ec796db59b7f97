// Hits that deform the car: the report, the dent in the body mesh, the top speed it costs, and the repair.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/kits/CarController.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Mat4.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace eng {

namespace {
// A body of several colliders meets one thing through each of them: one hit within this time.
constexpr double kSameHitSeconds = 0.1;
}  // namespace

void CarController::OnCollisionEnter(const Collision& c) {
    if (c.contacts.empty()) return;
    Vec3 normal{};
    for (const ContactPoint& p : c.contacts)
        normal = normal + p.normal;
    if (normal.SqrLength() < 1e-12f) return;
    normal = normal.Normalized();
    const float speed = c.relativeVelocity.Length();
    const float along = std::abs(Dot(c.relativeVelocity, normal));
    if (speed < 1e-4f || along < damageMinSpeed) return;

    const void* other =
        c.rigidbody ? static_cast<const void*>(c.rigidbody) : static_cast<const void*>(c.gameObject);
    const double now = time().fixedTime();
    if (other == lastHitOther_ && now - lastHitTime_ < kSameHitSeconds) return;
    lastHitOther_ = other;
    lastHitTime_ = now;

    CarHit hit;
    hit.Value = Clamp01(along / speed);
    hit.impactSpeed = along;
    hit.point = c.contacts[0].point;
    hit.normal = normal;
    Dent(c, hit);
    // Driving through a wall of bricks is one crash, however many bricks it meets: it dents where each
    // one strikes, but is reported (and costs top speed) once.
    if (lastCrashTime_ >= 0 && now - lastCrashTime_ < crashSeconds) return;
    lastCrashTime_ = now;
    if (topSpeedLossKmh > 0) {
        const float floor = topSpeedAtWakeKmh * Clamp01(minTopSpeedFraction);
        topSpeedKmh = std::max(std::min(topSpeedKmh, floor), topSpeedKmh - topSpeedLossKmh * hit.Value);
    }
    ++hitCount_;
    lastHit_ = hit;
    onDamage.Invoke(hit.Value);
}

void CarController::BeginDamage(MeshFilter& filter) {
    damage_ = {};
    damage_.active = true;
    damage_.hadOwnMesh = filter.ownMesh() != nullptr;
    // Copied before the mesh is edited, since the subdivision below changes it for good.
    if (damage_.hadOwnMesh) damage_.saved = std::make_shared<const MeshData>(*filter.ownMesh());
    MeshData& m = filter.EditMesh();
    // Fine enough that a dent bends the panel instead of moving a whole corner.
    m.SubdivideLongEdges(std::max(0.05f, dentRadius * 0.4f), filter.transform().lossyScale());
    // Taken after the subdivision, so that index i means the same vertex here and in the mesh.
    damage_.basePositions.reserve(m.vertices.size());
    damage_.baseNormals.reserve(m.vertices.size());
    for (const Vertex& v : m.vertices) {
        damage_.basePositions.push_back(v.position);
        damage_.baseNormals.push_back(v.normal);
    }
    // For each vertex, the position in the index list where each of its triangles starts, so
    // normals can be rebuilt around a dent without scanning the whole mesh.
    damage_.trianglesOf.assign(m.vertices.size(), {});
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k)
            damage_.trianglesOf[m.indices[t + k]].push_back(static_cast<std::uint32_t>(t));
}

void CarController::Dent(const Collision& c, const CarHit& hit) {
    MeshFilter* filter = bodyMesh.get();
    if (!filter || dentRadius <= 0 || maxDent <= 0) return;
    if (!damage_.active) BeginDamage(*filter);
    MeshData& m = filter->EditMesh();
    if (m.vertices.size() != damage_.basePositions.size()) return;  // someone else reshaped it

    const Transform& t = filter->transform();
    const Quat rotation = t.rotation();
    const Quat inverse = rotation.Inverse();
    const Vec3 scale = t.lossyScale();
    const Mat4 toWorld = Mat4::TRS(t.position(), rotation, scale);
    // Converts an offset, not a point, so the position is left out. An axis of zero scale gives 0
    // instead of a division by zero.
    auto toLocal = [&](Vec3 world) {
        Vec3 v = inverse * world;
        return Vec3{scale.x != 0 ? v.x / scale.x : 0, scale.y != 0 ? v.y / scale.y : 0,
                    scale.z != 0 ? v.z / scale.z : 0};
    };
    // Inwards along the push the car got, as deep as the hit was hard.
    const Vec3 push = c.impulse.SqrLength() > 1e-10f ? c.impulse.Normalized() : hit.normal;
    // With the defaults 10 m/s gives 0.18 m, and the cap of 0.3 m is reached near 16.7 m/s.
    const float depth = std::min(maxDent, hit.impactSpeed * dentPerSpeed);
    // The contacts are the corners of where the two met; their middle takes the blow too.
    std::vector<Vec3> centres;
    Vec3 middle{};
    for (const ContactPoint& p : c.contacts) {
        centres.push_back(p.point);
        middle = middle + p.point;
    }
    // The division relies on OnCollisionEnter having turned away empty contact lists.
    centres.push_back(middle * (1.0f / static_cast<float>(c.contacts.size())));
    std::vector<std::uint32_t> moved;
    for (std::uint32_t i = 0; i < m.vertices.size(); ++i) {
        // Starts from the present, perhaps already dented position, so repeated hits add up.
        const Vec3 world = toWorld.MultiplyPoint(m.vertices[i].position);
        float amount = 0;
        for (const Vec3& centre : centres) {
            const float d = Distance(world, centre);
            if (d >= dentRadius) continue;
            const float t = d / dentRadius;
            // A smooth falloff: full depth at the centre, half at half the radius, none at the
            // edge. Overlapping centres take the deepest value, not the sum.
            amount = std::max(amount, depth * (1 - t * t * (3 - 2 * t)));
        }
        if (amount <= 0) continue;
        // Never further in than maxDent from where the point started.
        const Vec3 base = toWorld.MultiplyPoint(damage_.basePositions[i]);
        Vec3 total = world + push * amount - base;
        // A point 0.25 m in that is pushed 0.18 m further the same way would reach 0.43 m and is
        // scaled back to 0.3 m.
        if (total.Length() > maxDent) total = total * (maxDent / total.Length());
        m.vertices[i].position = damage_.basePositions[i] + toLocal(total);
        moved.push_back(i);
    }
    if (moved.empty()) return;

    // New normals where the surface bent, each face turned the way the undented surface faced.
    std::vector<std::uint8_t> touched(m.vertices.size(), 0);
    // Marks all corners of each triangle with a moved point, because a corner that stayed put
    // still has a tilted face beside it.
    for (std::uint32_t i : moved)
        for (std::uint32_t tri : damage_.trianglesOf[i])
            for (int k = 0; k < 3; ++k)
                touched[m.indices[tri + k]] = 1;
    auto faceNormal = [&](std::uint32_t tri) {
        const std::uint32_t a = m.indices[tri], b = m.indices[tri + 1], cc = m.indices[tri + 2];
        // Left at its raw length, so larger faces weigh more in the sum below.
        Vec3 n = Cross(m.vertices[b].position - m.vertices[a].position,
                       m.vertices[cc].position - m.vertices[a].position);
        const Vec3 facing = damage_.baseNormals[a] + damage_.baseNormals[b] + damage_.baseNormals[cc];
        return Dot(n, facing) < 0 ? n * -1.0f : n;
    };
    for (std::uint32_t i = 0; i < m.vertices.size(); ++i) {
        if (!touched[i]) continue;
        Vec3 n{};
        for (std::uint32_t tri : damage_.trianglesOf[i])
            n = n + faceNormal(tri);
        // Faces that collapsed or cancel out give no direction, so the undented normal is used.
        m.vertices[i].normal = n.SqrLength() > 1e-16f ? n.Normalized() : damage_.baseNormals[i];
    }
    filter->MeshChanged();
}

// Puts back the saved copy if the filter had its own mesh, and otherwise releases the edited one.
// The hit count and last hit are kept.
void CarController::Repair() {
    if (damage_.active) {
        if (MeshFilter* filter = bodyMesh.get()) {
            if (damage_.saved) {
                filter->EditMesh() = *damage_.saved;
                filter->MeshChanged();
            } else {
                filter->ReleaseMesh();
            }
        }
    }
    // Cleared even if the mesh is gone, so the next dent takes a fresh snapshot.
    damage_ = {};
    RestoreTopSpeed();
}

}  // namespace eng
