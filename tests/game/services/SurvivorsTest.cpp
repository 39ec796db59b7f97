// The objects that survive scene changes are one each: a copy that a later scene brings goes at once.
#include <algorithm>
#include <functional>

#include "game/boot/ImageFillController.h"
#include "game/services/AdManager.h"
#include "game/services/ConsentWindowController.h"
#include "game/services/InitServiceOnStart.h"
#include "tests/game/services/GameRun.h"

namespace game::test {
namespace {

TEST(SurvivorsTest, ALaterCopyDestroysItselfAndTheFirstStays) {
    struct Case {
        const char* name;
        std::function<eng::Component*(eng::Object*)> add;
        // Reads the class's static pointer, which must still name the component from the first
        // load after all the copies have come and gone.
        std::function<eng::Component*()> registered;
    };
    const Case cases[] = {
        {"the splash fill bar", [](eng::Object* o) { return o->AddComponent<ImageFillController>(); },
         [] { return ImageFillController::instance.get(); }},
        {"the partner services",
         [](eng::Object* o) { return o->AddComponent<Partnersdk::InitServiceOnStart>(); },
         [] { return Partnersdk::InitServiceOnStart::instance.get(); }},
        {"the advert facade", [](eng::Object* o) { return o->AddComponent<AdManager>(); },
         [] { return AdManager::_instance.get(); }},
        {"the consent window", [](eng::Object* o) { return o->AddComponent<ConsentWindowController>(); },
         [] { return ConsentWindowController::instance.get(); }},
    };
    for (const Case& c : cases) {
        eng::test::TempDir dir;
        // A new run for each case clears the class-wide fields, so the first load finds no
        // instance registered yet.
        GameRun run(dir.path());
        // Each splash load brings the object with a child of its own; the scene marks it to survive.
        auto load = [&] {
            // The child and the mark to survive are in place before EndBatch, so the component
            // wakes on a complete object, as it would in a loaded scene.
            run.engine.BeginBatch();
            eng::Object* o = run.engine.CreateObject(c.name);
            o->CreateChild("Part");
            run.engine.DontDestroyOnLoad(o);
            eng::Component* added = c.add(o);
            // Taken before the batch ends, because a copy may destroy itself as soon as it wakes.
            // The Ref then tests false, whereas the plain pointer in added may dangle; it is
            // compared by address and never followed.
            eng::Ref<eng::Object> ref(o);
            run.engine.EndBatch();
            run.Frames(1);
            return std::make_pair(ref, added);
        };
        auto [first, firstComponent] = load();
        for (int i = 0; i < 3; ++i) {
            // Clears what a scene change would clear. The first object is marked to survive, so it
            // is still there to meet the next copy.
            run.engine.DestroySceneObjects();
            auto [copy, copyComponent] = load();
            EXPECT_FALSE(copy) << c.name;
        }
        EXPECT_TRUE(first) << c.name;
        EXPECT_EQ(c.registered(), firstComponent) << c.name;
        auto& roots = run.engine.roots();
        // The first object and its three copies share one name, so a count of 1 means that the
        // survivor alone is left among the roots.
        EXPECT_EQ(std::count_if(roots.begin(), roots.end(), [&](const auto& r) { return r->name == c.name; }),
                  1)
            << c.name << ": nothing of the copies is left";
    }
}

}  // namespace
}  // namespace game::test
