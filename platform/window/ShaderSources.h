// ShaderSources: the GLSL 3.30 core programs of the window's renderers.
//
// Scene: "lit" (flat-shaded: the face normal comes from the screen-space derivatives of the
// world position, so every triangle is one facet, as the low-poly look wants; one sun, an
// ambient term, linear fog), "sky" (a gradient from the fog colour at the horizon to the sky
// colour above), "sprite" (particles, trails and blob shadows: soft round discs and ribbons).
// UI: "ui" (textured, tinted quads with rounded corners cut by a signed distance). Image
// effects: one program per effect, reading the material's properties by their names.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace Platform::WindowDetail::ShaderSources {

// The pieces joined into one zero-terminated text at compile time.
template <std::size_t... N>
constexpr auto Join(const char (&... pieces)[N]) {
  // Each N counts its piece's terminating zero, so the pieces' zeros are taken off and one is
  // added back: Join("ab", "c") gives 3 + 2 - 2 + 1 = 4 characters. The array starts zeroed and
  // the copies skip the terminators, so the last character stays zero and data() is a valid C
  // string.
  std::array<char, (N + ...) - sizeof...(N) + 1> joined{};
  // The write position moves on by N - 1 after each piece, so the next piece overwrites nothing
  // and leaves no zero in the middle, which would end the shader text early.
  std::size_t at = 0;
  ((std::copy_n(pieces, N - 1, joined.begin() + at), at += N - 1), ...);
  return joined;
}

// GLSL wants the version line ahead of any other statement, so this has to be the first piece of
// every Join.
inline constexpr char kVersion[] = "#version 330 core\n";

// The vertex stage of the world's programs: the position goes on as vWorld (for the facets and
// the fog) and onto the screen; main calls PlaceInWorld and hands its own attributes on.
inline constexpr char kWorldVertex[] = R"(layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
out vec3 vWorld;
void PlaceInWorld() {
  vWorld = aPosition;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Linear fog over the distance from the camera, for the fragment stages of the world's programs.
inline constexpr char kFog[] = R"(uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;              // start, end, on (0 or 1)
float FogAt(vec3 world) {
  float distanceToCamera = distance(world, uCameraPosition);
  return uFog.z * clamp((distanceToCamera - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
}
)";

// Only position, colour and the unlit flag go in; no normal is needed because the fragment stage
// derives it. The three locations follow the field order of LitVertex.
inline constexpr auto kLitVertexText = Join(kVersion, kWorldVertex, R"(layout(location = 1) in vec4 aColor;
layout(location = 2) in float aUnlit;
out vec4 vColor;
out float vUnlit;
void main() {
  PlaceInWorld();
  vColor = aColor;
  vUnlit = aUnlit;
}
)");
inline constexpr const char* kLitVertex = kLitVertexText.data();

// vUnlit blends between the two looks: 0 gives the lit colour, 1 the plain vertex colour, so both
// kinds of mesh can share one draw call. Fog is mixed in after that blend and so reaches unlit
// surfaces too. Alpha passes through untouched.
inline constexpr auto kLitFragmentText = Join(kVersion, R"(in vec3 vWorld;
in vec4 vColor;
in float vUnlit;
uniform vec3 uLightDirection;   // the way the light travels, unit length
uniform vec3 uLightColor;
uniform vec3 uAmbient;
)", kFog, R"(out vec4 outColor;
void main() {
  // The scene's axes are left-handed (x right, y up, z forward): screen right x screen up points
  // away from the viewer, so the face normal is its opposite.
  vec3 normal = -normalize(cross(dFdx(vWorld), dFdy(vWorld)));
  float diffuse = max(dot(normal, -uLightDirection), 0.0);
  // A little light from the sky on faces turned up keeps the sides apart from the tops.
  float skyLight = 0.06 * max(normal.y, 0.0);
  vec3 lit = vColor.rgb * (uAmbient + uLightColor * diffuse + vec3(skyLight));
  vec3 color = mix(lit, vColor.rgb, vUnlit);
  outColor = vec4(mix(color, uFogColor, FogAt(vWorld)), vColor.a);
}
)");
inline constexpr const char* kLitFragment = kLitFragmentText.data();

// Needs no vertex attributes, just a draw of three vertices: IDs 0, 1 and 2 give corners (0,0),
// (2,0) and (0,2). The visible part of the triangle therefore has vUv from 0 to 1. Depth is 1, the
// far plane, so a strict "less" depth test against a cleared buffer would reject it.
inline constexpr const char* kFullScreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  // One triangle that covers the screen: (-1,-1), (3,-1), (-1,3).
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 1.0, 1.0);
}
)";

