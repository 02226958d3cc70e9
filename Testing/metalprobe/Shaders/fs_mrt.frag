#version 450
layout(location = 0) in vec4 vColor;
layout(location = 0) out vec4 o0;
layout(location = 1) out vec4 o1;
layout(location = 2) out vec4 o2;
layout(location = 3) out vec4 o3;
layout(location = 4) out vec4 o4;
layout(location = 5) out vec4 o5;
void main() { o0 = vColor; o1 = vColor.gbra; o2 = vColor.brga; o3 = 1.0 - vColor; o4 = vec4(vColor.rgb * 0.5, 1.0); o5 = vec4(1.0, 1.0, 0.0, 1.0); }
