/*
 * These tests write scene and template JSON into the fixture's assets folder, load it through the
 * scene manager or the resources, and compare the resulting objects or the captured errors with
 * what the files say. Files go to disk first, then a load runs, then objects are looked up by path
 * or reached through the returned template. Templates are built in layers, each one naming the
 * prefab below it and overriding parts of it, so many checks trace a value or a reference through
 * two or three files. Failure tests also check that the scene loaded before stays active.
 * Component and record types special to one test are registered at its start, before any file that
 * uses them is loaded.
 */
#include <gtest/gtest.h>

#include "tests/engine/scene/SceneTestSupport.h"

using namespace eng;
using namespace eng::test;

namespace {

// Wraps the list in the envelope of a format 1 scene. In the nested braces of the callers the
// outermost pair is the array of objects, the next one an object, and the innermost a key with its
// value, so {{{"name", "A"}}} becomes [{"name": "A"}].
std::string SceneWith(const Json& objects) {
    return Json{{"format", 1}, {"objects", objects}}.dump();
}

using Loader = SceneFixture;

// The same name and value pairs serve as input and as expectation: they are written into the file
// as fields, then read back from the loaded component and compared.
TEST_F(Loader, EveryFieldTypeRoundTrips) {
    const FieldValues values = EveryFieldValue();
    Json fields = Json::object();
    for (auto& [name, value] : values)
        fields[name] = value;
    Install();
    // "comp" points forward to an object later in the file.
    Write("scenes/Splash.json", SceneWith({{{"name", "Car"},
                                            {"components", {{{"type", "Everything"}, {"fields", fields}}}},
                                            {"children", {{{"name", "Wheel"}}}}},
                                           {{"name", "Other"}, {"components", {{{"type", "Everything"}}}}}}));
    // The streamed text is evaluated only when the assertion fails, so the log may be empty on
    // success; on failure its last line gives the reason for the failed load.
    ASSERT_TRUE(engine.Get<SceneManager>()->LoadSceneNow("Splash")) << capture->Lines().back().text;
    auto* e = engine.Find("Car")->GetComponent<Everything>();
    ASSERT_NE(e, nullptr);
    LiveRefs refs(engine);
    FieldIO io{&refs, "$", {}};
    // The helper returns the fields that differ, so comparing with an empty list makes a failure
    // print them instead of a bare false.
    EXPECT_EQ(FieldsReadingOtherThan(*e, values, io), std::vector<std::string>{});
    // This and the next check look at the members directly, because a mistake shared by the
    // writing and the reading of a field would cancel out in the round trip above.
    EXPECT_EQ(e->comp.get(), engine.Find("Other")->GetComponent<Everything>());
    EXPECT_EQ(e->k, Kind::Bike);
}

// Sets each property of an object to something distinct from its neighbours, so that a value
// landing in the wrong place shows up.
TEST_F(Loader, ObjectsCarryNameTagLayerActivityTransformAndEnabled) {
    Install();
    Write("scenes/Splash.json", R"({"format": 1, "objects": [
        {"name": "Canvas", "tag": "UI", "layer": 5, "active": false,
         "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
         "components": [{"type": "Ticker", "enabled": false}],
         "children": [{"name": "Garage", "children": [{"name": "Cost"}]}]}]})");
    ASSERT_TRUE(engine.Get<SceneManager>()->LoadSceneNow("Splash"));
    // The canvas is loaded inactive, so the lookup passes true here and again below for the path
    // through its children.
    Object* canvas = engine.Find("Canvas", true);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->tag, "UI");
    EXPECT_EQ(canvas->layer(), 5);
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_EQ(canvas->transform().localPosition(), Vec3(1, 2, 3));
    // The angle is compared with a tolerance, while the position and the scale must match exactly.
    EXPECT_NEAR(canvas->transform().localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(canvas->transform().localScale(), Vec3(2, 2, 2));
    EXPECT_FALSE(canvas->GetComponent<Ticker>()->enabled());
    EXPECT_NE(engine.Find("Canvas/Garage/Cost", true), nullptr);
}

