#pragma once
// The bridge to Android Java classes. On Android it wraps JNI; on the desktop it is a small Java world of
// its own, where stand-in classes (the partner library, the engine's player class) are defined in C++.
// Both sides look the same to the game:
//
//   eng::JavaClass player(bridge, eng::JavaBridge::kPlayerClass);           // a handle, released at scope
//   end eng::JavaObject activity = player.GetStatic<eng::JavaObject>("currentActivity"); eng::JavaObject
//   context = activity.Call<eng::JavaObject>("getApplicationContext"); eng::JavaClass sdk(bridge,
//   "com.partnersdk.PartnerSdk"); sdk.CallStatic("initialize", context);                                  //
//   throws eng::JavaException bool opted = sdk.CallStatic<bool>("isOptedIn");
//
// Every handle (class or object) is a counted reference that is released when the handle goes, so the
// releases of a block of calls happen in reverse order, also when a call throws. Java exceptions reach
// the caller as eng::JavaException. Main thread only, like the JNI environment of the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace eng {

// An object on the Java side. Stand-in classes may keep their own state in `state`.
struct JavaInstance {
    std::string className;  // dotted: "android.app.Activity"
    std::shared_ptr<void> state;
};
using JavaRef = std::shared_ptr<JavaInstance>;

// A value crossing the bridge: void, boolean, int, long, float, double, String or an object (null allowed).
using JavaValue =
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string, JavaRef>;

// A Java exception (or a linkage error) surfaced on the native side.
class JavaException : public std::runtime_error {
  public:
    JavaException(std::string javaClass, std::string message, std::string stackTrace = {});
    const std::string& javaClass() const { return javaClass_; }
    const std::string& message() const { return message_; }
    // Java's own text: "\tat com.partnersdk.PartnerSdk.start(PartnerSdk.java)" lines.
    const std::string& stackTrace() const { return stackTrace_; }
    void SetStackTrace(std::string trace) { stackTrace_ = std::move(trace); }

  private:
    std::string javaClass_, message_, stackTrace_;
};

struct JavaMethod {
    std::string name;
    std::string signature;  // JNI descriptor: "(Landroid/content/Context;)V", "()Z"
    bool isStatic = true;
    // `self` is null for static methods. May throw JavaException.
    std::function<JavaValue(const JavaRef& self, const std::vector<JavaValue>& args)> body;
};

struct JavaField {
    std::string name;
    std::string signature;  // "Landroid/app/Activity;"
    std::function<JavaValue()> get;
};

struct JavaClassDef {
    std::string name;  // dotted
    std::string base;  // dotted; empty means java.lang.Object
    std::vector<JavaMethod> methods;
    std::vector<JavaField> staticFields;
};

struct JavaHandleEvent {
    enum class Kind { Acquire, Release };
    Kind kind;
    int id;
    std::string what;  // "class com.partnersdk.PartnerSdk", "object android.app.Activity"
    bool operator==(const JavaHandleEvent&) const = default;
};

class JavaBridge : public std::enable_shared_from_this<JavaBridge> {
  public:
    // The engine's player class: its static field `currentActivity` holds the running activity, whose
    // getApplicationContext() gives the application context.
    static constexpr const char* kPlayerClass = "com.stuntdrive.engine.GamePlayer";

    JavaBridge();
    JavaBridge(const JavaBridge&) = delete;
    JavaBridge& operator=(const JavaBridge&) = delete;

    // The Java VM of the process. On Android there is always one; on the desktop the kits attach the
    // stand-in, and a build or setting without Java leaves it empty.
    static std::shared_ptr<JavaBridge> Current();
    static void Attach(std::shared_ptr<JavaBridge> bridge);
    // Detaches only if `bridge` is the attached one.
    static void Detach(const JavaBridge* bridge);

    // Stand-in classes. Defining a class again replaces it.
    void DefineClass(JavaClassDef def);
    void RemoveClass(std::string_view name);
    bool HasClass(std::string_view name) const;
    JavaRef NewInstance(std::string className, std::shared_ptr<void> state = {});

    // Handles alive now, and every acquire and release in order (the last kMaxEvents are kept).
    int liveHandles() const { return live_; }
    const std::vector<JavaHandleEvent>& handleEvents() const { return events_; }
    void ClearHandleEvents() { events_.clear(); }
    static constexpr std::size_t kMaxEvents = 4096;

    // Used by the handles.
    int Acquire(std::string what);
    void Release(int id);
    void RequireClass(std::string_view name) const;  // throws java.lang.NoClassDefFoundError
    // Finds the method by name, argument types and result kind and runs it.
    JavaValue Invoke(std::string_view className, const JavaRef& self, std::string_view method,
                     const std::vector<JavaValue>& args, std::string_view resultDescriptor);
    JavaValue GetStatic(std::string_view className, std::string_view field, std::string_view descriptor);

