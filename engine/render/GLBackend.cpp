/*
 * Draws planned frames with OpenGL: the scene goes into an offscreen target, is scaled into a
 * present target, and from there is copied to the window or read back as pixels. Init has to
 * succeed first, with a GL context current. A frame then runs BeginFrame, DrawCamera for each
 * camera, EndScene, and Present or ReadPresent; whatever is drawn after EndScene, such as the UI,
 * lands in the present target at its own size. The cameras share one instance buffer, refilled for
 * each, and GL state such as blending and depth writes carries over from one step to the next.
 */
#include "engine/render/GLBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shaders.h"
#include "engine/render/Textures.h"
#include "engine/render/UiPictures.h"

namespace eng {

namespace {

// While a buffer is bound, GL reads the pointer argument of its attribute calls as a byte offset
// into that buffer, so the number is passed in a pointer's type and is not dereferenced.
const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// The shader object stays the caller's to delete, whether or not it compiles. On failure the
// driver's log goes into error, unless error is null.
bool Compile(unsigned shader, const std::string& source, std::string* error) {
    const char* src = source.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
    if (error) *error = std::string("shader compile failed: ") + log;
    return false;
}
}  // namespace

namespace {
// In the order of GLBackend::Uniform.
constexpr const char* kUniformNames[] = {
    "uViewProj", "uLightViewProj", "uUp",       "uUnlit",      "uTop",         "uTexture",
    "uTanHalf",  "uSunDirection",  "uSunColor", "uShadows",    "uShadowTexel", "uShadowMap",
    "uRight",    "uPointRange",    "uPointPos", "uPointCount", "uPointColor",  "uMatrix",
    "uHorizon",  "uGround",        "uForward",  "uFogColor",   "uFog",         "uCameraPos",
    "uCamUp",    "uCamRight",      "uAtlas",    "uAmbient",    "uPicture",
};
}  // namespace

GLBackend::GLBackend() = default;

// Needs the context that made these objects to be current. GL ignores the name zero when deleting,
// so targets that were never allocated need no check.
GLBackend::~GLBackend() {
    for (GpuMesh& m : meshes_)
        FreeMesh(m);
    for (auto& [key, own] : ownMeshes_)
        FreeMesh(own.gpu);
    glDeleteTextures(kProceduralTextureCount, textures_);
    unsigned buffers[] = {instanceVbo_, particleVbo_, spriteVbo_};
    glDeleteBuffers(3, buffers);
    unsigned vaos[] = {particleVao_, spriteVao_, emptyVao_};
    glDeleteVertexArrays(3, vaos);
    unsigned textures[] = {atlasTex_, sceneColor_, presentColor_, shadowTex_};
    glDeleteTextures(4, textures);
    if (!pictureTex_.empty()) glDeleteTextures(static_cast<GLsizei>(pictureTex_.size()), pictureTex_.data());
    glDeleteRenderbuffers(1, &sceneDepth_);
    unsigned fbos[] = {sceneFbo_, presentFbo_, shadowFbo_};
    glDeleteFramebuffers(3, fbos);
    for (Program* p : {&mesh_, &depth_, &sky_, &particle_, &sprite_})
        if (p->id) glDeleteProgram(p->id);
}

std::string GLBackend::description() const {
    auto str = [](GLenum e) {
        const auto* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_RENDERER) + " | " + str(GL_VERSION);
}

// Compiles and links one program, then looks up its uniforms. If the vertex shader fails, the
// fragment shader isn't compiled, so error holds the first failure. After a failed link the
// program's id stays in p, and the destructor deletes it.
bool GLBackend::Build(Program& p, const char* vs, const char* fs, std::string* error) {
    unsigned v = glCreateShader(GL_VERTEX_SHADER), f = glCreateShader(GL_FRAGMENT_SHADER);
    bool ok =
        Compile(v, shaders::Versioned(vs, es_), error) && Compile(f, shaders::Versioned(fs, es_), error);
    if (ok) {
        p.id = glCreateProgram();
        glAttachShader(p.id, v);
        glAttachShader(p.id, f);
        glLinkProgram(p.id);
        GLint linked = 0;
        glGetProgramiv(p.id, GL_LINK_STATUS, &linked);
        if (!linked) {
            char log[2048] = {};
            glGetProgramInfoLog(p.id, sizeof(log) - 1, nullptr, log);
            if (error) *error = std::string("shader link failed: ") + log;
            ok = false;
        }
    }
    // The name table and the Uniform enum have to agree in order as well as in length, and only
    // the length is checked here.
    static_assert(std::size(kUniformNames) == static_cast<std::size_t>(Uniform::Count));
    // A name that this program lacks gets location -1, and GL ignores values set there. One table
    // can therefore serve all the programs.
    if (ok)
        for (std::size_t i = 0; i < std::size(kUniformNames); ++i)
            p.locations[i] = glGetUniformLocation(p.id, kUniformNames[i]);
    // GL keeps an attached shader alive until its program is deleted, so both can be given up here
    // even after a successful link.
    glDeleteShader(v);
    glDeleteShader(f);
    return ok;
}

// Makes the programs, shared meshes, vertex arrays and textures, none of which depend on the
// window's size. The framebuffers come later, from EnsureTargets and EnsureShadowMap.
bool GLBackend::Init(std::string* error) {
    // Set before the first Build, which passes it on when it prepares the shader source.
    es_ = !epoxy_is_desktop_gl();
    // The version comes as ten times the major number plus the minor: 3.3 is 33, and the message
    // below splits it again with / 10 and % 10.
    int version = epoxy_gl_version();
    if ((!es_ && version < 33) || (es_ && version < 30)) {
        if (error)
            *error = "the GL context is version " + std::to_string(version / 10) + "." +
                     std::to_string(version % 10) + "; GL 3.3 or GLES 3.0 is needed";
        return false;
    }
    if (!Build(mesh_, shaders::kMeshVertex, shaders::kMeshFragment, error) ||
        !Build(depth_, shaders::kDepthVertex, shaders::kDepthFragment, error) ||
        !Build(sky_, shaders::kSkyVertex, shaders::kSkyFragment, error) ||
        !Build(particle_, shaders::kParticleVertex, shaders::kParticleFragment, error) ||
        !Build(sprite_, shaders::kSpriteVertex, shaders::kSpriteFragment, error))
        return false;

    // Has to exist before the first Upload, because Upload records this buffer in each mesh's
    // vertex array.
    glGenBuffers(1, &instanceVbo_);
    MeshLibrary& lib = MeshLibrary::Shared();
    // Ids are taken from 0 upwards until the library returns null, so a mesh's index in meshes_
    // equals its library id. MeshOf depends on that when it looks up Batch::meshId.
    for (int id = 0; const MeshData* data = lib.ById(id); ++id) {
        GpuMesh m;
        Upload(m, *data, false);
        meshes_.push_back(m);
    }

    // Particles: the quad's corners, and position-size and colour per particle.
    const GpuMesh& quad = meshes_[lib.IdOf("Quad")];
    glGenBuffers(1, &particleVbo_);
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quad.vbo);
    // The vertex array stores the element buffer binding, so this has to happen while particleVao_
    // is bound. The quad's buffers are shared with the mesh, not copied.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad.ebo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, uv)));
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // A divisor of 1 moves these attributes on once per particle instead of once per corner.
    for (int a : {4, 8}) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // A particle is 8 floats, 32 bytes: position and size first, then the colour at byte 16.
    // DrawParticles sets both pointers again for each batch.
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), Offset(0));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), Offset(4 * sizeof(float)));

    glGenBuffers(1, &spriteVbo_);
    glGenVertexArrays(1, &spriteVao_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glEnableVertexAttribArray(0);
    // The offsets are counted in floats, so SpriteVertex has to remain three floats, then two,
    // then four, starting at bytes 0, 12 and 20.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), Offset(0));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), Offset(3 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), Offset(5 * sizeof(float)));
    // A core profile context doesn't draw without a vertex array bound. The sky has no vertex
    // data, so it binds this empty one.
    glGenVertexArrays(1, &emptyVao_);
    glBindVertexArray(0);

    glGenTextures(kProceduralTextureCount, textures_);
    for (int k = 0; k < kProceduralTextureCount; ++k) {
        int size = k == 0 ? 1 : 256;
        auto px = MakeProceduralTexture(static_cast<ProceduralTexture>(k), size);
        glBindTexture(GL_TEXTURE_2D, textures_[k]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // The minifying filter set below reads mipmaps. Without the smaller levels the texture
        // would be incomplete and couldn't be sampled properly.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    glGenTextures(1, &atlasTex_);
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    // Only reserves the storage, one byte per texel. UploadAtlas fills it later without allocating
    // again.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // A sampler uniform is stored in its program, so setting the units once is enough: the surface
    // texture on unit 0 and the shadow map on unit 1, where DrawCamera binds it.
    glUseProgram(mesh_.id);
    glUniform1i(mesh_.Loc(Uniform::Texture), 0);
    glUniform1i(mesh_.Loc(Uniform::ShadowMap), 1);
    glUseProgram(sprite_.id);
    glUniform1i(sprite_.Loc(Uniform::Atlas), 0);
    glUseProgram(0);
    // GL holds on to an error until it is read, so a single check here covers the calls above.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        if (error) *error = "GL error " + std::to_string(err) + " while setting up the renderer";
        return false;
    }
    return true;
}

// Creates the mesh's GL objects the first time and refills the same buffers after that. The
// dynamic flag only hints to the driver how often the data will change. instanceVbo_ must already
// exist.
void GLBackend::Upload(GpuMesh& m, const MeshData& data, bool dynamic) {
    const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // A zero vertex array name marks a mesh that hasn't been uploaded yet.
    const bool fresh = m.vao == 0;
    if (fresh) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
    }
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
    // With 4 vertices, indices 0 to 3 pass, while a single 4 sets the count to 0 and the draw call
    // then covers no triangles.
    m.indexCount = within ? static_cast<int>(data.indices.size()) : 0;
    // Refilling a buffer keeps its name, so the layout stored in the vertex array remains valid
    // and is set up only once.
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
        // Attributes 4 to 7 hold the world matrix, 8 the colour, 9 the texture tiling and offset,
        // and 10 the emission. All advance once per instance.
        for (int a = 4; a <= 10; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        BindInstances(0);
    }
    // Unbinding keeps a later element buffer binding from replacing this mesh's own.
    glBindVertexArray(0);
}

