/*
 * Runs calls through a JavaBridge against a small Java class defined in C++, and checks results,
 * errors and handle lifetimes. BridgeWithCounter() builds a fresh bridge for each test; JavaClass
 * and JavaObject reach classes and methods on it by name, and a call has to fit the method's
 * signature in its C++ argument and result types. Failures come back as JavaException carrying the
 * Java class name. Class and object wrappers hold handles for as long as they are in scope, and
 * the bridge logs acquires and releases in order.
 */
#include <gtest/gtest.h>

#include "engine/platform/JavaBridge.h"

namespace eng {
namespace {

using Kind = JavaHandleEvent::Kind;

std::shared_ptr<JavaBridge> BridgeWithCounter() {
    auto b = std::make_shared<JavaBridge>();
    // The lambda holds its own shared pointer to the total, so the total outlives this function
    // and belongs to one bridge.
    auto count = std::make_shared<int>(0);
    b->DefineClass({"com.test.Counter",
                    "",
                    {{"add", "(I)I", true,
                      [count](const JavaRef&, const std::vector<JavaValue>& a) -> JavaValue {
                          return *count += std::get<std::int32_t>(a[0]);
                      }},
                     {"name", "(Ljava/lang/String;Z)Ljava/lang/String;", true,
                      [](const JavaRef&, const std::vector<JavaValue>& a) -> JavaValue {
                          return std::get<std::string>(a[0]) + (std::get<bool>(a[1]) ? "!" : "");
                      }},
                     {"fail", "()V", true,
                      [](const JavaRef&, const std::vector<JavaValue>&) -> JavaValue {
                          throw JavaException("java.lang.IllegalStateException", "broken");
                      }},
                     {"take", "(Landroid/content/Context;)Z", true,
                      [](const JavaRef&, const std::vector<JavaValue>& a) -> JavaValue {
                          return std::get<JavaRef>(a[0]) != nullptr;
                      }}},
                    {}});
    return b;
}

TEST(JavaBridge, TypedStaticCallsAndTheirFailures) {
    auto b = BridgeWithCounter();
    JavaClass c(b, "com.test.Counter");
    EXPECT_EQ(c.CallStatic<std::int32_t>("add", 2), 2);
    // The total carries over from the call before: 2 + 3 = 5.
    EXPECT_EQ(c.CallStatic<std::int32_t>("add", 3), 5);
    EXPECT_EQ(c.CallStatic<std::string>("name", "a", true), "a!");

    struct Case {
        const char* name;
        std::function<void()> call;
        const char* javaClass;
    };
    const Case cases[] = {
        {"wrong argument type", [&] { c.CallStatic<std::int32_t>("add", true); },
         "java.lang.NoSuchMethodError"},
        {"wrong result type", [&] { c.CallStatic<bool>("add", 1); }, "java.lang.NoSuchMethodError"},
        {"wrong argument count", [&] { c.CallStatic<std::string>("name", "a"); },
         "java.lang.NoSuchMethodError"},
        {"unknown method", [&] { c.CallStatic("nothing"); }, "java.lang.NoSuchMethodError"},
        {"thrown in Java", [&] { c.CallStatic("fail"); }, "java.lang.IllegalStateException"},
        {"a string where a Context goes", [&] { c.CallStatic<bool>("take", "x"); },
         "java.lang.NoSuchMethodError"},
        {"missing class", [&] { JavaClass missing(b, "com.test.Missing"); },
         "java.lang.NoClassDefFoundError"},
        {"no VM", [&] { JavaClass none(nullptr, "com.test.Counter"); }, "java.lang.UnsatisfiedLinkError"},
    };
    for (const auto& k : cases) {
        try {
            k.call();
            ADD_FAILURE() << k.name << ": no exception";
        } catch (const JavaException& e) {
            EXPECT_EQ(e.javaClass(), k.javaClass) << k.name << ": " << e.what();
        }
    }
    JavaClass again(b, "com.test.Counter");
    try {
        again.CallStatic("fail");
    } catch (const JavaException& e) {
        EXPECT_EQ(std::string(e.what()), "java.lang.IllegalStateException: broken");
        EXPECT_NE(e.stackTrace().find("com.test.Counter.fail"), std::string::npos);
    }
}

TEST(JavaBridge, PlayerActivityContextAndHandlesReleasedInReverseAlsoOnFailure) {
    auto b = BridgeWithCounter();
    // Kept outside the try, because activity is gone by the time the log is checked.
    int activityHandle = 0;
    try {
        JavaClass player(b, JavaBridge::kPlayerClass);
        JavaObject activity = player.GetStatic<JavaObject>("currentActivity");
        activityHandle = activity.handle();
        JavaObject context = activity.Call<JavaObject>("getApplicationContext");
        EXPECT_EQ(context.instance()->className, "android.app.Application");
        JavaClass counter(b, "com.test.Counter");
        EXPECT_TRUE(counter.CallStatic<bool>("take", context));  // an Application is a Context
        // The player class, the activity, the context and the counter class hold one each.
        EXPECT_EQ(b->liveHandles(), 4);
        // Throws with the four still in scope; unwinding destroys them in reverse order of
        // declaration, which releases their handles.
        counter.CallStatic("fail");
    } catch (const JavaException&) {
    }
    EXPECT_EQ(b->liveHandles(), 0);
    const auto& ev = b->handleEvents();
    // Stops here on a wrong count, since ev is indexed up to 3 below.
    ASSERT_EQ(ev.size(), 8u);
    std::vector<int> acquired, released;
    for (const auto& e : ev)
        (e.kind == Kind::Acquire ? acquired : released).push_back(e.id);
    EXPECT_EQ(ev[0].what, "class com.stuntdrive.engine.GamePlayer");
    EXPECT_EQ(ev[1].id, activityHandle);
    EXPECT_EQ(ev[3].what, "class com.test.Counter");
    EXPECT_EQ(released, std::vector<int>(acquired.rbegin(), acquired.rend()));
    // Four acquires first, then four releases that mirror them, make up the eight events.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ev[i].kind, Kind::Acquire);
}

}  // namespace
}  // namespace eng
