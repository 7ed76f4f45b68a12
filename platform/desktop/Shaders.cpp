/*
 * Assembles the GLSL source of the renderer's programs as strings: a dialect header, then optional
 * shared sky functions, then a fixed body. The scene's fragment shader is built once per material
 * number, which selects its branches through the preprocessor. The scene and the sky include the
 * same sky functions, so fogged geometry fades into the colour drawn behind it. Stages are joined
 * by the names of their in and out variables, and the program by uniform names, so renaming one
 * means changing its counterpart too. Nothing is compiled here; a mistake in the text shows only
 * when the driver compiles it.
 */
#include "desktop/Shaders.h"

namespace desktop {

namespace {

// The only lines that differ between the dialects. OpenGL ES gives floats and the shadow
// sampler no default precision in fragment shaders, so it is said once here for all.
std::string Header(GlslDialect dialect) {
    // Desktop GLSL needs no precision statements, so the version line is its whole header.
    if (dialect == GlslDialect::Desktop330) return "#version 330 core\n";
    // The version has to be the very first line in this dialect, so nothing may be put in front of
    // the header. The sampler2D line matters as well: its default there is lowp, too coarse for
    // the noise lookups. Vertex shaders receive the same lines, which are legal in them.
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n";
}

// Everything below keeps to what both dialects share: float literals wherever a float is meant
// (OpenGL ES converts nothing implicitly), no geometry shaders, no texture buffers, no
// layout(binding = ...); samplers and uniforms are set by name.

// The sky's colour in a direction, shared by the sky and by the fog that fades into it. Colours
// are linear; the output is made sRGB last.
const char* const kSky = R"(
uniform vec3 sunDirection;  // towards the sun, unit
uniform vec3 sunColour;
uniform vec3 skyZenith;
uniform vec3 skyHorizon;
uniform float fogDensity;   // 1/m

vec3 SkyColour(vec3 d) {
    float up = max(d.y, 0.0);
    vec3 sky = mix(skyHorizon, skyZenith, sqrt(up));
    // The sun's disc and glow: powers of the cosine to it by squaring, which a software renderer
    // does several times faster than pow().
    float t = max(dot(d, sunDirection), 0.0);
    float t4 = t * t;
    t4 *= t4;
    float t8 = t4 * t4, t16 = t8 * t8, t32 = t16 * t16;
    float t128 = t32 * t32;
    t128 *= t128;
    float t1024 = t128 * t128;
    t1024 *= t1024;
    t1024 *= t1024;
    sky += sunColour * (t1024 * t128 * t32 * t16 * 8.0 + t16 * t8 * 0.12 + t4 * 0.05);
    if (d.y < 0.0) sky = mix(skyHorizon, skyHorizon * 0.85, min(-d.y * 6.0, 1.0));
    return sky;
}

// Haze: the far world fades into the sky's colour near the horizon.
vec3 Fog(vec3 colour, float distance, vec3 viewDirection) {
    float f = 1.0 - exp(-distance * fogDensity);
    vec3 haze = SkyColour(normalize(vec3(viewDirection.x, max(viewDirection.y, 0.0) * 0.3,
                                         viewDirection.z)));
    return mix(colour, haze, f);
}

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec4 Output(vec3 linear, float alpha) {
    return vec4(pow(clamp(linear, 0.0, 1.0), vec3(1.0 / 2.2)), alpha);
}
)";

const char* const kSceneVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec3 colour;
layout(location = 3) in float material;
layout(location = 4) in vec4 detail;
uniform mat4 viewProjection;
uniform mat4 model;
uniform mat4 shadowMatrix;
uniform vec3 sunDirection;
uniform vec4 tint;  // multiplies the vertex colour
out vec3 vWorld;
out vec3 vNormal;
out vec3 vColour;
flat out float vMaterial;
out vec4 vDetail;
out vec4 vShadow;
void main() {
    vec4 world = model * vec4(position, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(model) * normal;
    // Linear once per vertex rather than per pixel: a shape's faces are each of one colour.
    vColour = pow(max(colour * tint.rgb, vec3(0.0)), vec3(2.2));
    vMaterial = material;
    vDetail = detail;
    // Offset along the normal, so that a face never shadows itself: further the more the sun
    // grazes it, since a texel of the map then stretches over more of the face.
    vec3 n = normalize(vNormal);
    float graze = 1.0 - clamp(dot(n, sunDirection), 0.0, 1.0);
    vShadow = shadowMatrix * vec4(world.xyz + n * (0.05 + 0.12 * graze), 1.0);
    gl_Position = viewProjection * world;
}
)";

// Needs MATERIAL defined and kSky in front. The normal is turned towards the eye, so both sides of
// a face are lit. Materials 6, 11 and 12 return early without sun shading or shadows; the others
// set albedo, gloss and glow, then share one lighting path ending in fog and sRGB. vDetail changes
// meaning: on roads it holds the offset across, the distance along, the half width and a surface
// code, where 9 is a ramp (8) of kind 1; on a bus, the undented position and the dent. Points
// outside the shadow map count as lit. A reflectivity of 0.5 mirrors 0.15 head-on and 0.5 edge-on.
const char* const kSceneFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vColour;
flat in float vMaterial;
in vec4 vDetail;
in vec4 vShadow;
out vec4 fragment;

uniform vec3 eye;
uniform vec3 skyAmbient;
uniform vec3 groundAmbient;
uniform sampler2D noise;
uniform sampler2DShadow shadowMap;
uniform int shadowTaps;      // 0: no shadows
uniform float shadowTexel;   // one texel of the shadow map, in its coordinates
uniform vec4 tint;           // alpha: the draw's opacity (the vertex shader takes its colour)
uniform vec3 secondColour;   // stripes
uniform vec3 shapeSize;      // metres per unit of a unit shape's detail coordinates
uniform float lamps;         // how bright the street lamps along the decks burn

// A bus body, in metres in the body box's frame (from its centre).
uniform vec3 busHalf;        // half the box
uniform vec4 busBand;        // window bottom, window top, stripe bottom, stripe top (from the bottom)
uniform vec4 busDoors;       // front door z, rear door z, door width, how far the front is open
uniform vec4 busArches;      // front axle z, rear axle z, wheel centre height, arch radius
uniform vec4 busLights;      // brake, reversing, head lights (0 to 1)
uniform vec4 busStyle;       // style (0 city, 1 coach, 2 double-decker, 3 articulated, 4 stunt),
                             // upper windows bottom, top (from the bottom), joint z
uniform vec3 livery;

float Band(float x, float a, float b) {
    float w = fwidth(x) * 0.75 + 1e-4;
    return clamp((smoothstep(a - w, a + w, x) - smoothstep(b - w, b + w, x)), 0.0, 1.0);
}

vec2 PlaneUv(vec3 n, vec3 w) {
    vec3 a = abs(n);
    if (a.y > a.x && a.y > a.z) return w.xz;
    return a.x > a.z ? w.zy : w.xy;
}

#if MATERIAL == 2
vec3 Road(vec4 d, vec3 w) {
    float u = d.x, along = d.y, hw = d.z;
    int code = int(d.w + 0.5);
    bool ramp = code >= 8;
    int kind = ramp ? code - 8 : code;
    float fine = texture(noise, w.xz * 0.23).r;
    float blot = texture(noise, w.xz * 0.021).g;
    vec3 base;
    if (kind == 1) base = vec3(0.30, 0.29, 0.27) * (0.85 + 0.3 * fine);
    else if (kind == 2) base = mix(vec3(0.05, 0.13, 0.03), vec3(0.13, 0.24, 0.05), blot) * (0.7 + 0.6 * fine);
    else if (kind == 3) base = vec3(0.48, 0.38, 0.2) * (0.8 + 0.4 * fine);
    else if (kind == 4) base = vec3(0.55, 0.7, 0.82) * (0.9 + 0.2 * fine);
    else base = vec3(0.045, 0.045, 0.05) * (0.75 + 0.5 * fine) * (0.85 + 0.3 * blot);
    if (kind >= 2) return base;
    vec3 paint = vec3(0.75, 0.75, 0.72) * (0.85 + 0.15 * fine);
    float edge = Band(abs(u), hw - 1.05, hw - 0.8);
    float centre = Band(u, -0.12, 0.12) * step(fract(along / 9.0), 0.5);
    vec3 c = mix(base, paint, max(edge, centre));
    if (ramp) {
        float chevron = step(fract((along - abs(u) * 0.9) / 3.0), 0.5) * step(abs(u), hw - 1.4);
        c = mix(c, mix(vec3(0.02), vec3(0.85, 0.55, 0.02), chevron), step(abs(u), hw - 1.4));
    }
    return c;
}
#endif

float Shadow() {
    if (shadowTaps == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    if (shadowTaps == 1) return texture(shadowMap, p);
    float t = shadowTexel;
    return 0.25 * (texture(shadowMap, p + vec3(-t, -t, 0.0)) + texture(shadowMap, p + vec3(t, -t, 0.0)) +
                   texture(shadowMap, p + vec3(-t, t, 0.0)) + texture(shadowMap, p + vec3(t, t, 0.0)));
}

#if MATERIAL == 8
// Paints a bus from where a point lay on the undented body: glass, pillars, doors, stripe,
// lights, wheel arches.
void BusBody(vec3 p, inout vec3 albedo, inout float specular, inout float shininess,
             inout float reflectivity, inout vec3 emissive) {
    vec3 q = abs(p) / busHalf;
    float y = p.y + busHalf.y;  // from the bottom
    vec3 glass = vec3(0.012, 0.016, 0.022);
    vec3 dark = vec3(0.02, 0.02, 0.022);
    bool side = q.x > q.y && q.x > q.z;
    bool front = !side && q.z > q.y && p.z > 0.0;
    bool rear = !side && q.z > q.y && p.z < 0.0;
    bool isGlass = false;
    int style = int(busStyle.x + 0.5);
    bool upperBand = style == 2 && y > busStyle.y && y < busStyle.z;
    if (y < 0.3) albedo = dark;  // bumpers and skirt
    if (side) {
        if (y > busBand.z && y < busBand.w) albedo = livery;
        if (style == 4) {
            // Flames licking back from the front wheel arch.
            float lick = busBand.z + (0.55 + 0.35 * sin(p.z * 2.6 + 1.3)) *
                         smoothstep(-busHalf.z, busHalf.z * 0.6, p.z) * (busBand.x - busBand.z);
            if (y > busBand.z - 0.15 && y < lick)
                albedo = mix(vec3(0.95, 0.25, 0.02), vec3(1.0, 0.8, 0.1), clamp((lick - y) * 1.6, 0.0, 1.0));
        }
        if (style == 1 && y > 0.38 && y < busBand.z - 0.08) {
            // Luggage bays: hatches with dark seams between the axles.
            float seam = abs(fract((p.z + busHalf.z) / 2.4) - 0.5) * 2.4;
            if (seam < 0.035 && p.z < busArches.x - 0.8 && p.z > busArches.y + 0.8) albedo = dark;
        }
        bool inBand = (y > busBand.x && y < busBand.y) || upperBand;
        float bay = style == 1 ? 2.6 : 1.9;
        float pillar = abs(fract((p.z + busHalf.z) / bay) - 0.5) * bay;
        if (inBand && pillar > (style == 1 ? 0.05 : 0.09) && abs(p.z) < busHalf.z - 0.25) isGlass = true;
        else if (inBand) albedo = dark;
        if (style == 3 && abs(p.z - busStyle.w) < 0.45) {
            // The bellows between the two sections.
            albedo = vec3(0.03) * (0.6 + 0.8 * step(0.5, fract(p.z * 7.0)));
            isGlass = false;
            specular = 0.05;
        }
        for (int i = 0; i < 2; ++i) {
            float axle = i == 0 ? busArches.x : busArches.y;
            vec2 a = vec2(p.z - axle, y - busArches.z);
            if (length(a) < busArches.w) { albedo = vec3(0.008); specular = 0.0; }
            else if (length(a) < busArches.w + 0.08) albedo = dark;
        }
        if (p.x > 0.0) {
            for (int i = 0; i < (style == 1 ? 1 : 2); ++i) {
                float at = i == 0 ? busDoors.x : busDoors.y;
                float dz = abs(p.z - at);
                if (dz < busDoors.z * 0.5 && y > 0.05 && y < busBand.y) {
                    if (i == 0 && busDoors.w > 0.05) { albedo = vec3(0.03, 0.025, 0.02); isGlass = false; specular = 0.0; }
                    else {
                        isGlass = y > 0.55 && dz < busDoors.z * 0.5 - 0.08 && abs(dz - 0.0) > 0.03;
                        if (!isGlass) albedo = dark;
                    }
                }
            }
        }
    } else if (front) {
        bool screen = y > busBand.x - 0.45 && y < busBand.y + 0.05 && q.x < 1.0 - 0.1 / busHalf.x;
        if (screen || (upperBand && q.x < 1.0 - 0.1 / busHalf.x)) isGlass = true;
        // The destination sign over the windscreen; a double-decker's between its decks.
        float signTop = style == 2 ? busStyle.y - 0.04 : busHalf.y * 2.0 - 0.12;
        if (y > busBand.y + 0.12 && y < signTop && q.x < 0.8) {
            albedo = dark;
            float led = step(0.5, fract(p.x * 6.0)) * Band(y, busBand.y + 0.22, signTop - 0.13);
            emissive += vec3(1.0, 0.45, 0.05) * led * 0.7;
        }
        float lamp = Band(y, 0.42, 0.68) * Band(abs(p.x), busHalf.x - 0.6, busHalf.x - 0.12);
        albedo = mix(albedo, vec3(0.8), lamp);
        emissive += vec3(1.0, 0.95, 0.8) * lamp * (0.35 + 0.65 * busLights.z);
        if (y < 0.38) albedo = dark;
    } else if (rear) {
        if (y > busBand.x + 0.3 && y < busBand.y - 0.05 && q.x < 0.8) isGlass = true;
        float tail = Band(y, 0.45, 1.15) * Band(abs(p.x), busHalf.x - 0.38, busHalf.x - 0.1);
        albedo = mix(albedo, vec3(0.35, 0.01, 0.01), tail);
        emissive += vec3(1.0, 0.04, 0.02) * tail * (0.18 + 1.2 * busLights.x);
        float back = Band(y, 0.45, 0.62) * Band(abs(p.x), busHalf.x - 0.62, busHalf.x - 0.42);
        albedo = mix(albedo, vec3(0.7), back);
        emissive += vec3(1.0) * back * busLights.y * 1.2;
        float grille = Band(y, 0.5, 1.25) * step(abs(p.x), 0.65) * step(0.5, fract(y * 8.0));
        albedo = mix(albedo, dark, grille);
    }
    // Scratched paint and bare metal where a knock pushed the panel in.
    float hit = smoothstep(0.015, 0.12, vDetail.w);
    if (hit > 0.0 && !isGlass) {
        float streak = texture(noise, vec2(p.z * 0.35 + p.x * 0.2, p.y * 3.5)).r;
        float scratch = smoothstep(0.55, 0.7, streak) * hit;
        albedo = mix(albedo * (1.0 - 0.45 * hit), vec3(0.5, 0.5, 0.52), scratch);
        specular = mix(specular, 0.9, scratch);
    }
    if (style == 3 && !side && q.y > q.z && abs(p.z - busStyle.w) < 0.45)
        albedo = vec3(0.03) * (0.6 + 0.8 * step(0.5, fract(p.z * 7.0)));
    if (isGlass) {
        albedo = glass;
        specular = 1.0;
        shininess = 140.0;
        reflectivity = 0.5;
    }
}
#endif

void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = eye - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
    if (dot(n, v) < 0.0) n = -n;
    vec3 albedo = vColour;
    float specular = 0.0, shininess = 8.0, reflectivity = 0.0, alpha = tint.a;
    vec3 emissive = vec3(0.0);
    vec3 d = vDetail.xyz * shapeSize;

#if MATERIAL == 6
    fragment = Output(Fog(albedo, dist, -v), alpha);
    return;
#elif MATERIAL == 11
    float r = length(vDetail.xy);
    alpha *= (1.0 - smoothstep(0.2, 1.0, r)) * vDetail.z;
    vec3 puff = albedo * (mix(groundAmbient, skyAmbient, 0.7) + sunColour * 0.55);
    fragment = Output(Fog(puff, dist, -v), alpha);
    return;
#elif MATERIAL == 12
    alpha *= vDetail.z * 0.6 * (1.0 - smoothstep(0.6, 1.0, abs(vDetail.x)));
    fragment = Output(Fog(vec3(0.008), dist, -v), alpha);
    return;
#else
#if MATERIAL == 0
    specular = 0.45; shininess = 60.0; reflectivity = 0.05;
#elif MATERIAL == 2
    albedo = Road(vDetail, vWorld); specular = 0.1; shininess = 20.0;
    // Pools of lamp light along the deck, from the lamps that alternate sides every 34 m.
    if (lamps > 0.0) {
        float pool = 1.0 - smoothstep(4.0, 15.0, abs(fract(vDetail.y / 34.0) - 0.5) * 34.0);
        emissive += albedo * vec3(1.0, 0.78, 0.45) * pool * lamps * 2.5;
    }
#elif MATERIAL == 3
    vec2 uv = PlaneUv(n, vWorld);
    float g = texture(noise, uv * 0.17).r * 0.6 + texture(noise, uv * 0.031).g * 0.4;
    albedo *= 0.7 + 0.6 * g;
#elif MATERIAL == 4
    vec2 uv = vWorld.xz;
    float fine = texture(noise, uv * 0.13).r;
    float blot = texture(noise, uv * 0.011).g;
    float wide = texture(noise, uv * 0.0017).b;
    vec3 second = vDetail.rgb;  // linear already
    albedo = mix(albedo, second, blot) * (0.7 + 0.6 * fine);
    albedo = mix(albedo, second * vec3(1.5, 1.25, 0.8) * (0.8 + 0.4 * fine), smoothstep(0.62, 0.8, wide) * 0.5);
    if (vDetail.w > 0.0) {
        // Streets between blocks: asphalt with a kerb of pale paving and a dashed middle line.
        vec2 cell = fract(uv / vDetail.w) * vDetail.w;
        vec2 off = min(cell, vDetail.w - cell);
        float street = 1.0 - Band(min(off.x, off.y), 8.0, 1e4);
        float kerb = max(Band(off.x, 7.2, 8.0), Band(off.y, 7.2, 8.0));
        float dash = max(Band(off.x, 0.0, 0.15) * step(fract(uv.y / 6.0), 0.5),
                         Band(off.y, 0.0, 0.15) * step(fract(uv.x / 6.0), 0.5));
        vec3 asphalt = vec3(0.035, 0.035, 0.04) * (0.8 + 0.4 * fine);
        albedo = mix(albedo, asphalt, street);
        albedo = mix(albedo, vec3(0.35, 0.34, 0.3), kerb);
        albedo = mix(albedo, vec3(0.6, 0.55, 0.3), dash * street);
    }
#elif MATERIAL == 5
    albedo = vec3(0.012, 0.016, 0.022); specular = 1.0; shininess = 140.0; reflectivity = 0.5;
#elif MATERIAL == 7
    float band = step(0.5, fract((d.x + d.y + d.z) / 0.8));
    albedo = mix(albedo, ToLinear(secondColour), band);
    specular = 0.3; shininess = 30.0;
#elif MATERIAL == 8
    specular = 0.55; shininess = 70.0; reflectivity = 0.08;
    BusBody(vDetail.xyz, albedo, specular, shininess, reflectivity, emissive);
#elif MATERIAL == 9
    float c = mod(floor(d.x / 0.5) + floor(d.y / 0.5), 2.0);
    albedo = mix(vec3(0.02), vec3(0.8), c);
#elif MATERIAL == 10
    vec2 uv = PlaneUv(n, vWorld);
    albedo *= 0.7 + 0.6 * texture(noise, uv * 0.35).r;
#elif MATERIAL == 13
    albedo = mix(vec3(0.55, 0.03, 0.02), vec3(0.75), step(0.5, fract(vDetail.z / 2.0)));
    specular = 0.15;
#elif MATERIAL == 14
    specular = 0.9; shininess = 50.0; reflectivity = 0.3;
#elif MATERIAL == 15
    vec2 uv = vWorld.xz;
    vec2 ripple = (texture(noise, uv * 0.05).rg - 0.5) * 0.22 +
                  (texture(noise, uv * 0.21).ba - 0.5) * 0.12;
    n = normalize(vec3(ripple.x, 1.0, ripple.y));
    albedo *= 0.8 + 0.4 * texture(noise, uv * 0.007).g;
    specular = 1.0; shininess = 180.0; reflectivity = 0.6;
#elif MATERIAL == 16
    vec3 a = abs(n);
    float across = a.x > a.z ? d.z : d.x;
    vec2 cell = vec2(across / 3.2, d.y / 3.6);
    float window = Band(fract(cell.x), 0.18, 0.82) * Band(fract(cell.y), 0.28, 0.86);
    float litWindow = 0.0;
    if (vDetail.w > 0.0)
        litWindow = step(textureLod(noise, (floor(cell) + vec2(vDetail.w * 97.0 + 0.5, 0.5)) / 256.0, 0.0).r,
                         vDetail.w);
    vec3 glass = mix(vec3(0.02, 0.03, 0.045), albedo * 0.25, 0.3);
    albedo = mix(albedo * (0.85 + 0.15 * texture(noise, cell * 0.05).r), glass, window);
    specular = 0.6 * window; shininess = 90.0; reflectivity = 0.35 * window;
    emissive += vec3(1.0, 0.72, 0.38) * window * litWindow * 0.9;
#elif MATERIAL == 17
    float grain = texture(noise, PlaneUv(n, vWorld) * 0.05).r;
    float layer = 0.8 + 0.2 * sin(vWorld.y * 0.7 + grain * 4.0) + 0.12 * (grain - 0.5);
    albedo *= layer;
    float snow = smoothstep(-10.0, 10.0, vWorld.y - vDetail.w + grain * 60.0) *
                 smoothstep(0.25, 0.55, n.y);
    albedo = mix(albedo, vec3(0.8, 0.84, 0.9), snow);
    specular = 0.2 * snow;
#endif
    float ndl = max(dot(n, sunDirection), 0.0);
    float lit = ndl > 0.0 ? Shadow() : 0.0;
    vec3 ambient = mix(groundAmbient, skyAmbient, n.y * 0.5 + 0.5);
    vec3 h = normalize(sunDirection + v);
    float shine = specular * pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 40.0;
    vec3 colour = albedo * (ambient + sunColour * ndl * lit) + sunColour * shine * lit;
    float grazing = 1.0 - max(dot(n, v), 0.0);
    grazing *= grazing;
    float fresnel = reflectivity * (0.3 + 0.7 * grazing * grazing);
    if (fresnel > 0.0) colour = mix(colour, SkyColour(reflect(-v, n)) * (0.4 + 0.6 * lit), fresnel);
    colour += emissive;
    fragment = Output(Fog(colour, dist, -v), alpha);
#endif
}
)";

