#version 450
#extension GL_GOOGLE_include_directive : require
// The vertex function of the game's meshes skinned on the GPU (the heroes'
// stand-ins; the test fixtures' skinned materials too): each vertex by M = w0 P[i0] + w1 P[i1] + w2 P[i2] + w3 P[i3] over
// the draw's palette (buffer 4), the same sum as the CPU kernel, weights
// not renormalised. A bone index past the palette's matrices adds nothing.
// Then as the rigid function: model, view and projection, normal to world.
#define KIV_USES_TRANSFORM
#define KIV_USES_PALETTE
#include "../../../Libraries/KivRasterizer/Metal/Resources/ShaderBindings.glsl"

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 9) in vec4 aWeights;
layout(location = 10) in uvec4 aBones;
layout(location = 0) out vec3 vNormal;

void main()
{
    const uint bones = uint(uPalette.length());
    mat4 skin = mat4(0.0);
    for (int k = 0; k < 4; ++k) {
        if (aBones[k] < bones)
            skin += aWeights[k] * uPalette[aBones[k]];
    }
    const vec3 position = (vec4(aPosition, 1.0) * skin).xyz;
    const vec3 normal = (vec4(aNormal, 0.0) * skin).xyz;
    gl_Position = vec4(position, 1.0) * uModelViewProjection;
    vNormal = (vec4(normal, 0.0) * uModel).xyz;
}
