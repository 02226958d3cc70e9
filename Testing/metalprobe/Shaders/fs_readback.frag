#version 450
layout(input_attachment_index = 0, set = 0, binding = 40) uniform subpassInput uColor0;
layout(location = 1) out vec4 o1;
void main() { vec4 c = subpassLoad(uColor0); o1 = vec4(c.b, c.r, c.g, 1.0); }
