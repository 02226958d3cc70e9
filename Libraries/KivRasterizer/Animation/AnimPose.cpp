#include "KivRasterizer/Animation/AnimPose.h"

#include "KivRasterizer/Animation/AnimHeap.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Rasterizer {

namespace {

constexpr float kRotationEpsilon = 1.1920929e-7f;
constexpr float kAdditiveMinimum = 0.01f;     // 0x3C23D70A
constexpr float kAdditiveFullBand = 0.00999999f; // 0x3C23D700
constexpr uint32_t kMaxChain = AnimClipList::kMaxSampledTracks;

// Marks sampling as running for the heap's debug check.
class SamplingScope {
public:
    SamplingScope() { AnimHeap::beginSampling(); }
    ~SamplingScope() { AnimHeap::endSampling(); }
};

bool isSampled(const AnimClipInstance* instance)
{
    const AnimClipResource* resource = instance->mpResource;
    return resource && resource->mpSampleAll && resource->mpSampleTracks && resource->mpData &&
           resource->mTrackCount <= AnimClipList::kMaxSampledTracks;
}

void normalizeRotation(float* q)
{
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (length > kRotationEpsilon) {
        for (int i = 0; i < 4; ++i)
            q[i] /= length;
    } else {
        q[0] = q[1] = q[2] = 0.0f;
        q[3] = 1.0f;
    }
}

void scaleTransform(AnimTransform* t, float s)
{
    for (int i = 0; i < 4; ++i)
        t->mRotation[i] *= s;
    for (int i = 0; i < 3; ++i) {
        t->mTranslation[i] *= s;
        t->mScale[i] *= s;
    }
    t->mTranslation[3] = 0.0f;
    t->mScale[3] = 0.0f;
}

// The bones to sample: all of them (tracks null, sampleAll) or the listed
// ones (sampleTracks), written to `out` in that order.
struct BoneSet {
    const uint16_t* mpTracks; // null: bones 0 to count - 1
    uint32_t mCount;
};

// The instance's transforms for the bone set. A clip with fewer tracks
// than bones gives identities for the rest.
void sampleInstance(const AnimClipInstance* instance, const BoneSet& bones, AnimTransform* work, AnimTransform* out)
{
    const AnimClipResource* resource = instance->mpResource;
    const bool loop = instance->mPlayMode == 1;
    if (bones.mpTracks) {
        resource->mpSampleTracks(resource->mpData, loop, bones.mpTracks, bones.mCount, out, instance->mTime);
        return;
    }
    const uint32_t tracks = resource->mTrackCount;
    if (tracks == bones.mCount) {
        resource->mpSampleAll(resource->mpData, loop, out, instance->mTime);
        return;
    }
    resource->mpSampleAll(resource->mpData, loop, work, instance->mTime);
    for (uint32_t i = 0; i < bones.mCount; ++i)
        out[i] = i < tracks ? work[i] : AnimTransform::identity();
}

// The normal instances blended by weight over a bone set, the base pose
// the identity; answers whether the rotations need normalising: a normal
// instance contributed, and two or more instances are sampled or the one
// there is has a blend factor other than 1. `temp` holds bones.mCount
// transforms.
bool blendNormals(const AnimClipList* list, const BoneSet& bones, AnimTransform* out, AnimTransform* temp)
{
    AnimTransform work[AnimClipList::kMaxSampledTracks];
    float sum = 0.0f;
    uint32_t used = 0;
    for (uint32_t i = 0; i < list->mCount; ++i) {
        const AnimClipInstance* instance = list->mpInstances[i];
        if (!isSampled(instance))
            continue;
        ++used;
        if (instance->mBlendMode == 0)
            sum += instance->mWeight;
    }
    for (uint32_t b = 0; b < bones.mCount; ++b)
        out[b] = AnimTransform::identity();

    bool anyNormal = false;
    float onlyWeight = 0.0f;
    if (sum != 0.0f) {
        const float inverse = 1.0f / sum;
        for (uint32_t i = 0; i < list->mCount; ++i) {
            const AnimClipInstance* instance = list->mpInstances[i];
            if (instance->mBlendMode != 0 || !isSampled(instance))
                continue;
            const float weight = instance->mWeight * inverse;
            onlyWeight = weight;
            if (!anyNormal) {
                sampleInstance(instance, bones, work, out);
                for (uint32_t b = 0; b < bones.mCount; ++b)
                    scaleTransform(&out[b], weight);
                anyNormal = true;
                continue;
            }
            sampleInstance(instance, bones, work, temp);
            animAccumulatePose(out, temp, bones.mCount, weight);
        }
    }
    return anyNormal && (used >= 2 || onlyWeight != 1.0f);
}

void applyAdditives(const AnimClipList* list, const BoneSet& bones, AnimTransform* out, AnimTransform* temp)
{
    AnimTransform work[AnimClipList::kMaxSampledTracks];
    const AnimTransform identity = AnimTransform::identity();
    for (uint32_t i = 0; i < list->mCount; ++i) {
        const AnimClipInstance* instance = list->mpInstances[i];
        if (instance->mBlendMode != 1 || !isSampled(instance) || !(std::fabs(instance->mWeight) >= kAdditiveMinimum))
            continue;
        sampleInstance(instance, bones, work, temp);
        const bool partial = std::fabs(instance->mWeight - 1.0f) >= kAdditiveFullBand;
        for (uint32_t b = 0; b < bones.mCount; ++b) {
            if (partial)
                AnimTransform::interpolate(&temp[b], identity, temp[b], instance->mWeight);
            AnimTransform::compose(&out[b], temp[b], out[b]);
        }
    }
}

} // namespace

