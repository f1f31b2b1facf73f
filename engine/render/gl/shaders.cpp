/*
 * Supplies the GLSL text for two programs, meshes and overlay quads, as C strings. The mesh vertex
 * stage deforms a vertex in the mesh's own space in a set order (melt, wave, stride with its bob),
 * places it with the instance's three matrix rows and lights it per vertex, which leaves the
 * fragment stage the optional dissolve test and the fog. A melt of factor 0.5 and residue 0.2,
 * say, keeps 0.6 of the height above the base. Dissolve noise reads the undeformed position, so
 * its patches stay put on a surface that sags or swings.
 */
#include "engine/render/gl/shaders.h"

namespace engine::gl::shaders {

// Attribute locations are fixed here and in renderer.cpp.
const char* const kMeshVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 i_row0;
layout(location = 3) in vec4 i_row1;
layout(location = 4) in vec4 i_row2;
layout(location = 5) in vec4 i_color;
layout(location = 6) in vec4 i_melt;  // factor, base, spread, residue
layout(location = 7) in vec4 i_wave;  // amplitude, wavelength, phase, dissolve
layout(location = 8) in vec4 a_paint;  // a part's own colour, and how much it keeps of it
layout(location = 9) in vec2 a_limb;   // swing direction, joint height
layout(location = 10) in vec4 i_pose;  // stride swing, stride phase, bob
uniform mat4 u_viewProjection;
uniform mat4 u_view;
uniform float u_lit;
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
out vec4 v_color;
out float v_depth;
out vec3 v_local;
out float v_dissolve;

void main() {
    vec3 p = a_position;
    // The melt deformer: sag onto the base, spread the foot.
    if (i_melt.x > 0.0) {
        float f = i_melt.x;
        float keep = 1.0 - f * (1.0 - i_melt.w);
        float h = p.y - i_melt.y;
        float foot = h <= 0.0 ? 1.0 : clamp(1.0 - h, 0.0, 1.0);
        float widen = 1.0 + i_melt.z * f * foot;
        p = vec3(p.x * widen, i_melt.y + h * keep, p.z * widen);
    }
    if (i_wave.x != 0.0) {
        float along = i_wave.y > 0.0 ? p.x / i_wave.y : 0.0;
        p.y += i_wave.x * sin(6.2831853 * (along + i_wave.z));
    }
    vec3 nrm = a_normal;
    // A stride: limbs swing about x at their joint, the whole body bobs twice a step.
    if (i_pose.x != 0.0) {
        float angle = i_pose.x * a_limb.x * sin(i_pose.y);
        float c = cos(angle), s = sin(angle);
        vec2 yz = vec2(p.y - a_limb.y, p.z);
        p.yz = vec2(a_limb.y + c * yz.x - s * yz.y, s * yz.x + c * yz.y);
        nrm.yz = vec2(c * nrm.y - s * nrm.z, s * nrm.y + c * nrm.z);
        p.y += i_pose.z * abs(cos(i_pose.y));
    }
    vec4 lp = vec4(p, 1.0);
    vec3 world = vec3(dot(i_row0, lp), dot(i_row1, lp), dot(i_row2, lp));
    mat3 linear = mat3(i_row0.x, i_row1.x, i_row2.x, i_row0.y, i_row1.y, i_row2.y,
                       i_row0.z, i_row1.z, i_row2.z);
    // Rotation times scale: the inverse transpose is the same matrix over the scale squared.
    vec3 s2 = vec3(dot(linear[0], linear[0]), dot(linear[1], linear[1]), dot(linear[2], linear[2]));
    vec3 n = normalize(linear * (nrm / s2));
    vec3 light = vec3(1.0);
    if (u_lit > 0.5) light = u_ambient + u_lightColor * max(dot(n, u_toLight), 0.0);
    vec3 albedo = mix(i_color.rgb * a_paint.rgb, a_paint.rgb, a_paint.a);
    v_color = vec4(albedo * light, i_color.a);
    v_depth = -(u_view * vec4(world, 1.0)).z;
    v_local = a_position;
    v_dissolve = i_wave.w;
    gl_Position = u_viewProjection * vec4(world, 1.0);
}
)";

