// A mesh collider's triangles written in a scene file: the ramp a player drives up is the ramp drawn.
#include "tests/engine/physics/PhysicsFixture.h"

namespace eng::test {
namespace {

// The library's wedge: floor at y -0.5, rising from z -0.5 to full height at z 0.5.
const Json kWedge = Json::parse(R"({
  "vertices": [[-0.5,-0.5,-0.5],[0.5,-0.5,-0.5],[0.5,-0.5,0.5],[-0.5,-0.5,0.5],[0.5,0.5,0.5],[-0.5,0.5,0.5]],
  "indices": [0,1,2, 0,2,3, 2,3,5, 2,5,4, 0,1,4, 0,4,5, 1,2,4, 0,5,3]})");

class MeshField : public PhysicsTest {
  protected:
    bool Set(MeshCollider& c, const Json& value, FieldIO& io) {
        return FindField(c.type(), "mesh")->set(&c, value, io);
    }
};

TEST_F(MeshField, AWrittenWedgeCollidesWhereItIsDrawn) {
    Object* ramp = engine.CreateObject("Ramp");
    ramp->transform().SetLocalScale({6, 2, 8});
    auto* mesh = ramp->AddComponent<MeshCollider>();
    FieldIO io;
    ASSERT_TRUE(Set(*mesh, kWedge, io)) << io.errors.front();
    Frames(1);
    // The slope climbs from 0 at z -4 to 2 at z 4 (centred on y 0 here: -1 to 1).
    for (float z : {-3.0f, 0.0f, 3.0f}) {
        RaycastHit hit;
        ASSERT_TRUE(world->Raycast({0, 5, z}, {0, -1, 0}, 10, kAllLayers, hit)) << z;
        EXPECT_NEAR(hit.point.y, -1 + 2 * (z + 4) / 8, 1e-3f) << z;
    }
    // Saved and read back it is the same mesh.
    FieldIO out;
    EXPECT_EQ(FindField(mesh->type(), "mesh")->get(mesh, out), kWedge);
}

TEST_F(MeshField, ABrokenMeshIsRefusedNamingTheFault) {
    struct Case {
        const char* name;
        Json value;
        const char* error;
    } cases[] = {
        {"index past the vertices",
         Json::parse(R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "indices": [0,1,3]})"),
         "$.mesh.indices: index past the last of 3 vertices, found 3"},
        {"half a triangle", Json::parse(R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "indices": [0,1]})"),
         "three indices a triangle"},
        {"no indices", Json::parse(R"({"vertices": []})"), "expected an object of vertices and indices"},
        {"a vertex of two numbers", Json::parse(R"({"vertices": [[0,0]], "indices": []})"),
         "$.mesh.vertices[0]: expected an array of 3 numbers"},
        {"uvs short of the vertices",
         Json::parse(R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "indices": [0,1,2], "uvs": [[0,0]]})"),
         "$.mesh.uvs: expected one uv a vertex (3)"},
    };
    for (const Case& c : cases) {
        auto* mesh = engine.CreateObject(c.name)->AddComponent<MeshCollider>();
        FieldIO io{nullptr, "$.mesh", {}};
        EXPECT_FALSE(Set(*mesh, c.value, io)) << c.name;
        ASSERT_FALSE(io.errors.empty()) << c.name;
        EXPECT_NE(io.errors.front().find(c.error), std::string::npos) << c.name << ": " << io.errors.front();
        EXPECT_EQ(mesh->mesh, nullptr) << c.name;
    }
}

}  // namespace
}  // namespace eng::test
