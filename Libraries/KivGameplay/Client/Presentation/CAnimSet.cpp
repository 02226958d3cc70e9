/*
 * Plays one named slot at a time on a mesh, cross-fading from the clip that ran before it. Play
 * requests, chain rules and the variant changes of a looping slot all end in startInstance, which
 * moves the current instance to the fading place and puts the new one in the clip list. The frame
 * handler then advances that list, sets the two fade weights and decides whether another clip is
 * due. The running slot and rule are kept as indices packed into mFlags. Slots must be added
 * before they are played, because a request for an unknown hash is ignored.
 */
#include "KivGameplay/Client/Presentation/CAnimSet.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/AnimSource.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivRasterizer/Animation/AnimationManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv::Gameplay {

using Kiv::Rasterizer::AnimationManager;
using Kiv::Rasterizer::AnimClipInstance;
using Kiv::Rasterizer::AnimClipList;
using Kiv::Rasterizer::AnimClipResource;
using Kiv::Rasterizer::AnimSkeletonCache;

uint32_t CAnimSet::sTypeIndex = kNoTypeIndex;

namespace {

// A null name gives 0, the value free slots and rules carry; as a rule name it means that no rule
// is wanted.
uint32_t nameHash(const char* name) { return name ? Kiv::Base::hashFnv1a(name) : 0u; }

// Null without a manager. The entry then has no clip, and play refuses a slot whose primary clip
// is null.
AnimClipResource* acquireClip(const char* name)
{
    AnimationManager* manager = AnimationManager::getInstance();
    return manager ? manager->acquireClip(name) : nullptr;
}

void releaseClip(AnimClipResource* clip)
{
    AnimationManager* manager = AnimationManager::getInstance();
    if (manager && clip)
        manager->releaseClip(clip);
}

} // namespace

uint32_t CAnimSet::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CAnimSet>(registry, "CAnimSet", kDefaultCapacity);
    registry.setHandler(4, &CAnimSet::update, false);
    return index;
}

CAnimSet::CAnimSet()
{
    AnimClipList::init(&mList);
    // Zeroed entries read as free: a slot by its null primary clip, a rule by its zero hash, an
    // alias by its cleared active byte. The arrays have no initialisers of their own, so the
    // searches rely on this.
    std::memset(static_cast<void*>(mSlots), 0, sizeof(mSlots));
    std::memset(static_cast<void*>(mAliases), 0, sizeof(mAliases));
    std::memset(static_cast<void*>(mRules), 0, sizeof(mRules));
    std::memset(static_cast<void*>(mBoneOverrides), 0, sizeof(mBoneOverrides));
}

CAnimSet::~CAnimSet()
{
    // The mesh lets go of the list before the list is emptied, and the instances leave it before
    // their clips are released, since an instance still refers to its clip.
    detach();
    if (mpCurrent)
        AnimClipList::remove(&mList, mpCurrent);
    if (mpFading)
        AnimClipList::remove(&mList, mpFading);
    mpCurrent = nullptr;
    mpFading = nullptr;
    mpPendingVariant = nullptr;
    for (Slot& slot : mSlots) {
        releaseClip(slot.mPrimary.mpClip);
        // Unused variants hold null, which releaseClip skips, so the whole array can be walked
        // without the count.
        for (Variant& variant : slot.mVariants)
            releaseClip(variant.mpClip);
    }
    std::memset(static_cast<void*>(mSlots), 0, sizeof(mSlots));
    AnimSkeletonCache::release(mpSkeleton);
    mpSkeleton = nullptr;
    AnimClipList::clear(&mList);
    mList.mpSkeleton = nullptr;
}

void CAnimSet::attach()
{
    if (CMesh* mesh = bindAnimationSource(this, &mList))
        mpMesh = mesh;
}

void CAnimSet::detach()
{
    unbindAnimationSource(mpMesh, &mList);
    mpMesh = nullptr;
}

