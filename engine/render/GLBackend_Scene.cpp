// The 3D draw of one camera's frame plan: shadow pass, clear, opaque batches, the sky, transparent
// batches, world-space texts, particles.
#include "engine/render/GL.h"

#include <algorithm>
#include <cstddef>

#include "engine/render/GLBackend.h"
#include "engine/render/GLBackendInternal.h"
#include "engine/render/Renderer.h"

namespace eng {

using namespace gl_detail;

// Drawn after the opaque batches, at the far plane and depth-tested, so only the pixels they left empty
// run its shader: the same picture as drawing it first, without shading the sky under the whole scene.
void GLBackend::DrawSky(const FramePlan& plan, RenderStats& stats) {
    glEnable(GL_DEPTH_TEST);
    // The sky lies exactly at the cleared depth, which GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(sky_.id);
    auto v3 = [](int loc, Vec3 v) { glUniform3f(loc, v.x, v.y, v.z); };
    auto c3 = [](int loc, Color c) { glUniform3f(loc, c.r, c.g, c.b); };
    v3(sky_.Loc(Uniform::Forward), plan.cameraForward);
    v3(sky_.Loc(Uniform::Right), plan.cameraRight);
    v3(sky_.Loc(Uniform::Up), plan.cameraUp);
    // Half the view's width and height at distance 1: a tangent of 0.5 with aspect 2 gives (1,
    // 0.5).
    glUniform2f(sky_.Loc(Uniform::TanHalf), plan.tanHalfFovY * plan.aspect, plan.tanHalfFovY);
    c3(sky_.Loc(Uniform::Top), plan.skyTop);
    c3(sky_.Loc(Uniform::Horizon), plan.skyHorizon);
    c3(sky_.Loc(Uniform::Ground), plan.skyGround);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
}

// Draws the batches that fit the pass, in plan order. The caller has already set the program,
// blending and depth state.
void GLBackend::DrawBatches(const FramePlan& plan, bool transparent, bool shadowPass, RenderStats& stats) {
    for (const Batch& b : plan.batches) {
        if (b.transparent != transparent) continue;
        if (shadowPass && !b.castShadows) continue;
        const GpuMesh* mesh = MeshOf(b);
        if (!mesh) continue;
        const GpuMesh& m = *mesh;
        glBindVertexArray(m.vao);
        // The batches share one instance buffer, so each must aim the attributes at its own range
        // before drawing.
        BindInstances(b.first);
        // glUniform writes to the program in use. In the shadow pass that is depth_, where
        // locations taken from meshDrawn_ would hit the wrong uniforms.
        if (!shadowPass) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, textures_[TextureSlot(b.texture)]);
            glUniform1i(meshDrawn_->Loc(Uniform::Unlit), b.unlit ? 1 : 0);
            glUniform1i(meshDrawn_->Loc(Uniform::Shadows), plan.shadows && b.receiveShadows ? 1 : 0);
        }
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
        stats.instances += static_cast<int>(b.count);
    }
}

