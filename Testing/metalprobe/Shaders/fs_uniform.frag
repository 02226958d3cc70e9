#version 450
layout(set = 0, binding = 5) readonly buffer Tint { vec4 uTint; };
layout(location = 0) out vec4 oColor;
void main() { oColor = uTint; }
