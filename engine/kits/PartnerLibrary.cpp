#include "engine/kits/PartnerLibrary.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <random>

#include "engine/core/Log.h"
#include "engine/kits/JsonLines.h"

namespace eng {

namespace {
using Json = nlohmann::json;

std::string BoolText(bool b) {
    return b ? "true" : "false";
}

// Writes next to the target and renames over it, so a crash leaves the old file or the new one.
bool WriteAtomically(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    auto tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        out.flush();
        if (!out) return false;
    }
    std::filesystem::permissions(tmp,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
    std::filesystem::rename(tmp, file, ec);
    return !ec;
}
}  // namespace

PartnerLibrary::PartnerLibrary(std::filesystem::path dataDir, PartnerLibrarySettings settings, Log* log)
    : dir_(dataDir / "partnersdk"),
      stateFile_(dir_ / "state.json"),
      callsFile_(dir_ / "calls.jsonl"),
      settings_(std::move(settings)),
      log_(log) {
    LoadState();
}

std::vector<std::string> PartnerLibrary::CallNames() const {
    std::vector<std::string> out;
    for (const auto& c : calls_)
        out.push_back(c.method);
    return out;
}

bool PartnerLibrary::LastKeyWas(std::string_view key) const {
    return keyGiven_ && keyHash_ == std::hash<std::string_view>{}(key);
}

void PartnerLibrary::LoadState() {
    std::error_code ec;
    if (!std::filesystem::exists(stateFile_, ec)) return;
    std::ifstream in(stateFile_, std::ios::binary);
    Json j = Json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.value("optedIn", Json()).is_boolean() ||
        !j.value("running", Json()).is_boolean() || !j.value("id", Json()).is_string()) {
        // Keep the damaged file for a look; start as a new install.
        auto aside = stateFile_;
        aside += ".unreadable";
        std::filesystem::rename(stateFile_, aside, ec);
        if (log_)
            log_->Error("PartnerSdk: " + stateFile_.string() + " could not be read; kept as " +
                        aside.string());
        return;
    }
    state_.optedIn = j["optedIn"].get<bool>();
    state_.running = j["running"].get<bool>();
    state_.id = j["id"].get<std::string>();
}

void PartnerLibrary::SaveState() {
    Json j = {{"format", 1}, {"optedIn", state_.optedIn}, {"running", state_.running}, {"id", state_.id}};
    if (!WriteAtomically(stateFile_, j.dump(2) + "\n") && log_)
        log_->Error("PartnerSdk: could not write " + stateFile_.string());
}

void PartnerLibrary::AppendCall(const PartnerCall& call) {
    Json j = {{"method", call.method}, {"args", call.args}};
    if (call.threw) j["threw"] = true;
    AppendJsonLine(callsFile_, j.dump());
}

std::string PartnerLibrary::NewId() {
    std::uint64_t a, b;
    if (settings_.idSeed) {
        std::mt19937_64 gen(settings_.idSeed);
        a = gen();
        b = gen();
    } else {
        std::random_device rd;
        a = (std::uint64_t(rd()) << 32) ^ rd();
        b = (std::uint64_t(rd()) << 32) ^ rd();
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%08llx-%04llx-%04llx-%04llx-%012llx", (unsigned long long)(a >> 32),
                  (unsigned long long)((a >> 16) & 0xffff), (unsigned long long)(a & 0xffff),
                  (unsigned long long)(b >> 48), (unsigned long long)(b & 0xffffffffffffull));
    return buf;
}

void PartnerLibrary::RequireInitialized(const std::string& method) const {
    if (!initialized_)
        throw JavaException("java.lang.IllegalStateException",
                            "PartnerSdk." + method + "() called before PartnerSdk.initialize()");
}

JavaValue PartnerLibrary::Run(const std::string& method, const std::vector<JavaValue>&,
                              std::vector<std::string> shownArgs, const std::function<JavaValue()>& body) {
    PartnerCall call{method, std::move(shownArgs), false};
    try {
        if (settings_.failure == PartnerLibrarySettings::Failure::ThrowingMethod &&
            settings_.failingMethod == method)
            throw JavaException("java.lang.IllegalStateException", "PartnerSdk." + method + " failed");
        JavaValue v = body();
        calls_.push_back(call);
        AppendCall(call);
        if (logging_ && log_) log_->Info("PartnerSdk: " + method);
        return v;
    } catch (JavaException& e) {
        call.threw = true;
        calls_.push_back(call);
        AppendCall(call);
        if (e.stackTrace().empty())
            e.SetStackTrace("\tat com.partnersdk.PartnerSdk." + method + "(PartnerSdk.java)");
        throw;
    }
}

