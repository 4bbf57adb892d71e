/*
 * Keeps the GLSL bodies as plain string constants, each one stage to be compiled once
 * Shader::Header is put in front. Stages are joined only by the names and types of their in and
 * out variables, so a varying changed in one string must change in its partners. The mesh vertex
 * stage declares the outputs that both the mesh and the blob fragment stages read, and the sky
 * vertex stage makes a full-screen triangle without vertex data.
 */
#include "engine/render/ShaderSources.h"

namespace engine {

// The model matrix arrives as four column attributes. Normals go through its inverse transpose so
// that they stay perpendicular under uneven scale: with scale (2, 1, 1), (1, 1, 0) becomes (0.5,
// 1, 0). They are not unit length here; the fragment stage normalizes them. A scale of zero on an
// axis has no inverse.
const char* const ShaderSources::kMeshVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in float a_part;
layout(location = 4) in vec4 a_color;
layout(location = 5) in vec4 i_m0;
layout(location = 6) in vec4 i_m1;
layout(location = 7) in vec4 i_m2;
layout(location = 8) in vec4 i_m3;
layout(location = 9) in vec4 i_tint;
uniform mat4 u_viewProj;
out vec3 v_normal;
out vec3 v_world;
out vec2 v_uv;
out vec4 v_color;
out float v_part;
void main() {
    mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
    vec4 w = m * vec4(a_pos, 1.0);
    v_world = w.xyz;
    v_normal = transpose(inverse(mat3(m))) * a_normal;
    v_uv = a_uv;
    v_color = a_color * i_tint;
    v_part = a_part;
    gl_Position = u_viewProj * w;
}
)";

// v_part picks the base colour, with thresholds midway between 0, 1 and 2. The wrapped light term
// reaches zero at a dot product of -0.35 and is about 0.26 at 0. Fog runs from distance u_fog.x to
// u_fog.y and is squared, so halfway gives 0.25; the 0.001 floor avoids dividing by zero when both
// are equal.
const char* const ShaderSources::kMeshFragment = R"(
in vec3 v_normal;
in vec3 v_world;
in vec2 v_uv;
in vec4 v_color;
in float v_part;
out vec4 o_color;
uniform vec4 u_color;
uniform vec4 u_wood;
uniform vec4 u_tip;
uniform int u_lit;
uniform int u_useTex;
uniform sampler2D u_tex;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform vec3 u_camPos;
uniform vec3 u_fogColor;
uniform vec2 u_fog;
void main() {
    vec4 base = v_part < 0.5 ? u_color : (v_part < 1.5 ? u_wood : u_tip);
    base *= v_color;
    if (u_useTex == 1) base *= texture(u_tex, v_uv);
    if (base.a < 0.01) discard;
    vec3 rgb = base.rgb;
    if (u_lit == 1) {
        vec3 n = normalize(v_normal);
        if (!gl_FrontFacing) n = -n;
        vec3 l = -normalize(u_lightDir);
        // Wrapped diffuse keeps the shaded sides soft instead of black.
        float wrap = clamp((dot(n, l) + 0.35) / 1.35, 0.0, 1.0);
        vec3 amb = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
        vec3 view = normalize(u_camPos - v_world);
        float highlight = pow(max(dot(n, normalize(view + l)), 0.0), 40.0) * 0.18;
        rgb = rgb * (amb + u_lightColor * wrap) + u_lightColor * highlight;
    }
    float f = clamp((distance(u_camPos, v_world) - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
    rgb = mix(rgb, u_fogColor, f * f);
    o_color = vec4(rgb, base.a);
}
)";

const char* const ShaderSources::kBlobFragment = R"(
in vec3 v_normal;
in vec3 v_world;
in vec2 v_uv;
in vec4 v_color;
in float v_part;
out vec4 o_color;
void main() {
    float r = length(v_uv * 2.0 - 1.0);
    float a = v_color.a * (1.0 - smoothstep(0.15, 1.0, r));
    o_color = vec4(v_color.rgb, a);
}
)";

// Vertex ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), one triangle that covers the whole
// window, so the draw needs exactly three vertices. v_t is 0 at the bottom edge and 1 at the top.
const char* const ShaderSources::kSkyVertex = R"(
out float v_t;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_t = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Both branches give u_horizon at 0.45, so the two gradients meet without a seam.
const char* const ShaderSources::kSkyFragment = R"(
in float v_t;
out vec4 o_color;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
void main() {
    vec3 c = v_t > 0.45 ? mix(u_horizon, u_top, smoothstep(0.45, 1.0, v_t))
                        : mix(u_bottom, u_horizon, smoothstep(0.0, 0.45, v_t));
    o_color = vec4(c, 1.0);
}
)";

const char* const ShaderSources::kUiVertex = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_proj;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_proj * vec4(a_pos, 0.0, 1.0);
}
)";

const char* const ShaderSources::kUiFragment = R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
uniform sampler2D u_tex;
void main() {
    o_color = texture(u_tex, v_uv) * v_color;
}
)";

// texelFetch takes whole pixel positions, so the scene must match the target pixel for pixel.
// u_samples must be at least 1, as it is the divisor.
const char* const ShaderSources::kResolveFragment = R"(
uniform sampler2DMS u_scene;
uniform int u_samples;
out vec4 o_color;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < u_samples; ++i) sum += texelFetch(u_scene, p, i);
    o_color = sum / float(u_samples);
}
)";

}  // namespace engine
