#version 450
// White; its draws mostly write only depth or stencil.
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(1.0); }
