/*
 * Holds the GLSL bodies for the mesh, depth, sky, particle and sprite draws, and joins a body to
 * the header it needs to compile. No body has a version line of its own, so each must go through
 * Versioned first. Vertex and fragment bodies work in pairs whose out and in names and types must
 * agree. The mesh pair also needs the same SD_SHADOWS choice in both stages, or vLightPos is read
 * without being written. Attribute locations are fixed in the text, so vertex buffer setup must
 * follow them.
 */
#include "engine/render/Shaders.h"

namespace eng::shaders {

// Both pointers must be non-null, as they are appended as C strings; an empty string means no
// defines.
std::string Versioned(const char* body, bool es, const char* defines) {
    // GLSL ES gives fragment shaders no default precision for float, and none in either stage for
    // sampler2DShadow, so the ES header sets both.
    std::string head = es ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
                          : "#version 330 core\n";
    // The version line has to come first, and the defines must precede the body for its #ifdef
    // tests to see them.
    return head + defines + body;
}

// Instance attributes: the model matrix in 4..7, colour 8, texture tiling and offset 9, emission 10.
// Built twice: with SD_SHADOWS for frames with a shadow map, and without for the rest, which then carry
// no light-space position from vertex to fragment (a software renderer sets up every value a triangle
// carries). The emission is the instance's own, the same at every vertex: flat.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iUv;
layout(location = 10) in vec4 iEmission;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
flat out vec3 vEmission;
#ifdef SD_SHADOWS
out vec4 vLightPos;
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    vWorld = world.xyz;
    // Model matrices are translation, rotation and scale only: dividing by the squared scale gives the
    // inverse-transpose without inverting per vertex.
    mat3 m = mat3(model);
    vNormal = m * (aNormal / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])));
    vUv = aUv * iUv.xy + iUv.zw;
    vColor = aColor * iColor;
    vEmission = iEmission.rgb;
#ifdef SD_SHADOWS
    vLightPos = uLightViewProj * world;
#endif
    gl_Position = uViewProj * world;
}
)";

// Unlit surfaces return before lighting and fog. The shadow map is sampled only where the sun's
// diffuse term is above zero; points outside the map count as lit, and the rest average four
// comparisons half a texel away diagonally. Point lights past the eighth are ignored. A light of
// range 10 at distance 5 has k = 0.5, so a surface facing it gets 0.25 * 0.25 = 0.0625 of its
// colour. Fog from 10 to 50 is half mixed in at distance 30.
const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
flat in vec3 vEmission;
#ifdef SD_SHADOWS
in vec4 vLightPos;
#endif
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform int uUnlit;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform int uPointCount;
uniform vec3 uPointPos[8];
uniform vec3 uPointColor[8];
uniform float uPointRange[8];
uniform vec3 uFog;  // start, end, on
uniform vec3 uFogColor;
uniform float uShadowTexel;
out vec4 fragColor;

float Shadow() {
#ifndef SD_SHADOWS
    return 1.0;
#else
    if (uShadows == 0) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0015;
    float s = 0.0;
    for (int dx = -1; dx <= 1; dx += 2)
        for (int dy = -1; dy <= 1; dy += 2)
            s += texture(uShadowMap, vec3(p.xy + vec2(float(dx), float(dy)) * 0.5 * uShadowTexel, p.z - bias));
    return s * 0.25;
#endif
}

void main() {
    vec4 albedo = vColor * texture(uTexture, vUv);
    if (uUnlit != 0) {
        fragColor = vec4(albedo.rgb + vEmission, albedo.a);
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 toLight = -normalize(uSunDirection);
    float diffuse = max(dot(n, toLight), 0.0);
    vec3 view = normalize(uCameraPos - vWorld);
    float specular = pow(max(dot(n, normalize(toLight + view)), 0.0), 32.0) * 0.15;
    float shadow = diffuse > 0.0 ? Shadow() : 1.0;
    vec3 light = uAmbient * (0.8 + 0.2 * n.y) + uSunColor * (diffuse + specular) * shadow;
    for (int i = 0; i < 8; ++i) {
        if (i >= uPointCount) break;
        vec3 d = uPointPos[i] - vWorld;
        float dist = length(d);
        float k = clamp(1.0 - dist / max(uPointRange[i], 0.001), 0.0, 1.0);
        light += uPointColor[i] * 0.25 * k * k * max(dot(n, d / max(dist, 0.0001)), 0.0);
    }
    vec3 c = albedo.rgb * light + vEmission;
    if (uFog.z > 0.5) {
        float f = clamp((length(uCameraPos - vWorld) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        c = mix(c, uFogColor, f);
    }
    fragColor = vec4(c, albedo.a);
}
)";

// Must place vertices exactly as kMeshVertex computes vLightPos, or shadows shift away from their
// casters. Positions and model columns use the same locations as there.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
}
)";

// The colour is a constant; the depth comes from the rasterizer, as nothing here writes
// gl_FragDepth.
const char* const kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// A full-screen triangle; the colour follows the height of the view ray.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Both gradients start from uHorizon at dir.y = 0, so no seam shows there. The sign test also
// keeps the base of pow from going negative. At dir.y = 0.5 the colour is about 66% of the way to
// uTop.
const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec2 uTanHalf;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(uForward + uRight * vNdc.x * uTanHalf.x + uUp * vNdc.y * uTanHalf.y);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.6)) : mix(uHorizon, uGround, pow(-dir.y, 0.4));
    fragColor = vec4(c, 1.0);
}
)";

// Offsets each corner along the camera's right and up vectors, so the quad faces the view;
// iPosSize.w scales it and aPos.z is ignored. Location 4 holds centre and size here, not a model
// column.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
layout(location = 4) in vec4 iPosSize;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec3 world = iPosSize.xyz + (uCamRight * aPos.x + uCamUp * aPos.y) * iPosSize.w;
    vUv = aUv;
    vColor = iColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Samples no texture: d is the distance from the middle of the quad, assuming coordinates from 0
// to 1. Discarded fragments write neither colour nor depth.
const char* const kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = length(vUv - vec2(0.5));
    float a = vColor.a * smoothstep(0.5, 0.15, d);
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

// UI shapes and text (2D, in pixels) and 3D labels: the atlas holds glyph coverage and a white texel. With
// uPicture set the texture is an RGBA picture instead, tinted by the colour.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPos, 1.0);
}
)";

// Without uPicture only the red channel counts, as coverage: 0.5 under a colour alpha of 0.8 gives
// 0.4, and the white texel leaves the colour unchanged for solid shapes. uPicture is a uniform, so
// one draw call cannot mix pictures with text.
const char* const kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
uniform float uPicture;
out vec4 fragColor;
void main() {
    vec4 t = texture(uAtlas, vUv);
    vec4 c = uPicture > 0.5 ? t * vColor : vec4(vColor.rgb, t.r * vColor.a);
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

}  // namespace eng::shaders