// Clearing the struct leaves zero names, so MeshOf would upload the mesh afresh instead of using
// deleted objects.
void GLBackend::FreeMesh(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    m = {};
}

// Finds a batch's GPU mesh, uploading a mesh filter's own mesh when it is new or changed. An id
// out of range gives null, and the batch is skipped. The result is meant for immediate use, since
// DropUnusedOwnMeshes can free an own mesh in a later frame.
const GLBackend::GpuMesh* GLBackend::MeshOf(const Batch& b) {
    if (!b.ownMesh)
        return b.meshId >= 0 && b.meshId < static_cast<int>(meshes_.size()) ? &meshes_[b.meshId] : nullptr;
    OwnMesh& own = ownMeshes_[b.ownKey];
    // Any difference in version triggers an upload, not just a higher number. If the stored
    // version is 3 and the batch has 4, the shadow pass uploads and stores 4, and the colour pass
    // then reuses the buffers.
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
        // A mesh last used in frame 100 is kept through frame 700 and freed in frame 701.
        // lastFrame is copied from frame_, which only counts up, so the difference can't fall
        // below zero.
        if (frame_ - it->second.lastFrame > kKeepFrames) {
            FreeMesh(it->second.gpu);
            // Erasing invalidates the iterator, so the loop goes on from the one that erase
            // returns.
            it = ownMeshes_.erase(it);
        } else {
            ++it;
        }
    }
}