void CAnimSet::setSkeleton(const char* skeletonName)
{
    // A second skeleton replaces the first, whose reference is given back.
    Kiv::Rasterizer::AnimSkeleton* skeleton = AnimSkeletonCache::acquire(skeletonName);
    // Released only after the new skeleton is acquired, so naming the same one again does not give
    // up its last reference in between.
    AnimSkeletonCache::release(mpSkeleton);
    mpSkeleton = skeleton;
    mList.mpSkeleton = skeleton;
}

void CAnimSet::addSlot(const char* slotName, const char* clipName, bool restart, float speed, float fadeTime,
                       float weight)
{
    for (Slot& slot : mSlots) {
        // A slot is free while it has no primary clip, so one whose clip could not be acquired is
        // taken again by the next call. With all 48 in use the request is dropped before a clip is
        // acquired.
        if (slot.mPrimary.mpClip)
            continue;
        slot.mNameHash = nameHash(slotName);
        slot.mPrimary = {acquireClip(clipName), speed, fadeTime, weight};
        slot.mCountAndRestart = restart ? 0x80u : 0u;
        slot.mSpeedScale = 1.0f;
        return;
    }
}

void CAnimSet::addVariant(const char* slotName, const char* clipName, float speed, float fadeTime, float weight)
{
    Slot* slot = slotOf(nameHash(slotName));
    // Tested before acquiring, so a refused variant leaves no clip reference behind.
    if (!slot || slot->variantCount() >= kVariantCount)
        return;
    slot->mVariants[slot->variantCount()] = {acquireClip(clipName), speed, fadeTime, weight};
    // The count shares its byte with the restart bit: 0x82, two variants with restart, becomes
    // 0x83.
    slot->mCountAndRestart = uint8_t((slot->mCountAndRestart & 0x80u) | (slot->variantCount() + 1));
}

void CAnimSet::addChainRule(const char* ruleName, uint32_t nextHash, float time, float fadeTime)
{
    for (ChainRule& rule : mRules) {
        if (rule.mNameHash != 0)
            continue;
        rule = {nameHash(ruleName), nextHash, time, fadeTime};
        return;
    }
}

void CAnimSet::setSlotSpeed(uint32_t slotHash, float scale)
{
    if (Slot* slot = slotOf(slotHash))
        slot->mSpeedScale = scale;
}

int32_t CAnimSet::slotIndexOf(uint32_t hash) const
{
    // The first match wins, so a second slot of the same name is not reached. Free slots carry
    // hash 0, so looking up 0 can answer one.
    for (uint32_t i = 0; i < kSlotCount; ++i)
        if (mSlots[i].mNameHash == hash)
            return int32_t(i);
    return -1;
}

const CAnimSet::Slot* CAnimSet::findSlot(uint32_t hash) const
{
    const int32_t index = slotIndexOf(hash);
    return index < 0 ? nullptr : &mSlots[index];
}

CAnimSet::Slot* CAnimSet::slotOf(uint32_t hash)
{
    const int32_t index = slotIndexOf(hash);
    return index < 0 ? nullptr : &mSlots[index];
}

void CAnimSet::setCurrentSlot(uint32_t index)
{
    mFlags = (mFlags & ~(0xffu << kSlotShift)) | ((index & 0xffu) << kSlotShift);
}

void CAnimSet::setCurrentRule(int32_t index)
{
    // The index is stored as a signed byte: -1 becomes 0xff here and currentRule reads it back as
    // -1.
    mFlags = (mFlags & ~(0xffu << kRuleShift)) | ((uint32_t(index) & 0xffu) << kRuleShift);
}

uint32_t CAnimSet::currentRuleHash() const
{
    const int32_t rule = currentRule();
    return rule >= 0 && rule < int32_t(kChainRuleCount) ? mRules[rule].mNameHash : 0u;
}

