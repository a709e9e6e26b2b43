/*
 * GLSL bodies for the render passes, kept as raw strings that are compiled at run time in vertex
 * and fragment pairs. The out variables of a vertex body must match the in variables of its
 * partner in name and type, and the attribute locations written here must match the vertex layouts
 * bound for the draw. Names such as PARTS, VERTEX_LIGHT or STRETCH pick variants and must be
 * defined alike for both bodies of a pair. Surfaces, water, shadows, particles and labels write
 * colour already multiplied by alpha; the UI writes it unmultiplied, so the two groups need
 * different blend functions.
 */
#include "engine/render/Shaders.h"

namespace engine::shaders {

// uLightDir must be unit length like `n`. The wrap lets light reach past the edge: a face at right
// angles to the light still gets 0.4 / 1.4 = 0.29, and diffuse reaches zero only at a dot of -0.4.
// Contact() takes world height with the floor at y = 0: an upright face gets 0.82 there, 0.91 at
// 0.45 m and 1 from 0.9 m up, while a level face keeps 1 at any height.
const std::string_view kSurfaceLight = R"(
uniform vec3 uLightDir;    // towards the light
uniform vec3 uLightColor;  // colour times intensity
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCameraPos;
// What the albedo is multiplied by at `world` with normal `n` (unit), before
// the contact shade, and in `add` the highlights laid over it.
vec3 Light(vec3 n, vec3 world, out vec3 add) {
    vec3 v = normalize(uCameraPos - world);
    // Wrapped diffuse and a sky/ground ambient: no side is ever black.
    float diffuse = clamp((dot(n, uLightDir) + 0.4) / 1.4, 0.0, 1.0);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(uLightDir + v);
    float specular = pow(max(dot(n, h), 0.0), 40.0) * 0.10;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 4.0) * 0.10;
    add = uLightColor * specular + uSky * rim;
    return ambient + uLightColor * diffuse;
}
// Walls and furniture darken a little towards the floor, a cheap contact
// shade; `vertical` is 1 on an upright face, 0 on a level one. Always worked
// out per pixel: it bends within the lowest 0.9 m.
float Contact(float vertical, float y) {
    return mix(1.0, mix(0.82, 1.0, smoothstep(0.0, 0.9, y)), vertical);
}
)";

// PARTS needs PARTS_PER_ROW and PART_TEXELS from the defines, matching how uParts is filled: with
// 100 parts to a row and 6 texels each, part 205 starts at texel (30, 2). Adding 0.5 before int()
// rounds, so a float just under a whole number does not pick the part before. The normal is
// divided by the squared column lengths, then multiplied by the matrix: a scale of 2 gives 2 / 4 =
// 1/2, as the inverse-transpose would. This holds only without shear, and the result is not unit
// length, so readers normalise it.
const std::string_view kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iTiling;
layout(location = 9) in vec4 iParams;
uniform mat4 uViewProj;
#ifdef PARTS
// A merged mesh (MeshGroup): u holds the vertex's part number, and each part
// has PART_TEXELS texels from the instance's first part on (iParams.y):
// its matrix's four columns, its colour and its emission.
uniform highp sampler2D uParts;
#endif
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
#ifdef VERTEX_LIGHT
out vec3 vLight;      // what the albedo is multiplied by, before the contact shade
out vec3 vAdd;        // highlights added on top
out float vVertical;  // 1 on an upright face
#endif
void main() {
#ifdef PARTS
    int part = int(iParams.y + 0.5) + int(aUv.x + 0.5);
    ivec2 at = ivec2((part % PARTS_PER_ROW) * PART_TEXELS, part / PARTS_PER_ROW);
    mat4 model = mat4(texelFetch(uParts, at, 0), texelFetch(uParts, at + ivec2(1, 0), 0),
                      texelFetch(uParts, at + ivec2(2, 0), 0), texelFetch(uParts, at + ivec2(3, 0), 0));
    vColor = texelFetch(uParts, at + ivec2(4, 0), 0);
    vParams = texelFetch(uParts, at + ivec2(5, 0), 0);
    vUv = vec2(0.0);
#else
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vColor = iColor;
    vParams = iParams;
    vUv = aUv * iTiling.xy + iTiling.zw;
#endif
    vec4 world = model * vec4(aPosition, 1.0);
    // Inverse-transpose for rotation times scale, without a matrix inverse.
    vec3 scale2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz), dot(model[2].xyz, model[2].xyz));
    vNormal = mat3(model) * (aNormal / max(scale2, vec3(1e-8)));
    vWorld = world.xyz;
