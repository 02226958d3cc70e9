#version 450
// The occlusion test's points: a point that passes the depth test sets its
// one-byte entry of the visibility buffer (fragment-buffer slot 0) to 1.
// The test runs before this function, so a hidden point writes nothing.
layout(early_fragment_tests) in;
layout(set = 0, binding = 5, std430) buffer KivVisibility {
    uint uVisibility[];
};
layout(location = 0) flat in uint vPoint;
void main() { atomicOr(uVisibility[vPoint >> 2], 1u << ((vPoint & 3u) * 8u)); }
