/*
 * Keeps a table of Java classes whose methods and fields are C++ functions, and runs calls against
 * it. A handle turns its arguments into JavaValues and passes them to Invoke, which walks the
 * class and its bases, matches the signature and runs the body; failures come back as
 * JavaException. Handles count themselves in and out through Acquire and Release, which also log
 * each event. A class must be defined before a JavaClass handle to it is made. The mutex guards
 * only the attached pointer, not a bridge's own tables.
 */
#include "engine/platform/JavaBridge.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace eng {

namespace {
std::mutex gAttachMutex;
// Weak, so attaching does not keep a bridge alive: whoever attached it must hold it, and Current()
// is empty once the last owner lets go.
std::weak_ptr<JavaBridge> gAttached;

std::string Dotted(std::string_view slashed) {
    std::string s(slashed);
    std::replace(s.begin(), s.end(), '/', '.');
    return s;
}

// Splits "(ZLjava/lang/String;)V" into its parameter descriptors and its result.
bool SplitSignature(std::string_view sig, std::vector<std::string>& params, std::string& result) {
    if (sig.empty() || sig[0] != '(') return false;
    std::size_t i = 1;
    // For "(ZLjava/lang/String;)V" the first pass takes "Z", the second runs to the semicolon and
    // takes "Ljava/lang/String;", and the loop stops at the bracket, leaving "V" as the result.
    while (i < sig.size() && sig[i] != ')') {
        std::size_t start = i;
        // Array brackets stay with their element type, so "[I" is one parameter.
        while (i < sig.size() && sig[i] == '[')
            ++i;
        if (i >= sig.size()) return false;
        if (sig[i] == 'L') {
            auto end = sig.find(';', i);
            if (end == std::string_view::npos) return false;
            i = end + 1;
        } else {
            ++i;
        }
        params.emplace_back(sig.substr(start, i - start));
    }
    if (i >= sig.size()) return false;
    result = std::string(sig.substr(i + 1));
    return !result.empty();
}
}  // namespace

// The base class is built first, so what() is composed before javaClass and message are moved into
// the members.
JavaException::JavaException(std::string javaClass, std::string message, std::string stackTrace)
    : std::runtime_error(message.empty() ? javaClass : javaClass + ": " + message),
      javaClass_(std::move(javaClass)),
      message_(std::move(message)),
      stackTrace_(std::move(stackTrace)) {}

JavaBridge::JavaBridge() {
    // The engine's own classes: the player with its activity, and the application context.
    DefineClass({"android.content.Context", "", {}, {}});
    DefineClass({"android.app.Application", "android.content.Context", {}, {}});
    // The lambdas below capture these instances by value, so every call gives the same application
    // and every read the same activity.
    auto application = NewInstance("android.app.Application");
    DefineClass({"android.app.Activity",
                 "android.content.Context",
                 {{"getApplicationContext", "()Landroid/content/Context;", false,
                   [application](const JavaRef&, const std::vector<JavaValue>&) -> JavaValue {
                       return application;
                   }}},
                 {}});
    auto activity = NewInstance("android.app.Activity");
    DefineClass(
        {kPlayerClass, "", {}, {{"currentActivity", "Landroid/app/Activity;", [activity]() -> JavaValue {
                                     return activity;
                                 }}}});
}

std::shared_ptr<JavaBridge> JavaBridge::Current() {
    std::lock_guard lock(gAttachMutex);
    return gAttached.lock();
}

void JavaBridge::Attach(std::shared_ptr<JavaBridge> bridge) {
    std::lock_guard lock(gAttachMutex);
    gAttached = bridge;
}

void JavaBridge::Detach(const JavaBridge* bridge) {
    std::lock_guard lock(gAttachMutex);
    auto cur = gAttached.lock();
    // An expired pointer is cleared as well: lock() already gives null while the bridge is being
    // destroyed. A different bridge attached since then stays.
    if (!cur || cur.get() == bridge) gAttached.reset();
}

