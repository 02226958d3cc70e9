#version 450
#extension GL_GOOGLE_include_directive : require
// The G-buffer vertex function of the meshes skinned on the GPU: each
// vertex by M = w0 P[i0] + w1 P[i1] + w2 P[i2] + w3 P[i3] over the draw's
// palette (buffer 4), a bone index past the palette adding nothing; then
// model, view and projection, the normal in view space and the albedo from
// the material's constant 0.
#define KIV_USES_TRANSFORM
#define KIV_USES_CONSTANTS
#define KIV_USES_PALETTE
#include "../../../Libraries/KivRasterizer/Metal/Resources/ShaderBindings.glsl"

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 9) in vec4 aWeights;
layout(location = 10) in uvec4 aBones;
layout(location = 0) out vec3 vNormal;
layout(location = 1) out vec3 vAlbedo;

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
    vNormal = (vec4(normal, 0.0) * uModelView).xyz;
    vAlbedo = uConstants[0].rgb;
}