#ifdef VERTEX_LIGHT
    // The same light as per pixel, worked out at the corners: on a software
    // rasteriser the pixels are what costs, and flat faces light evenly anyway.
    vec3 n = normalize(vNormal);
    vLight = Light(n, vWorld, vAdd);
    vVertical = 1.0 - abs(n.y);
#endif
    gl_Position = uViewProj * world;
}
)";

// Shoulder() leaves values up to 0.85 alone and squeezes the excess into the last 0.15, so no
// channel passes 1: an input of 1.0 becomes 0.85 + 0.075 = 0.925. The highlights are added after
// albedo and contact shade, so neither tints nor darkens them. Emission (vParams.x) of 1 shows the
// plain albedo, skipping both light and shoulder. The normal is normalised again because
// interpolation shortens it.
const std::string_view kSurfaceFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
uniform sampler2D uTexture;
layout(location = 0) out vec4 outColor;
// Bright surfaces roll off towards white instead of clipping flat.
vec3 Shoulder(vec3 c) {
    vec3 over = max(c - 0.85, 0.0);
    return min(c, vec3(0.85)) + over / (1.0 + over / 0.15);
}
#ifdef VERTEX_LIGHT
in vec3 vLight;
in vec3 vAdd;
in float vVertical;
#endif
void main() {
    vec4 albedo = vColor;
#ifdef TEXTURED
    albedo *= texture(uTexture, vUv);
#endif
#ifdef VERTEX_LIGHT
    vec3 lit = albedo.rgb * vLight * Contact(vVertical, vWorld.y) + vAdd;
#else
    vec3 n = normalize(vNormal);
    vec3 add;
    vec3 lit = albedo.rgb * Light(n, vWorld, add) * Contact(1.0 - abs(n.y), vWorld.y) + add;
#endif
    vec3 color = mix(Shoulder(lit), albedo.rgb, clamp(vParams.x, 0.0, 1.0));
    outColor = vec4(color * albedo.a, albedo.a);
}
)";

// The two sine weights add up to 1, so `wave` stays within -1..1 and the lift within
// 0..uWaveHeight: a wave of -0.2 at height 0.1 lifts by 0.04. The phase comes from world x and z,
// so adjoining surfaces with the same settings meet without a step. Time is multiplied by
// uWaveSpeed, so changing the speed while running makes the waves jump. vWave carries the raw
// -1..1 value on to move the foam line.
const std::string_view kWaterVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform float uTime;
uniform float uWaveHeight;
uniform float uWaveSpeed;
out vec3 vWorld;
out vec2 vUv;
out float vWave;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    float t = uTime * uWaveSpeed;
    float wave = sin(world.x * 1.7 + t * 1.3) * 0.6 + sin(world.z * 2.3 - t * 1.1) * 0.4;
    // Only upwards: the surface never dips under the basin it sits in.
    world.y += uWaveHeight * (wave * 0.5 + 0.5);
    vWorld = world.xyz;
    vUv = aUv;
    vWave = wave;
    gl_Position = uViewProj * world;
}
)";

