#version 450
#extension GL_GOOGLE_include_directive : require
// The fixture emissive boxes' vertex function: one axis-aligned box a draw,
// its minimum and maximum corners in constants 1 and 2 and its albedo in
// constant 3, drawn as 36 vertices (12 triangles, two a face, each
// counter-clockwise seen from outside, so back-face culling keeps the faces
// the camera sees) with the face's normal in view space.
#define KIV_USES_TRANSFORM
#define KIV_USES_CONSTANTS
#include "../../../Libraries/KivRasterizer/Metal/Resources/ShaderBindings.glsl"

const uint kFaces[36] = uint[](0u, 3u, 1u, 0u, 2u, 3u, 4u, 7u, 6u, 4u, 5u, 7u, 0u, 5u, 4u, 0u, 1u, 5u,
                               2u, 7u, 3u, 2u, 6u, 7u, 0u, 6u, 2u, 0u, 4u, 6u, 1u, 7u, 5u, 1u, 3u, 7u);
const vec3 kNormals[6] = vec3[](vec3(0, 0, -1), vec3(0, 0, 1), vec3(0, -1, 0), vec3(0, 1, 0), vec3(-1, 0, 0),
                                vec3(1, 0, 0));

layout(location = 0) out vec3 vNormal;
layout(location = 1) out vec3 vAlbedo;

void main()
{
    // Corner bits: 1 x, 2 y, 4 z.
    const uint corner = kFaces[gl_VertexIndex];
    const vec3 pick = vec3(float(corner & 1u), float((corner >> 1) & 1u), float((corner >> 2) & 1u));
    const vec3 position = mix(uConstants[1].xyz, uConstants[2].xyz, pick);
    gl_Position = vec4(position, 1.0) * uModelViewProjection;
    vNormal = (vec4(kNormals[gl_VertexIndex / 6], 0.0) * uModelView).xyz;
    vAlbedo = uConstants[3].rgb;
}
