#version 450
// The rigid meshes' shadow-map fragment function: depth comes from the
// rasteriser; colour target 0 (the caster mask, where the pass has one)
// takes 0 where a caster covers the map.
layout(location = 0) out vec4 oMask;
void main() { oMask = vec4(0.0, 0.0, 0.0, 0.0); }
