#version 450
#extension GL_GOOGLE_include_directive : require
// The shadow-map vertex function of the meshes skinned on the GPU: each
// vertex moved by its bones' palette matrices (buffer 4), then through the
// draw's model and the pass's view and projection.
#define KIV_USES_TRANSFORM
#define KIV_USES_PALETTE
#include "../../../Libraries/KivRasterizer/Metal/Resources/ShaderBindings.glsl"

layout(location = 0) in vec3 aPosition;
layout(location = 9) in vec4 aWeights;
layout(location = 10) in uvec4 aBones;

void main()
{
    const uint bones = uint(uPalette.length());
    mat4 skin = mat4(0.0);
    for (int k = 0; k < 4; ++k) {
        if (aBones[k] < bones)
            skin += aWeights[k] * uPalette[aBones[k]];
    }
    gl_Position = vec4((vec4(aPosition, 1.0) * skin).xyz, 1.0) * uModelViewProjection;
}
