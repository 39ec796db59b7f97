#pragma once
// What the renderer would draw of the objects in the engine, gathered from one camera on the CPU (the GL
// backend draws exactly this plan): every batch must name a mesh and a texture the backend has and a
// range of instances inside the plan. Traps otherwise, so the fuzzer reports it.
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace fuzz {

inline void CheckFramePlan(eng::Engine& engine) {
    eng::Renderer& renderer = eng::Renderer::Install(engine);
    eng::Object* eye = engine.CreateObject("FuzzCamera");
    eye->transform().SetLocalPosition({0, 2, -10});
    auto* camera = eye->AddComponent<eng::Camera>();
    eng::FramePlan plan = renderer.BuildFrame(*camera, 16.0f / 9.0f);
    for (const eng::Batch& b : plan.batches) {
        if (b.ownMesh) {
            for (std::uint32_t i : b.ownMesh->indices)
                if (i >= b.ownMesh->vertices.size()) __builtin_trap();
        } else if (!eng::MeshLibrary::Shared().ById(b.meshId)) {
            __builtin_trap();
        }
        int texture = static_cast<int>(b.texture);
        if (texture < 0 || texture >= eng::kProceduralTextureCount) __builtin_trap();
        if (std::size_t(b.first) + b.count > plan.instances.size()) __builtin_trap();
    }
    engine.Destroy(eye);
}

}  // namespace fuzz