PartnerLibrary::~PartnerLibrary() {
    if (auto b = bridge_.lock()) b->RemoveClass(kClassName);
}

void PartnerLibrary::Install(const std::shared_ptr<JavaBridge>& bridge) {
    bridge_ = bridge;
    if (settings_.failure == PartnerLibrarySettings::Failure::MissingLibrary) {
        bridge->RemoveClass(kClassName);
        return;
    }
    using Args = std::vector<JavaValue>;
    auto m = [this](std::string name, std::string sig, std::function<JavaValue(const Args&)> body) {
        return JavaMethod{name, sig, true,
                          [this, name, body](const JavaRef&, const Args& a) { return body(a); }};
    };
    JavaClassDef def{kClassName, "", {}, {}};
    def.methods = {
        m("initialize", "(Landroid/content/Context;)V",
          [this](const Args& a) {
              auto ctx = std::get<JavaRef>(a[0]);
              return Run("initialize", a, {ctx ? ctx->className : "null"}, [&]() -> JavaValue {
                  if (!ctx) throw JavaException("java.lang.IllegalArgumentException", "context is null");
                  initialized_ = true;
                  if (state_.id.empty()) {
                      state_.id = NewId();
                      SaveState();
                  }
                  return {};
              });
          }),
        m("setLaunchOnBoot", "(Z)V",
          [this](const Args& a) {
              bool on = std::get<bool>(a[0]);
              return Run("setLaunchOnBoot", a, {BoolText(on)},
                         [&]() -> JavaValue { return launchOnBoot_ = on, JavaValue{}; });
          }),
        m("setBackground", "(Z)V",
          [this](const Args& a) {
              bool on = std::get<bool>(a[0]);
              return Run("setBackground", a, {BoolText(on)},
                         [&]() -> JavaValue { return background_ = on, JavaValue{}; });
          }),
        m("start", "(Ljava/lang/String;)V",
          [this](const Args& a) {
              const auto& key = std::get<std::string>(a[0]);
              return Run("start", a, {key.empty() ? "" : kRedacted}, [&]() -> JavaValue {
                  RequireInitialized("start");
                  keyGiven_ = true;
                  keyHash_ = std::hash<std::string_view>{}(key);
                  // The service runs only for a user who opted in, and only with a key.
                  bool run = state_.optedIn && !key.empty();
                  if (run != state_.running) {
                      state_.running = run;
                      SaveState();
                  }
                  return {};
              });
          }),
        m("stop", "()V",
          [this](const Args& a) {
              return Run("stop", a, {}, [&]() -> JavaValue {
                  RequireInitialized("stop");
                  if (state_.running) {
                      state_.running = false;
                      SaveState();
                  }
                  return {};
              });
          }),
        m("isOptedIn", "()Z",
          [this](const Args& a) {
              return Run("isOptedIn", a, {}, [&]() -> JavaValue {
                  RequireInitialized("isOptedIn");
                  return state_.optedIn;
              });
          }),
        m("getId", "()Ljava/lang/String;",
          [this](const Args& a) {
              return Run("getId", a, {}, [&]() -> JavaValue {
                  RequireInitialized("getId");
                  return state_.id;
              });
          }),
        m("isRunning", "()Z",
          [this](const Args& a) {
              return Run("isRunning", a, {}, [&]() -> JavaValue {
                  RequireInitialized("isRunning");
                  return state_.running;
              });
          }),
        m("optIn", "()V",
          [this](const Args& a) {
              return Run("optIn", a, {}, [&]() -> JavaValue {
                  RequireInitialized("optIn");
                  state_.optedIn = true;
                  SaveState();
                  return {};
              });
          }),
        m("optOut", "()V",
          [this](const Args& a) {
              return Run("optOut", a, {}, [&]() -> JavaValue {
                  RequireInitialized("optOut");
                  // Opting out also ends the service.
                  state_.optedIn = false;
                  state_.running = false;
                  SaveState();
                  return {};
              });
          }),
        m("setEnableLogging", "(Z)V",
          [this](const Args& a) {
              bool on = std::get<bool>(a[0]);
              return Run("setEnableLogging", a, {BoolText(on)},
                         [&]() -> JavaValue { return logging_ = on, JavaValue{}; });
          }),
    };
    bridge->DefineClass(std::move(def));
}

}  // namespace eng
