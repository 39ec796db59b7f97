#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace eng {

// Triangles in an object's local space, shared between copies: what a mesh collider collides with and
// what a mesh filter may draw (generated course pieces carry one list for both, so the ramp driven is the
// ramp seen). `uvs`, when given, has one texture coordinate a vertex; colliders ignore it.
struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;  // three a triangle
    std::vector<Vec2> uvs;               // empty, or one a vertex
};

// In scene files a mesh is written out: {"vertices": [[x, y, z], ...], "indices": [i, j, k, ...]} with an
// optional "uvs": [[u, v], ...], or null.
template <>
struct Codec<std::shared_ptr<const TriangleMesh>> {
    static constexpr const char* kName = "mesh";
    static Json Save(const std::shared_ptr<const TriangleMesh>& m, FieldIO& io) {
        if (!m) return nullptr;
        Json j = {{"vertices", Codec<std::vector<Vec3>>::Save(m->vertices, io)}, {"indices", m->indices}};
        if (!m->uvs.empty()) j["uvs"] = Codec<std::vector<Vec2>>::Save(m->uvs, io);
        return j;
    }
    static bool Load(std::shared_ptr<const TriangleMesh>& m, const Json& j, FieldIO& io) {
        if (j.is_null()) return m = nullptr, true;
        if (!j.is_object() || !j.contains("vertices") || !j.contains("indices") ||
            j.size() != (j.contains("uvs") ? 3u : 2u))
            return io.Fail("expected an object of vertices and indices (and optionally uvs)", j);
        auto mesh = std::make_shared<TriangleMesh>();
        {
            FieldIO::Scope s(io, "vertices");
            if (!Codec<std::vector<Vec3>>::Load(mesh->vertices, j["vertices"], io)) return false;
        }
        if (j.contains("uvs")) {
            FieldIO::Scope s(io, "uvs");
            if (!Codec<std::vector<Vec2>>::Load(mesh->uvs, j["uvs"], io)) return false;
            if (mesh->uvs.size() != mesh->vertices.size())
                return io.Fail("expected one uv a vertex (" + std::to_string(mesh->vertices.size()) + ")",
                               j["uvs"]);
        }
        FieldIO::Scope s(io, "indices");
        if (!Codec<std::vector<std::uint32_t>>::Load(mesh->indices, j["indices"], io)) return false;
        if (mesh->indices.size() % 3 != 0) return io.Fail("expected three indices a triangle", j["indices"]);
        for (std::uint32_t i : mesh->indices)
            if (i >= mesh->vertices.size())
                return io.Fail(
                    "index past the last of " + std::to_string(mesh->vertices.size()) + " vertices", i);
        m = std::move(mesh);
        return true;
    }
};

}  // namespace eng