void JavaBridge::DefineClass(JavaClassDef def) {
    // Removing first keeps names unique, so the first match in Find is the only one.
    RemoveClass(def.name);
    classes_.push_back(std::move(def));
}

void JavaBridge::RemoveClass(std::string_view name) {
    std::erase_if(classes_, [&](const JavaClassDef& c) { return c.name == name; });
}

bool JavaBridge::HasClass(std::string_view name) const {
    return Find(name) != nullptr;
}

// The pointer leads into classes_, so it holds only until a class is defined or removed.
const JavaClassDef* JavaBridge::Find(std::string_view name) const {
    for (const auto& c : classes_)
        if (c.name == name) return &c;
    return nullptr;
}

// The name is not checked here; a call on an instance of an undefined class throws from Invoke.
JavaRef JavaBridge::NewInstance(std::string className, std::shared_ptr<void> state) {
    return std::make_shared<JavaInstance>(JavaInstance{std::move(className), std::move(state)});
}

int JavaBridge::Acquire(std::string what) {
    // Ids start at 1 and count up, which leaves 0 free to mean "no handle" in JavaObject and
    // JavaClass.
    int id = nextHandle_++;
    ++live_;
    // At 4096 entries the oldest 2048 go at once, so a full log is not shifted on every push.
    // live_ is counted apart and is not affected.
    if (events_.size() >= kMaxEvents) events_.erase(events_.begin(), events_.begin() + kMaxEvents / 2);
    events_.push_back({JavaHandleEvent::Kind::Acquire, id, std::move(what)});
    return id;
}

// The id is not checked against earlier ones, so each Acquire must be paired with one Release; the
// handles see to it by zeroing handle_. The event carries no text and is matched to its Acquire by
// id.
void JavaBridge::Release(int id) {
    --live_;
    if (events_.size() >= kMaxEvents) events_.erase(events_.begin(), events_.begin() + kMaxEvents / 2);
    events_.push_back({JavaHandleEvent::Kind::Release, id, {}});
}

void JavaBridge::RequireClass(std::string_view name) const {
    if (!Find(name)) {
        std::string slashed(name);
        // The JVM writes the class name with slashes in this error, so the message does too.
        std::replace(slashed.begin(), slashed.end(), '.', '/');
        throw JavaException("java.lang.NoClassDefFoundError", slashed,
                            "\tat java.lang.ClassLoader.loadClass(ClassLoader.java)");
    }
}

std::string JavaBridge::Descriptor(std::string_view dottedClass) {
    std::string s;
    s.reserve(dottedClass.size() + 2);
    s.append("L").append(dottedClass).append(";");
    std::replace(s.begin(), s.end(), '.', '/');
    return s;
}

bool JavaBridge::IsAssignable(std::string_view fromClass, std::string_view toClass) const {
    if (toClass == "java.lang.Object") return true;
    // From Activity to Context, the first pass finds no match and steps to the base, the second
    // matches. The limit of 64 ends the walk if bases form a circle.
    for (int guard = 0; guard < 64 && !fromClass.empty(); ++guard) {
        if (fromClass == toClass) return true;
        const JavaClassDef* c = Find(fromClass);
        if (!c) return false;
        fromClass = c->base;
    }
    return false;
}

// Describes the arguments actually passed, for the text of NoSuchMethodError. A null object has no
// class to name and is shown as Object.
std::string JavaBridge::ArgsDescriptor(const std::vector<JavaValue>& args) const {
    std::string d = "(";
    for (const auto& a : args) {
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>) d += "V";
                if constexpr (std::is_same_v<V, bool>) d += "Z";
                if constexpr (std::is_same_v<V, std::int32_t>) d += "I";
                if constexpr (std::is_same_v<V, std::int64_t>) d += "J";
                if constexpr (std::is_same_v<V, float>) d += "F";
                if constexpr (std::is_same_v<V, double>) d += "D";
                if constexpr (std::is_same_v<V, std::string>) d += "Ljava/lang/String;";
                if constexpr (std::is_same_v<V, JavaRef>)
                    d += v ? Descriptor(v->className) : "Ljava/lang/Object;";
            },
            a);
    }
    return d + ")";
}

