/*
 * Writes bones out as the consecutive arrays of a skeleton file, and builds simple parent chains
 * that can be fed to it.
 */
#include "Testing/SkeletonWriter.h"

#include "KivBase/Hash/Fnv1a.h"
#include "Testing/BlobWriter.h"

namespace Kiv::Testing {

std::string skeletonFile(const std::vector<SkeletonBone>& bones, uint16_t header)
{
    std::string out;
    appendU16(out, header);
    appendU16(out, static_cast<uint16_t>(bones.size()));
    for (const SkeletonBone& bone : bones) {
        appendU32(out, Kiv::Base::hashFnv1a(bone.mName.c_str()));
    }
    // A bone's hash, parent and bind belong together by position alone, so each array must be
    // written in the same order.
    for (const SkeletonBone& bone : bones)
        appendU16(out, bone.mParent);
    for (const SkeletonBone& bone : bones)
        out.append(reinterpret_cast<const char*>(&bone.mBind), sizeof bone.mBind);
    return out;
}

std::vector<SkeletonBone> skeletonChain(const std::vector<std::vector<float>>& translations)
{
    std::vector<SkeletonBone> bones;
    for (size_t i = 0; i < translations.size(); ++i) {
        // Three translations give the parents 0xFFFF, 0 and 1.
        SkeletonBone bone{"bone" + std::to_string(i), static_cast<uint16_t>(i == 0 ? 0xFFFF : i - 1),
                          {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f}}};
        // A translation with fewer than three values keeps 0 for the rest, and values past the
        // third are ignored.
        for (size_t c = 0; c < 3 && c < translations[i].size(); ++c)
            bone.mBind.mTranslation[c] = translations[i][c];
        bones.push_back(bone);
    }
    return bones;
}

} // namespace Kiv::Testing