// Fog shared by both fragment shaders, pasted in as a string literal because GLSL ES has no
// include. The text has to follow a shader's "precision highp float;" line, since a fragment stage
// has no default float precision and these declarations need one. f is the share of the surface
// colour kept: mode 1 falls linearly, 2 exponentially, and a value other than 0, 1 or 2 takes the
// squared exponential. With start 10 and end 50, depth 20 gives (50 - 20) / 40 = 0.75. The clamp
// holds points nearer than start at full colour.
#define VOLTRUN_FOG_GLSL                                                                        \
    "uniform int u_fogMode;\n"                                                                  \
    "uniform vec3 u_fogColor;\n"                                                                \
    "uniform vec3 u_fogParams;\n" /* start, end, density */                                     \
    "vec3 ApplyFog(vec3 c, float depth) {\n"                                                    \
    "    if (u_fogMode == 0) return c;\n"                                                       \
    "    float f = 1.0;\n"                                                                      \
    "    if (u_fogMode == 1) f = (u_fogParams.y - depth) / max(u_fogParams.y - u_fogParams.x, " \
    "1e-4);\n"                                                                                  \
    "    else if (u_fogMode == 2) f = exp(-u_fogParams.z * depth);\n"                           \
    "    else { float d = u_fogParams.z * depth; f = exp(-d * d); }\n"                          \
    "    return mix(u_fogColor, c, clamp(f, 0.0, 1.0));\n"                                      \
    "}\n"

// Without a "#version" line: the renderer puts one first, and "#define DISSOLVE" for the
// variant that may discard (which costs the early depth test everywhere it is used).
const char* const kMeshFragment =
    "precision highp float;\n"
    "in vec4 v_color;\n"
    "in float v_depth;\n"
    "in vec3 v_local;\n"
    "in float v_dissolve;\n"
    "out vec4 o_color;\n" VOLTRUN_FOG_GLSL R"(
// Blocky value noise over the mesh's own space: the dissolve eats into a surface in patches.
float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float Noise(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x),
                   mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x),
                   mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}
void main() {
#ifdef DISSOLVE
    if (v_dissolve >= 0.0 && Noise(v_local * 7.0) > v_dissolve) discard;
#endif
    o_color = vec4(ApplyFog(v_color.rgb, v_depth), v_color.a);
}
)";

// a_position is already in the space u_matrix maps to clip space, so a quad carries no transform
// of its own. u_view serves the fog depth alone; the view looks down -z, hence the sign that makes
// distance ahead positive. v_shape and v_fill are flat because the fragment stage rounds parts of
// them to integers. A flat value comes from one vertex of each triangle, so the four corners of a
// quad must carry the same a_shape and a_fill. v_uv does interpolate: for a glyph it is an atlas
// coordinate, for a shape the offset from its centre.
const char* const kOverlayVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;
layout(location = 4) in vec4 a_fill;
uniform mat4 u_matrix;
uniform mat4 u_view;
out vec2 v_uv;
out vec4 v_color;
flat out vec4 v_shape;
flat out vec4 v_fill;
out float v_depth;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_shape = a_shape;
    v_fill = a_fill;
    v_depth = -(u_view * vec4(a_position, 1.0)).z;
    gl_Position = u_matrix * vec4(a_position, 1.0);
}
)";

// Hard-edged shapes compute a signed distance d, negative inside; dividing by fwidth(d) turns it
// into pixels, so the edge is a one-pixel ramp at whatever scale: 0.5 on the edge, 1 from half a
// pixel inside. Kind 1 matches no branch and stays fully covered. A radial fill keeps angles from
// start about pivot up to amount * sweep: method 5, origin 2, clockwise, amount 0.25 keeps the top
// right quarter. Glyphs skip fills because v_uv is an atlas position there, soft rects because
// v_fill.y sets their fade.
const char* const kOverlayFragment =
    "#version 300 es\n"
    "precision highp float;\n"
    "in vec2 v_uv;\n"
    "in vec4 v_color;\n"
    "flat in vec4 v_shape;\n"
    "flat in vec4 v_fill;\n"
    "in float v_depth;\n"
    "uniform sampler2D u_atlas;\n"
    "uniform float u_edge;\n"
    "out vec4 o_color;\n" VOLTRUN_FOG_GLSL R"(
const float PI = 3.14159265;

