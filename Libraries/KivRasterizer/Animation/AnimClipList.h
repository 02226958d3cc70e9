#pragma once
// The weighted clip instances that make up one pose in a frame (at most
// eight), with the skeleton they animate and optional overrides: a full
// override pose, or transforms forced onto single bones. Graph players fill
// lists; the skinned-mesh engine samples them (AnimPose.cpp) on workers.
#include "KivRasterizer/Animation/AnimClip.h"
#include "KivRasterizer/Animation/AnimClipInstance.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"

#include <cstdint>

namespace Kiv::Rasterizer {

struct AnimClipList {
    static constexpr uint32_t kCapacity = 8;
    // Clips with more tracks than this are not sampled (the samplers keep
    // their work pose on the stack).
    static constexpr uint32_t kMaxSampledTracks = 256;

    const AnimSkeleton* mpSkeleton;
    AnimClipInstance* mpInstances[kCapacity];
    uint32_t mCount;
    const AnimTransform* mpOverridePose; // one transform per bone; replaces sampling
    const AnimTransform* mpBoneOverrides;
    const uint16_t* mpBoneOverrideIndices;
    uint16_t mBoneOverrideCount;
    uint8_t mbOwnsInstances; // removing or clearing gives instances back to the pool

    // No skeleton, no instances, no overrides, owning.
    static void init(AnimClipList* list);
    // Stores the instance last; a full list refuses it (false, a Warning).
    static bool append(AnimClipList* list, AnimClipInstance* instance);
    // Takes out the first match (the last instance moves into its place);
    // an owning list frees it. Instances not listed are ignored.
    static void remove(AnimClipList* list, AnimClipInstance* instance);
    // An owning list frees every instance, in list order.
    static void clear(AnimClipList* list);
    static void setOwnsInstances(AnimClipList* list, bool owns) { list->mbOwnsInstances = owns ? 1 : 0; }
    // Null, null, 0 removes them.
    static void setBoneOverrides(AnimClipList* list, const AnimTransform* transforms, const uint16_t* indices,
                                 uint16_t count);
    static uint32_t count(const AnimClipList* list) { return list->mCount; }
    // Advances every instance by dt times its speed-group scale (1.0 without
    // a group or without scales), in list order.
    static void advance(AnimClipList* list, const float* speedScales, float dt);

    // One local transform per skeleton bone (AnimPose.cpp).
    static void samplePose(const AnimClipList* list, AnimTransform* out);
    // The bone and its ancestors, the bone first, at most `capacity` of
    // them, in model space with the flag; answers how many were written (0
    // for kNoBone or a bone the skeleton lacks).
    static uint32_t sampleBoneChain(const AnimClipList* list, AnimTransform* out, uint32_t capacity, uint16_t bone,
                                    bool modelSpace);
};

// A sync or speed group byte as an index 0 to 3, or -1 for none (the top
// bit set, or any value above 3).
int animGroupIndex(uint8_t group);
// The group's scale from four scales, 1.0 without a group or scales.
float animSpeedScale(const float* speedScales, uint8_t group);
// duration - (start trim + end trim); an unbound clip's is negative.
float animSpanOf(const AnimClipInstance* instance);
// Gives the instance back to the animation manager's pool (when one exists).
void animFreeInstance(AnimClipInstance* instance);
// Moves the instance's time by step x speed with its loop or play-once
// rules. A span of zero or less (an unbound clip, trims that cover it) puts
// the time at the start trim and changes nothing else.
void animAdvanceInstance(AnimClipInstance* instance, float step);

} // namespace Kiv::Rasterizer