// Points the instance attributes at the batch's first instance. GL 3.3 and GLES 3.0 have no draw
// call that takes a starting instance, so the offset is moved instead. The pointers are stored in
// the bound vertex array, so the mesh's own must be bound first.
void GLBackend::BindInstances(std::uint32_t first) {
    // One instance is 28 floats, 112 bytes, so a batch with first at 3 starts at byte 336.
    std::size_t base = static_cast<std::size_t>(first) * sizeof(InstanceData);
    const GLsizei stride = sizeof(InstanceData);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // A matrix attribute takes four slots of four floats each, 16 bytes apart.
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + c * 4 * sizeof(float)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(InstanceData, uvTransform)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, emission)));
}

// An RGBA colour texture of that size, filtered linearly, made on first use.
static void AllocateColorTarget(GLuint& texture, int width, int height) {
    if (!texture) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, which this texture doesn't have, so it has to
    // be set for the texture to be complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Reallocates a target only when its size changes, which discards its contents. The present and
// scene sizes are independent, so the scene can be rendered smaller or larger than the picture
// shown. Both must be at least 1, which BeginFrame sees to.
void GLBackend::EnsureTargets(int pw, int ph, int sw, int sh) {
    if (pw != presentW_ || ph != presentH_) {
        if (!presentFbo_) glGenFramebuffers(1, &presentFbo_);
        AllocateColorTarget(presentColor_, pw, ph);
        glBindFramebuffer(GL_FRAMEBUFFER, presentFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, presentColor_, 0);
        presentW_ = pw;
        presentH_ = ph;
    }
    if (sw != sceneW_ || sh != sceneH_) {
        if (!sceneFbo_) glGenFramebuffers(1, &sceneFbo_);
        if (!sceneDepth_) glGenRenderbuffers(1, &sceneDepth_);
        AllocateColorTarget(sceneColor_, sw, sh);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
        // The scene's depth is tested but not sampled, so a renderbuffer does instead of a
        // texture.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sw, sh);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
        sceneW_ = sw;
        sceneH_ = sh;
    }
}

// Leaves shadowFbo_ bound after reallocating, but changes no binding when the size already fits.
// Callers therefore bind the framebuffer themselves.
void GLBackend::EnsureShadowMap(int size) {
    if (size == shadowSize_) return;
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    if (!shadowTex_) glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup now returns the result of comparing a given depth with the stored one, which passes
    // when it is less or equal, rather than the depth itself. Shadow samplers need this mode.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    // There is no colour attachment, so colour output and reading are switched off; otherwise some
    // GL versions treat the framebuffer as incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize_ = size;
}

void GLBackend::BeginFrame(int pw, int ph, int sw, int sh) {
    // A window can report a size of 0, and a texture of that size can't serve as a render target,
    // so each side is at least 1.
    EnsureTargets(std::max(pw, 1), std::max(ph, 1), std::max(sw, 1), std::max(sh, 1));
    // Counted once per frame, however many cameras draw, because the age of own meshes is measured
    // in these frames.
    ++frame_;
    DropUnusedOwnMeshes();
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, sceneW_, sceneH_);
    glDisable(GL_CULL_FACE);
    // Clearing depth obeys the depth mask, and the sprite drawing of the previous frame may have
    // left it off.
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Paints the background without testing or writing depth, so whatever is drawn afterwards covers
// it. The depth test stays off on return, and DrawCamera turns it on.
void GLBackend::DrawSky(const FramePlan& plan, RenderStats& stats) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glUseProgram(sky_.id);
    auto v3 = [](int loc, Vec3 v) { glUniform3f(loc, v.x, v.y, v.z); };
    auto c3 = [](int loc, Color c) { glUniform3f(loc, c.r, c.g, c.b); };
    v3(sky_.Loc(Uniform::Forward), plan.cameraForward);
    v3(sky_.Loc(Uniform::Right), plan.cameraRight);
    v3(sky_.Loc(Uniform::Up), plan.cameraUp);
    // Half the width and height of the view at distance 1. A tangent of 0.577 with aspect 2 gives
    // 1.154 and 0.577.
    glUniform2f(sky_.Loc(Uniform::TanHalf), plan.tanHalfFovY * plan.aspect, plan.tanHalfFovY);
    c3(sky_.Loc(Uniform::Top), plan.skyTop);
    c3(sky_.Loc(Uniform::Horizon), plan.skyHorizon);
    c3(sky_.Loc(Uniform::Ground), plan.skyGround);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
}