// Writes depth alone. It reads only location 0, the same slot the scene's vertex shader uses for
// positions, so the same vertex arrays can be drawn with both. Here viewProjection is the view of
// the depth pass. To look up shadows in such a map, the scene's shadowMatrix has to describe the
// same view, plus the step from -1..1 to 0..1. No offset is applied to the geometry here: the
// shift that stops faces shadowing themselves is made by the scene's vertex shader at lookup, so
// adding another here would count it twice.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 position;
uniform mat4 viewProjection;
uniform mat4 model;
void main() { gl_Position = viewProjection * model * vec4(position, 1.0); }
)";

// Empty on purpose: depth is written without any output from this stage. The stage still has to
// exist, because OpenGL ES will not link a program that lacks a fragment shader.
const char* const kDepthFragment = R"(
void main() {}
)";

// One triangle over the whole screen; each pixel looks along its own direction.
const char* const kSkyVertex = R"(
out vec2 vClip;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vClip = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Builds each pixel's direction from the camera's axes, which already carry the size of the view,
// so vClip from -1 to 1 spans the screen. Clouds and stars are drawn above the horizon only.
// Dividing by d.y plus a constant lays the noise out like a flat ceiling and keeps it finite at
// the horizon, where both also fade out. Cloud noise below 0.52 is clear sky and above 0.78 full
// cloud. Clouds dim with the horizon's brightness, so they darken at night, and hide the stars
// behind them. SkyColour, Output, skyHorizon and sunColour come from kSky.
const char* const kSkyFragment = R"(
in vec2 vClip;
out vec4 fragment;
uniform vec3 cameraForward;
uniform vec3 cameraRight;  // scaled by the half width of the view at unit distance
uniform vec3 cameraUp;     // scaled by the half height
uniform sampler2D noise;
uniform float cloudShift;
uniform float clouds;  // 0 clear to 1 fair-weather clouds
uniform float stars;   // 0 none by day to 1 a clear night
void main() {
    vec3 d = normalize(cameraForward + vClip.x * cameraRight + vClip.y * cameraUp);
    vec3 c = SkyColour(d);
    if (d.y > 0.0) {
        vec2 uv = d.xz / (d.y + 0.08) * 0.22 + vec2(cloudShift, 0.0);
        float cloud = texture(noise, uv * 0.35).b * 0.65 + texture(noise, uv * 1.3).g * 0.35;
        cloud = smoothstep(0.52, 0.78, cloud) * smoothstep(0.0, 0.18, d.y) * clouds;
        float light = clamp(length(skyHorizon) * 1.2, 0.05, 1.0);
        vec3 white = (mix(skyHorizon, vec3(1.0), 0.8) + sunColour * 0.1) * light;
        c = mix(c, white, cloud * 0.85);
        vec2 sv = d.xz / (d.y + 0.35) * 9.0;
        float star = smoothstep(0.86, 0.97, texture(noise, sv).r * texture(noise, sv * 1.7).g * 1.6);
        c += vec3(0.9, 0.92, 1.0) * star * stars * smoothstep(0.05, 0.3, d.y) * (1.0 - cloud);
    }
    fragment = Output(c, 1.0);
}
)";