// Each bad file fails whole, with one message naming the file, the JSON path and the value.
TEST_F(Loader, LoadErrorsNameFilePathAndValueAndLoadNothing) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;  // besides scenes/Menu.json
        // Held as text rather than as Json, since some cases are cut off or nested too deeply on
        // purpose.
        std::string scene;
        std::vector<std::string> expected;  // substrings of the one error
    };
    // 300 nested arrays, well over the JSON depth limit of 200 set further down.
    std::string deep = std::string(300, '[') + std::string(300, ']');
    // Each of the 60 rounds puts the object so far into the children of a new one, giving 61
    // nested objects. A round adds two JSON levels, an object and an array, so with the innermost
    // object and the scene around it the depth is 60 × 2 + 1 + 2 = 123. That is below the limit of
    // 200 but above the cap of 48 objects.
    std::string deepObjects = "{\"name\": \"x\"}";
    for (int d = 0; d < 60; ++d)
        deepObjects = "{\"children\": [" + deepObjects + "]}";
    // The expected pieces pin down where the blame goes. In the template cycle it is
    // prefabs/B.json, whose child closes the loop, not the scene that started it. In the dangling
    // reference it is refs[1], as refs[0] names the object itself. The truncated file keeps 20
    // characters, {"format":1,"objects, and so ends inside a key.
    Case cases[] = {
        {"unknown type",
         {},
         SceneWith({{{"name", "A"}, {"components", {{{"type", "Nope"}}}}}}),
         {"scenes/Menu.json", "$.objects[0].components[0].type", "unknown component type", "\"Nope\""}},
        {"unknown field",
         {},
         SceneWith({{{"components", {{{"type", "Ticker"}, {"fields", {{"tick", 1}}}}}}}}),
         {"$.objects[0].components[0].fields.tick", "unknown field of Ticker", "\"tick\""}},
        {"wrong value type",
         {},
         SceneWith({{{"components", {{{"type", "Everything"}, {"fields", {{"f", "fast"}}}}}}}}),
         {"$.objects[0].components[0].fields.f", "expected a number", "\"fast\""}},
        {"dangling reference",
         {},
         SceneWith(
             {{{"name", "A"},
               {"components", {{{"type", "Everything"}, {"fields", {{"refs", {"A", "Nowhere/Else"}}}}}}}}}),
         {"$.objects[0].components[0].fields.refs[1]", "reference resolves to nothing", "\"Nowhere/Else\""}},
        {"template cycle",
         {{"prefabs/A.json", R"({"format": 1, "object": {"prefab": "prefabs/B"}})"},
          {"prefabs/B.json", R"({"format": 1, "object": {"children": [{"prefab": "prefabs/A"}]}})"}},
         SceneWith({{{"prefab", "prefabs/A"}}}),
         {"prefabs/B.json", "$.object.children[0].prefab",
          "template cycle: prefabs/A → prefabs/B → prefabs/A"}},
        {"missing prefab",
         {},
         SceneWith({{{"prefab", "prefabs/Gone"}}}),
         {"scenes/Menu.json", "$.objects[0].prefab", "no such file", "\"prefabs/Gone\""}},
        {"prefab path outside the assets",
         {},
         SceneWith({{{"prefab", "../secret"}}}),
         {"$.objects[0].prefab", "not a template path", "\"../secret\""}},
        {"json nested too deep",
         {},
         "{\"format\": 1, \"objects\": " + deep + "}",
         {"scenes/Menu.json", "nest deeper than 200"}},
        {"objects nested too deep",
         {},
         "{\"format\": 1, \"objects\": [" + deepObjects + "]}",
         {"scenes/Menu.json", "objects nest deeper than 48"}},
        {"truncated file",
         {},
         SceneWith({{{"name", "A"}}}).substr(0, 20),
         {"scenes/Menu.json", "not valid JSON"}},
        {"unknown key", {}, SceneWith({{{"nmae", "A"}}}), {"$.objects[0].nmae", "unknown key of an object"}},
        {"wrong format", {}, R"({"format": 2, "objects": []})", {"$.format", "unsupported format", "2"}},
        {"survive below the top",
         {},
         SceneWith({{{"children", {{{"survive", true}}}}}}),
         {"$.objects[0].children[0].survive", "only top-level objects"}},
        {"override of a missing object",
         {{"prefabs/P.json", R"({"format": 1, "object": {"name": "P"}})"}},
         SceneWith({{{"prefab", "prefabs/P"}, {"overrides", {{"Lamp", {{"active", false}}}}}}}),
         {"$.objects[0].overrides.Lamp", "no object at this path", "\"Lamp\""}},
        {"relative value outside overrides",
         {},
         SceneWith({{{"components", {{{"type", "Everything"}, {"fields", {{"i", {{"add", 1}}}}}}}}}}),
         {"$.objects[0].components[0].fields.i", "expected a number"}},
    };
    auto& scenes = Install();
    scenes.resources().limits.maxJsonDepth = 200;  // so that the object cap is reached first
    // Gives every case a known state to fall back on: one scene with the single object Old, which
    // must survive each failed load below.
    Write("scenes/Splash.json", SceneWith({{{"name", "Old"}}}));
    ASSERT_TRUE(scenes.LoadSceneNow("Splash"));
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One engine and one assets folder serve all cases, so the templates of the previous case
        // are removed from disk and from the resources before this case writes its own.
        std::filesystem::remove_all(assets / "prefabs");
        scenes.resources().Clear();
        for (auto& [path, text] : c.files)
            Write(path, text);
        // The good first object must not arrive either.
        std::string text = c.scene;
        Write("scenes/Menu.json", text);
        // The log is emptied after the setup and right before the load, so the count below covers
        // this case alone.
        capture->Clear();
        EXPECT_FALSE(scenes.LoadSceneNow("Menu"));
        auto errors = Errors();
        // Guards the errors[0] below. Being an ASSERT, it ends the whole test, so the cases after
        // a failing one are not run.
        ASSERT_EQ(errors.size(), 1u);
        for (auto& piece : c.expected)
            EXPECT_NE(errors[0].text.find(piece), std::string::npos) << errors[0].text;
        // A failed load must leave the active scene and its objects as they were, with nothing of
        // the new file added.
        EXPECT_EQ(scenes.activeSceneName(), "Splash");
        ASSERT_EQ(engine.roots().size(), 1u);
        EXPECT_EQ(engine.roots()[0]->name, "Old");
    }
}