// Draws the batches of one kind in the plan's order. The caller must have the matching program in
// use, depth_ for the shadow pass and mesh_ otherwise, since the uniforms set here go to whichever
// program is current.
void GLBackend::DrawBatches(const FramePlan& plan, bool transparent, bool shadowPass, RenderStats& stats) {
    for (const Batch& b : plan.batches) {
        if (b.transparent != transparent) continue;
        if (shadowPass && !b.castShadows) continue;
        const GpuMesh* mesh = MeshOf(b);
        if (!mesh) continue;
        const GpuMesh& m = *mesh;
        glBindVertexArray(m.vao);
        BindInstances(b.first);
        if (!shadowPass) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, textures_[TextureSlot(b.texture)]);
            glUniform1i(mesh_.Loc(Uniform::Unlit), b.unlit ? 1 : 0);
            // Needs both a shadow map drawn for this plan and a batch that accepts shadows.
            glUniform1i(mesh_.Loc(Uniform::Shadows), plan.shadows && b.receiveShadows ? 1 : 0);
        }
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
        // Counts work rather than objects: 10 instances drawn in the shadow pass and again in
        // colour add 20.
        stats.instances += static_cast<int>(b.count);
    }
}

// Draws one camera into the scene target that BeginFrame set up. The order matters: the shadow map
// comes before the surfaces that read it, and opaque meshes fill the depth buffer before anything
// blended is tested against it.
void GLBackend::DrawCamera(const FramePlan& plan, const QualityProfile& quality, GlyphAtlas& atlas,
                           RenderStats& stats) {
    Mat4 viewProj = plan.projection * plan.view;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Uploaded once for all of this camera's passes. Asking for a new store lets draws of the
    // previous camera that are still pending keep their old data.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.instances.size() * sizeof(InstanceData)),
                 plan.instances.empty() ? nullptr : plan.instances.data(), GL_STREAM_DRAW);

    if (plan.shadows) {
        EnsureShadowMap(quality.shadowMapSize);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, shadowSize_, shadowSize_);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths slightly away from the light, more on steep slopes, so that lit
        // surfaces don't shadow themselves through rounding.
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(depth_.id);
        glUniformMatrix4fv(depth_.Loc(Uniform::LightViewProj), 1, GL_FALSE, plan.lightViewProjection.m);
        // Transparent batches are left out, so they cast no shadow even with castShadows set.
        DrawBatches(plan, false, true, stats);
        glDisable(GL_POLYGON_OFFSET_FILL);
        // Back to the scene before the clear below, which would otherwise wipe the shadow map.
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glViewport(0, 0, sceneW_, sceneH_);
    }

    // Sky clears only depth, as the sky pass supplies the colour. DepthOnly keeps the picture of
    // earlier cameras but lets this one draw over it. Nothing keeps their depth too, so their
    // objects can still hide this camera's.
    switch (plan.clear) {
        case CameraClear::Sky:
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawSky(plan, stats);
            break;
        case CameraClear::SolidColor:
            glClearColor(plan.background.r, plan.background.g, plan.background.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Nothing:
            break;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUseProgram(mesh_.id);
    glUniformMatrix4fv(mesh_.Loc(Uniform::ViewProj), 1, GL_FALSE, viewProj.m);
    glUniformMatrix4fv(mesh_.Loc(Uniform::LightViewProj), 1, GL_FALSE, plan.lightViewProjection.m);
    Vec3 sun = plan.sunDirection;
    glUniform3f(mesh_.Loc(Uniform::SunDirection), sun.x, sun.y, sun.z);
    // With no sun the light is black and contributes nothing.
    Color sc = plan.hasSun ? plan.sunColor : Color::Black();
    glUniform3f(mesh_.Loc(Uniform::SunColor), sc.r, sc.g, sc.b);
    glUniform3f(mesh_.Loc(Uniform::Ambient), plan.ambient.r, plan.ambient.g, plan.ambient.b);
    glUniform3f(mesh_.Loc(Uniform::CameraPos), plan.cameraPosition.x, plan.cameraPosition.y,
                plan.cameraPosition.z);
    // The third component is the on switch, packed with the two distances.
    glUniform3f(mesh_.Loc(Uniform::Fog), plan.fogStart, plan.fogEnd, plan.fog ? 1.0f : 0.0f);
    glUniform3f(mesh_.Loc(Uniform::FogColor), plan.fogColor.r, plan.fogColor.g, plan.fogColor.b);
    // The width of one shadow texel in texture coordinates, about 0.00049 for a 2048 map. Until a
    // shadow map has been made the size is 0, and the check avoids dividing by it.
    glUniform1f(mesh_.Loc(Uniform::ShadowTexel), shadowSize_ > 0 ? 1.0f / shadowSize_ : 0.0f);
    // The arrays hold eight lights, and further ones in the plan are dropped. Light 2 fills pos[6]
    // to pos[8]. All eight slots are uploaded, with zeros in the unused ones, and the count says
    // how many are real.
    int n = std::min<int>(8, static_cast<int>(plan.pointLights.size()));
    float pos[24] = {}, col[24] = {}, range[8] = {};
    for (int i = 0; i < n; ++i) {
        const PointLightData& p = plan.pointLights[i];
        pos[i * 3] = p.position.x, pos[i * 3 + 1] = p.position.y, pos[i * 3 + 2] = p.position.z;
        col[i * 3] = p.color.r, col[i * 3 + 1] = p.color.g, col[i * 3 + 2] = p.color.b;
        range[i] = p.range;
    }
    glUniform1i(mesh_.Loc(Uniform::PointCount), n);
    glUniform3fv(mesh_.Loc(Uniform::PointPos), 8, pos);
    glUniform3fv(mesh_.Loc(Uniform::PointColor), 8, col);
    glUniform1fv(mesh_.Loc(Uniform::PointRange), 8, range);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // UploadAtlas binds its texture to whichever unit is active, so leaving unit 1 active would
    // replace the shadow map there.
    glActiveTexture(GL_TEXTURE0);
    DrawBatches(plan, false, false, stats);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still hidden by opaque ones in front, but don't hide each other.
    glDepthMask(GL_FALSE);
    DrawBatches(plan, true, false, stats);
    // Leaves blending and the depth test on and depth writes off, as DrawParticles needs them
    // without setting them itself.
    DrawTexts(plan, atlas, stats);
    DrawParticles(plan, stats);
    // The next camera's depth clear has no effect unless depth writes are on again.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GLBackend::DrawParticles(const FramePlan& plan, RenderStats& stats) {
    if (plan.particleBatches.empty()) return;
    Mat4 viewProj = plan.projection * plan.view;
    glUseProgram(particle_.id);
    glUniformMatrix4fv(particle_.Loc(Uniform::ViewProj), 1, GL_FALSE, viewProj.m);
    glUniform3f(particle_.Loc(Uniform::CamRight), plan.cameraRight.x, plan.cameraRight.y, plan.cameraRight.z);
    glUniform3f(particle_.Loc(Uniform::CamUp), plan.cameraUp.x, plan.cameraUp.y, plan.cameraUp.z);
    glBindVertexArray(particleVao_);
    // The attribute calls in the loop take their data from the buffer bound here, so it has to
    // stay bound through all batches.
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.particles.size() * sizeof(float)),
                 plan.particles.data(), GL_STREAM_DRAW);
    for (const ParticleBatch& b : plan.particleBatches) {
        // A batch starting at particle 100 begins at byte 3200.
        std::size_t base = static_cast<std::size_t>(b.first) * 8 * sizeof(float);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), Offset(base));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), Offset(base + 4 * sizeof(float)));
        // Additive particles brighten what is behind them and come out the same in any order; the
        // others cover it according to their alpha.
        if (b.additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Six indices are the two triangles of the shared quad.
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
        stats.particles += static_cast<int>(b.count);
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Lays out all the texts through their own model matrices into one vertex list, so they share a
// single draw call.
void GLBackend::DrawTexts(const FramePlan& plan, GlyphAtlas& atlas, RenderStats& stats) {
    if (plan.texts.empty() || !atlas.loaded()) return;
    // Clearing keeps the memory, so the list needn't grow again each frame.
    textScratch_.clear();
    for (const TextItem& t : plan.texts) {
        GlyphStyle style;
        style.lineHeight = t.lineHeight;
        style.lineSpacing = t.lineSpacing;
        style.color = t.color;
        style.bold = t.bold;
        style.alignX = t.alignment == TextAlignment::Left    ? 0.0f
                       : t.alignment == TextAlignment::Right ? 1.0f
                                                             : 0.5f;
        // Reads the anchor as a cell of a 3 by 3 grid, which relies on the enum listing its values
        // row by row. Value 0 gives (0, 1), and value 5, in column 2 and row 1, gives (1, 0.5).
        int a = static_cast<int>(t.anchor);
        style.anchor = {(a % 3) * 0.5f, 1.0f - (a / 3) * 0.5f};
        AppendText(textScratch_, atlas, t.text, style, {0, 0}, &t.model);
    }
    // The atlas reaches the GPU in here, after the layout, so glyphs added to it during the loop
    // are included.
    DrawSprites(textScratch_, plan.projection * plan.view, atlas, stats, true);
}

void GLBackend::UploadAtlas(GlyphAtlas& atlas) {
    if (!atlas.dirty() || atlas.pixels().empty()) return;
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    // Rows are one byte per pixel and tightly packed. GL's default alignment of 4 would expect
    // padding after rows whose length isn't a multiple of 4, so it is lowered for this upload and
    // then put back.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GlyphAtlas::kSize, GlyphAtlas::kSize, GL_RED, GL_UNSIGNED_BYTE,
                    atlas.pixels().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    atlas.ClearDirty();
}

// Shared setup for DrawSprites and DrawUi, which issue their draw calls right after it. Blending
// stays on and depth writes stay off afterwards, so later steps have to set what they need.
void GLBackend::BeginSprites(const std::vector<SpriteVertex>& vertices, const Mat4& matrix, GlyphAtlas& atlas,
                             bool depthTest) {
    UploadAtlas(atlas);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(sprite_.id);
    glUniformMatrix4fv(sprite_.Loc(Uniform::Matrix), 1, GL_FALSE, matrix.m);
    glUniform1f(sprite_.Loc(Uniform::Picture), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)),
                 vertices.data(), GL_STREAM_DRAW);
}