bool JavaBridge::ArgsMatch(const std::string& signature, const std::vector<JavaValue>& args,
                           std::string_view result) const {
    std::vector<std::string> params;
    std::string ret;
    // A malformed signature matches no call, just like a wrong number of arguments.
    if (!SplitSignature(signature, params, ret) || params.size() != args.size()) return false;
    // "L" asks for an object of whatever class; other results must be equal to the letter.
    if (result == "L") {
        if (ret.empty() || ret[0] != 'L') return false;
    } else if (ret != result) {
        return false;
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        const std::string& p = params[i];
        const JavaValue& a = args[i];
        bool ok = false;
        // Types must agree exactly, with no widening as in Java: an int32 does not fit a "J"
        // parameter.
        switch (p[0]) {
            case 'Z':
                ok = std::holds_alternative<bool>(a);
                break;
            case 'I':
                ok = std::holds_alternative<std::int32_t>(a);
                break;
            case 'J':
                ok = std::holds_alternative<std::int64_t>(a);
                break;
            case 'F':
                ok = std::holds_alternative<float>(a);
                break;
            case 'D':
                ok = std::holds_alternative<double>(a);
                break;
            case 'L':
                if (p == "Ljava/lang/String;") {
                    ok = std::holds_alternative<std::string>(a);
                } else if (auto* r = std::get_if<JavaRef>(&a)) {
                    // Null fits every class. Otherwise the "L" and ";" are cut off, so
                    // "Landroid/content/Context;" is compared as "android.content.Context".
                    ok = !*r || IsAssignable((*r)->className, Dotted(p.substr(1, p.size() - 2)));
                }
                break;
            // Arrays, byte, char and short have no counterpart in JavaValue, so such a parameter
            // never matches.
            default:
                break;
        }
        if (!ok) return false;
    }
    return true;
}

JavaValue JavaBridge::Invoke(std::string_view className, const JavaRef& self, std::string_view method,
                             const std::vector<JavaValue>& args, std::string_view resultDescriptor) {
    // Checked first so that a missing class is told apart from a missing method.
    RequireClass(className);
    // Instance methods may come from a base class.
    std::string_view owner = className;
    for (int guard = 0; guard < 64 && !owner.empty(); ++guard) {
        const JavaClassDef* c = Find(owner);
        if (!c) break;
        for (const auto& m : c->methods) {
            // A null self marks a static call, and only methods of the same kind are considered.
            // The first match wins, so a class's own method hides one of its base.
            if (m.name != method || m.isStatic != (self == nullptr)) continue;
            if (!ArgsMatch(m.signature, args, resultDescriptor)) continue;
            try {
                return m.body(self, args);
            } catch (JavaException& e) {
                // A trace the body set itself is kept; otherwise one is made up from the class
                // that holds the method, which may be a base.
                if (e.stackTrace().empty())
                    e.SetStackTrace("\tat " + std::string(c->name) + "." + std::string(method) +
                                    "(Native Method)");
                throw;
            } catch (const std::exception& e) {
                // Other C++ exceptions are wrapped so that callers need to catch only
                // JavaException. That type derives from std::exception too, hence its handler
                // comes first.
                throw JavaException(
                    "java.lang.RuntimeException", e.what(),
                    "\tat " + std::string(c->name) + "." + std::string(method) + "(Native Method)");
            }
        }
        if (!self) break;  // static methods are looked up on the class itself
        owner = c->base;
    }
    // A failed CallStatic<bool>("isOptedIn") reads "static isOptedIn()Z".
    std::string shown = resultDescriptor == "L" ? "Ljava/lang/Object;" : std::string(resultDescriptor);
    throw JavaException(
        "java.lang.NoSuchMethodError",
        std::string(self ? "" : "static ") + std::string(method) + ArgsDescriptor(args) + shown);
}