// Unprojects the pixel at the near and far planes and takes the direction between the two points,
// which gives the view ray without the camera's position. The blend runs over direction.y from
// -0.05 to 0.45: at 0.2 it is halfway, and at a level view it is still almost wholly the horizon
// colour.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vUv;
uniform mat4 uInverseViewProjection;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
out vec4 outColor;
void main() {
  vec4 nearPoint = uInverseViewProjection * vec4(vUv * 2.0 - 1.0, -1.0, 1.0);
  vec4 farPoint = uInverseViewProjection * vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
  vec3 direction = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  float up = smoothstep(-0.05, 0.45, direction.y);
  outColor = vec4(mix(uHorizonColor, uSkyColor, up), 1.0);
}
)";

// Takes positions already in world space, so whoever fills the buffer has to turn sprites to the
// camera itself. The locations follow the field order of SpriteVertex.
inline constexpr auto kSpriteVertexText = Join(kVersion, kWorldVertex, R"(layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
  PlaceInWorld();
  vUv = aUv;
  vColor = aColor;
}
)");
inline constexpr const char* kSpriteVertex = kSpriteVertexText.data();

// With v = 0.5 the second term of r is zero, so r depends on u alone and a ribbon fades just at
// its sides. Opacity is full up to r = 0.55 and gone at 1, so a quad's corners (r about 1.41) are
// discarded. Full fog takes the fog colour and still leaves a fifth of the alpha.
inline constexpr auto kSpriteFragmentText = Join(kVersion, R"(in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
)", kFog, R"(out vec4 outColor;
void main() {
  // A disc soft at its rim; a ribbon (v = 0.5) soft at its edges.
  float r = length(vUv * 2.0 - 1.0);
  float alpha = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
  if (alpha <= 0.002) discard;
  float fog = FogAt(vWorld);
  outColor = vec4(mix(vColor.rgb, uFogColor, fog), alpha * (1.0 - fog * 0.8));
}
)");
inline constexpr const char* kSpriteFragment = kSpriteFragmentText.data();

// The offset in aShape.xy differs at each corner and interpolates to the pixel's place within the
// rectangle. Half size, radius and softness must be the same on all corners of a quad, or the
// rounded outline would bend.
inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;    // offset from the rectangle's centre, half size (pixels)
layout(location = 4) in vec2 aCorner;   // corner radius, edge softness (pixels)
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec2 vCorner;
void main() {
  vUv = aUv;
  vColor = aColor;
  vShape = aShape;
  vCorner = aCorner;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// A softness of 0 skips the corner cut, as glyphs and square images need. Otherwise d is the
// signed distance to the rounded outline, negative inside. With half size (50, 20) and radius 8,
// the point (50, 0) has q = (8, -12) and d = 0, half opaque; the corner (50, 20) has d of about
// 3.3 and vanishes at softness 1. The radius is capped at the shorter half side.
inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec2 vCorner;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
  vec4 color = texture(uTexture, vUv) * vColor;
  if (vCorner.y > 0.0) {
    vec2 halfSize = vShape.zw;
    float radius = min(vCorner.x, min(halfSize.x, halfSize.y));
    vec2 q = abs(vShape.xy) - (halfSize - vec2(radius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    color.a *= 1.0 - smoothstep(-0.5 * vCorner.y, 0.5 * vCorner.y, d);
  }
  if (color.a <= 0.001) discard;
  outColor = color;
}
)";

// ---- image effects: every program samples the camera's picture as _MainTex ----

inline constexpr const char* kCopyFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D _MainTex;
out vec4 outColor;
void main() { outColor = texture(_MainTex, vUv); }
)";

// keep is 1 where the picture stays and 0 where it has dissolved. The 1 + g factor makes both ends
// complete: progress 0 keeps every pixel and progress 1 keeps none, for n from 0 to 1. With
// _Gradient 1, g is 0.1, and at progress 0.5 a pixel with n = 0.5 is half gone. The alpha of
// _DissolveColor sets how much of the picture it replaces.
inline constexpr const char* kDissolveFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D _MainTex;
uniform sampler2D _Mask;
uniform float _HasMask;
uniform float _Progress;
uniform float _Gradient;
uniform vec4 _Offset;
uniform vec4 _Scale;
uniform vec4 _DissolveColor;
out vec4 outColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}
void main() {
  vec2 p = vUv * _Scale.xy + _Offset.xy;
  float n = _HasMask > 0.5 ? texture(_Mask, p).r : noise(p * 8.0) * 0.7 + noise(p * 23.0) * 0.3;
  float g = max(_Gradient * 0.1, 0.001);
  float keep = clamp((n - _Progress * (1.0 + g) + g) / g, 0.0, 1.0);
  vec4 source = texture(_MainTex, vUv);
  outColor = mix(vec4(_DissolveColor.rgb, 1.0), source, mix(1.0 - _DissolveColor.a, 1.0, keep));
}
)";

