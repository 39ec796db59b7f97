#include "engine/kits/PartnerLibrary.h"

#include <nlohmann/json.hpp>

#include <random>

#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFile.h"

namespace eng {

namespace {
using Json = nlohmann::json;

std::string BoolText(bool b) {
    return b ? "true" : "false";
}

// The form NewId writes: 8-4-4-4-12 lower-case hexadecimal digits.
bool IsPartnerId(std::string_view id) {
    // 32 digits and 4 dashes.
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        char c = id[i];
        // Upper-case digits are refused too, as NewId never writes them.
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}
}  // namespace

PartnerLibrary::PartnerLibrary(std::filesystem::path dataDir, PartnerLibrarySettings settings, Log* log,
                               std::shared_ptr<FileOps> ops)
    : stateData_(dataDir, std::filesystem::path("partnersdk") / "state.json"),
      stateFile_(stateData_.full()),
      settings_(std::move(settings)),
      log_(log),
      ops_(ops ? std::move(ops) : std::make_shared<FileOps>()),
      calls_(DataPath(dataDir, std::filesystem::path("partnersdk") / "calls.jsonl"), "PartnerSdk",
             "its calls are kept in memory only", log, ops_) {
    LoadState();
}

std::vector<std::string> PartnerLibrary::CallNames() const {
    std::vector<std::string> out;
    for (const auto& c : callLog_)
        out.push_back(c.method);
    return out;
}

// Compares hashes, because start keeps only the hash of its key. keyGiven_ tells a start with an
// empty key from no start at all.
bool PartnerLibrary::LastKeyWas(std::string_view key) const {
    return keyGiven_ && keyHash_ == std::hash<std::string_view>{}(key);
}

// Each failure sets error and returns false through a comma expression. out is assigned only after
// every check has passed, so a refused text leaves it untouched.
bool PartnerLibrary::ParseState(std::string_view text, State& out, std::string& error) {
    if (!JsonDepthWithin(text, 1)) return error = "nested deeper than a partner state is", false;
    // Checked on the raw text, because the parser would quietly keep just one of the two values.
    if (std::string key = JsonDuplicateKey(text); !key.empty())
        return error = key + ": the key is stored twice", false;
    // The last argument turns exceptions off, so bad text comes back as a discarded value.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return error = "not valid JSON", false;
    if (!j.is_object()) return error = "$: expected an object", false;
    // A missing key yields null, which differs from 1, so it fails here like a wrong number does.
    // The flags and the id below rely on the same default.
    if (j.value("format", Json()) != 1) return error = "$.format: expected format 1", false;
    for (const char* flag : {"optedIn", "running"})
        if (!j.value(flag, Json()).is_boolean())
            return error = std::string("$.") + flag + ": expected true or false", false;
    const Json id = j.value("id", Json());
    // The id goes to the log and to analytics; only the form this library makes is let through.
    if (!id.is_string() || !IsPartnerId(id.get_ref<const std::string&>()))
        return error = "$.id: expected an id of the form 01234567-89ab-cdef-0123-456789abcdef", false;
    out = State{j["optedIn"].get<bool>(), j["running"].get<bool>(), id.get<std::string>()};
    return true;
}

void PartnerLibrary::LoadState() {
    RemoveTempFiles(stateData_);
    if (DataFileMissing(stateData_)) return;  // a new install
    std::string text, error;
    State loaded;
    if (ReadDataFile(stateData_, kMaxStateBytes, text, error) && ParseState(text, loaded, error)) {
        state_ = std::move(loaded);
        return;
    }
    // Kept for a look; the library starts as a new install.
    std::filesystem::path aside;
    std::string asideError;
    if (!SetAsideFile(stateData_, aside, asideError)) {
        writable_ = false;
        if (log_)
            log_->Error("PartnerSdk: " + stateFile_.string() + " could not be read (" + ClipForLog(error) +
                        ") nor set aside (" + asideError +
                        "); the library starts as a new install and leaves the file as it is");
        return;
    }
    if (log_)
        log_->Error("PartnerSdk: " + stateFile_.string() + " could not be read (" + ClipForLog(error) +
                    "); it was set aside as " + aside.string() + " and the library starts as a new install");
}

void PartnerLibrary::SaveState() {
    if (!writable_) return;
    Json j = {{"format", 1}, {"optedIn", state_.optedIn}, {"running", state_.running}, {"id", state_.id}};
    std::string error;
    bool ok = AtomicReplace(stateData_, j.dump(2) + "\n", *ops_, error);
    unsaved_ = !ok;
    if (!log_) return;
    if (ok && saveFailure_.Succeeded()) log_->Info("PartnerSdk: " + stateFile_.string() + " is saved again");
    if (!ok && saveFailure_.Failed(error))
        log_->Error("PartnerSdk: could not save " + stateFile_.string() + " (" + error +
                    "); the previous state is kept on disk and the next call tries again");
}

void PartnerLibrary::SaveNow() {
    if (!initialized_ || state_.id.empty()) return;
    SaveState();
    if (!unsaved_ && log_) log_->Info("PartnerSdk: state saved as the app went away");
}

void PartnerLibrary::AppendCall(const PartnerCall& call) {
    Json j = {{"method", call.method}, {"args", call.args}};
    // Written only for calls that threw, so a normal line reads
    // {"args":["true"],"method":"setBackground"}.
    if (call.threw) j["threw"] = true;
    // An indent of -1 keeps the record on one line, which the file format needs. The replace
    // handler substitutes invalid UTF-8, where the default would throw.
    calls_.Append(j.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Cuts two 64-bit numbers into five groups: a gives 32, 16 and 16 bits, b gives 16 and 48. With
// both equal to 0x0123456789abcdef the id is 01234567-89ab-cdef-0123-456789abcdef.
std::string PartnerLibrary::NewId() {
    std::uint64_t a, b;
    if (settings_.idSeed) {
        // A fresh generator per call, so one seed gives the same id every time.
        std::mt19937_64 gen(settings_.idSeed);
        a = gen();
        b = gen();
    } else {
        std::random_device rd;
        // random_device yields 32 bits per draw, so each half takes two.
        a = (std::uint64_t(rd()) << 32) ^ rd();
        b = (std::uint64_t(rd()) << 32) ^ rd();
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%08llx-%04llx-%04llx-%04llx-%012llx", (unsigned long long)(a >> 32),
                  (unsigned long long)((a >> 16) & 0xffff), (unsigned long long)(a & 0xffff),
                  (unsigned long long)(b >> 48), (unsigned long long)(b & 0xffffffffffffull));
    return buf;
}

// Called inside the bodies given to Run, not ahead of it, so that a call made too early is still
// recorded as one that threw.
void PartnerLibrary::RequireInitialized(const std::string& method) const {
    if (!initialized_)
        throw JavaException("java.lang.IllegalStateException",
                            "PartnerSdk." + method + "() called before PartnerSdk.initialize()");
}

// The unnamed parameter is ignored; what gets recorded is shownArgs, which lets a caller hide a
// value, as start does with its key.
JavaValue PartnerLibrary::Run(const std::string& method, const std::vector<JavaValue>&,
                              std::vector<std::string> shownArgs, const std::function<JavaValue()>& body) {
    PartnerCall call{method, std::move(shownArgs), false};
    try {
        // Thrown before the body, so a method set to fail changes no state, and inside the try, so
        // the call is recorded like a real failure.
        if (settings_.failure == PartnerLibrarySettings::Failure::ThrowingMethod &&
            settings_.failingMethod == method)
            throw JavaException("java.lang.IllegalStateException", "PartnerSdk." + method + " failed");
        JavaValue v = body();
        // Comes after the body so that the retry writes the newest state.
        if (unsaved_) SaveState();
        callLog_.push_back(call);
        AppendCall(call);
        if (logging_ && log_) log_->Info("PartnerSdk: " + method);
        return v;
    } catch (JavaException& e) {
        call.threw = true;
        callLog_.push_back(call);
        AppendCall(call);
        // An existing trace is kept. The exception is caught by reference, so the rethrow below
        // carries the trace added here.
        if (e.stackTrace().empty())
            e.SetStackTrace("\tat com.partnersdk.PartnerSdk." + method + "(PartnerSdk.java)");
        throw;
    }
}

PartnerLibrary::~PartnerLibrary() {
    if (unsaved_) SaveState();
    // The bridge's methods capture this object, so the class has to be removed before it goes. The
    // weak pointer covers a bridge that was destroyed first.
    if (auto b = bridge_.lock()) b->RemoveClass(kClassName);
}

void PartnerLibrary::Install(const std::shared_ptr<JavaBridge>& bridge) {
    bridge_ = bridge;
    if (settings_.failure == PartnerLibrarySettings::Failure::MissingLibrary) {
        bridge->RemoveClass(kClassName);
        return;
    }
    using Args = std::vector<JavaValue>;
    auto m = [](std::string name, std::string sig, std::function<JavaValue(const Args&)> body) {
        return JavaMethod{name, sig, true, [body](const JavaRef&, const Args& a) { return body(a); }};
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