TEST_F(Loader, FilesOverTheSizeCapFail) {
    auto& scenes = Install();
    // The cap is lowered to 1000 bytes so that a small file exceeds it: the name alone takes 2000
    // characters.
    scenes.resources().limits.maxFileBytes = 1000;
    Write("scenes/Menu.json", SceneWith({{{"name", std::string(2000, 'x')}}}));
    EXPECT_FALSE(scenes.LoadSceneNow("Menu"));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].text.find("scenes/Menu.json: the file is larger than the cap of 1000 bytes"),
              std::string::npos);
}

// Three layers are stacked, Base, then Sport, then Car1, and the item at the top is loaded.
// Relative values apply to the result of the layer below, so i goes from 10 to 15 in the class and
// to 16 in the item.
TEST_F(Loader, LayeredTemplatesOverrideTheLayerBelow) {
    Write("Vehicles/Base.json", R"({"format": 1, "object": {"name": "Vehicle", "tag": "Player",
        "components": [{"type": "Everything", "fields": {"i": 10, "f": 2, "s": "base",
                        "rec": {"grip": 0.8, "maxSpeed": 100}, "list": [1, 2, 3],
                        "records": [{"grip": 1}, {"grip": 2}], "obj": "Body"}},
                       {"type": "Ticker"}, {"type": "Ticker"}],
        "children": [{"name": "Body", "children": [{"name": "Lights"}]}]}})");
    // The key "" in overrides stands for the template's own root object. Only maxSpeed of the
    // record is named here, 100 × 1.2 = 120, so grip must stay at 0.8.
    Write("Vehicles/Classes/Sport.json",
          R"({"format": 1, "object": {"prefab": "Vehicles/Base", "name": "Sport",
        "overrides": {"": {"components": {"Everything": {"fields": {"i": {"add": 5}, "f": {"mul": 1.5},
                                                                     "rec": {"maxSpeed": {"mul": 1.2}}}}}}}}})");
    // An array override may mix relative and plain elements: [1, 2, 3] becomes [1 + 1, 5, 3 × 10].
    // In records the first grip is 1 × 3, and the second entry gains a maxSpeed while keeping its
    // grip of 2. Ticker[1] counts from zero among the components of that type, so it is the second
    // Ticker and the third component of the object.
    Write("Vehicles/Car1.json",
          R"({"format": 1, "object": {"prefab": "Vehicles/Classes/Sport", "name": "Car1",
        "overrides": {
          "": {"components": {"Everything": {"fields": {"i": {"add": 1}, "list": [{"add": 1}, 5, {"mul": 10}],
                                                         "records": [{"grip": {"mul": 3}}, {"maxSpeed": 1}]}},
                              "Ticker[1]": {"enabled": false}}},
          "Body/Lights": {"active": false, "transform": {"position": [0, 1, 0]}}},
        "children": [{"name": "Spoiler"}]}})");
    auto& scenes = Install();
    const Object* car = scenes.resources().Load("Vehicles/Car1");
    ASSERT_NE(car, nullptr) << capture->Lines().back().text;
    auto* e = car->GetComponent<Everything>();
    // The conditions are evaluated while the table is built, before the loop runs, so those that
    // index into a list test its size first.
    struct Case {
        const char* what;
        bool ok;
    } cases[] = {
        {"name from the item", car->name == "Car1"},
        {"tag from the base", car->tag == "Player"},
        {"int: base 10, +5 in the class, +1 in the item", e->i == 16},
        {"float: base 2 × 1.5", e->f == 3.0f},
        {"string untouched", e->s == "base"},
        {"record member relative, the other kept", e->rec.maxSpeed == 120.0f && e->rec.grip == 0.8f},
        {"array merged element by element", e->list == std::vector<float>{2, 5, 30}},
        {"records in a list merged member by member", e->records.size() == 2 && e->records[0].grip == 3.0f &&
                                                          e->records[1].grip == 2.0f &&
                                                          e->records[1].maxSpeed == 1.0f},
        {"the second Ticker disabled, the first not", car->components().size() == 3 &&
                                                          car->components()[1]->enabled() &&
                                                          !car->components()[2]->enabled()},
        {"a child overridden", !car->transform().Find("Body/Lights")->object().activeSelf()},
        {"a child added", car->transform().Find("Spoiler") != nullptr},
        {"the base's reference points into this template",
         e->obj.get() == &car->transform().Find("Body")->object()},
    };
    for (auto& c : cases)
        EXPECT_TRUE(c.ok) << c.what;

    // A relative value over something that is not a number fails, naming the item's file.
    Write("Vehicles/Bad.json", R"({"format": 1, "object": {"prefab": "Vehicles/Base",
        "overrides": {"": {"components": {"Everything": {"fields": {"s": {"add": 1}}}}}}}})");
    // The field s holds the string "base" in the layer below, so there is no number to add to. The
    // root's empty key appears as "" in the reported path.
    EXPECT_EQ(scenes.resources().Load("Vehicles/Bad"), nullptr);
    ASSERT_FALSE(Errors().empty());
    EXPECT_NE(Errors().back().text.find(
                  "Vehicles/Bad.json: $.object.overrides.\"\".components.Everything.fields.s: "
                  "a relative value needs a number below it"),
              std::string::npos)
        << Errors().back().text;
}

