#pragma once
// Writes skeleton files for tests and fuzz seeds: u16 header word, u16 bone
// count, the bones' u32 name hashes, u16 parents, then their 48-byte bind
// transforms relative to the parent.
#include "KivRasterizer/Animation/AnimClip.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

struct SkeletonBone {
    std::string mName; // hashed as the skeleton hashes bone names
    uint16_t mParent;  // 0xFFFF for the root
    Kiv::Rasterizer::AnimTransform mBind;
};

std::string skeletonFile(const std::vector<SkeletonBone>& bones, uint16_t header = 0);

// A chain: bone i's parent is i - 1, every bind an identity with the given
// translation.
std::vector<SkeletonBone> skeletonChain(const std::vector<std::vector<float>>& translations);

} // namespace Kiv::Testing
