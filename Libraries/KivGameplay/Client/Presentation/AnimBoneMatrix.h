#pragma once
// A bone of an animated pose as a 4x4 matrix, shared by the animation
// components that answer bone transforms (attachments, effect placement).
#include "KivRasterizer/Animation/AnimClipList.h"

#include <cstdint>

namespace Kiv::Gameplay {

// Samples the bone of the name hash from the list in model space and writes
// its matrix: the rotation's axis rows scaled by the matching scale
// components (their fourth elements 0), the translation in the fourth row
// and 1.0 in the last element. With a world transform (16 floats, the
// translation in 12 to 14) the bone matrix is then carried by it. False,
// writing nothing, when the list has no skeleton or the skeleton no such
// bone.
bool sampleBoneMatrix(const Kiv::Rasterizer::AnimClipList* list, uint32_t boneHash, const float* world,
                      float* out);

} // namespace Kiv::Gameplay
