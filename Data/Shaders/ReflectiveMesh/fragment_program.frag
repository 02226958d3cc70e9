#version 450
// The reflective floors' mask fragment function: the reflections weigh what
// they mirror by the red channel, a polished stone's 0.45 here.
layout(location = 0) out vec4 oMask;
void main() { oMask = vec4(0.45, 0.0, 0.0, 1.0); }
