// Scene-file names of the animation component types and their fields.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Registry.h"

namespace eng {

void RegisterAnimTypes() {
    // Each name string here is bound to a member pointer. The parameter values, current state and
    // blend of an Animator are not bound, as Rebind and Step compute them.
    RegisterRecord<ArmRig>("ArmRig")
        .Field("shoulder", &ArmRig::shoulder)
        .Field("upperLength", &ArmRig::upperLength)
        .Field("lowerLength", &ArmRig::lowerLength)
        .Field("elbowHint", &ArmRig::elbowHint);
    // Both trigger operations bind the wrappers that take a std::string and forward to SetTrigger
    // and ResetTrigger.
    Register<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("keepStateOnDisable", &Animator::keepStateOnDisable)
        .Field("arms", &Animator::arms)
        .Op("Rebind", &Animator::Rebind)
        .Op("SetTrigger", &Animator::SetTriggerOp)
        .Op("ResetTrigger", &Animator::ResetTriggerOp);
}

SD_REGISTRATION(AnimTypesAtStartUp) {
    RegisterAnimTypes();
}

}  // namespace eng
