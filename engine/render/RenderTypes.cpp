/*
 * Registers the render components, with the enums and records they use, under string names. Enums
 * map names to values, records describe plain values held inside components, and components list
 * their fields and, for particles, their operations. Only the mesh name carries a check on its
 * value. Private caches and running state are left out.
 */
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"

namespace eng {

// The quoted names are separate from the C++ members, so renaming a member does not change its
// registered name; a new public setting is absent from the registry until it gets a line here.
void RegisterRenderTypes() {
    RegisterEnum<CameraClear>({{"Sky", CameraClear::Sky},
                               {"SolidColor", CameraClear::SolidColor},
                               {"DepthOnly", CameraClear::DepthOnly},
                               {"Nothing", CameraClear::Nothing}});
    RegisterEnum<LightType>({{"Directional", LightType::Directional}, {"Point", LightType::Point}});
    // Every texture is listed by hand, so a new enumerator needs its own pair to have a name here.
    RegisterEnum<ProceduralTexture>({{"None", ProceduralTexture::None},
                                     {"Asphalt", ProceduralTexture::Asphalt},
                                     {"Checker", ProceduralTexture::Checker},
                                     {"Stripes", ProceduralTexture::Stripes},
                                     {"Brick", ProceduralTexture::Brick},
                                     {"Wood", ProceduralTexture::Wood},
                                     {"Grass", ProceduralTexture::Grass},
                                     {"Sand", ProceduralTexture::Sand},
                                     {"Snow", ProceduralTexture::Snow},
                                     {"Rock", ProceduralTexture::Rock}});
    // TextAnchor's names are the UI's.
    RegisterEnum<TextAlignment>(
        {{"Left", TextAlignment::Left}, {"Center", TextAlignment::Center}, {"Right", TextAlignment::Right}});

    // Registered as a record because a material is not a component: it lives by value inside a
    // MeshRenderer.
    RegisterRecord<Material>("Material")
        .Field("color", &Material::color)
        .Field("texture", &Material::texture)
        .Field("textureScale", &Material::textureScale)
        .Field("textureOffset", &Material::textureOffset)
        .Field("emission", &Material::emission)
        .Field("unlit", &Material::unlit);
    // The element type of ParticleSystem's bursts list. Its time counts from the start of each
    // loop, and its count is the number before the quality factor is applied.
    RegisterRecord<ParticleBurst>("ParticleBurst")
        .Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count);

    Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("skyTopColor", &Camera::skyTopColor)
        .Field("skyHorizonColor", &Camera::skyHorizonColor)
        .Field("skyGroundColor", &Camera::skyGroundColor);
    // Joins the library's names with commas for the message below, so the text follows the library
    // when a mesh is added. The separator is left out before the first name.
    std::string meshes;
    for (const std::string& n : MeshLibrary::Names())
        meshes += (meshes.empty() ? "" : ", ") + n;
    // A name is allowed when the library gives it an id of 0 or more; an unknown one gives -1 and
    // fails. Both fields are plain members with no change hook: MeshFilter notices a new name or
    // shape itself, by comparing it with what it last resolved or built.
    Register<MeshFilter>("MeshFilter")
        .Field("mesh", &MeshFilter::mesh,
               Allowed<std::string>{[](const std::string& n) { return MeshLibrary::Shared().IdOf(n) >= 0; },
                                    "a mesh name: one of " + meshes + " (see MeshLibrary)"})
        .Field("shape", &MeshFilter::shape);
    // The cached filter is not listed, since it can be found again from the object.
    Register<MeshRenderer>("MeshRenderer")
        .Field("material", &MeshRenderer::material)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows);
    Register<Light>("Light")
        .Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("shadows", &Light::shadows);
    // The three sky colours have the same field names as those of Camera, so only the type name
    // tells them apart.
    Register<RenderSettings>("RenderSettings")
        .Field("ambientLight", &RenderSettings::ambientLight)
        .Field("fog", &RenderSettings::fog)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogStartDistance", &RenderSettings::fogStartDistance)
        .Field("fogEndDistance", &RenderSettings::fogEndDistance)
        .Field("sky", &RenderSettings::sky)
        .Field("skyTopColor", &RenderSettings::skyTopColor)
        .Field("skyHorizonColor", &RenderSettings::skyHorizonColor)
        .Field("skyGroundColor", &RenderSettings::skyGroundColor);
    // These are the settings alone; the clock, random state and live particles change through the
    // operations and Simulate. The simulation reads most settings afresh at each step, so changes
    // apply while playing, but startLifetime, startSpeed, startSize and startColor affect only
    // particles emitted afterwards. It does not read endSizeFactor or additive. Of the operations,
    // Stop lets live particles finish, Clear removes them without stopping emission, and
    // StopAndClear does both. Emit works on a stopped system too, within the cap.
    Register<ParticleSystem>("ParticleSystem")
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("looping", &ParticleSystem::looping)
        .Field("duration", &ParticleSystem::duration)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("endSizeFactor", &ParticleSystem::endSizeFactor)
        .Field("emissionEnabled", &ParticleSystem::emissionEnabled)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("additive", &ParticleSystem::additive)
        .Op("Play", &ParticleSystem::Play)
        .Op("Clear", &ParticleSystem::Clear)
        .Op("Emit", &ParticleSystem::Emit)
        .Op("Stop", &ParticleSystem::Stop)
        .Op("StopAndClear", &ParticleSystem::StopAndClear);
    // Only settings are registered for text; unlike ParticleSystem it offers no operations here.
    Register<TextMesh>("TextMesh")
        .Field("text", &TextMesh::text)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("characterSize", &TextMesh::characterSize)
        .Field("lineSpacing", &TextMesh::lineSpacing)
        .Field("color", &TextMesh::color)
        .Field("anchor", &TextMesh::anchor)
        .Field("alignment", &TextMesh::alignment)
        .Field("bold", &TextMesh::bold)
        .Field("billboard", &TextMesh::billboard);
}

}  // namespace eng