// Paths in a template are resolved from that template's root, paths written in a scene from the
// scene. Ramp1 keeps the references of the prefab, while Ramp2 replaces refs by scene paths and
// keeps obj and comp.
TEST_F(Loader, EachInstanceReferencesItsOwnObjects) {
    Write("prefabs/Ramp.json", R"({"format": 1, "object": {"name": "Ramp",
        "components": [{"type": "Everything", "fields": {"obj": "Pad", "comp": ".", "refs": [".", "Pad/Light"]}}],
        "children": [{"name": "Pad", "children": [{"name": "Light"}]}]}})");
    auto& scenes = Install();
    Write("scenes/Splash.json", R"({"format": 1, "objects": [
        {"prefab": "prefabs/Ramp", "name": "Ramp1"},
        {"prefab": "prefabs/Ramp", "name": "Ramp2", "overrides": {"": {"components": {"Everything":
            {"fields": {"refs": ["Ramp1", "Ramp2/Pad/Light"]}}}}}},
        {"name": "Watcher", "components": [{"type": "Everything", "fields": {"obj": "Ramp2/Pad"}}]}]})");
    ASSERT_TRUE(scenes.LoadSceneNow("Splash")) << capture->Lines().back().text;
    Object* r1 = engine.Find("Ramp1");
    Object* r2 = engine.Find("Ramp2");
    auto* e1 = r1->GetComponent<Everything>();
    auto* e2 = r2->GetComponent<Everything>();
    EXPECT_EQ(e1->obj.get(), engine.Find("Ramp1/Pad"));
    EXPECT_EQ(e2->obj.get(), engine.Find("Ramp2/Pad"));
    // For a reference to a component, the path "." gives the component of that type on the object
    // itself.
    EXPECT_EQ(e1->comp.get(), e1);
    EXPECT_EQ(e2->comp.get(), e2);
    ASSERT_EQ(e1->refs.size(), 2u);
    EXPECT_EQ(e1->refs[1].get(), engine.Find("Ramp1/Pad/Light"));
    EXPECT_EQ(e2->refs[0].get(), r1) << "an override in the scene resolves in the scene";
    EXPECT_EQ(e2->refs[1].get(), engine.Find("Ramp2/Pad/Light"));
    EXPECT_EQ(engine.Find("Watcher")->GetComponent<Everything>()->obj.get(), engine.Find("Ramp2/Pad"));

    // Instances made from the loaded template point into their own copies too.
    const Object* ramp = scenes.resources().Load("prefabs/Ramp");
    ASSERT_NE(ramp, nullptr);
    // Both copies come from the same template, so they are compared through their own transforms;
    // a lookup by name could not tell them apart.
    Object* a = engine.Instantiate(*ramp);
    Object* b = engine.Instantiate(*ramp);
    EXPECT_EQ(a->GetComponent<Everything>()->obj.get(), &a->transform().Find("Pad")->object());
    EXPECT_EQ(b->GetComponent<Everything>()->obj.get(), &b->transform().Find("Pad")->object());
    EXPECT_EQ(b->GetComponent<Everything>()->comp.get(), b->GetComponent<Everything>());
}

