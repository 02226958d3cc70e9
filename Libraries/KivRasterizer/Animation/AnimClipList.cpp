#include "KivRasterizer/Animation/AnimClipList.h"

#include "KivBase/Log/Log.h"
#include "KivRasterizer/Animation/AnimationManager.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Rasterizer {

void animFreeInstance(AnimClipInstance* instance)
{
    if (AnimationManager* manager = AnimationManager::getInstance())
        manager->releaseInstance(instance);
}

float animSpanOf(const AnimClipInstance* instance)
{
    const float duration = instance->mpResource ? instance->mpResource->mDuration : -1.0f;
    return duration - (instance->mStartTrim + instance->mEndTrim);
}

int animGroupIndex(uint8_t group) { return group < 4 ? group : -1; }

float animSpeedScale(const float* speedScales, uint8_t group)
{
    const int index = animGroupIndex(group);
    return speedScales && index >= 0 ? speedScales[index] : 1.0f;
}

void animAdvanceInstance(AnimClipInstance* instance, float step)
{
    AnimClipInstance& in = *instance;
    const float span = animSpanOf(instance);
    if (!(span > 0.0f)) {
        in.mTime = in.mStartTrim;
        return;
    }
    const float old = in.mTime;
    const float next = old + step * in.mSpeed;
    const bool forwardEnd = in.mSpeed > 0.0f && old < span && next >= span;
    const bool backwardEnd = in.mSpeed < 0.0f && old > in.mStartTrim && next <= in.mStartTrim;
    if (in.mPlayMode == 1) {
        if (forwardEnd)
            ++in.mForwardLoops;
        else if (backwardEnd)
            ++in.mBackwardLoops;
        in.mTime = in.mStartTrim + std::fmod(next - in.mStartTrim, span);
        return;
    }
    if (!in.mbFinished && (forwardEnd || backwardEnd))
        in.mbFinished = 1;
    in.mTime = std::clamp(next, in.mStartTrim, in.mpResource->mDuration - in.mEndTrim);
}

void AnimClipList::init(AnimClipList* list)
{
    *list = AnimClipList{};
    list->mbOwnsInstances = 1;
}

bool AnimClipList::append(AnimClipList* list, AnimClipInstance* instance)
{
    if (list->mCount >= kCapacity) {
        KIV_LOG(Kiv::Base::kLogWarning, "Animation: a clip list holds %u instances; one more is not listed",
                kCapacity);
        return false;
    }
    list->mpInstances[list->mCount++] = instance;
    return true;
}

void AnimClipList::remove(AnimClipList* list, AnimClipInstance* instance)
{
    for (uint32_t i = 0; i < list->mCount; ++i) {
        if (list->mpInstances[i] != instance)
            continue;
        if (list->mbOwnsInstances)
            animFreeInstance(instance);
        list->mpInstances[i] = list->mpInstances[--list->mCount];
        return;
    }
}

void AnimClipList::clear(AnimClipList* list)
{
    if (list->mbOwnsInstances) {
        for (uint32_t i = 0; i < list->mCount; ++i)
            animFreeInstance(list->mpInstances[i]);
    }
    list->mCount = 0;
}

void AnimClipList::setBoneOverrides(AnimClipList* list, const AnimTransform* transforms, const uint16_t* indices,
                                    uint16_t count)
{
    list->mpBoneOverrides = transforms;
    list->mpBoneOverrideIndices = indices;
    list->mBoneOverrideCount = transforms && indices ? count : 0;
}

void AnimClipList::advance(AnimClipList* list, const float* speedScales, float dt)
{
    for (uint32_t i = 0; i < list->mCount; ++i) {
        AnimClipInstance* instance = list->mpInstances[i];
        animAdvanceInstance(instance, dt * animSpeedScale(speedScales, instance->mSpeedGroup));
    }
}

} // namespace Kiv::Rasterizer