// Smooths the stair-steps along edges of the finished frame: where the contrast around a pixel
// is high, blends along the edge the neighbours' brightness shows, no further than it should.
const char* const kEdgeFragment = R"(
in vec2 vClip;
out vec4 fragment;
uniform sampler2D frame;
uniform vec2 texel;  // one pixel, in texture coordinates
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 At(vec2 uv) { return texture(frame, uv).rgb; }
void main() {
    vec2 uv = vClip * 0.5 + 0.5;
    vec3 middle = At(uv);
    float m = Luma(middle);
    float nw = Luma(At(uv + vec2(-0.5, -0.5) * texel));
    float ne = Luma(At(uv + vec2(0.5, -0.5) * texel));
    float sw = Luma(At(uv + vec2(-0.5, 0.5) * texel));
    float se = Luma(At(uv + vec2(0.5, 0.5) * texel));
    float lo = min(m, min(min(nw, ne), min(sw, se)));
    float hi = max(m, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.05, hi * 0.15)) {
        fragment = vec4(middle, 1.0);
        return;
    }
    vec2 along = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    along = clamp(along / (min(abs(along.x), abs(along.y)) + reduce), vec2(-8.0), vec2(8.0)) * texel;
    vec3 near = 0.5 * (At(uv - along / 6.0) + At(uv + along / 6.0));
    vec3 far = near * 0.5 + 0.25 * (At(uv - along * 0.5) + At(uv + along * 0.5));
    float f = Luma(far);
    fragment = vec4(f < lo || f > hi ? near : far, 1.0);
}
)";