// Both a missing file and a path leading out of the assets give null and one error each. The log
// is not cleared in between, hence the count of two at the end.
TEST_F(Loader, ResourcesLoadMissingTemplateIsEmptyAndNamesThePath) {
    Install();
    EXPECT_EQ(Resources::Load(engine, "Vehicles/Car99"), nullptr);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].text.find("Vehicles/Car99"), std::string::npos);
    EXPECT_EQ(Resources::Load(engine, "../../etc/passwd"), nullptr);
    EXPECT_EQ(Errors().size(), 2u);
}

}  // namespace

// A component that cannot run without its reference: its check fails the load that leaves it empty.
struct Needy : Component {
    // Stays empty unless a file or an override in a layer above sets it.
    Ref<Object> target;
};

TEST_F(Loader, ComponentChecksRunOnceTheWholeFileHasLoaded) {
    // The check only supplies the words of the problem; the file, the object's path and the
    // component type in the expected messages are put in front by the loader.
    Register<Needy>("Needy").Field("target", &Needy::target).Check([](const Needy& n, auto& problems) {
        if (!n.target) problems.push_back("target is not set");
    });
    // The base leaves the reference to the layer above.
    Write("Vehicles/Base.json", R"({"format": 1, "object": {"name": "Base",
        "children": [{"name": "Body", "components": [{"type": "Needy"}]}]}})");
    Write("Vehicles/Car1.json", R"({"format": 1, "object": {"prefab": "Vehicles/Base", "name": "Car1",
        "overrides": {"Body": {"components": {"Needy": {"fields": {"target": "Body"}}}}}}})");
    Write("Vehicles/Car2.json", R"({"format": 1, "object": {"prefab": "Vehicles/Base", "name": "Car2"}})");
    auto& scenes = Install();
    // Car1 passes although Base leaves the target out, because the check sees the component after
    // the overrides are applied. The path Body starts at the root of Car1, so the component refers
    // to its own object.
    EXPECT_NE(scenes.resources().Load("Vehicles/Car1"), nullptr);
    EXPECT_EQ(scenes.resources().Load("Vehicles/Car2"), nullptr);
    // A single error for both loads also shows that Base is not reported when it serves as a
    // layer. The message names Car2, the file that was asked for.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].text.find("Vehicles/Car2.json: Car2/Body (Needy): target is not set"),
              std::string::npos)
        << Errors()[0].text;

    // In a scene, the instance's overrides count; a scene that leaves it empty loads nothing.
    Write("scenes/Splash.json", R"({"format": 1, "objects": [{"prefab": "Vehicles/Base", "name": "Mine",
        "overrides": {"Body": {"components": {"Needy": {"fields": {"target": "Mine"}}}}}}]})");
    EXPECT_TRUE(scenes.LoadSceneNow("Splash"));
    Write("scenes/Menu.json",
          R"({"format": 1, "objects": [{"name": "Lone", "components": [{"type": "Needy"}]}]})");
    // Here no template is involved: a component written straight into a scene is checked as well,
    // and its failure refuses the whole scene.
    EXPECT_FALSE(scenes.LoadSceneNow("Menu"));
    EXPECT_NE(Errors().back().text.find("scenes/Menu.json: Lone (Needy): target is not set"),
              std::string::npos);
    EXPECT_EQ(scenes.activeSceneName(), "Splash");
}

