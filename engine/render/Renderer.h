#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/FramePlan.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextGeometry.h"
#include "engine/render/UiPass.h"
#include "engine/render/UiPictures.h"

namespace eng {

class Camera;
class GLBackend;
class PictureWriter;
class QualityGovernor;

// Per quality level: 0 no shadows, fewer particles, a lower render scale; 1 between; 2 shadows and full
// effects.
struct QualityProfile {
    bool shadows = true;
    int shadowMapSize = 2048;
    float renderScale = 1;
    float particleFactor = 1;
    // Renderers whose bounds would cover less than this radius in pixels of the drawn picture are left
    // out (0: none): far small props cost a software renderer's vertex work for a pixel or two.
    float leastPixelRadius = 0;
    static QualityProfile ForLevel(int level);
};

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int cameras = 0;
    int renderersDrawn = 0;
    int renderersTooSmall = 0;
    int particles = 0;
    int uiElements = 0;
};

// The engine's renderer: a service and a system. Without a GL context it draws nothing (headless runs);
// with one it draws every camera, then the UI, into its own framebuffers, and shows the result in the
// window. Screenshots read those framebuffers.
class Renderer : public System {
  public:
    explicit Renderer(Engine& engine);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Registers the render components, makes the renderer the engine's service and adds it to the frame
    // loop. Returns the existing one if there is already a renderer.
    static Renderer& Install(Engine& engine);

    // With a current GL 3.3 core or GLES 3.0 context: builds shaders, meshes and textures. The drawable
    // size is in pixels. False with a message when the context is unusable.
    bool AttachContext(int widthPx, int heightPx, std::string* error);
    // Frees the GL objects while the context is still current (before the window goes).
    void DetachContext();
    bool hasContext() const { return backend_ != nullptr; }
    void Resize(int widthPx, int heightPx);
    int width() const { return width_; }
    int height() const { return height_; }
    // The framebuffer shown in the window (0), if any; offscreen runs present nowhere.
    bool presentToWindow = true;
    // Offscreen runs can skip drawing frames and draw only when a picture is asked for.
    bool drawEveryFrame = true;
    // A window's frames trade picture for frame rate (see QualityGovernor); pictures drawn offscreen
    // keep the quality level's own profile.
    bool adaptQuality = false;

    // System: draws the frame when a context is attached and frames are drawn.
    void Render() override;
    // Draws the current state now.
    void DrawFrame();

    // Writes the current state as a PNG (drawing it first). False with a message when no renderer runs or
    // the file cannot be written.
    bool Screenshot(const std::string& path, std::string* error = nullptr);
    // The same, with the picture read back once it is drawn (a later frame, when the driver draws on threads
    // of its own) and its PNG encoded and written on a worker thread (engine/render/PictureWriter.h): the
    // caller pays for submitting the draw only. False with a message when nothing could be drawn; whether
    // the file was written is logged once it is.
    // `failed`, if given, hears why a write failed, on this thread (at a later frame or in FinishPictures).
    bool ScreenshotInBackground(const std::string& path, std::string* error = nullptr,
                                std::function<void(const std::string&)> failed = {});
    // Pictures drawn and not read back yet before the next one waits for the oldest: each holds a
    // framebuffer of the window's size.
    static constexpr std::size_t kHeldPictures = 1;
    // Waits until every picture asked for in the background is written, and logs how each went.
    void FinishPictures();
    // The last frame drawn, RGBA, top row first.
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);

    // What one camera would draw now (CPU only; usable headless).
    FramePlan BuildFrame(const Camera& camera, float aspect);
    const RenderStats& stats() const { return stats_; }
    // What frames are drawn with now: the quality level's profile, or where the governor took it.
    QualityProfile quality() const;
    // The times between the frames drawn every frame (not those drawn for a picture alone).
    const FrameStats& frameStats() const { return frameStats_; }
    // The CPU time the drawing thread (the game's main thread) spent on each of those frames, kernel
    // time included.
    const FrameStats& frameCpuStats() const { return cpuStats_; }
    double frameCpuMeanMs() const {
        return cpuStats_.frames() ? cpuSeconds_ * 1000.0 / static_cast<double>(cpuStats_.frames()) : 0;
    }
    const QualityGovernor& governor() const { return *governor_; }
    // One line on the frames so far and the quality they were drawn at, for the diagnostics.
    std::string FrameSummary() const;

    // Draws over the UI canvases (debug overlays); gets the pixel size of the frame.
    std::function<void(int widthPx, int heightPx)> uiPass;
    GlyphAtlas& glyphs() { return glyphs_; }
    // The pictures UI images draw, kept across scenes; from the assets' "pictures" unless set.
    UiPictures& pictures() { return pictures_; }
    GLBackend* backend() { return backend_.get(); }
    Engine& engine() { return engine_; }

  private:
    void NoteFrame();
    void LogPictures();
    // Reads the oldest picture drawn for ScreenshotInBackground, when it is done (or now, with `wait`);
    // false when there was none to read or it is not done.
    bool ReadPendingPicture(bool wait);
    void CollectScene();
    void DrawUi(int widthPx, int heightPx);  // UiPass.cpp
    FramePlan BuildPlan(const Camera& camera, float aspect);

    Engine& engine_;
    std::unique_ptr<GLBackend> backend_;
    GlyphAtlas glyphs_;
    UiPictures pictures_;
    int width_ = 0, height_ = 0;
    RenderStats stats_;
    FrameStats frameStats_, cpuStats_;
    double lastCpuSeconds_ = 0, cpuSeconds_ = 0;
    std::unique_ptr<QualityGovernor> governor_;
    std::unique_ptr<PictureWriter> pictureWriter_;
    std::vector<std::pair<std::string, std::function<void(const std::string&)>>> pictureFailed_;
    struct PendingPicture {
        std::string path;
        std::function<void(const std::string&)> failed;
    };
    std::deque<PendingPicture> pendingPictures_;  // drawn, not read back yet, oldest first
    std::chrono::steady_clock::time_point lastFrame_{};
    bool framed_ = false;
    // Components of the frame, gathered once and shared by the cameras.
    std::vector<const class MeshRenderer*> renderers_;
    std::vector<const class Light*> lights_;
    std::vector<const class ParticleSystem*> particleSystems_;
    std::vector<const TextMesh*> textMeshes_;
    const class RenderSettings* settings_ = nullptr;
    std::vector<const Camera*> cameras_;
    std::vector<SpriteVertex> uiVertices_;
    std::vector<UiRun> uiRuns_;
};

// Registers every render component with its fields (scene files set them) and operations.
void RegisterRenderTypes();

}  // namespace eng
