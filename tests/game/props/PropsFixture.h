/*
 * Gives prop tests a shared base that builds named objects with a starting local rotation in the
 * fixture's engine and counts captured log lines by their exact text.
 */
#pragma once
#include <cmath>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"
#include "tests/support/EngineFixture.h"

namespace props::test {

class PropsFixture : public eng::test::EngineFixture {
  protected:
    static void SetUpTestSuite() { eng::RunRegistrations(); }

    eng::Object* Make(const char* name, eng::Vec3 localEuler = {}, eng::Object* parent = nullptr) {
        eng::Object* o = engine.CreateObject(name, parent);
        o->transform().SetLocalEulerAngles(localEuler);
        return o;
    }
    // Compares whole lines, so a message with extra text around `line` is not counted.
    int Count(std::string_view line) const {
        int n = 0;
        for (const auto& l : capture->Lines())
            n += l.text == line;
        return n;
    }
    // An Euler angle as read back (0 … 360) brought to -180 … 180.
    static float Signed(float degrees) { return eng::DeltaAngle(0, degrees); }
};

}  // namespace props::test