// Whether a point of the shape (its offset from the centre) lies inside an image's fill.
bool Filled(vec2 p, vec2 halfSize) {
    int method = int(v_fill.x + 0.5);
    float amount = v_fill.y;
    int origin = int(v_fill.z + 0.5);
    bool clockwise = v_fill.w > 0.5;
    if (method == 1) {  // horizontal: from the left (0) or the right (1)
        float x = origin == 1 ? halfSize.x - p.x : p.x + halfSize.x;
        return x <= amount * 2.0 * halfSize.x;
    }
    if (method == 2) {  // vertical: from the bottom (0) or the top (1)
        float y = origin == 1 ? halfSize.y - p.y : p.y + halfSize.y;
        return y <= amount * 2.0 * halfSize.y;
    }
    vec2 pivot;
    vec2 start;
    float sweep;
    if (method == 3) {  // a quarter about a corner: bottom-left, top-left, top-right, bottom-right
        vec2 corner = origin == 0 ? vec2(-1, -1) : origin == 1 ? vec2(-1, 1)
                    : origin == 2 ? vec2(1, 1) : vec2(1, -1);
        pivot = corner * halfSize;
        vec2 d = normalize(-corner);
        start = clockwise ? vec2(d.x - d.y, d.x + d.y) : vec2(d.x + d.y, d.y - d.x);
        start = normalize(start);
        sweep = 0.5 * PI;
    } else if (method == 4) {  // a halfSize about an edge: bottom, left, top, right
        vec2 inward = origin == 0 ? vec2(0, 1) : origin == 1 ? vec2(1, 0)
                    : origin == 2 ? vec2(0, -1) : vec2(-1, 0);
        pivot = -inward * (origin == 0 || origin == 2 ? halfSize.y : halfSize.x);
        start = clockwise ? vec2(-inward.y, inward.x) : vec2(inward.y, -inward.x);
        sweep = PI;
    } else {  // all round the centre, from the bottom, right, top or left
        pivot = vec2(0.0);
        start = origin == 0 ? vec2(0, -1) : origin == 1 ? vec2(1, 0)
              : origin == 2 ? vec2(0, 1) : vec2(-1, 0);
        sweep = 2.0 * PI;
    }
    vec2 q = p - pivot;
    float a = atan(start.x * q.y - start.y * q.x, dot(start, q));
    if (clockwise) a = -a;
    if (a < 0.0) a += 2.0 * PI;
    return a <= amount * sweep;
}

// Distance to a triangle (iq's exact form), negative inside.
float TriangleDistance(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
    vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    vec2 q0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 q1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 q2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(q0, q0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(q1, q1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(q2, q2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}

float Coverage(float d) {
    return clamp(0.5 - d / max(fwidth(d), 1e-5), 0.0, 1.0);
}

void main() {
    int kind = int(v_shape.x + 0.5);
    vec2 halfSize = v_shape.yz;
    float alpha = 1.0;
    if (kind == 0) {  // glyph: cut the distance field at its edge
        float d = texture(u_atlas, v_uv).r;
        float w = max(fwidth(d), 1e-3) * 0.75;
        alpha = smoothstep(u_edge - w, u_edge + w, d);
    } else if (kind == 2) {  // rounded rect
        float r = min(v_shape.w, min(halfSize.x, halfSize.y));
        vec2 q = abs(v_uv) - (halfSize - vec2(r));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        alpha = clamp(0.5 - d / max(fwidth(d), 1e-5), 0.0, 1.0);
    } else if (kind == 3) {  // ellipse
        float d = (length(v_uv / max(halfSize, vec2(1e-5))) - 1.0) * min(halfSize.x, halfSize.y);
        alpha = clamp(0.5 - d / max(fwidth(d), 1e-5), 0.0, 1.0);
    } else if (kind == 5) {  // ring: outer radius in the half size, half thickness in w
        float d = abs(length(v_uv) - (halfSize.x - v_shape.w)) - v_shape.w;
        alpha = Coverage(d);
    } else if (kind == 6) {  // triangle, apex up, its corners rounded by w
        vec2 h = halfSize;
        float side = length(vec2(h.x, 2.0 * h.y));
        float inner = 2.0 * h.x * h.y / (h.x + side);  // the inscribed circle's radius
        vec2 centre = vec2(0.0, inner - h.y);
        float keep = 1.0 - min(v_shape.w, inner * 0.9) / inner;
        float d = TriangleDistance(v_uv, centre + (vec2(0.0, h.y) - centre) * keep,
                                   centre + (vec2(-h.x, -h.y) - centre) * keep,
                                   centre + (vec2(h.x, -h.y) - centre) * keep)
                  - min(v_shape.w, inner * 0.9);
        alpha = Coverage(d);
    } else if (kind == 7) {  // soft rect: corner radius w, fading over the fill's amount
        float r = min(v_shape.w, min(halfSize.x, halfSize.y));
        vec2 q = abs(v_uv) - (halfSize - vec2(r));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        alpha = 1.0 - smoothstep(-2.0 * max(v_fill.y, 1e-3), 0.0, d);
    } else if (kind == 4) {  // soft dot
        float l = clamp(1.0 - length(v_uv / max(halfSize, vec2(1e-5))), 0.0, 1.0);
        alpha = l * l;
    }
    if (v_fill.x > 0.5 && kind != 0 && kind != 7 && !Filled(v_uv, halfSize)) discard;
    vec4 c = v_color;
    c.a *= alpha;
    if (c.a <= 0.002) discard;
    o_color = vec4(ApplyFog(c.rgb, v_depth), c.a);
}
)";

#undef VOLTRUN_FOG_GLSL

}  // namespace engine::gl::shaders
