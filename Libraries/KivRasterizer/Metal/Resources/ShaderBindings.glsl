// The back end's binding contract, shared by every built-in function. A
// function defines the KIV_USES_* names of what it reads before including
// this file, so it declares only bindings the draw state fills.
//
// Buffers (set 0, binding = buffer index):
//   0  transform block, 560 bytes (row-major matrices; a point transforms
//      as point * matrix)
//   1  per-pass globals, 136 floats
//   3  constant vectors, 128 x vec4
//   4  matrix palette, 4 x 4 matrices
//   5+ fragment-buffer slots 0 to 5 (indexes 5 to 10)
// Textures 0 to 15 at bindings 16 + t; colour attachment i of the open pass
// read in place at binding 40 + i; vertex attribute slot n at location n
// (0 position, 5 texture coordinate).

#ifdef KIV_USES_TRANSFORM
layout(set = 0, binding = 0, std430) readonly buffer KivTransform {
    layout(row_major) mat4 uModel;
    layout(row_major) mat4 uView;
    layout(row_major) mat4 uInverseView;
    layout(row_major) mat4 uProjection;
    layout(row_major) mat4 uInverseProjection;
    layout(row_major) mat4 uModelView;
    layout(row_major) mat4 uModelViewProjection;
    vec4 uNormalMatrix[3];
    layout(row_major) mat4 uInverseModel;
};
#endif

#ifdef KIV_USES_PASS_GLOBALS
layout(set = 0, binding = 1, std430) readonly buffer KivPassGlobals {
    float uPassGlobals[136];
};
#endif

#ifdef KIV_USES_CONSTANTS
layout(set = 0, binding = 3, std430) readonly buffer KivConstants {
    vec4 uConstants[128];
};
#endif

#ifdef KIV_USES_PALETTE
layout(set = 0, binding = 4, std430) readonly buffer KivPalette {
    layout(row_major) mat4 uPalette[];
};
#endif

#ifdef KIV_USES_TEXTURE0
layout(set = 0, binding = 16) uniform sampler2D uTexture0;
#endif
#ifdef KIV_USES_TEXTURE1
layout(set = 0, binding = 17) uniform sampler2D uTexture1;
#endif
#ifdef KIV_USES_TEXTURE2
layout(set = 0, binding = 18) uniform sampler2D uTexture2;
#endif
#ifdef KIV_USES_TEXTURE3
layout(set = 0, binding = 19) uniform sampler2D uTexture3;
#endif
#ifdef KIV_USES_TEXTURE4
layout(set = 0, binding = 20) uniform sampler2D uTexture4;
#endif
#ifdef KIV_USES_TEXTURE5
layout(set = 0, binding = 21) uniform sampler2D uTexture5;
#endif
#ifdef KIV_USES_TEXTURE6
layout(set = 0, binding = 22) uniform sampler2D uTexture6;
#endif
#ifdef KIV_USES_TEXTURE7
layout(set = 0, binding = 23) uniform sampler2D uTexture7;
#endif
#ifdef KIV_USES_TEXTURE8
layout(set = 0, binding = 24) uniform sampler2D uTexture8;
#endif

#ifdef KIV_USES_FRAGMENT_BUFFER5
layout(set = 0, binding = 10, std430) readonly buffer KivFragmentBuffer5 {
    uint uFragmentBuffer5[];
};
#endif

#ifdef KIV_USES_COLOR_IN_PLACE
layout(input_attachment_index = 0, set = 0, binding = 40) uniform subpassInput uColorInPlace;
#endif

#ifdef KIV_USES_CONSTANTS
// Float k of the constant block.
float kivConstant(int k)
{
    return uConstants[k / 4][k % 4];
}
// Floats k to k + 15 as a matrix stored as four columns.
mat4 kivConstantMatrix(int k)
{
    return mat4(uConstants[k / 4], uConstants[k / 4 + 1], uConstants[k / 4 + 2], uConstants[k / 4 + 3]);
}
#endif

#ifdef KIV_USES_VERTEX_INPUTS
layout(location = 0) in vec4 aPosition;
layout(location = 5) in vec2 aTexCoord;
#endif

// Where a clip-space position lands as an image coordinate (top row at 0).
// Full-screen passes that sample by it read the image point they draw,
// whichever way their projection mirrors the quad.
vec2 kivScreenCoordinate(vec4 clip)
{
    return vec2(clip.x / clip.w * 0.5 + 0.5, 0.5 - clip.y / clip.w * 0.5);
}

// Texture coordinates have v = 1 at the top of the image; images are
// stored top row first.
vec2 kivImageCoordinate(vec2 uv)
{
    return vec2(uv.x, 1.0 - uv.y);
}