void animAccumulatePose(AnimTransform* accumulated, const AnimTransform* sampled, uint32_t boneCount, float weight)
{
    for (uint32_t b = 0; b < boneCount; ++b) {
        AnimTransform& a = accumulated[b];
        const AnimTransform& s = sampled[b];
        const float dot = a.mRotation[0] * s.mRotation[0] + a.mRotation[1] * s.mRotation[1] +
                          a.mRotation[2] * s.mRotation[2] + a.mRotation[3] * s.mRotation[3];
        const float signedWeight = dot >= 0.0f ? weight : -weight;
        for (int i = 0; i < 4; ++i) {
            a.mRotation[i] += signedWeight * s.mRotation[i];
            a.mTranslation[i] += weight * s.mTranslation[i];
            a.mScale[i] += weight * s.mScale[i];
        }
    }
}

void AnimClipList::samplePose(const AnimClipList* list, AnimTransform* out)
{
    const uint32_t bones = list->mpSkeleton ? list->mpSkeleton->mBoneCount : 0;
    if (bones == 0)
        return;
    if (list->mpOverridePose) {
        std::copy(list->mpOverridePose, list->mpOverridePose + bones, out);
        return;
    }
    SamplingScope scope;
    // Bones past the most tracks a sampled clip has stay identities.
    AnimTransform temp[kMaxSampledTracks];
    const uint32_t sampledBones = std::min(bones, kMaxSampledTracks);
    const BoneSet set{nullptr, sampledBones};
    if (blendNormals(list, set, out, temp)) {
        for (uint32_t b = 0; b < sampledBones; ++b)
            normalizeRotation(out[b].mRotation);
    }
    for (uint32_t b = sampledBones; b < bones; ++b)
        out[b] = AnimTransform::identity();
    applyAdditives(list, set, out, temp);
    for (uint16_t i = 0; i < list->mBoneOverrideCount; ++i) {
        const uint16_t bone = list->mpBoneOverrideIndices[i];
        if (bone < bones)
            out[bone] = list->mpBoneOverrides[i];
    }
}

uint32_t AnimClipList::sampleBoneChain(const AnimClipList* list, AnimTransform* out, uint32_t capacity,
                                       uint16_t bone, bool modelSpace)
{
    const AnimSkeleton* skeleton = list->mpSkeleton;
    if (!skeleton || bone >= skeleton->mBoneCount || capacity == 0)
        return 0;
    // Root first.
    uint16_t upward[kMaxChain];
    uint32_t n = 0;
    for (uint16_t at = bone; at != AnimSkeleton::kNoBone; at = skeleton->mpParents[at]) {
        if (n == kMaxChain || at >= skeleton->mBoneCount)
            return 0;
        upward[n++] = at;
    }
    uint16_t chain[kMaxChain];
    for (uint32_t i = 0; i < n; ++i)
        chain[i] = upward[n - 1 - i];

    AnimTransform transforms[kMaxChain];
    if (list->mpOverridePose) {
        for (uint32_t i = 0; i < n; ++i)
            transforms[i] = list->mpOverridePose[chain[i]];
    } else {
        SamplingScope scope;
        AnimTransform temp[kMaxChain];
        const BoneSet set{chain, n};
        // Normalised by the full pose's rule, so a located bone matches
        // the drawn one.
        if (blendNormals(list, set, transforms, temp)) {
            for (uint32_t i = 0; i < n; ++i)
                normalizeRotation(transforms[i].mRotation);
        }
        applyAdditives(list, set, transforms, temp);
        for (uint32_t i = 0; i < n; ++i) {
            for (uint16_t o = 0; o < list->mBoneOverrideCount; ++o) {
                if (list->mpBoneOverrideIndices[o] == chain[i])
                    transforms[i] = list->mpBoneOverrides[o];
            }
        }
    }
    if (modelSpace) {
        for (uint32_t i = 1; i < n; ++i)
            AnimTransform::compose(&transforms[i], transforms[i - 1], transforms[i]);
    }
    const uint32_t written = std::min(n, capacity);
    for (uint32_t i = 0; i < written; ++i)
        out[i] = transforms[n - 1 - i];
    return written;
}

} // namespace Kiv::Rasterizer