// vUv must run 0..1 over the surface and uExtent hold its size in metres, or the rim distance is
// wrong. The swells sum to at most 2.6 either way, the range `shade` maps onto 0..1, and crests
// start only at 1.75, where the trains nearly line up. With a border width of 0.2, foam is full up
// to 0.11 m from the rim and gone at 0.2 m. Alpha takes the larger of water and foam, so foam
// stays visible over clear shallows. Fresnel treats the surface as level, using only the view's
// height.
const std::string_view kWaterFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in float vWave;
uniform vec4 uWaterColor;
uniform vec4 uDeepColor;
uniform vec4 uFoamColor;
uniform vec4 uTiling;
uniform vec4 uDistTiling;
uniform vec4 uMoveDirection;
uniform float uTime;
uniform float uUseTexture;
uniform float uTextureVisibility;
uniform float uUseDistTexture;
uniform float uBorderWidth;
uniform float uWaterDepth;
uniform float uWaterMinAlpha;
uniform vec2 uExtent;
uniform sampler2D uTexture;
uniform sampler2D uDistTexture;
uniform vec3 uCameraPos;
uniform vec3 uSky;
layout(location = 0) out vec4 outColor;
// Three travelling wave trains over a gently warped plane: their sum gives
// soft light and dark swells, and its peaks thin bright crests.
float Swell(vec2 p, vec2 direction, float speed, float t) {
    return sin(dot(p, direction) * 6.2831853 + t * speed);
}
void main() {
    // The flow lies in the horizontal plane: x and z of the direction.
    vec2 flow = uMoveDirection.xz * uTime;
    vec2 p = vUv * uTiling.xy + uTiling.zw + flow;
    // Distortion: the distortion texture's red and green, else a soft procedural warp.
    vec2 q = vUv * uDistTiling.xy + flow * 0.5;
    p += uUseDistTexture > 0.5 ? (texture(uDistTexture, q).rg - 0.5) * 0.24
                               : 0.12 * vec2(sin(p.y * 5.1 + uTime * 1.1), cos(p.x * 4.3 - uTime * 0.9));
    float h = Swell(p, vec2(0.9, 0.35), 1.3, uTime) + Swell(p, vec2(-0.3, 1.0), 1.0, uTime) +
              0.6 * Swell(p * 1.9, vec2(0.7, -0.75), 1.7, uTime);
    float crest = smoothstep(1.75, 2.35, h);
    float shade = smoothstep(-2.6, 2.6, h);
    vec4 water = mix(uDeepColor, uWaterColor, shade);
    if (uUseTexture > 0.5) water.rgb = mix(water.rgb, water.rgb * texture(uTexture, p).rgb, uTextureVisibility);
    // The distance to the surface's rim, in metres, stands for the depth: the water
    // is shallow, clearer and foaming along its border.
    vec2 fromEdge = min(vUv, 1.0 - vUv) * uExtent;
    float rim = min(fromEdge.x, fromEdge.y) + 0.03 * vWave;
    float border = 1.0 - smoothstep(uBorderWidth * 0.55, uBorderWidth, rim);
    float depthAlpha = mix(uWaterMinAlpha, 1.0, clamp(rim / max(uWaterDepth, 0.001), 0.0, 1.0));
    float foam = clamp(max(border, crest * 0.7), 0.0, 1.0);
    vec3 v = normalize(uCameraPos - vWorld);
    float fresnel = pow(1.0 - max(v.y, 0.0), 3.0);
    vec3 color = mix(water.rgb, uSky, fresnel * 0.35);
    color = mix(color, uFoamColor.rgb, foam * uFoamColor.a);
    float alpha = clamp(max(water.a * depthAlpha + fresnel * 0.2, foam * uFoamColor.a), 0.0, 1.0);
    outColor = vec4(color * alpha, alpha);
}
)";

// The quad is scaled along its own axes before it is turned; the other order would skew a long
// shadow. A yaw of 90 degrees takes local +x to world -z. vLocal ignores both scale and turn, so
// the ellipse's edge lies at length 1 whatever its size. The shadow lies level at iCenter.y.
const std::string_view kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iCenter;   // xyz, opacity
layout(location = 4) in vec4 iShape;    // diameter x, diameter z, cos yaw, sin yaw
layout(location = 5) in vec4 iSoft;     // softness
uniform mat4 uViewProj;
out vec2 vLocal;
out float vOpacity;
out float vSoftness;
void main() {
    vec2 local = aPosition.xz * iShape.xy;
    vec2 turned = vec2(local.x * iShape.z + local.y * iShape.w, -local.x * iShape.w + local.y * iShape.z);
    vLocal = aPosition.xz * 2.0;
    vOpacity = iCenter.w;
    vSoftness = iSoft.x;
    gl_Position = uViewProj * vec4(iCenter.x + turned.x, iCenter.y, iCenter.z + turned.y, 1.0);
}
)";