// `shared` comes before the body because GLSL, like C, needs functions and uniforms declared
// before use. Pass an empty string when the body uses none of them. A body that includes kSky must
// not declare its uniforms again, since a second declaration of the same name does not compile.
std::string Build(GlslDialect dialect, const char* shared, const char* body) {
    return Header(dialect) + shared + body;
}

}  // namespace

// Built without the sky functions, which is why the body declares sunDirection itself. One vertex
// shader serves every material; its outputs must match the fragment stage's inputs in name, type
// and the `flat` qualifier, or the program does not link.
std::string SceneVertexShader(GlslDialect dialect) {
    return Build(dialect, "", kSceneVertex);
}
// `material` picks the branches that survive preprocessing, so a pixel pays only for its own
// material, and Road and BusBody exist only in the programs for 2 and 8. A number without a branch
// still compiles and gives the plain vertex colour, lit and matt. Draws must therefore be grouped
// by material, each with its own program. A new material needs a branch in kSceneFragment under
// the same number the meshes use.
std::string SceneFragmentShader(GlslDialect dialect, int material) {
    // The define goes after the version line, which must stay first, and before the body that
    // tests it. Material 2 on the desktop starts with "#version 330 core" and then "#define
    // MATERIAL 2".
    return Header(dialect) + "#define MATERIAL " + std::to_string(material) + "\n" + kSky +
           kSceneFragment;
}
// Pairs with DepthFragmentShader; neither passes anything to the other, so position and the two
// matrices are all the program needs.
std::string DepthVertexShader(GlslDialect dialect) {
    return Build(dialect, "", kDepthVertex);
}
std::string DepthFragmentShader(GlslDialect dialect) {
    return Build(dialect, "", kDepthFragment);
}
// Makes its triangle from gl_VertexID alone: ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3),
// which covers the screen without vertex attributes. Draw exactly three vertices. Depth comes out
// as 1, the far plane, so a sky drawn over cleared depth passes a less-or-equal test but not a
// strict less.
std::string SkyVertexShader(GlslDialect dialect) {
    return Build(dialect, "", kSkyVertex);
}
// Takes kSky, so its sun and sky uniforms must be given the same values as the scene's, or the fog
// would no longer match the sky behind it.
std::string SkyFragmentShader(GlslDialect dialect) {
    return Build(dialect, kSky, kSkyFragment);
}

// Goes with SkyVertexShader, whose vClip it turns into texture coordinates. `frame` needs linear
// filtering, because the half-pixel samples are meant to average neighbouring pixels. Contrast
// below 0.05, or below 15 percent of the brightest sample, is left alone: with a brightest value
// of 0.8 the threshold is 0.12. The wider blend reaches at most 4 pixels along each axis and is
// dropped for the narrower one when its brightness leaves the range found around the pixel, which
// means it has crossed into something else.
std::string EdgeFilterShader(GlslDialect dialect) {
    return Build(dialect, "", kEdgeFragment);
}

}  // namespace desktop
