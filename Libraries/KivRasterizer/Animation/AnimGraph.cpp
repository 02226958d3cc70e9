#include "KivRasterizer/Animation/AnimGraph.h"

#include "KivBase/Math/Random.h"

#include <algorithm>

namespace Kiv::Rasterizer {

namespace {

constexpr float kDrawScale = 1.0f / 2147483648.0f; // 2^-31

} // namespace

float* AnimParameterTable::slot(uint32_t nameHash)
{
    Kiv::Base::HashPair* pair = mRegistry.insert(nameHash);
    if (!pair)
        return nullptr;
    if (pair->index == Kiv::Base::HashRegistry::kNone) {
        const float zero = 0.0f;
        pair->index = mRegistry.append(&zero);
    }
    return static_cast<float*>(mRegistry.value(pair->index));
}

void AnimParameterTable::set(uint32_t nameHash, float value)
{
    if (float* at = slot(nameHash))
        *at = value;
}

float AnimParameterTable::add(uint32_t nameHash, float delta)
{
    float* at = slot(nameHash);
    if (!at)
        return delta;
    *at += delta;
    return *at;
}

float AnimParameterTable::get(uint32_t nameHash, float fallback) const
{
    const auto* at = static_cast<const float*>(mRegistry.value(mRegistry.find(nameHash)));
    return at ? *at : fallback;
}

AnimGraphPlayer::AnimGraphPlayer(AnimClipList* list) : mpList(list) {}

AnimGraphPlayer::~AnimGraphPlayer()
{
    mParameters.clear();
    mGraphParameters.clear();
}

int AnimGraphPlayer::addInstance(AnimClipInstance* instance)
{
    AnimClipList* list = mpList;
    if (list->mCount < AnimClipList::kCapacity) {
        AnimClipList::append(list, instance);
        return static_cast<int>(list->mCount - 1);
    }
    uint32_t lightest = 0;
    for (uint32_t i = 1; i < list->mCount; ++i) {
        if (list->mpInstances[i]->mWeight < list->mpInstances[lightest]->mWeight)
            lightest = i;
    }
    if (!(list->mpInstances[lightest]->mWeight < instance->mWeight))
        return -1;
    if (list->mbOwnsInstances)
        animFreeInstance(list->mpInstances[lightest]);
    list->mpInstances[lightest] = instance;
    return static_cast<int>(lightest);
}

void AnimGraphPlayer::setSpeedGroupScale(uint32_t group, float scale)
{
    if (group < kGroupCount)
        mSpeedScales[group] = scale;
}

AnimNodeContext AnimGraphPlayer::makeContext()
{
    return AnimNodeContext{this, &mParameters, &mGraphParameters, mSyncGroups, mSpeedScales, 0, 1.0f, 0.0f,
                           kMinWeight};
}

void AnimGraphPlayer::reset()
{
    if (mpRoot)
        mpRoot->reset(makeContext());
}

void AnimGraphPlayer::evaluate(float dt)
{
    AnimClipList::clear(mpList);
    if (!mpRoot)
        return;
    AnimNodeContext context = makeContext();
    context.mDt = dt;
    mpRoot->evaluate(context);
}

void AnimGraphPlayer::updateSyncPhases()
{
    for (AnimSyncGroup& group : mSyncGroups)
        group = AnimSyncGroup{};
    for (uint32_t i = 0; i < mpList->mCount; ++i) {
        const AnimClipInstance* instance = mpList->mpInstances[i];
        const int index = animGroupIndex(instance->mSyncGroup);
        if (index < 0 || !(instance->mWeight > mSyncGroups[index].mWeight))
            continue;
        const float span = animSpanOf(instance);
        const float phase = span > 0.0f ? (instance->mTime - instance->mStartTrim) / span : 0.0f;
        mSyncGroups[index] = AnimSyncGroup{phase, instance->mWeight, instance};
    }
}

void animEmit(const AnimNodeContext& context, AnimClipInstance* instance, float weight)
{
    instance->mWeight = weight;
    instance->mBlendMode = context.mBlendMode;
    context.mpSink->addInstance(instance);
}

void animSyncReset(const AnimNodeContext& context, AnimClipInstance* instance)
{
    const int index = animGroupIndex(instance->mSyncGroup);
    if (index < 0)
        return;
    const float span = animSpanOf(instance);
    if (!(span > 0.0f) || instance->mSpeed == 0.0f) {
        instance->mTime = instance->mStartTrim;
        return;
    }
    instance->mTime = instance->mStartTrim + span * context.mpSyncGroups[index].mPhase / instance->mSpeed;
}

AnimClipNode::~AnimClipNode() { animFreeInstance(mpInstance); }

void AnimClipNode::reset(const AnimNodeContext& context)
{
    if (!mpInstance)
        return;
    if (animGroupIndex(mpInstance->mSyncGroup) >= 0)
        animSyncReset(context, mpInstance);
    else
        mpInstance->mTime = mpInstance->mStartTrim;
}

void AnimClipNode::evaluate(const AnimNodeContext& context)
{
    if (mpInstance && context.mWeight > context.mMinWeight)
        animEmit(context, mpInstance, context.mWeight);
}

AnimRandomNode::~AnimRandomNode()
{
    for (const Entry& entry : mEntries)
        animFreeInstance(entry.mpInstance);
}

void AnimRandomNode::addEntry(AnimClipInstance* instance, float rawWeight)
{
    if (instance)
        mEntries.push_back(Entry{instance, rawWeight, rawWeight});
}

void AnimRandomNode::normalizeWeights()
{
    float sum = 0.0f;
    for (const Entry& entry : mEntries)
        sum += entry.mRawWeight;
    for (Entry& entry : mEntries)
        entry.mWeight = sum > 0.0f ? entry.mRawWeight / sum : 0.0f;
}

AnimClipInstance* AnimRandomNode::pick() const
{
    if (mEntries.empty())
        return nullptr;
    const bool avoid = mpCurrent && !mbAllowRepeat;
    float r = 0.0f;
    if (!avoid) {
        r = static_cast<float>(Kiv::Base::drawPresentationRandom()) * kDrawScale;
    } else {
        float current = 0.0f;
        for (const Entry& entry : mEntries) {
            if (entry.mpInstance == mpCurrent)
                current = entry.mWeight;
        }
        r = std::max(1.0f - current, 0.0f) * kDrawScale * static_cast<float>(Kiv::Base::drawPresentationRandom());
    }
    for (const Entry& entry : mEntries) {
        if (avoid && entry.mpInstance == mpCurrent)
            continue;
        if (entry.mWeight > r)
            return entry.mpInstance;
        r -= entry.mWeight;
    }
    return mEntries.back().mpInstance;
}

void AnimRandomNode::reset(const AnimNodeContext& context)
{
    mpCurrent = pick();
    mpNext = pick();
    mFadeElapsed = 0.0f;
    if (!mpCurrent)
        return;
    if (animGroupIndex(mpCurrent->mSyncGroup) >= 0)
        animSyncReset(context, mpCurrent);
    else if (mpCurrent->mPlayMode == 0)
        mpCurrent->mTime = mpCurrent->mStartTrim;
}

void AnimRandomNode::evaluate(const AnimNodeContext& context)
{
    if (!mpCurrent)
        return;
    const float weight = context.mWeight;
    const float minimum = context.mMinWeight;
    if (mpCurrent->mPlayMode != 1 || !mpNext) {
        if (weight > minimum)
            animEmit(context, mpCurrent, weight);
        return;
    }
    if (mpCurrent->mForwardLoops || mpCurrent->mBackwardLoops || mpNext->mForwardLoops || mpNext->mBackwardLoops) {
        AnimClipInstance* previous = mpCurrent;
        mpCurrent = mpNext;
        mpNext = pick();
        mFadeElapsed = 0.0f;
        for (AnimClipInstance* instance : {previous, mpCurrent, mpNext}) {
            instance->mForwardLoops = 0;
            instance->mBackwardLoops = 0;
        }
        mpCurrent->mTime = mpCurrent->mStartTrim;
        mpNext->mTime = mpNext->mStartTrim;
    }
    const float duration = mpCurrent->mpResource ? mpCurrent->mpResource->mDuration : -1.0f;
    const float remaining = (duration - (mpCurrent->mEndTrim + mpCurrent->mTime)) / mpCurrent->mSpeed;
    if (remaining >= mCrossFade) {
        if (weight > minimum)
            animEmit(context, mpCurrent, weight);
        mFadeElapsed = 0.0f;
        return;
    }
    mFadeElapsed += context.mDt;
    const float f = mCrossFade > 0.0f ? std::clamp(mFadeElapsed / mCrossFade, 0.0f, 1.0f) : 1.0f;
    if (weight - f * weight > minimum)
        animEmit(context, mpCurrent, weight - f * weight);
    if (weight * f > minimum)
        animEmit(context, mpNext, weight * f);
}

void AnimSlotNode::setChild(AnimNode* node, const AnimNodeContext& context, bool catchUp)
{
    if (node == mpChild)
        return;
    mpChild = node;
    if (!node)
        return;
    node->reset(context);
    if (!catchUp)
        return;
    AnimClipInstance* instance = node->currentInstance();
    if (instance && animGroupIndex(instance->mSyncGroup) < 0)
        animAdvanceInstance(instance, mElapsed);
}

void AnimSlotNode::reset(const AnimNodeContext& context)
{
    mElapsed = 0.0f;
    if (mpChild)
        mpChild->reset(context);
}

void AnimSlotNode::evaluate(const AnimNodeContext& context)
{
    mElapsed += context.mDt;
    if (mpChild)
        mpChild->evaluate(context);
}

void AnimReferenceNode::reset(const AnimNodeContext& context)
{
    if (mpTarget)
        mpTarget->reset(context);
}

void AnimReferenceNode::evaluate(const AnimNodeContext& context)
{
    if (mpTarget)
        mpTarget->evaluate(context);
}

} // namespace Kiv::Rasterizer
