#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/FramePlan.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextGeometry.h"
#include "engine/render/UiPass.h"

namespace eng {

struct QualityProfile;
struct RenderStats;
class UiPictures;

// Whether a GL_RENDERER name is one of the drivers that draw on the CPU.
bool IsSoftwareRenderer(std::string_view rendererName);

// The GL side of the renderer: meshes, textures, shaders, framebuffers, and the draw of a frame plan.
// Works on a GL 3.3 core or a GLES 3.0 context, which must be current for every call.
class GLBackend {
  public:
    GLBackend();
    ~GLBackend();
    GLBackend(const GLBackend&) = delete;
    GLBackend& operator=(const GLBackend&) = delete;

    bool Init(std::string* error);
    bool isEs() const { return es_; }
    std::string description() const;
    // The driver's name for the device (GL_RENDERER).
    std::string rendererName() const;

    // The present framebuffer has the window's size; the scene framebuffer the size scaled by quality.
    void BeginFrame(int presentW, int presentH, int sceneW, int sceneH);
    void DrawCamera(const FramePlan& plan, const QualityProfile& quality, GlyphAtlas& atlas,
                    RenderStats& stats);
    // Scales the 3D view into the present framebuffer, where the UI then draws.
    void EndScene();
    // Triangles of the sprite shader, blended over what is there, through the matrix.
    void DrawSprites(const std::vector<SpriteVertex>& vertices, const Mat4& matrix, GlyphAtlas& atlas,
                     RenderStats& stats, bool depthTest);
    // The UI: runs of triangles, each with the atlas or a picture (uploaded the first time it is drawn).
    void DrawUi(const std::vector<SpriteVertex>& vertices, const std::vector<UiRun>& runs, const Mat4& matrix,
                GlyphAtlas& atlas, const UiPictures& pictures, RenderStats& stats);
    // How many pictures were uploaded so far: each once.
    int pictureUploads() const { return pictureUploads_; }
    void Present(bool toWindow);
    // The present framebuffer, RGBA, top row first.
    bool ReadPresent(std::vector<std::uint8_t>& rgba, int& width, int& height);
    // Sets the drawing of what was asked so far going (a software renderer rasterises on threads of its
    // own) and returns at once, keeping the present picture aside to be read: the next frames draw into
    // another one, so they need not wait for it. The pictures kept are read oldest first; ReadHeldReady
    // tells when ReadHeld would not have to wait.
    void StartForReading();
    std::size_t heldPictures() const { return held_.size(); }
    bool ReadHeldReady();
    bool ReadHeld(std::vector<std::uint8_t>& rgba, int& width, int& height);

  private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
    };
    // Every uniform the shaders use; each program finds its own once, when it is built.
    enum class Uniform {
        ViewProj,
        LightViewProj,
        Up,
        Unlit,
        Top,
        Texture,
        TanHalf,
        SunDirection,
        SunColor,
        Shadows,
        ShadowTexel,
        ShadowMap,
        Right,
        PointRange,
        PointPos,
        PointCount,
        PointColor,
        Matrix,
        Horizon,
        Ground,
        Forward,
        FogColor,
        Fog,
        CameraPos,
        CamUp,
        CamRight,
        Atlas,
        Ambient,
        Picture,
        Count
    };
    struct Program {
        unsigned id = 0;
        int locations[static_cast<int>(Uniform::Count)] = {};
        int Loc(Uniform u) const { return locations[static_cast<int>(u)]; }
    };
    // A mesh filter's own mesh, uploaded again when its version moved; dropped when unused for a while.
    struct OwnMesh {
        GpuMesh gpu;
        std::uint64_t version = 0;
        std::uint64_t lastFrame = 0;
    };
    void Upload(GpuMesh& m, const MeshData& data, bool dynamic);
    void FreeMesh(GpuMesh& m);
    const GpuMesh* MeshOf(const Batch& b);
    void DropUnusedOwnMeshes();
    bool Build(Program& p, const char* vs, const char* fs, std::string* error, const char* defines = "");
    void EnsureTargets(int presentW, int presentH, int sceneW, int sceneH);
    void EnsureShadowMap(int size);
    void BindInstances(std::uint32_t first);
    void DrawBatches(const FramePlan& plan, bool transparent, bool shadowPass, RenderStats& stats);
    void DrawSky(const FramePlan& plan, RenderStats& stats);
    void DrawParticles(const FramePlan& plan, RenderStats& stats);
    void DrawTexts(const FramePlan& plan, GlyphAtlas& atlas, RenderStats& stats);
    void UploadAtlas(GlyphAtlas& atlas);
    void BeginSprites(const std::vector<SpriteVertex>& vertices, const Mat4& matrix, GlyphAtlas& atlas,
                      bool depthTest);
    unsigned PictureTexture(const UiPictures& pictures, int id);

    bool es_ = false;
    // The mesh program with shadows and without (see Shaders.cpp); meshDrawn_ is the one a camera draws
    // with.
    Program mesh_, meshPlain_, depth_, sky_, particle_, sprite_;
    const Program* meshDrawn_ = &mesh_;
    std::vector<GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, OwnMesh> ownMeshes_;
    std::uint64_t frame_ = 0;
    unsigned textures_[kProceduralTextureCount] = {};
    unsigned instanceVbo_ = 0, particleVbo_ = 0, particleVao_ = 0, spriteVao_ = 0, spriteVbo_ = 0,
             emptyVao_ = 0;
    unsigned atlasTex_ = 0;
    std::vector<unsigned> pictureTex_;  // by picture id; 0 not uploaded yet
    int pictureUploads_ = 0;
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    unsigned presentFbo_ = 0, presentColor_ = 0;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    int presentW_ = 0, presentH_ = 0, sceneW_ = 0, sceneH_ = 0;
    bool sceneShared_ = false;  // the scene framebuffer draws into the present picture (full scale)
    std::vector<std::uint8_t> readBack_;
    // Present pictures kept for reading (oldest first) and those read, to draw into again.
    struct PresentTarget {
        unsigned fbo = 0, color = 0;
        int width = 0, height = 0;
        void* fence = nullptr;  // the GLsync of StartForReading
    };
    std::deque<PresentTarget> held_;
    std::vector<PresentTarget> spare_;
    bool ReadTarget(unsigned fbo, int width, int height, std::vector<std::uint8_t>& rgba);
    int targetPresentW_ = 0, targetPresentH_ = 0, targetSceneW_ = 0, targetSceneH_ = 0;
    std::vector<SpriteVertex> textScratch_;
};

}  // namespace eng
