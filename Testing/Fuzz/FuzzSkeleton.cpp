// Skeleton files: read as a skeleton load reads them; one that reads is
// asked for a bone and turned into model space and skinning matrices.
#include "FuzzSupport.h"

#include "KivRasterizer/Animation/AnimSkeleton.h"

#include <vector>

using Kiv::Rasterizer::AnimSkeleton;
using Kiv::Rasterizer::AnimTransform;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AnimSkeleton skeleton{};
    if (AnimSkeleton::read(&skeleton, data, size, nullptr)) {
        AnimSkeleton::findBone(&skeleton, AnimSkeleton::hashBoneName("bone1"));
        std::vector<AnimTransform> local(skeleton.mBoneCount, AnimTransform::identity());
        std::vector<AnimTransform> model(skeleton.mBoneCount);
        std::vector<float> matrices(16 * size_t(skeleton.mBoneCount));
        AnimSkeleton::toModelSpace(model.data(), local.data(), &skeleton);
        AnimSkeleton::buildSkinMatrices(matrices.data(), model.data(), &skeleton);
    }
    AnimSkeleton::clear(&skeleton);
    return 0;
}