void GLBackend::DrawSprites(const std::vector<SpriteVertex>& vertices, const Mat4& matrix, GlyphAtlas& atlas,
                            RenderStats& stats, bool depthTest) {
    if (vertices.empty()) return;
    BeginSprites(vertices, matrix, atlas, depthTest);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++stats.drawCalls;
    glBindVertexArray(0);
}

// Returns the texture for a picture, uploading it the first time it is drawn. A negative id means
// the glyph atlas. Later calls reuse the texture, so changes to the picture's pixels after that
// don't show.
unsigned GLBackend::PictureTexture(const UiPictures& pictures, int id) {
    if (id < 0) return atlasTex_;
    const auto slot = static_cast<std::size_t>(id);
    // New slots hold 0, meaning not uploaded: id 5 with an empty list makes six slots.
    if (slot >= pictureTex_.size()) pictureTex_.resize(slot + 1, 0);
    if (pictureTex_[slot]) return pictureTex_[slot];
    const UiPicture* picture = pictures.ById(id);
    // The slot stays 0, so the picture is looked up again next time and appears once it exists.
    if (!picture) return 0;
    unsigned tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width, picture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture->rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Mipmaps: a picture is often drawn smaller than it is (a small window, a tile).
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps the filter from mixing in colour from the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pictureTex_[slot] = tex;
    ++pictureUploads_;
    return tex;
}

