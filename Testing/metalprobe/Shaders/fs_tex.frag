#version 450
layout(set = 0, binding = 16) uniform sampler2D uTex;
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main() { oColor = texture(uTex, vUv); }
