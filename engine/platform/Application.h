#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/Lifecycle.h"
#include "engine/platform/TvDisplay.h"

namespace eng {

class Log;

enum class PlatformKind { Desktop, Mobile };

// The application services the game asks of its platform. The desktop build has one implementation;
// an Android one goes beside it.
class Application {
  public:
    virtual ~Application() = default;

    virtual void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Opens an external address (http, https or mailto only). False when refused or it fails.
    virtual bool OpenURL(std::string_view url) = 0;
    // Addresses opened (or, in headless runs, recorded instead), in order.
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

    virtual std::string version() const;
    virtual PlatformKind platform() const { return PlatformKind::Desktop; }
    bool isMobile() const { return platform() == PlatformKind::Mobile; }

    int targetFrameRate = -1;  // -1: the platform's default
    int vSyncCount = 1;
    int qualityLevel() const { return qualityLevel_; }
    virtual void SetQualityLevel(int level);
    static constexpr int kQualityLevels = 3;  // 0 low, 1 medium, 2 high

    virtual int systemMemoryMB() const = 0;

    // Going to the background and coming back, the window's focus, low memory (see Lifecycle.h).
    AppLifecycle& lifecycle() { return lifecycle_; }
    // A TV-like display (see TvDisplay.h): the UI keeps clear of its edges by default.
    bool tvLike() const { return tvLike_; }
    void SetTvLike(bool tv) { tvLike_ = tv; }

    // The device frames are drawn on, as the renderer found it when its context came; none headless.
    struct GraphicsDevice {
        std::string name;       // the driver's own name for it
        bool software = false;  // a window's frames drawn by the CPU, which then has little time left
    };
    const GraphicsDevice& graphicsDevice() const { return graphics_; }
    void SetGraphicsDevice(GraphicsDevice device) { graphics_ = std::move(device); }

  protected:
    bool quitRequested_ = false;
    int qualityLevel_ = 2;
    GraphicsDevice graphics_;
    std::vector<std::string> openedUrls_;
    AppLifecycle lifecycle_;
    bool tvLike_ = IsTvLikeDisplay();
};

// CPU time the calling thread has used so far, its kernel time included, in seconds.
double ThreadCpuSeconds();
// The most memory the process has held resident so far, in megabytes (0 where unknown).
double PeakResidentMB();

// Only http, https and mailto, with no spaces or control characters.
bool IsOpenableUrl(std::string_view url);

class DesktopApplication : public Application {
  public:
    // Headless runs record addresses instead of opening them. The log, if given, hears refusals.
    explicit DesktopApplication(bool headless, Log* log = nullptr);
    bool OpenURL(std::string_view url) override;
    int systemMemoryMB() const override;
    // Tests and headless runs may pretend another memory size.
    void SetSystemMemoryMB(int mb) { memoryOverrideMB_ = mb; }

  private:
    bool headless_;
    Log* log_;
    int memoryOverrideMB_ = 0;
};

}  // namespace eng
