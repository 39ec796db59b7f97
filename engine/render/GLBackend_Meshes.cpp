// Meshes on the GPU: the library's once, a mesh filter's own again when it changed, and the per-instance
// attributes every mesh reads from the frame's one instance buffer.
#include "engine/render/GL.h"

#include <algorithm>
#include <cstddef>

#include "engine/render/GLBackend.h"
#include "engine/render/GLBackendInternal.h"
#include "engine/render/Mesh.h"

namespace eng {

using namespace gl_detail;

// Creates the GL objects on first use and later refills the same ones. instanceVbo_ must exist by
// then, as the new vertex array records it.
void GLBackend::Upload(GpuMesh& m, const MeshData& data, bool dynamic) {
    const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    const bool fresh = m.vao == 0;
    if (fresh) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
    }
    // Bound before the element buffer, whose binding would otherwise land in whichever vertex
    // array was current.
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                 data.vertices.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 usage);
    // An index past the vertices would make GL read past the buffer: such a mesh draws nothing.
    const bool within = std::all_of(data.indices.begin(), data.indices.end(),
                                    [n = data.vertices.size()](std::uint32_t i) { return i < n; });
    // With 4 vertices, indices 0 to 3 pass, while a single 4 makes the count 0.
    m.indexCount = within ? static_cast<int>(data.indices.size()) : 0;
    // Attribute pointers remember the buffer's name, not its storage, so a refill leaves them
    // valid.
    if (fresh) {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, color)));
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (int a = 4; a <= 10; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        BindInstances(0);
    }
    glBindVertexArray(0);
}

// The reset to zeros makes Upload treat the mesh as new if it is used again.
void GLBackend::FreeMesh(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    m = {};
}

// Null means an unknown library id, and the caller skips the batch. A pointer to an own mesh
// survives later insertions into the map, but not the erasing of its entry.
const GLBackend::GpuMesh* GLBackend::MeshOf(const Batch& b) {
    if (!b.ownMesh)
        return b.meshId >= 0 && b.meshId < static_cast<int>(meshes_.size()) ? &meshes_[b.meshId] : nullptr;
    // A key seen for the first time gets an entry with vao 0, so it is uploaded even if its
    // version is 0.
    OwnMesh& own = ownMeshes_[b.ownKey];
    if (own.gpu.vao == 0 || own.version != b.ownVersion) {
        Upload(own.gpu, *b.ownMesh, true);
        own.version = b.ownVersion;
    }
    own.lastFrame = frame_;
    return &own.gpu;
}

void GLBackend::DropUnusedOwnMeshes() {
    constexpr std::uint64_t kKeepFrames = 600;  // a copy out of sight this long is likely gone
    for (auto it = ownMeshes_.begin(); it != ownMeshes_.end();) {
        // A mesh last drawn in frame 100 is kept through frame 700 and freed at 701.
        if (frame_ - it->second.lastFrame > kKeepFrames) {
            FreeMesh(it->second.gpu);
            it = ownMeshes_.erase(it);
        } else {
            ++it;
        }
    }
}

// Points the bound vertex array at instance `first` of the shared buffer. GL 3.3 and GLES 3.0 have
// no draw call with a base instance, so the pointers move instead.
void GLBackend::BindInstances(std::uint32_t first) {
    std::size_t base = static_cast<std::size_t>(first) * sizeof(InstanceData);
    const GLsizei stride = sizeof(InstanceData);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Attributes 4 to 7 read 16 floats at bytes 0, 16, 32 and 48, so the matrix must stay first in
    // InstanceData.
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + c * 4 * sizeof(float)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(InstanceData, uvTransform)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, emission)));
}

}  // namespace eng
