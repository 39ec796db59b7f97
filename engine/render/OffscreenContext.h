#pragma once
#include <memory>
#include <string>

namespace eng {

// A GL context with no display, through SDL's offscreen video driver (Mesa's software rasteriser works):
// for headless runs that want pictures, tests and benchmarks. GL 3.3 core, else GLES 3.0.
class OffscreenContext {
  public:
    enum class Api { Any, GLES };
    // Null with a message when no context can be made here. GLES asks for a GLES 3.0 context only (the
    // phones' API), to check the shaders there.
    static std::unique_ptr<OffscreenContext> Create(int width, int height, std::string* error,
                                                    Api api = Api::Any);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;
    void MakeCurrent();
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    OffscreenContext() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
    bool ownsVideo_ = false;
};

}  // namespace eng