// A record holding a reference, overridden member by member in a layer above.
struct Linked {
    Ref<Object> target;
    // The default for files that give only the target, as Base does in the test below.
    float size = 1;
};
// Holds the reference one level down, inside a record, so the loader has to reach into the record
// to redirect it for each copy.
struct Holder : Component {
    Linked link;
};

// Base sets only the target and the layers above change only the size: 1 by default, 2 from Bike,
// then 2 × 3 = 6 in Bike1.
TEST_F(Loader, LayersOverridingARecordKeepItsReferencesInTheirOwnCopy) {
    RegisterRecord<Linked>("Linked").Field("target", &Linked::target).Field("size", &Linked::size);
    Register<Holder>("Holder").Field("link", &Holder::link);
    Write("Vehicles/Base.json", R"({"format": 1, "object": {"name": "Base",
        "components": [{"type": "Holder", "fields": {"link": {"target": "Body/Wheel"}}}],
        "children": [{"name": "Body", "children": [{"name": "Wheel"}]}]}})");
    Write("Vehicles/Classes/Bike.json", R"({"format": 1, "object": {"prefab": "Vehicles/Base", "name": "Bike",
        "overrides": {"": {"components": {"Holder": {"fields": {"link": {"size": 2}}}}}}}})");
    Write("Vehicles/Bike1.json",
          R"({"format": 1, "object": {"prefab": "Vehicles/Classes/Bike", "name": "Bike1",
        "overrides": {"": {"components": {"Holder": {"fields": {"link": {"size": {"mul": 3}}}}}}}}})");
    auto& scenes = Install();
    const Object* bike = scenes.resources().Load("Vehicles/Bike1");
    ASSERT_NE(bike, nullptr) << capture->Lines().back().text;
    const Linked& link = bike->GetComponent<Holder>()->link;
    EXPECT_EQ(link.size, 6.0f);
    // The path was written in Base, two layers down, yet the reference must lead to the Wheel of
    // the loaded Bike1 and not to that of a lower layer.
    EXPECT_EQ(link.target.get(), &bike->transform().Find("Body/Wheel")->object());

    // The same inside a scene, for an instance placed under another object.
    Write("scenes/Splash.json", R"({"format": 1, "objects": [{"name": "Spawn", "children": [
        {"prefab": "Vehicles/Bike1", "overrides": {"": {"components": {"Holder": {"fields": {"link": {"size": 5}}}}}}}]}]})");
    ASSERT_TRUE(scenes.LoadSceneNow("Splash")) << capture->Lines().back().text;
    // The scene gives the instance no name, so it is found under the template's name, Bike1, below
    // Spawn.
    Object* placed = engine.Find("Spawn/Bike1");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetComponent<Holder>()->link.target.get(), engine.Find("Spawn/Bike1/Body/Wheel"));
}