const CAnimSet::Variant* CAnimSet::chooseVariant(const Slot& slot) const
{
    const uint32_t count = slot.variantCount();
    if (count == 0)
        return &slot.mPrimary;
    float total = slot.mPrimary.mWeight;
    for (uint32_t i = 0; i < count; ++i)
        total += slot.mVariants[i].mWeight;
    // Weighted pick, primary first. With a primary of weight 1 and variants of 1 and 2 the total
    // is 4; a scaled draw of 0.6 gives 2.4, less 1 leaves 1.4, the first variant leaves 0.4 and
    // the second takes it below zero, so the second is chosen.
    float r = float(double(Kiv::Base::drawPresentationRandom()) * (1.0 / 2147483648.0)) * total - slot.mPrimary.mWeight;
    if (r > 0.0f) {
        for (uint32_t i = 0; i < count; ++i) {
            r -= slot.mVariants[i].mWeight;
            if (r <= 0.0f)
                return &slot.mVariants[i];
        }
    }
    // Reached when the draw falls within the primary's weight, or when rounding leaves a remainder
    // after the last variant.
    return &slot.mPrimary;
}

void CAnimSet::startInstance(const Variant& variant, uint32_t slotIndex, uint32_t playMode,
                             const float* fadeOverride, float speed)
{
    // Without a clip or a free instance nothing plays and nothing changes.
    AnimationManager* manager = AnimationManager::getInstance();
    AnimClipInstance* instance = manager && variant.mpClip ? manager->createInstance(variant.mpClip) : nullptr;
    if (!instance)
        return;
    // There is room for one outgoing clip only, so a fade still under way is cut to let the
    // current clip take its place.
    if (mpFading) {
        AnimClipList::remove(&mList, mpFading);
        mpFading = nullptr;
    }
    mFadeElapsed = 0.0f;
    mFadeDuration = 0.0f;
    float weight = 1.0f;
    if (mpCurrent) {
        // A chain rule brings its own fade, which replaces that of the clip being started.
        const float fade = fadeOverride ? *fadeOverride : variant.mFadeTime;
        // A fade from design data may be negative: it cuts like a short one
        // (a negative duration would never end the fade).
        if (fade >= kMinFade) {
            mpFading = mpCurrent;
            mpFading->mWeight = 1.0f;
            mFadeDuration = fade;
            weight = 0.0f;
        } else {
            AnimClipList::remove(&mList, mpCurrent);
        }
        mpCurrent = nullptr;
    }
    instance->mSpeed = variant.mSpeed * speed;
    instance->mPlayMode = playMode;
    instance->mBlendMode = 0;
    instance->mWeight = weight;
    // The list has not taken a refused instance, so it is freed here directly.
    if (!AnimClipList::append(&mList, instance)) {
        Kiv::Rasterizer::animFreeInstance(instance);
        return;
    }
    mpCurrent = instance;
    setCurrentSlot(slotIndex);
}

void CAnimSet::startSlot(uint32_t slotIndex, uint32_t playMode, const float* fadeOverride, float speed)
{
    const Slot& slot = mSlots[slotIndex];
    startInstance(*chooseVariant(slot), slotIndex, playMode, fadeOverride, speed);
    // The next variant of a loop is drawn ahead, because advance needs its fade time to know when
    // to begin the change.
    if (playMode == 1 && slot.variantCount() > 0)
        mpPendingVariant = chooseVariant(slot);
    else
        mpPendingVariant = nullptr;
}

void CAnimSet::play(uint32_t hash, uint32_t playMode, uint32_t, uint32_t ruleHash, float speed)
{
    const int32_t index = slotIndexOf(hash);
    if (index < 0 || !mSlots[index].mPrimary.mpClip)
        return;
    Slot& slot = mSlots[index];
    // Asking again for a slot that is already playing only updates speed and mode, so repeated
    // calls do not throw the clip back to its start. Slots with the restart bit begin anew each
    // time.
    if (!isPlaying(hash) || slot.restarts()) {
        startSlot(uint32_t(index), playMode, nullptr, slot.mSpeedScale * speed);
    } else {
        mpCurrent->mSpeed = slot.mPrimary.mSpeed * speed * slot.mSpeedScale;
        mpCurrent->mPlayMode = playMode;
    }
    int32_t rule = kNoRule;
    // Hash 0 is never searched for, since it would match a free rule. An unknown rule name leaves
    // kNoRule, which also drops the rule of the previous play.
    for (uint32_t i = 0; ruleHash != 0 && i < kChainRuleCount; ++i) {
        if (mRules[i].mNameHash == ruleHash) {
            rule = int32_t(i);
            break;
        }
    }
    setCurrentRule(rule);
}

