// Numbers and names in files that pick an entry of something (a texture, an axis, a mesh) are checked
// at load against what exists; the error names the file, the JSON path, what is allowed and what was
// found, and nothing of the file is kept.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace eng;
using namespace eng::test;

namespace {

class DataLimits : public SceneFixture {
  protected:
    DataLimits() {
        RegisterRenderTypes();
        PhysicsWorld::RegisterComponents();
        RegisterUiTypes();
    }
    // One object with one component of the type and the fields, in "prefabs/Thing.json".
    const Object* LoadThing(const char* type, const Json& fields, std::string& error) {
        Json doc = {{"format", 1},
                    {"object", {{"name", "Thing"}, {"components", {{{"type", type}, {"fields", fields}}}}}}};
        Write("prefabs/Thing.json", doc.dump());
        resources_ = std::make_unique<Resources>(AssetReader::Open(assets), engine.log());
        capture->Clear();
        const Object* t = resources_->Load("prefabs/Thing");
        for (auto& l : capture->Lines())
            if (l.level == LogLevel::Error) error = l.text;
        return t;
    }
    std::unique_ptr<Resources> resources_;  // owns the template loaded last
};

TEST_F(DataLimits, ValuesOutsideWhatExistsAreRefusedNamingFilePathAndRange) {
    struct Case {
        const char* type;
        Json fields;
        const char* message;  // after the file name
    } cases[] = {
        {"MeshRenderer",
         {{"material", {{"texture", 10}}}},
         "$.object.components[0].fields.material.texture: expected one of None, Asphalt, Checker, Stripes, "
         "Brick, Wood, Grass, Sand, Snow, Rock or a number 0 … 9, found 10"},
        {"MeshRenderer", {{"material", {{"texture", -1}}}}, "or a number 0 … 9, found -1"},
        {"MeshFilter",
         {{"mesh", "Pyramid"}},
         "$.object.components[0].fields.mesh: expected a mesh name: one of Box, Wedge"},
        {"Light",
         {{"type", 2}},
         "fields.type: expected one of Directional, Point or a number 0 … 1, found 2"},
        {"Camera", {{"clearFlags", "Skybox"}}, "fields.clearFlags: unknown name; expected one of Sky"},
        {"CapsuleCollider", {{"direction", 3}}, "fields.direction: expected a number 0 … 2 (the axis: 0 x"},
        {"Rigidbody", {{"constraints", 1}}, "fields.constraints: expected a sum of the flags 2, 4, 8"},
        {"Rigidbody", {{"constraints", 128}}, "(no bits outside 126), found 128"},
        {"Image", {{"fillOrigin", 4}}, "fields.fillOrigin: expected a number 0 … 3"},
        {"Image", {{"fillMethod", 9}}, "fields.fillMethod: expected one of Horizontal"},
        {"Text", {{"alignment", 99}}, "fields.alignment: expected one of UpperLeft"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(LoadThing(c.type, c.fields, error), nullptr) << c.fields.dump();
        EXPECT_NE(error.find("prefabs/Thing.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.fields.dump() << "\n  got: " << error;
    }
}

TEST_F(DataLimits, ValuesInsideTheRangeLoad) {
    std::string error;
    const Object* t = LoadThing("MeshRenderer", {{"material", {{"texture", 5}}}}, error);
    ASSERT_NE(t, nullptr) << error;
    EXPECT_EQ(t->GetComponent<MeshRenderer>()->material.texture, ProceduralTexture::Wood);
    EXPECT_NE(LoadThing("MeshFilter", {{"mesh", "Ring"}}, error), nullptr) << "aliases are mesh names";
    EXPECT_NE(LoadThing("Rigidbody", {{"constraints", 126}}, error), nullptr) << error;
    EXPECT_NE(LoadThing("CapsuleCollider", {{"direction", 0}}, error), nullptr) << error;
}

}  // namespace
