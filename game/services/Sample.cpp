/*
 * Fills a panel's labels from the partner service. Enabling writes the id once and starts a
 * coroutine that refreshes the other two labels until disabling stops it. Exceptions from the
 * service become label text, so a failing library does not end the loop.
 */
#include "game/services/Sample.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/kits/Kits.h"
#include "engine/platform/Application.h"
#include "engine/platform/JavaBridge.h"
#include "engine/ui/Text.h"
#include "game/services/Service.h"

namespace Partnersdk {

namespace {
// Type, message and the Java stack.
std::string FullText(const std::exception& e) {
    std::string s = e.what();
    // The cast gives null for other exceptions, so only a Java one with a stack gets the extra
    // lines.
    if (auto* j = dynamic_cast<const eng::JavaException*>(&e); j && !j->stackTrace().empty())
        s += "\n" + j->stackTrace();
    return s;
}
}  // namespace

void Sample::OnEnable() {
    eng::Kits::Ensure(engine());
    if (auto* t = AppText.get()) {
        try {
            t->text = "Sample App: " + Service::Identify();
        } catch (const std::exception& e) {
            t->text = std::string("Sample App: ") + e.what();
        }
    }
    query = StartCoroutine(Query());
}

void Sample::OnDisable() {
    // Clearing the handle keeps a second disable from stopping the same coroutine again.
    if (query) {
        StopCoroutine(query);
        query = {};
    }
}

eng::Routine Sample::Query() {
    for (;;) {
        log().Info("Sample querying");
        if (auto* t = ServiceText.get()) {
            // Each label has its own try, so a failing IsRunning still lets the consent label
            // refresh.
            try {
                t->text = Service::IsRunning() ? "Service is running" : "Service is not running";
            } catch (const std::exception& e) {
                t->text = FullText(e);
            }
        }
        if (auto* t = ConsentText.get()) {
            try {
                t->text = Service::IsOptedIn() ? "Consent is given" : "Consent is not given";
            } catch (const std::exception& e) {
                t->text = e.what();
            }
        }
        // The loop's only pause; real time keeps the panel refreshing while scaled time stands
        // still.
        co_await eng::WaitForSecondsRealtime{0.25f};
    }
}

void Sample::Quit() {
    log().Info("Quitting");
    engine().app().Quit();
}

}  // namespace Partnersdk

SD_REGISTRATION(RegisterSample) {
    using Partnersdk::Sample;
    eng::Register<Sample>("Sample")
        .Field("AppText", &Sample::AppText)
        .Field("ServiceText", &Sample::ServiceText)
        .Field("ConsentText", &Sample::ConsentText)
        .Op("Quit", &Sample::Quit);
}
