#pragma once
// The third-party parts the game drives, installed together as engine services:
//   eng::Kits::Install(engine, settings)   // the program, at start-up
//   eng::Kits::Ensure(engine)              // whoever needs them first, if nobody installed them
// Settings come from the program and, over them, from the environment:
//   SD_JAVA=off                  no Java VM in the process: the partner bridge uses its empty module
//   SD_PARTNER_FAIL=missing      the partner library is not packaged (its class is not found)
//   SD_PARTNER_FAIL=<method>     that method of the partner library throws ("isRunning", "start", …)
//   SD_PARTNER_ID_SEED=<n>       replayable partner ids
//   SD_ANALYTICS_STATUS=<name>   the analytics dependency check reports this ("UnavailableMissing", …)
//   SD_ADVERT_SECONDS=<s>        how long an advert runs (0 in tests)
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/kits/AdsSdk.h"
#include "engine/kits/AnalyticsSdk.h"
#include "engine/kits/PartnerLibrary.h"

namespace eng {

class Engine;
class FileOps;
class JavaBridge;
class MainThreadDispatcher;

struct KitSettings {
    std::filesystem::path dataDir;  // empty: the preferences' folder, else the default data folder
    bool javaVm = true;
    PartnerLibrarySettings partner;
    AnalyticsSettings analytics;
    AdsSettings ads;
    std::shared_ptr<FileOps> fileOps;  // the write path of the kits' files; null: the real one (tests)

    // The SD_* variables above, read over `base`. A bad value is named in `errors` and ignored.
    static KitSettings FromEnvironment(KitSettings base, std::vector<std::string>& errors);
};

class Kits {
  public:
    // Installs every kit once per engine (a second call returns the first set).
    static Kits& Install(Engine& engine, KitSettings settings);
    // The installed kits, or a set installed now with the environment's settings.
    static Kits& Ensure(Engine& engine);

    Kits(Engine& engine, KitSettings settings);
    ~Kits();
    Kits(const Kits&) = delete;
    Kits& operator=(const Kits&) = delete;

    // Null when the process has no Java VM.
    JavaBridge* bridge() const { return bridge_.get(); }
    PartnerLibrary* partner() const { return partner_.get(); }
    AnalyticsSdk& analytics() const { return *analytics_; }
    AdsSdk& ads() const { return *ads_; }
    MainThreadDispatcher& dispatcher() const { return *dispatcher_; }
    const KitSettings& settings() const { return settings_; }

  private:
    KitSettings settings_;
    MainThreadDispatcher* dispatcher_;
    std::shared_ptr<JavaBridge> bridge_;
    std::unique_ptr<PartnerLibrary> partner_;
    std::unique_ptr<AnalyticsSdk> analytics_;
    std::unique_ptr<AdsSdk> ads_;
};

}  // namespace eng