const std::string_view kShadowFragment = R"(
in vec2 vLocal;
in float vOpacity;
in float vSoftness;
uniform vec3 uShadowColor;
layout(location = 0) out vec4 outColor;
void main() {
    float r = length(vLocal);
    float fade = 1.0 - smoothstep(1.0 - vSoftness, 1.0, r);
    float alpha = vOpacity * fade * (0.6 + 0.4 * fade);
    outColor = vec4(uShadowColor * alpha, alpha);
}
)";

// The corner is turned in the quad's plane, then laid along the camera's right and up vectors,
// which must be unit length or they would change the size. A positive rotation turns anticlockwise
// on screen. vLocal keeps the unturned corner, so the drawn shape turns with its quad.
const std::string_view kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iPlace;   // xyz, size
layout(location = 4) in vec4 iColor;
layout(location = 5) in vec4 iLook;    // shape, rotation [rad]
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vLocal;
out vec4 vColor;
out float vShape;
void main() {
    vec2 corner = aPosition.xz;
    float c = cos(iLook.y), s = sin(iLook.y);
    vec2 turned = vec2(corner.x * c - corner.y * s, corner.x * s + corner.y * c);
    vec3 world = iPlace.xyz + (uCameraRight * turned.x + uCameraUp * turned.y) * iPlace.w;
    vLocal = corner * 2.0;
    vColor = iColor;
    vShape = iLook.x;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// The shape number arrives as a float, so the tests sit half-way between whole numbers: 0 is a
// soft disc, 1 a star, 2 and up a banknote. A star's arms fade out at 1 / 1.1 = 0.91 from the
// centre, inside the quad. For the note, `box` is a signed distance, negative inside: -0.48 at the
// centre, where the tint is brightened by 1.25, and above -0.1 near the edge, where it is darkened
// to 0.72.
const std::string_view kParticleFragment = R"(
in vec2 vLocal;
in vec4 vColor;
in float vShape;
layout(location = 0) out vec4 outColor;
void main() {
    vec2 p = vLocal;
    float alpha;
    vec3 tint = vColor.rgb;
    if (vShape < 0.5) {
        alpha = 1.0 - smoothstep(0.35, 1.0, length(p));
    } else if (vShape < 1.5) {
        vec2 a = abs(p);
        float star = max(1.0 - a.x * 7.0 - a.y * 1.1, 1.0 - a.y * 7.0 - a.x * 1.1);
        float core = 1.0 - smoothstep(0.0, 0.45, length(p));
        alpha = clamp(max(star, core), 0.0, 1.0);
        tint = mix(tint, vec3(1.0), core * 0.6);
    } else {
        // A banknote: a rounded 2:1 card with a darker border and a pale oval.
        vec2 q = abs(p) - vec2(0.8, 0.36);
        float box = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - 0.12;
        alpha = 1.0 - smoothstep(-0.04, 0.02, box);
        float border = smoothstep(-0.16, -0.1, box);
        float oval = 1.0 - smoothstep(0.18, 0.24, length(p * vec2(0.9, 1.6)));
        tint *= mix(1.0, 0.72, border) * mix(1.0, 1.25, oval);
    }
    alpha *= vColor.a;
    outColor = vec4(tint * alpha, alpha);
}
)";

// Positions are already in world space, so the quads must be turned to the camera before upload.
// Colour, outline and style travel with each vertex, which lets labels of different looks share
// one draw.
const std::string_view kLabelVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec2 aStyle;  // outline width [em], em per metre
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out vec2 vStyle;
void main() {
    vUv = aUv;
    vColor = aColor;
    vOutline = aOutline;
    vStyle = aStyle;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const std::string_view kLabelFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec2 vStyle;
uniform sampler2D uAtlas;
uniform float uEmPerUnit;
uniform sampler2D uDepth;   // the scene's depth, when labels are drawn over a scaled-up scene
uniform vec2 uDepthUv;      // window pixel to depth uv
layout(location = 0) out vec4 outColor;
void main() {
#ifdef DEPTH_TEST
    // Hidden where the scene is nearer.
    if (gl_FragCoord.z > texture(uDepth, gl_FragCoord.xy * uDepthUv).r + 1e-5) discard;
#endif
    // Distance outside the glyph outline, in em.
    float outside = (0.50196 - texture(uAtlas, vUv).r) * uEmPerUnit;
    float aa = max(fwidth(outside) * 0.75, 1e-4);
    float fill = 1.0 - smoothstep(-aa, aa, outside);
    float rim = (1.0 - smoothstep(-aa, aa, outside - vStyle.x)) * vOutline.a;
    float alpha = max(fill * vColor.a, rim);
    vec3 color = mix(vOutline.rgb, vColor.rgb, fill);
    outColor = vec4(color * alpha, alpha);
}
)";