// Texture channels map from 0..1 to -1..1, so 0.5 means no shift; without a texture, sine waves
// that run through one full turn as progress goes from 0 to 1 do the pushing. The strength reaches
// _Force once progress reaches _Gradient, and the lower bound on the gradient keeps the smoothstep
// edges apart.
inline constexpr const char* kDeformFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D _MainTex;
uniform sampler2D _DeformTexture;
uniform float _HasDeformTexture;
uniform float _Progress;
uniform float _Force;
uniform float _Gradient;
uniform vec4 _Offset;
uniform vec4 _Scale;
out vec4 outColor;
void main() {
  vec2 p = vUv * _Scale.xy + _Offset.xy;
  vec2 push = _HasDeformTexture > 0.5
      ? texture(_DeformTexture, p).rg * 2.0 - 1.0
      : vec2(sin(p.y * 18.0 + _Progress * 6.2832), cos(p.x * 18.0 + _Progress * 6.2832));
  float strength = _Force * smoothstep(0.0, max(_Gradient, 0.001), _Progress);
  outColor = texture(_MainTex, clamp(vUv + push * strength, 0.0, 1.0));
}
)";

// Scaling d.x by the aspect measures distance in screen heights, so the ring is round; the
// direction is scaled back before it moves the uv. The factor t * (1 - t * t) is zero at the
// ring's middle and at both rims, so the distortion joins the still picture without a seam. The
// test against 0.0001 avoids dividing by zero at the origin.
inline constexpr const char* kShockWaveFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D _MainTex;
uniform float _Progress;
uniform float _Width;
uniform float _Force;
uniform vec4 _Origin;
uniform vec2 uScreenSize;
out vec4 outColor;
void main() {
  float aspect = uScreenSize.x / max(uScreenSize.y, 1.0);
  vec2 d = vUv - _Origin.xy;
  d.x *= aspect;
  float distanceToOrigin = length(d);
  float ring = distanceToOrigin - _Progress;
  vec2 uv = vUv;
  if (abs(ring) < _Width && distanceToOrigin > 0.0001) {
    float t = ring / _Width;
    vec2 direction = d / distanceToOrigin;
    direction.x /= aspect;
    uv -= direction * _Force * t * (1.0 - t * t) * 0.5;
  }
  outColor = texture(_MainTex, clamp(uv, 0.0, 1.0));
}
)";

// Averages 16 samples from the pixel itself (t = 0) to the end of its reach (t = 1). With
// _Progress 25 and the centre at 0.5, a pixel at 0.9 reads from 0.9 to 0.8. At 0 the samples
// coincide and the picture is unchanged.
inline constexpr const char* kDirectionalBlurFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D _MainTex;
uniform vec4 _Center;
uniform float _Progress;   // how far each pixel smears towards the centre, in hundredths of the way
out vec4 outColor;
void main() {
  vec2 toCenter = _Center.xy - vUv;
  float reach = clamp(_Progress * 0.01, 0.0, 1.0);
  vec4 sum = vec4(0.0);
  const int kSamples = 16;
  for (int i = 0; i < kSamples; ++i) {
    float t = float(i) / float(kSamples - 1);
    sum += texture(_MainTex, clamp(vUv + toCenter * reach * t, 0.0, 1.0));
  }
  outColor = sum / float(kSamples);
}
)";

// Distances are in pixels, so the inverted area is a true circle with a rim two pixels wide. The
// radius is a share of the screen's diagonal, so at progress 1 it covers the screen from any
// centre on it.
inline constexpr const char* kInverterFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D _MainTex;
uniform float _Progress;
uniform float _screenW;
uniform float _screenH;
uniform float _centerX;
uniform float _centerY;
out vec4 outColor;
void main() {
  vec2 pixel = vUv * vec2(_screenW, _screenH);
  vec2 center = vec2(_centerX * _screenW, _centerY * _screenH);
  float radius = _Progress * length(vec2(_screenW, _screenH));
  vec4 source = texture(_MainTex, vUv);
  float inside = 1.0 - smoothstep(radius - 1.0, radius + 1.0, distance(pixel, center));
  outColor = vec4(mix(source.rgb, 1.0 - source.rgb, inside), source.a);
}
)";

}  // namespace Platform::WindowDetail::ShaderSources