void CAnimSet::playByName(const char* name, uint32_t playMode, uint32_t ignored, const char* ruleName, float speed)
{
    play(nameHash(name), playMode, ignored, nameHash(ruleName), speed);
}

bool CAnimSet::isPlaying(uint32_t hash) const
{
    // The test compares clips, not slot indices, so another slot sharing the running clip counts
    // as playing too. A true answer also guarantees a current instance, which play relies on.
    const Slot* slot = mpCurrent ? findSlot(hash) : nullptr;
    if (!slot)
        return false;
    const AnimClipResource* clip = mpCurrent->mpResource;
    if (clip == slot->mPrimary.mpClip)
        return true;
    for (const Variant& variant : slot->mVariants)
        if (clip == variant.mpClip)
            return true;
    return false;
}

bool CAnimSet::isBusy() const
{
    return (mpCurrent && !mpCurrent->mbFinished) || (mpFading && !mpFading->mbFinished);
}

void CAnimSet::setAlias(const char* from, const char* to) { setAliasHashes(nameHash(from), nameHash(to)); }

void CAnimSet::clearAlias(const char* from) { clearAliasHash(nameHash(from)); }

void CAnimSet::setAliasHashes(uint32_t from, uint32_t to)
{
    if (!findSlot(from) || !findSlot(to))
        return;
    // An alias that already stands is left alone; going on would clear it and could start the
    // running animation over.
    for (const Alias& alias : mAliases)
        if (alias.mbActive && alias.mFrom == from && alias.mTo == to)
            return;
    clearAliasHash(from);
    for (Alias& alias : mAliases) {
        if (alias.mbActive)
            continue;
        alias = {from, to, 1};
        // mChainedName is the name a chain rule last asked for, before any alias was applied. If
        // it is the one now redirected, the new target starts at once instead of at the next
        // chain.
        if (mpCurrent && mChainedName == from)
            play(to, mpCurrent->mPlayMode, 0, currentRuleHash(), mpCurrent->mSpeed);
        return;
    }
}

void CAnimSet::clearAliasHash(uint32_t from)
{
    uint32_t to = 0;
    bool found = false;
    for (Alias& alias : mAliases) {
        if (!alias.mbActive || alias.mFrom != from)
            continue;
        alias.mbActive = 0;
        to = alias.mTo;
        found = true;
    }
    if (!found || !mpCurrent || mChainedName != from || !findSlot(to))
        return;
    // Set in the initial flags: the clip goes back to the name the rule had asked for once its
    // redirection ends.
    if (mFlags & kFlagReplayOnAliasRemoval) {
        play(from, mpCurrent->mPlayMode, 0, currentRuleHash(), mpCurrent->mSpeed);
    } else if (mpCurrent->mPlayMode == 1) {
        mpCurrent->mPlayMode = 0;
        setCurrentRule(1);
    }
}

// An absolute end time, so a second call replaces the first instead of adding to it.
void CAnimSet::freeze(float seconds) { mPausedUntil = getWorldTime() + seconds; }

bool CAnimSet::getBoneTransform(float* out, uint32_t boneHash, bool world) const
{
    CMesh* mesh = world ? mpMesh : nullptr;
    return sampleBoneMatrix(&mList, boneHash, mesh ? mesh->getWorldTransform() : nullptr, out);
}

void CAnimSet::initWithClip(const char* skeletonName, const char* clipName)
{
    attach();
    setSkeleton(skeletonName);
    // The slot has to exist before the play call below, which ignores names it does not know.
    addSlot(clipName, clipName, false, 1.0f, 0.0f, 1.0f);
    playByName(clipName, 1, 0, nullptr, 1.0f);
}

