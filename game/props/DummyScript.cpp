#include "game/props/DummyScript.h"

#include "engine/tween/Tweens.h"

void DummyScript::Start() {
    auto& tweens = eng::Tweens::Install(engine());
    for (std::size_t i = 0; i < obj.size(); ++i) {
        // An empty slot keeps its place in the line-up: the next object still waits its turn.
        eng::Object* o = obj[i].get();
        if (!o) continue;
        tweens.MoveLocalX(*o, -300, 0.5f)
            .SetDelay(0.1f * static_cast<float>(i) + 0.0005f)
            .SetEase(eng::Ease::OutBack)
            .SetLoop(eng::Loop::None);
    }
}

SD_REGISTRATION(RegisterDummyScript) {
    eng::Register<DummyScript>("DummyScript").Field("obj", &DummyScript::obj);
}