    // "com.a.B" -> "Lcom/a/B;"
    static std::string Descriptor(std::string_view dottedClass);
    bool IsAssignable(std::string_view fromClass, std::string_view toClass) const;

  private:
    const JavaClassDef* Find(std::string_view name) const;
    bool ArgsMatch(const std::string& signature, const std::vector<JavaValue>& args,
                   std::string_view result) const;
    std::string ArgsDescriptor(const std::vector<JavaValue>& args) const;

    std::vector<JavaClassDef> classes_;
    std::vector<JavaHandleEvent> events_;
    int live_ = 0;
    int nextHandle_ = 1;
};

class JavaObject;

namespace detail {
template <class T>
struct JavaKind;
template <>
struct JavaKind<void> {
    static constexpr const char* d = "V";
};
template <>
struct JavaKind<bool> {
    static constexpr const char* d = "Z";
};
template <>
struct JavaKind<std::int32_t> {
    static constexpr const char* d = "I";
};
template <>
struct JavaKind<std::int64_t> {
    static constexpr const char* d = "J";
};
template <>
struct JavaKind<float> {
    static constexpr const char* d = "F";
};
template <>
struct JavaKind<double> {
    static constexpr const char* d = "D";
};
template <>
struct JavaKind<std::string> {
    static constexpr const char* d = "Ljava/lang/String;";
};
template <>
struct JavaKind<JavaObject> {
    static constexpr const char* d = "L";  // any object type
};

JavaValue ToJava(bool v);
JavaValue ToJava(std::int32_t v);
JavaValue ToJava(std::int64_t v);
JavaValue ToJava(float v);
JavaValue ToJava(double v);
JavaValue ToJava(const std::string& v);
JavaValue ToJava(const char* v);
JavaValue ToJava(const JavaObject& v);
}  // namespace detail

// A counted reference to a Java object. Move-only; released when it goes or on Dispose().
class JavaObject {
  public:
    JavaObject() = default;
    JavaObject(std::shared_ptr<JavaBridge> bridge, JavaRef instance);
    JavaObject(JavaObject&& o) noexcept;
    JavaObject& operator=(JavaObject&& o) noexcept;
    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;
    ~JavaObject() { Dispose(); }

    void Dispose();
    explicit operator bool() const { return instance_ != nullptr; }
    const JavaRef& instance() const { return instance_; }
    int handle() const { return handle_; }

    template <class R = void, class... A>
    R Call(std::string_view method, const A&... args) {
        return Finish<R>(bridge_, Bridge().Invoke(instance_->className, instance_, method,
                                                  {detail::ToJava(args)...}, detail::JavaKind<R>::d));
    }

    // Turns a call's result into the asked type; objects become new handles.
    template <class R>
    static R Finish(const std::shared_ptr<JavaBridge>& bridge, JavaValue v) {
        if constexpr (std::is_void_v<R>) {
            return;
        } else if constexpr (std::is_same_v<R, JavaObject>) {
            auto* ref = std::get_if<JavaRef>(&v);
            return ref && *ref ? JavaObject(bridge, *ref) : JavaObject();
        } else {
            return std::get<R>(v);
        }
    }

  private:
    JavaBridge& Bridge() const;
    std::shared_ptr<JavaBridge> bridge_;
    JavaRef instance_;
    int handle_ = 0;
};

// A counted reference to a Java class, found by its dotted name. Throws java.lang.NoClassDefFoundError
// when the class is not there (a library that is not packaged).
class JavaClass {
  public:
    JavaClass(std::shared_ptr<JavaBridge> bridge, std::string name);
    JavaClass(JavaClass&& o) noexcept;
    JavaClass& operator=(JavaClass&&) = delete;
    JavaClass(const JavaClass&) = delete;
    JavaClass& operator=(const JavaClass&) = delete;
    ~JavaClass() { Dispose(); }
    void Dispose();
    const std::string& name() const { return name_; }

    template <class R = void, class... A>
    R CallStatic(std::string_view method, const A&... args) {
        return JavaObject::Finish<R>(
            bridge_,
            Bridge().Invoke(name_, nullptr, method, {detail::ToJava(args)...}, detail::JavaKind<R>::d));
    }
    template <class R>
    R GetStatic(std::string_view field) {
        return JavaObject::Finish<R>(bridge_, Bridge().GetStatic(name_, field, detail::JavaKind<R>::d));
    }

  private:
    JavaBridge& Bridge() const;
    std::shared_ptr<JavaBridge> bridge_;
    std::string name_;
    int handle_ = 0;
};

}  // namespace eng