// Uploads all vertices once and draws them run by run in the given order, so later runs cover
// earlier ones. Each run can use a different texture.
void GLBackend::DrawUi(const std::vector<SpriteVertex>& vertices, const std::vector<UiRun>& runs,
                       const Mat4& matrix, GlyphAtlas& atlas, const UiPictures& pictures,
                       RenderStats& stats) {
    if (vertices.empty()) return;
    BeginSprites(vertices, matrix, atlas, false);
    for (const UiRun& run : runs) {
        // With 60 vertices, a run of 12 from vertex 54 would end at 66, so it is skipped whole.
        if (run.count == 0 || run.first + run.count > vertices.size()) continue;
        const unsigned tex = PictureTexture(pictures, run.picture);
        if (!tex) continue;
        glUniform1f(sprite_.Loc(Uniform::Picture), run.picture < 0 ? 0.0f : 1.0f);
        // Bound for each run, because PictureTexture returns a cached texture without binding it.
        glBindTexture(GL_TEXTURE_2D, tex);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
        ++stats.drawCalls;
    }
    glUniform1f(sprite_.Loc(Uniform::Picture), 0);
    glBindVertexArray(0);
}

// Scales the scene into the present target, for example from 960 by 540 to 1920 by 1080, and
// leaves that target bound. UI drawn after this isn't scaled, so it stays sharp.
void GLBackend::EndScene() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, presentFbo_);
    glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, presentW_, presentH_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, presentFbo_);
    glViewport(0, 0, presentW_, presentH_);
}

// Without a window the finished picture simply stays in the present target, where ReadPresent can
// fetch it.
void GLBackend::Present(bool toWindow) {
    if (!toWindow) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, presentFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, presentW_, presentH_, 0, 0, presentW_, presentH_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Copies the finished picture to memory as RGBA, top row first. Returns false when no frame has
// been set up yet. Reading makes the CPU wait until the GPU has finished drawing.
bool GLBackend::ReadPresent(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!presentFbo_ || presentW_ <= 0 || presentH_ <= 0) return false;
    width = presentW_;
    height = presentH_;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, presentFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    rgba.resize(raw.size());
    std::size_t row = static_cast<std::size_t>(width) * 4;
    // GL returns the bottom row first, so the rows are flipped: with height 4, output row 0 comes
    // from raw row 3.
    for (int y = 0; y < height; ++y)
        std::copy_n(&raw[static_cast<std::size_t>(height - 1 - y) * row], row,
                    &rgba[static_cast<std::size_t>(y) * row]);
    // Blending changes the target's alpha too: a half-transparent sprite over an opaque pixel
    // leaves 0.75.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;  // pictures are opaque
    // Also false if an earlier GL call left an error that nobody has read.
    return glGetError() == GL_NO_ERROR;
}

}  // namespace eng
