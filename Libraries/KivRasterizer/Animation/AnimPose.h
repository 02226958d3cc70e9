#pragma once
// Pose sampling: AnimClipList::samplePose and AnimClipList::sampleBoneChain
// blend the normal instances by weight, apply the additive ones on the
// parent side and force the overridden bones. Samplers only read clip data
// and lists, so several may run at once on workers while nothing allocates,
// frees or advances.
#include "KivRasterizer/Animation/AnimClipList.h"

namespace Kiv::Rasterizer {

// Per bone: rotation += s x sampled rotation, s = weight when the two
// rotations point the same way (dot >= 0) and -weight otherwise;
// translation and scale, fourth floats included, += weight x sampled.
void animAccumulatePose(AnimTransform* accumulated, const AnimTransform* sampled, uint32_t boneCount, float weight);

} // namespace Kiv::Rasterizer