// Draws without vertex attributes: indices 0, 1 and 2 give p = (0,0), (2,0) and (0,2), one
// triangle reaching clip position 3, which covers the window without a diagonal seam. For STRETCH,
// a scene 100 texels wide in a 128-texel texture needs an x start of 0.5 / 128 and a span of 99 /
// 128.
const std::string_view kPresentVertex = R"(
out vec2 vUv;
#ifdef STRETCH
// A scaled-down scene from its first texel's centre (xy) across the scene's
// span between texel centres (zw), in uv: the window's edge pixels sample the
// scene's edge texels and nothing beyond them.
uniform vec4 uStretch;
#endif
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
#ifdef STRETCH
    vUv = uStretch.xy + p * uStretch.zw;
#else
    vUv = p;
#endif
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// STRETCH wins over VIGNETTE_ONLY, and either returns before the normal path. VIGNETTE_ONLY
// outputs a factor, so it needs multiplying blending. Vignette() scales by the longer side: at
// aspect 2 a corner is 0.56 from the centre and loses about two thirds of uVignette. SMOOTH leaves
// contrast below 0.04 alone and blends at most 55% towards the four neighbours, so a lone white
// pixel on black drops to 0.45.
const std::string_view kPresentFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform float uVignette;
uniform float uAspect;
uniform vec2 uTexel;     // one pixel in uv
layout(location = 0) out vec4 outColor;
#ifdef SMOOTH
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 SmoothEdges(vec3 c, vec2 uv) {
    vec3 n = texture(uScene, uv + vec2(0.0, uTexel.y)).rgb;
    vec3 s = texture(uScene, uv - vec2(0.0, uTexel.y)).rgb;
    vec3 e = texture(uScene, uv + vec2(uTexel.x, 0.0)).rgb;
    vec3 w = texture(uScene, uv - vec2(uTexel.x, 0.0)).rgb;
    float l = Luma(c), ln = Luma(n), ls = Luma(s), le = Luma(e), lw = Luma(w);
    float contrast = max(max(ln, ls), max(max(le, lw), l)) - min(min(ln, ls), min(min(le, lw), l));
    // Blend towards the neighbours only where a hard edge crosses the pixel.
    float amount = smoothstep(0.04, 0.25, contrast) * 0.55;
    return mix(c, (n + s + e + w) * 0.25, amount);
}
#endif
float Vignette() {
    vec2 d = (vUv - 0.5) * vec2(uAspect, 1.0) / max(uAspect, 1.0);
    return 1.0 - uVignette * smoothstep(0.25, 0.75, length(d));
}
void main() {
#ifdef STRETCH
    // Nothing but the filtered look-up: a software rasteriser has a fast path for it.
    outColor = texture(uScene, vUv);
    return;
#endif
#ifdef VIGNETTE_ONLY
    // Multiplied into a scaled-down scene before it is stretched to the window.
    outColor = vec4(vec3(Vignette()), 1.0);
    return;
#endif
    vec2 uv = vUv;
    vec3 color = texture(uScene, uv).rgb;
#ifdef SMOOTH
    color = SmoothEdges(color, uv);
#endif
    color *= Vignette();
    outColor = vec4(color, 1.0);
}
)";

// Positions are 2D and uProjection maps them to clip space. Depth is constant, so later triangles
// must simply cover earlier ones. ImGui packs colours into bytes, which must be bound as
// normalised to arrive as 0..1.
const std::string_view kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// ImGui points untextured shapes at a white atlas pixel, so one program serves text, images and
// fills. Alpha is not multiplied into the colour here, so blending must do it.
const std::string_view kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 outColor;
void main() {
    outColor = vColor * texture(uTexture, vUv);
}
)";

}  // namespace engine::shaders
