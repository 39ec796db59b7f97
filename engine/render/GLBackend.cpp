/*
 * Creates the GL objects that drawing relies on and releases them at the end. Init loads GL,
 * checks the version, builds the programs, uploads the library meshes, then lays out vertex arrays
 * and textures, stopping at a failed step with a message in `error`. The order matters: es_ is set
 * before Build adapts shader source to it, the instance buffer exists before the mesh vertex
 * arrays point into it, and the particle vertex array borrows the uploaded Quad's buffers. The
 * destructor also releases targets and pictures made later while drawing, so the context must
 * still be current then.
 */
#include "engine/render/GLBackend.h"

#include "engine/render/GL.h"

#include <cctype>
#include <cstddef>

#include "engine/render/GLBackendInternal.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shaders.h"
#include "engine/render/Textures.h"

namespace eng {

using namespace gl_detail;

namespace {

bool Compile(unsigned shader, const std::string& source, std::string* error) {
    const char* src = source.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    // Zero-filled and passed one byte short, so the text is terminated even if GL writes nothing.
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
    if (error) *error = std::string("shader compile failed: ") + log;
    return false;
}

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

GLBackend::~GLBackend() {
    // Drops the fences first, then hands the targets to spare_, so the next loop deletes kept and
    // reusable ones alike.
    for (PresentTarget& t : held_) {
        glDeleteSync(static_cast<GLsync>(t.fence));
        spare_.push_back(t);
    }
    for (PresentTarget& t : spare_) {
        glDeleteTextures(1, &t.color);
        glDeleteFramebuffers(1, &t.fbo);
    }
    for (GpuMesh& m : meshes_)
        FreeMesh(m);
    for (auto& [key, own] : ownMeshes_)
        FreeMesh(own.gpu);
    // GL's delete calls ignore the name 0, so objects that were not created need no test, and
    // neither do the zeros in pictureTex_.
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
    for (Program* p : {&mesh_, &meshPlain_, &depth_, &sky_, &particle_, &sprite_})
        if (p->id) glDeleteProgram(p->id);
}

// Matches a lowercased substring, since drivers add other words to the name: "SwiftShader Device"
// becomes "swiftshader device" and matches. An empty name gives false.
bool IsSoftwareRenderer(std::string_view name) {
    std::string lower;
    // std::tolower is undefined for negative values, which a plain char can hold, hence the cast
    // to unsigned char.
    for (char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view driver :
         {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "basic render driver"})
        if (lower.find(driver) != std::string::npos) return true;
    return false;
}

std::string GLBackend::rendererName() const {
    const auto* s = glGetString(GL_RENDERER);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

std::string GLBackend::description() const {
    auto str = [](GLenum e) {
        const auto* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_RENDERER) + " | " + str(GL_VERSION);
}

// Compiles and links one program, then stores its uniform locations. es_ must be set already.
// After a failed link p.id stays set, and the destructor deletes it.
bool GLBackend::Build(Program& p, const char* vs, const char* fs, std::string* error, const char* defines) {
    unsigned v = glCreateShader(GL_VERTEX_SHADER), f = glCreateShader(GL_FRAGMENT_SHADER);
    // The && skips the fragment shader when the vertex shader fails, so `error` keeps the first
    // message.
    bool ok = Compile(v, shaders::Versioned(vs, es_, defines), error) &&
              Compile(f, shaders::Versioned(fs, es_, defines), error);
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
    // Names and enum are paired by index, as "uUp" at 2 with Uniform::Up. This checks the lengths;
    // the order has to be kept by hand.
    static_assert(std::size(kUniformNames) == static_cast<std::size_t>(Uniform::Count));
    // A uniform the program lacks gets location -1, which glUniform calls ignore, so callers can
    // set it without asking.
    if (ok)
        for (std::size_t i = 0; i < std::size(kUniformNames); ++i)
            p.locations[i] = glGetUniformLocation(p.id, kUniformNames[i]);
    // GL keeps an attached shader until its program is deleted, so this is right after a link as
    // well as after a failure.
    glDeleteShader(v);
    glDeleteShader(f);
    return ok;
}

bool GLBackend::Init(std::string* error) {
    if (!LoadGl(error)) return false;
    const GlVersion gl = CurrentGlVersion();
    es_ = gl.es;
    const int version = gl.number;
    // The number is major * 10 + minor: 32 reads as 3.2 and is refused on desktop GL, while 30 is
    // enough on GLES.
    if ((!es_ && version < 33) || (es_ && version < 30)) {
        if (error)
            *error = "the GL context is version " + std::to_string(version / 10) + "." +
                     std::to_string(version % 10) + "; GL 3.3 or GLES 3.0 is needed";
        return false;
    }
    // The same mesh source is built twice, with and without SD_SHADOWS; DrawCamera picks one by
    // whether the plan has shadows.
    if (!Build(mesh_, shaders::kMeshVertex, shaders::kMeshFragment, error, "#define SD_SHADOWS 1\n") ||
        !Build(meshPlain_, shaders::kMeshVertex, shaders::kMeshFragment, error) ||
        !Build(depth_, shaders::kDepthVertex, shaders::kDepthFragment, error) ||
        !Build(sky_, shaders::kSkyVertex, shaders::kSkyFragment, error) ||
        !Build(particle_, shaders::kParticleVertex, shaders::kParticleFragment, error) ||
        !Build(sprite_, shaders::kSpriteVertex, shaders::kSpriteFragment, error))
        return false;

    glGenBuffers(1, &instanceVbo_);
    MeshLibrary& lib = MeshLibrary::Shared();
    // Ids run from 0 without gaps up to the first null, so the index in meshes_ equals the mesh
    // id, as MeshOf expects.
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
    // The element buffer binding is stored in the bound vertex array, whereas the array buffer is
    // captured by each glVertexAttribPointer call. That is why the array buffer can change below
    // and this one must stay.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad.ebo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, uv)));
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // Divisor 1 steps these attributes once per particle instead of once per corner.
    for (int a : {4, 8}) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // A particle is 8 floats, 32 bytes: four at byte 0 and four at byte 16. DrawParticles moves
    // both pointers for each batch.
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), Offset(0));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), Offset(4 * sizeof(float)));

    glGenBuffers(1, &spriteVbo_);
    glGenVertexArrays(1, &spriteVao_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glEnableVertexAttribArray(0);
    // SpriteVertex must stay in this order: 3 floats at byte 0, 2 at byte 12, 4 at byte 20.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), Offset(0));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), Offset(3 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), Offset(5 * sizeof(float)));
    // A core context refuses to draw without a vertex array, even when no attribute is read, as in
    // DrawSky.
    glGenVertexArrays(1, &emptyVao_);
    glBindVertexArray(0);

    glGenTextures(kProceduralTextureCount, textures_);
    for (int k = 0; k < kProceduralTextureCount; ++k) {
        int size = k == 0 ? 1 : 256;
        auto px = MakeProceduralTexture(static_cast<ProceduralTexture>(k), size);
        glBindTexture(GL_TEXTURE_2D, textures_[k]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        SetSampling(GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT);
    }
    glGenTextures(1, &atlasTex_);
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 nullptr);
    // No mipmaps exist here, so a mipmap filter would leave the texture incomplete.
    SetSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);

    // Sampler units are kept in the program, so setting them once is enough: surface texture on
    // unit 0, shadow map on unit 1, as DrawCamera binds them.
    for (Program* p : {&mesh_, &meshPlain_}) {
        glUseProgram(p->id);
        glUniform1i(p->Loc(Uniform::Texture), 0);
        glUniform1i(p->Loc(Uniform::ShadowMap), 1);
    }
    glUseProgram(sprite_.id);
    glUniform1i(sprite_.Loc(Uniform::Atlas), 0);
    glUseProgram(0);
    // GL holds an error until it is asked for, so this one check covers the calls above.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        if (error) *error = "GL error " + std::to_string(err) + " while setting up the renderer";
        return false;
    }
    return true;
}

}  // namespace eng
