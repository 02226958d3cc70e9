/*
 * Connects an animation component's clip list to a nearby mesh and turns one bone of a pose into a
 * matrix. Binding stores the list's address in the mesh's geometry instance, and unbinding takes
 * it out again. Sampling a bone needs no binding, just a list with a skeleton.
 */
#include "KivGameplay/Client/Presentation/AnimSource.h"

#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include "KivBase/Math/Matrix4.h"

#include <cstring>
#include <vector>

namespace Kiv::Gameplay {

using Kiv::Rasterizer::AnimClipList;
using Kiv::Rasterizer::AnimSkeleton;
using Kiv::Rasterizer::AnimTransform;

CMesh* bindAnimationSource(Component* component, AnimClipList* list)
{
    Component* parent = component ? component->parent() : nullptr;
    CMesh* mesh = componentAs<CMesh>(parent);
    if (!mesh && parent)
        mesh = findChild<CMesh>(parent);
    if (!mesh)
        return nullptr;
    mesh->setSkinned(true);
    // Only the address is stored, so the list must stay alive until it is unbound or replaced.
    mesh->getGeometryInstance()->mpPose = list;
    return mesh;
}

void unbindAnimationSource(CMesh* mesh, const AnimClipList* list)
{
    if (!mesh)
        return;
    Kiv::Rasterizer::MeshBinding* binding = mesh->getGeometryInstance();
    // Another list may have been bound since; that one is left in place.
    if (binding->mpPose == list)
        binding->mpPose = nullptr;
}

bool sampleBoneMatrix(const AnimClipList* list, uint32_t boneHash, const float* world, float* out)
{
    const AnimSkeleton* skeleton = list ? list->mpSkeleton : nullptr;
    const uint16_t bone = AnimSkeleton::findBone(skeleton, boneHash);
    if (bone == AnimSkeleton::kNoBone)
        return false;
    // The chain of the bone up to the root, the bone first.
    std::vector<AnimTransform> chain(skeleton->mBoneCount);
    // When nothing could be sampled the bone counts as untransformed, and the call still succeeds.
    if (AnimClipList::sampleBoneChain(list, chain.data(), skeleton->mBoneCount, bone, true) == 0)
        chain[0] = AnimTransform::identity();
    const AnimTransform& t = chain[0];
    const float x = t.mRotation[0];
    const float y = t.mRotation[1];
    const float z = t.mRotation[2];
    const float w = t.mRotation[3];
    // The unit quaternion as three rows. A quarter turn about z (z and w 0.7071, x and y 0) gives
    // the first row 0, 1, 0, because 2 * w * z is 1.
    const float axes[3][3] = {
        {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y)},
        {2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x)},
        {2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y)},
    };
    Kiv::Math::Matrix4 matrix;
    for (int a = 0; a < 3; ++a) {
        for (int c = 0; c < 3; ++c)
            matrix.m[4 * a + c] = axes[a][c] * t.mScale[a];
        matrix.m[4 * a + 3] = 0.0f;
    }
    matrix.m[12] = t.mTranslation[0];
    matrix.m[13] = t.mTranslation[1];
    matrix.m[14] = t.mTranslation[2];
    matrix.m[15] = 1.0f;
    if (world) {
        Kiv::Math::Matrix4 carrier;
        std::memcpy(carrier.m, world, sizeof(carrier.m));
        // The bone matrix comes first and the world second, as vectors here are rows with the
        // translation in the fourth row.
        Kiv::Math::Matrix4::multiply(matrix, matrix, carrier);
    }
    std::memcpy(out, matrix.m, sizeof(matrix.m));
    return true;
}

} // namespace Kiv::Gameplay
