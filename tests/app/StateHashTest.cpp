/*
 * Checks that the state hash changes when anything it should cover changes, and comes back when
 * the change is undone. One table pairs each change with its undo and compares both results with a
 * single base hash, so an undo that restored too little would also spoil the cases after it.
 */
#include <gtest/gtest.h>

#include "app/StateHash.h"
#include "tests/e2e/E2eProbe.h"
#include "tests/support/EngineFixture.h"

using namespace app;

namespace {

class Hash : public eng::test::EngineFixture {
  protected:
    Hash() { e2e::RegisterE2eProbe(); }
};

TEST_F(Hash, SeesTransformsActivityAndFields) {
    eng::Object* car = engine.CreateObject("Car");
    auto* probe = car->AddComponent<e2e::E2eProbe>();
    eng::Object* wheel = car->CreateChild("Wheel");
    const std::uint64_t start = StateHash(engine);
    EXPECT_EQ(StateHash(engine), start) << "reading does not change it";

    // An undo has to restore the exact starting value: 2.0 is the probe's default speed, and the
    // list of samples starts out empty.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
    } cases[] = {
        {"child position",
         [&] {
             wheel->transform().SetLocalPosition({0, 0, 1});
         },
         [&] { wheel->transform().SetLocalPosition({}); }},
        {"rotation",
         [&] {
             car->transform().SetLocalEulerAngles({0, 90, 0});
         },
         [&] { car->transform().SetLocalRotation(eng::Quat()); }},
        {"activity", [&] { wheel->SetActive(false); }, [&] { wheel->SetActive(true); }},
        {"field", [&] { probe->speed = 2.5f; }, [&] { probe->speed = 2.0f; }},
        {"list field", [&] { probe->samples.push_back(1); }, [&] { probe->samples.clear(); }},
        {"class-wide field", [&] { e2e::E2eProbe::lastSaid.push_back('x'); },
         [&] { e2e::E2eProbe::lastSaid.clear(); }},
        {"enabled", [&] { probe->SetEnabled(false); }, [&] { probe->SetEnabled(true); }},
    };
    // A static field may still hold text from another test. It is emptied before the base hash is
    // taken, because the undo of the class-wide case empties it too.
    e2e::E2eProbe::lastSaid.clear();
    const std::uint64_t base = StateHash(engine);
    for (auto& c : cases) {
        c.change();
        EXPECT_NE(StateHash(engine), base) << c.name;
        c.undo();
        EXPECT_EQ(StateHash(engine), base) << c.name;
    }
    // The text is padded with zeros to 16 digits, so hashes have the same width.
    EXPECT_EQ(HashHex(0x1234), "0000000000001234");
    EXPECT_EQ(Fnv1a(""), 1469598103934665603ull);
}

}  // namespace