JavaValue JavaBridge::GetStatic(std::string_view className, std::string_view field,
                                std::string_view descriptor) {
    RequireClass(className);
    const JavaClassDef* c = Find(className);
    // Base classes are not searched, and a field of another type is reported like a missing one.
    // The getter runs on each read.
    for (const auto& f : c->staticFields) {
        if (f.name != field) continue;
        bool ok =
            descriptor == "L" ? (!f.signature.empty() && f.signature[0] == 'L') : f.signature == descriptor;
        if (ok) return f.get();
    }
    throw JavaException("java.lang.NoSuchFieldError", std::string(field));
}

namespace detail {
JavaValue ToJava(bool v) {
    return v;
}
JavaValue ToJava(std::int32_t v) {
    return v;
}
JavaValue ToJava(std::int64_t v) {
    return v;
}
JavaValue ToJava(float v) {
    return v;
}
JavaValue ToJava(double v) {
    return v;
}
JavaValue ToJava(const std::string& v) {
    return v;
}
// Without this overload a string literal would convert to bool, as a pointer does so more readily
// than it becomes a std::string.
JavaValue ToJava(const char* v) {
    return std::string(v ? v : "");
}
// Passes the instance without taking a new handle; an empty object becomes a Java null.
JavaValue ToJava(const JavaObject& v) {
    return v.instance();
}
}  // namespace detail

JavaObject::JavaObject(std::shared_ptr<JavaBridge> bridge, JavaRef instance)
    : bridge_(std::move(bridge)), instance_(std::move(instance)) {
    // Reads the members, as the parameters have been moved from. With no instance or bridge
    // handle_ stays 0 and nothing is counted.
    if (bridge_ && instance_) handle_ = bridge_->Acquire("object " + instance_->className);
}

JavaObject::JavaObject(JavaObject&& o) noexcept
    : bridge_(std::move(o.bridge_)),
      instance_(std::move(o.instance_)),
      handle_(std::exchange(o.handle_, 0)) {}

JavaObject& JavaObject::operator=(JavaObject&& o) noexcept {
    if (this != &o) {
        // The handle held so far is released before the new one replaces it.
        Dispose();
        bridge_ = std::move(o.bridge_);
        instance_ = std::move(o.instance_);
        handle_ = std::exchange(o.handle_, 0);
    }
    return *this;
}

void JavaObject::Dispose() {
    // Release needs the bridge, so bridge_ is let go last. A second call finds handle_ at 0 and
    // does nothing.
    if (handle_ && bridge_) bridge_->Release(handle_);
    handle_ = 0;
    instance_.reset();
    bridge_.reset();
}

// In Call this runs before the arguments are evaluated, so an empty object throws here before
// instance_->className is read.
JavaBridge& JavaObject::Bridge() const {
    if (!bridge_ || !instance_)
        throw JavaException("java.lang.NullPointerException", "call on a released object");
    return *bridge_;
}

JavaClass::JavaClass(std::shared_ptr<JavaBridge> bridge, std::string name)
    : bridge_(std::move(bridge)), name_(std::move(name)) {
    if (!bridge_) throw JavaException("java.lang.UnsatisfiedLinkError", "no Java VM in this process");
    // Everything that may refuse comes before Acquire: a constructor that throws gets no
    // destructor call, so a handle taken earlier would stay counted.
    bridge_->RequireClass(name_);
    handle_ = bridge_->Acquire("class " + name_);
}

JavaClass::JavaClass(JavaClass&& o) noexcept
    : bridge_(std::move(o.bridge_)), name_(std::move(o.name_)), handle_(std::exchange(o.handle_, 0)) {}

// Name and bridge stay in place here, so a handle_ of 0 is what marks the class as released for
// Bridge().
void JavaClass::Dispose() {
    if (handle_ && bridge_) bridge_->Release(handle_);
    handle_ = 0;
}

JavaBridge& JavaClass::Bridge() const {
    if (!bridge_ || !handle_)
        throw JavaException("java.lang.NullPointerException", "call on a released class");
    return *bridge_;
}

}  // namespace eng
