/*
 * Connects the consent form with the partner service. Awake picks the form for the platform and
 * listens to its two answers; InitService then asks for consent, starts the service or leaves a
 * running one alone. Showing and hiding consent switch this component's own object, and OnEnable
 * and OnDisable pass that on to the form. Calls into the service go through Guarded, so an
 * exception there becomes a log entry and the steps after it still run.
 */
#include "game/services/Controller.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/kits/Kits.h"
#include "engine/platform/Application.h"
#include "engine/platform/JavaBridge.h"
#include "game/services/DesktopForm.h"
#include "game/services/MobileForm.h"
#include "game/services/Service.h"

namespace Partnersdk {

// Runs the body and logs what it throws. The Java handler stands first because it can add the Java
// stack trace, which the general handler would lose; anything not derived from std::exception
// passes through.
template <class F>
void Controller::Guarded(F&& body) {
    try {
        body();
    } catch (const eng::JavaException& e) {
        log().Exception(e.what(), e.stackTrace());
    } catch (const std::exception& e) {
        log().Exception(e.what(), "Partnersdk.Controller");
    }
}

void Controller::Awake() {
    // The partner bridge needs the Java side in place before its first use.
    eng::Kits::Ensure(engine());
    Forms::BaseForm* found = nullptr;
    // Without an app the test is false and the desktop form is looked up.
    if (engine().hasApp() && engine().app().isMobile())
        found = engine().FindObjectOfType<Forms::MobileForm>(true);
    else
        found = engine().FindObjectOfType<Forms::DesktopForm>(true);
    // May be null when the scene has no matching form; OnEnable and OnDisable test for that.
    form = found;
    if (!found) return;
    eng::Ref<Controller> self(this);
    // The listeners hold a Ref and test it, so an answer that arrives after this controller is
    // gone is dropped.
    found->Accepted.AddListener([self] {
        if (self) self->HandleAccept();
    });
    found->Declined.AddListener([self] {
        if (self) self->HandleDecline();
    });
}

void Controller::OnEnable() {
    if (auto* f = form.get()) f->Show();
}

void Controller::OnDisable() {
    if (auto* f = form.get()) f->Hide();
}

void Controller::InitService() {
    log().Info("Initiating service");
    Guarded([&] {
        // Consent comes first: without opt-in the running state is not even asked for.
        if (!Service::IsOptedIn()) {
            ShowConsent();
        } else if (Service::IsRunning()) {
            log().Info("Service already running");
        } else {
            StartService();
        }
    });
}

void Controller::StartService() {
    // A false result, as EmptyModule gives, is logged as not started and is no exception.
    Guarded([&] { log().Info(Service::Start(ApiKey) ? "Service started" : "Service not started"); });
}

void Controller::StopService() {
    Guarded([&] {
        Service::Stop();
        log().Info("Service stopped");
    });
}

void Controller::OptInService() {
    Guarded([&] {
        Service::OptIn();
        log().Info("Service opted in");
    });
}

void Controller::OptOutService() {
    Guarded([&] {
        Service::OptOut();
        log().Info("Service opted out");
    });
}

void Controller::LogService() {
    Guarded([&] {
        Service::Log();
        log().Info("Service logging enabled");
    });
}

void Controller::MuteService() {
    Guarded([&] {
        Service::Mute();
        log().Info("Service logging disabled");
    });
}

void Controller::ShowConsent() {
    log().Info("Showing default consent");
    object().SetActive(true);
}

void Controller::HideConsent() {
    log().Info("Hiding default consent");
    object().SetActive(false);
}

// Opt-in goes before the start. Both calls catch their own failures, so ConsentAccepted is raised
// even if the service did not start.
void Controller::HandleAccept() {
    HideConsent();
    OptInService();
    StartService();
    ConsentAccepted.Invoke();
}

void Controller::HandleDecline() {
    HideConsent();
    ConsentDeclined.Invoke();
}

}  // namespace Partnersdk

SD_REGISTRATION(RegisterPartnerController) {
    using Partnersdk::Controller;
    auto type = eng::Register<Controller>("Controller");
    // Must stay the last field registered before the getter is replaced, since fields.back() below
    // has to mean ApiKey.
    type.Field("ApiKey", &Controller::ApiKey);
    // The key loads from the scene but never comes back out (automation prints, state hashes).
    type.info().fields.back()->get = [](const eng::Component* c, eng::FieldIO&) -> eng::Json {
        // The marker stands in for a key that is set, so a print can still tell set from unset.
        return static_cast<const Controller*>(c)->ApiKey.empty() ? "" : eng::PartnerLibrary::kRedacted;
    };
    type.Field("ConsentAccepted", &Controller::ConsentAccepted)
        .Field("ConsentDeclined", &Controller::ConsentDeclined)
        .Field("form", &Controller::form)
        .Op("InitService", &Controller::InitService)
        .Op("StartService", &Controller::StartService)
        .Op("StopService", &Controller::StopService)
        .Op("OptInService", &Controller::OptInService)
        .Op("OptOutService", &Controller::OptOutService)
        .Op("LogService", &Controller::LogService)
        .Op("MuteService", &Controller::MuteService)
        .Op("ShowConsent", &Controller::ShowConsent)
        .Op("HideConsent", &Controller::HideConsent);
}
