#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TRANSFORM
#define KIV_USES_PALETTE
#include "../ShaderBindings.glsl"
// One clipmap piece. Its vertices are cells of the piece in the x-z plane;
// the per-draw data (the palette's two matrices, 32 floats) places it:
// 0-2 m, m + 1 and 1 / (2m + 2), 4-5 the level scale, 6-7 the world
// offset, 8-9 the grid offset, 12-15 the piece colour, 16-31 the turn
// about the vertical axis. The terrain is flat at height 0.
layout(location = 0) in vec4 aPosition;
layout(location = 0) out vec2 vGrid;
layout(location = 1) out vec4 vColor;

float drawFloat(int k)
{
    return uPalette[k / 16][k % 4][(k % 16) / 4];
}

void main()
{
    vec2 local = (vec4(aPosition.xyz, 1.0) * uPalette[1]).xz;
    vec2 scale = vec2(drawFloat(4), drawFloat(5));
    vec2 world = vec2(drawFloat(6), drawFloat(7)) + local * scale;
    vec2 grid = vec2(drawFloat(8), drawFloat(9)) + local;
    gl_Position = vec4(world.x, 0.0, world.y, 1.0) * uModelViewProjection;
    // The level texture repeats every m + 1 cells of the wrapped grid.
    vGrid = grid * (2.0 * drawFloat(2));
    vColor = vec4(drawFloat(12), drawFloat(13), drawFloat(14), drawFloat(15));
}
