#pragma once
// The closed meshes the deferred light pass draws to cover the pixels a
// light can reach: float3 positions, non-indexed triangle lists, every
// triangle counter-clockwise seen from outside (right-handed).
//  - box: the cube with corners (+-1, +-1, +-1);
//  - cone: apex at the origin, base an octagon of circumradius 1.1 at
//    z = -1 (enclosing the unit-radius cone), capped by a fan;
//  - sphere: an icosahedron enclosing the unit sphere, poles at z = +-1.26,
//    rings of five at z = +-0.563489 of radius 1.126978, the lower ring
//    turned by 36 degrees.
#include <cstdint>

namespace Kiv::Gameplay {

constexpr uint32_t kBoxVolumeVertices = 36;
constexpr uint32_t kConeVolumeVertices = 42;
constexpr uint32_t kSphereVolumeVertices = 60;

// Each writes its vertices (three floats each) into out.
void buildBoxVolume(float (&out)[kBoxVolumeVertices * 3]);
void buildConeVolume(float (&out)[kConeVolumeVertices * 3]);
void buildSphereVolume(float (&out)[kSphereVolumeVertices * 3]);

} // namespace Kiv::Gameplay
