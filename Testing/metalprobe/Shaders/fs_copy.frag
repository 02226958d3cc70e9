#version 450
layout(set = 0, binding = 16) uniform sampler2D uTex;
layout(location = 0) out vec4 oColor;
void main() { oColor = texelFetch(uTex, ivec2(gl_FragCoord.xy), 0); }