// Draws into the framebuffer and viewport that are current on entry; the shadow pass switches away
// and then returns to the scene's. Opaque batches come first so that the sky and the blended draws
// can be tested against their depth.
void GLBackend::DrawCamera(const FramePlan& plan, const QualityProfile& quality, GlyphAtlas& atlas,
                           RenderStats& stats) {
    Mat4 viewProj = plan.projection * plan.view;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Uploaded once, before the passes, since shadow and colour draws read the same instances.
    // Replacing the whole storage lets the driver avoid waiting for draws still using the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.instances.size() * sizeof(InstanceData)),
                 plan.instances.empty() ? nullptr : plan.instances.data(), GL_STREAM_DRAW);

    if (plan.shadows) {
        EnsureShadowMap(quality.shadowMapSize);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, shadowSize_, shadowSize_);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Pushes the stored depths away from the light, more on steep slopes, so that surfaces do
        // not shadow themselves. It is switched off afterwards to keep the camera's own depths
        // exact.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(depth_.id);
        glUniformMatrix4fv(depth_.Loc(Uniform::LightViewProj), 1, GL_FALSE, plan.lightViewProjection.m);
        DrawBatches(plan, false, true, stats);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glViewport(0, 0, sceneW_, sceneH_);
    }

    switch (plan.clear) {
        case CameraClear::Sky:  // the sky itself after the opaque batches
            // Colour can stay uncleared because DrawSky covers the pixels the opaque batches leave
            // empty.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::SolidColor:
            glClearColor(plan.background.r, plan.background.g, plan.background.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        // Depth is kept too, so this camera's meshes can be hidden by what was drawn earlier.
        case CameraClear::Nothing:
            break;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Chosen before DrawBatches, which sets its per-batch uniforms through meshDrawn_. Uniform
    // values belong to one program, so the chosen one gets the full set for this camera.
    meshDrawn_ = plan.shadows ? &mesh_ : &meshPlain_;
    const Program& mesh = *meshDrawn_;
    glUseProgram(mesh.id);
    glUniformMatrix4fv(mesh.Loc(Uniform::ViewProj), 1, GL_FALSE, viewProj.m);
    glUniformMatrix4fv(mesh.Loc(Uniform::LightViewProj), 1, GL_FALSE, plan.lightViewProjection.m);
    Vec3 sun = plan.sunDirection;
    glUniform3f(mesh.Loc(Uniform::SunDirection), sun.x, sun.y, sun.z);
    // Black stands for no sun.
    Color sc = plan.hasSun ? plan.sunColor : Color::Black();
    glUniform3f(mesh.Loc(Uniform::SunColor), sc.r, sc.g, sc.b);
    glUniform3f(mesh.Loc(Uniform::Ambient), plan.ambient.r, plan.ambient.g, plan.ambient.b);
    glUniform3f(mesh.Loc(Uniform::CameraPos), plan.cameraPosition.x, plan.cameraPosition.y,
                plan.cameraPosition.z);
    glUniform3f(mesh.Loc(Uniform::Fog), plan.fogStart, plan.fogEnd, plan.fog ? 1.0f : 0.0f);
    glUniform3f(mesh.Loc(Uniform::FogColor), plan.fogColor.r, plan.fogColor.g, plan.fogColor.b);
    // The size of one shadow texel in texture coordinates: 1/1024 for a map of 1024. It is 0 while
    // no map exists, which avoids dividing by zero.
    glUniform1f(mesh.Loc(Uniform::ShadowTexel), shadowSize_ > 0 ? 1.0f / shadowSize_ : 0.0f);
    // With 11 lights, the first 8 in plan order are used and the other 3 are left out. The arrays
    // hold 8 lights of 3 floats, hence 24.
    int n = std::min<int>(8, static_cast<int>(plan.pointLights.size()));
    float pos[24] = {}, col[24] = {}, range[8] = {};
    for (int i = 0; i < n; ++i) {
        const PointLightData& p = plan.pointLights[i];
        pos[i * 3] = p.position.x, pos[i * 3 + 1] = p.position.y, pos[i * 3 + 2] = p.position.z;
        col[i * 3] = p.color.r, col[i * 3 + 1] = p.color.g, col[i * 3 + 2] = p.color.b;
        range[i] = p.range;
    }
    glUniform1i(mesh.Loc(Uniform::PointCount), n);
    // All 8 slots are sent, with zeros past n; PointCount carries how many are in use.
    glUniform3fv(mesh.Loc(Uniform::PointPos), 8, pos);
    glUniform3fv(mesh.Loc(Uniform::PointColor), 8, col);
    glUniform1fv(mesh.Loc(Uniform::PointRange), 8, range);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE0);
    DrawBatches(plan, false, false, stats);
    if (plan.clear == CameraClear::Sky) {
        DrawSky(plan, stats);
        // DrawSky left its own program in use, and the transparent batches need the mesh program
        // again.
        glUseProgram(mesh.id);
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are tested against the opaque depth but do not write theirs, so one drawn
    // early does not cut out another drawn later behind it.
    glDepthMask(GL_FALSE);
    DrawBatches(plan, true, false, stats);
    DrawTexts(plan, atlas, stats);
    DrawParticles(plan, stats);
    // glClear obeys the depth mask, so leaving it off would make the next camera's depth clear do
    // nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Expects blending on and depth writes off, as DrawCamera sets them, and uploads the particles of
// all batches together.
void GLBackend::DrawParticles(const FramePlan& plan, RenderStats& stats) {
    if (plan.particleBatches.empty()) return;
    Mat4 viewProj = plan.projection * plan.view;
    glUseProgram(particle_.id);
    glUniformMatrix4fv(particle_.Loc(Uniform::ViewProj), 1, GL_FALSE, viewProj.m);
    glUniform3f(particle_.Loc(Uniform::CamRight), plan.cameraRight.x, plan.cameraRight.y, plan.cameraRight.z);
    glUniform3f(particle_.Loc(Uniform::CamUp), plan.cameraUp.x, plan.cameraUp.y, plan.cameraUp.z);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.particles.size() * sizeof(float)),
                 plan.particles.data(), GL_STREAM_DRAW);
    for (const ParticleBatch& b : plan.particleBatches) {
        // `first` counts particles of 8 floats: particle 10 starts at byte 320, and its second
        // half at byte 336.
        std::size_t base = static_cast<std::size_t>(b.first) * 8 * sizeof(float);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), Offset(base));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), Offset(base + 4 * sizeof(float)));
        // Additive particles brighten what is behind them, and their order does not matter; the
        // others cover it by their alpha.
        if (b.additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The 6 indices are the quad's two triangles, read from the element buffer that Init
        // stored in particleVao_.
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
        stats.particles += static_cast<int>(b.count);
    }
    // The last batch may have been additive, so the usual blend is put back for whatever draws
    // next.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace eng
