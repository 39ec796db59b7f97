/*
 * Fills an engine with a fixed set of objects: a camera, lights, meshes, particles and a label.
 * The meshes go through AddMesh, which hands back the renderer so that the caller can set what its
 * parameters leave out, such as the texture scale. No clock or random value is used in placing
 * them, and a change to a position, size or colour can change the picture.
 */
#pragma once
// A small scene with every kind of thing the renderer draws; the golden picture is taken of it.
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"

namespace eng::test {

// The mesh is chosen by name and the texture defaults to none. The returned pointer is for further
// settings; callers that need none ignore it.
inline MeshRenderer* AddMesh(Engine& e, const char* name, const char* mesh, Vec3 pos, Vec3 euler, Vec3 scale,
                             Color color, ProceduralTexture tex = ProceduralTexture::None) {
    Object* o = e.CreateObject(name);
    o->transform().SetPosition(pos);
    o->transform().SetEulerAngles(euler);
    o->transform().SetLocalScale(scale);
    o->AddComponent<MeshFilter>()->mesh = mesh;
    auto* r = o->AddComponent<MeshRenderer>();
    r->material.color = color;
    r->material.texture = tex;
    return r;
}

inline void BuildFixtureScene(Engine& e) {
    Object* cam = e.CreateObject("Main Camera");
    cam->transform().SetPosition({0, 4, -10});
    // Comes after SetPosition because the direction is worked out from where the camera stands.
    cam->transform().LookAt({0, 0.8f, 0});
    cam->AddComponent<Camera>();

    Object* sun = e.CreateObject("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    auto* l = sun->AddComponent<Light>();
    l->intensity = 1.0f;
    l->color = {1, 0.96f, 0.88f, 1};

    auto* ground =
        AddMesh(e, "Ground", "Plane", {0, 0, 0}, {}, {3, 1, 3}, Color::White(), ProceduralTexture::Checker);
    ground->material.textureScale = {6, 6};
    // With a box one unit high, a centre at 0.01 and a height of 0.02 put the top at 0.02. That
    // keeps it clear of the ground at 0, so the two surfaces do not flicker through each other.
    AddMesh(e, "Road", "Box", {0, 0.01f, 0}, {}, {4, 0.02f, 30}, Color::White(), ProceduralTexture::Asphalt)
        ->material.textureScale = {1, 6};
    AddMesh(e, "Ramp", "Wedge", {-4, 0.75f, 2}, {}, {3, 1.5f, 4}, Color::White(), ProceduralTexture::Wood);
    // The step of 0.6 equals the height, so each brick rests on the one below, with centres from
    // 0.3 up to 3.3.
    for (int i = 0; i < 6; ++i)
        AddMesh(e, "Brick", "Box", {4.0f + (i % 2) * 0.0f, 0.3f + i * 0.6f, 3}, {}, {2, 0.6f, 1},
                Color::White(), ProceduralTexture::Brick);
    AddMesh(e, "Ring", "Torus", {0, 2.5f, 6}, {}, {4, 4, 4}, {1, 0.8f, 0.1f, 1});
    AddMesh(e, "Ball", "Sphere", {2.5f, 0.6f, -2}, {}, {1.2f, 1.2f, 1.2f}, {0.2f, 0.5f, 1, 1});
    AddMesh(e, "Pole", "Cylinder", {-2.5f, 1, -2}, {}, {0.3f, 1, 0.3f}, {0.9f, 0.9f, 0.9f, 1},
            ProceduralTexture::Stripes);
    AddMesh(e, "Pill", "Capsule", {-1.2f, 1, -4}, {}, {0.5f, 0.5f, 0.5f}, {0.3f, 0.8f, 0.3f, 1});
    AddMesh(e, "Car", "Car", {0, 0, 0}, {0, 20, 0}, {1, 1, 1}, {0.85f, 0.1f, 0.1f, 1});
    AddMesh(e, "Bike", "Motorbike", {2.2f, 0, 1.5f}, {0, -30, 0}, {1, 1, 1}, {0.1f, 0.3f, 0.9f, 1});
    AddMesh(e, "Player", "Character", {-2.3f, 0, 0.5f}, {0, 160, 0}, {1, 1, 1}, {0.95f, 0.55f, 0.1f, 1});
    // Stands between the camera at z -10 and the scene, in magenta that nothing else here uses, so
    // drawing it by mistake would be plain to see.
    auto* hidden = AddMesh(e, "Hidden", "Box", {0, 1, -6}, {}, {2, 2, 0.2f}, {1, 0, 1, 1});
    hidden->SetEnabled(false);  // must never show

    Object* brake = e.CreateObject("BrakeLight");
    brake->transform().SetPosition({0.6f, 0.7f, -2.3f});
    auto* bl = brake->AddComponent<Light>();
    bl->type = LightType::Point;
    bl->color = {1, 0.1f, 0.05f, 1};
    bl->intensity = 8;
    bl->range = 3;

    Object* dust = e.CreateObject("Dust");
    dust->transform().SetPosition({-1, 0.2f, -1.5f});
    dust->transform().SetEulerAngles({-60, 0, 0});
    auto* ps = dust->AddComponent<ParticleSystem>();
    ps->startColor = {0.8f, 0.7f, 0.5f, 0.8f};
    ps->rateOverTime = 40;
    ps->startSize = 0.5f;

    Object* label = e.CreateObject("Playername");
    // The same x and z as the Player mesh, so the name floats above its head.
    label->transform().SetPosition({-2.3f, 2.3f, 0.5f});
    auto* tm = label->AddComponent<TextMesh>();
    tm->text = "Anna";
    tm->fontSize = 8;
}

}  // namespace eng::test
