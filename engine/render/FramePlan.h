#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/Mat4.h"
#include "engine/render/Material.h"
#include "engine/render/TextMesh.h"

namespace eng {

// One instance of a mesh: its world matrix, colour, texture tiling and offset, and emission.
struct InstanceData {
    float model[16];
    float color[4];
    float uvTransform[4];  // scale x, y; offset x, y
    float emission[4];
};

struct MeshData;

// Instances sharing mesh and surface state: one draw call. A mesh filter's own mesh (ownMesh, with its
// key and version for the upload) is a batch of one.
struct Batch {
    int meshId = -1;
    const MeshData* ownMesh = nullptr;
    std::uint64_t ownKey = 0, ownVersion = 0;
    ProceduralTexture texture = ProceduralTexture::None;
    bool unlit = false, castShadows = true, receiveShadows = true, transparent = false;
    std::uint32_t first = 0, count = 0;  // range in FramePlan::instances
};

struct PointLightData {
    Vec3 position;
    Color color;  // multiplied by the intensity
    float range = 10;
};

struct ParticleBatch {
    bool additive = false;
    std::uint32_t first = 0, count = 0;  // range in FramePlan::particles (8 floats each)
};

struct TextItem {
    Mat4 model;
    std::string text;
    Color color;
    float lineHeight = 1, lineSpacing = 1;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    bool bold = false;
};

// Everything one camera draws in one frame, gathered on the CPU. Building it needs no GL context, so
// tests and headless runs can see what would be drawn.
struct FramePlan {
    Mat4 view, projection;
    Vec3 cameraPosition, cameraRight, cameraUp, cameraForward;
    float tanHalfFovY = 0.577f, aspect = 1;
    CameraClear clear = CameraClear::Sky;
    Color background, skyTop, skyHorizon, skyGround;

    std::vector<InstanceData> instances;
    std::vector<Batch> batches;

    bool hasSun = false;
    Vec3 sunDirection{0, -1, 0};  // the way the light travels
    Color sunColor;               // multiplied by the intensity
    bool shadows = false;         // the sun casts shadows this frame
    Mat4 lightViewProjection;
    Color ambient;
    bool fog = false;
    Color fogColor;
    float fogStart = 0, fogEnd = 1;
    std::vector<PointLightData> pointLights;  // the nearest few

    std::vector<float> particles;  // x, y, z, size, r, g, b, a
    std::vector<ParticleBatch> particleBatches;
    std::vector<TextItem> texts;

    int renderersSeen = 0, renderersDrawn = 0, renderersCulled = 0;
    int renderersTooSmall = 0;  // of those culled: in view, but smaller on screen than the profile draws
};

}  // namespace eng
