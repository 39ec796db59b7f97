#pragma once
#include <string>

namespace eng::shaders {

// Each shader is written once; the first line picks GLSL 3.30 core or GLSL ES 3.00.
// The version line for GL 3.3 core or GLES 3.0, then `defines` (whole lines), then the body.
std::string Versioned(const char* body, bool es, const char* defines = "");

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;

}  // namespace eng::shaders