void CAnimSet::update(Component* component)
{
    auto* set = static_cast<CAnimSet*>(component);
    // While the mesh is hidden or the set frozen no time passes at all, so fades and chain rules
    // wait too and carry on from where they stood.
    if (AnimClipList::count(&set->mList) == 0 || !set->mpMesh || set->mpMesh->isHidden() ||
        getWorldTime() < set->mPausedUntil)
        return;
    set->advance(getFrameDelta());
}

void CAnimSet::advance(float dt)
{
    // Clip times move first, so the chain and variant tests below see this frame's time.
    AnimClipList::advance(&mList, nullptr, dt);
    if (mFlags & (kFlagOverride0 | kFlagOverride1))
        AnimClipList::setBoneOverrides(&mList, mBoneOverrides, mBoneOverrideBones, 2);
    else
        AnimClipList::setBoneOverrides(&mList, nullptr, nullptr, 0);

    if (mpFading) {
        // With a duration of 0.2 and 0.05 elapsed, t is 0.25: the new clip weighs 0.25 and the old
        // one 0.75. The division holds because startInstance sets mpFading only together with a
        // duration of at least kMinFade.
        const float t = std::clamp(mFadeElapsed / mFadeDuration, 0.0f, 1.0f);
        if (mpCurrent)
            mpCurrent->mWeight = t;
        mpFading->mWeight = 1.0f - t;
        if (1.0f - t < kFadeOutWeight) {
            AnimClipList::remove(&mList, mpFading);
            mpFading = nullptr;
            mFadeDuration = 0.0f;
            mFadeElapsed = 0.0f;
        } else {
            mFadeElapsed += dt;
        }
    }
    if (!mpCurrent)
        return;

    const int32_t rule = currentRule();
    if (rule >= 0 && rule < int32_t(kChainRuleCount) && mpCurrent->mPlayMode == 0) {
        const ChainRule& chain = mRules[rule];
        const float time = mpCurrent->mTime;
        const float duration = mpCurrent->mpResource ? mpCurrent->mpResource->mDuration : 0.0f;
        // A positive time counts from the clip's start, zero or a negative one from its end: on a
        // clip of 2 seconds, -0.5 fires at 1.5.
        const bool fires = chain.mTime > 0.0f ? time >= chain.mTime : time >= duration + chain.mTime;
        if (!fires)
            return;
        mChainedName = chain.mNextHash;
        uint32_t next = chain.mNextHash;
        // One step of redirection only; the target is not looked up as an alias again.
        for (const Alias& alias : mAliases) {
            if (alias.mbActive && alias.mFrom == next) {
                next = alias.mTo;
                break;
            }
        }
        const int32_t index = slotIndexOf(next);
        if (index >= 0) {
            const float fade = chain.mFadeTime;
            // The next animation starts looping, so the play-once test above keeps the rule from
            // firing on it.
            startSlot(uint32_t(index), 1, &fade, mSlots[index].mSpeedScale);
        }
        return;
    }
    const uint32_t slotIndex = currentSlot();
    if (mpCurrent->mPlayMode != 1 || !mpPendingVariant || slotIndex >= kSlotCount)
        return;
    // The change starts early enough for the fade to fit before the loop ends. A 2 second clip
    // with trims of 0.1 each spans 1.8, so a variant with a fade of 0.3 comes in from 1.5.
    const float span = std::max(mpCurrent->mpResource->mDuration - (mpCurrent->mStartTrim + mpCurrent->mEndTrim), 0.0f);
    if (mpCurrent->mTime < span - mpPendingVariant->mFadeTime)
        return;
    const Slot& slot = mSlots[slotIndex];
    // When the draw names the clip already running, it simply loops on without a new instance; a
    // further variant is drawn either way.
    if (mpPendingVariant->mpClip != mpCurrent->mpResource)
        startInstance(*mpPendingVariant, slotIndex, 1, nullptr, slot.mSpeedScale * mpCurrent->mSpeed);
    mpPendingVariant = chooseVariant(slot);
}

} // namespace Kiv::Gameplay
