/*
 * Plays a single clip on a mesh through a clip list of its own, without slots, fades or chaining.
 * setClip takes the skeleton and clip references, play turns the clip into one instance in the
 * list, and the frame handler moves that list forward. setClip has to come before play, which
 * starts nothing without a clip.
 */
#include "KivGameplay/Client/Presentation/CAnimation.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/AnimSource.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivRasterizer/Animation/AnimationManager.h"

namespace Kiv::Gameplay {

using Kiv::Rasterizer::AnimationManager;
using Kiv::Rasterizer::AnimClipList;
using Kiv::Rasterizer::AnimSkeletonCache;

uint32_t CAnimation::sTypeIndex = kNoTypeIndex;

uint32_t CAnimation::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CAnimation>(registry, "CAnimation", kDefaultCapacity);
    registry.setHandler(4, &CAnimation::update, false);
    return index;
}

CAnimation::CAnimation() { AnimClipList::init(&mList); }

CAnimation::~CAnimation()
{
    // The mesh is unbound first, then the instance goes, and only then the clip it was made from.
    detach();
    if (mpInstance)
        AnimClipList::remove(&mList, mpInstance);
    mpInstance = nullptr;
    AnimationManager* manager = AnimationManager::getInstance();
    if (manager && mpClip)
        manager->releaseClip(mpClip);
    mpClip = nullptr;
    AnimSkeletonCache::release(mpSkeleton);
    mpSkeleton = nullptr;
    AnimClipList::clear(&mList);
    mList.mpSkeleton = nullptr;
}

void CAnimation::attach()
{
    if (CMesh* mesh = bindAnimationSource(this, &mList))
        mpMesh = mesh;
}

void CAnimation::detach()
{
    unbindAnimationSource(mpMesh, &mList);
    mpMesh = nullptr;
}

void CAnimation::setClip(const char* skeletonName, const char* clipName)
{
    // A second call replaces the first skeleton and clip, giving them back.
    Kiv::Rasterizer::AnimSkeleton* skeleton = AnimSkeletonCache::acquire(skeletonName);
    // The new skeleton is acquired before the old one is released, so the same name given twice
    // keeps it held; the clip below follows the same order.
    AnimSkeletonCache::release(mpSkeleton);
    mpSkeleton = skeleton;
    mList.mpSkeleton = skeleton;
    AnimationManager* manager = AnimationManager::getInstance();
    Kiv::Rasterizer::AnimClipResource* clip = manager ? manager->acquireClip(clipName) : nullptr;
    if (manager && mpClip)
        manager->releaseClip(mpClip);
    mpClip = clip;
}

void CAnimation::play(uint32_t playMode, float speed, float weight, float startTrim, float endTrim,
                      float startFraction)
{
    // The old instance goes before the new one is made, so a call that fails leaves nothing
    // playing.
    if (mpInstance)
        AnimClipList::remove(&mList, mpInstance);
    mpInstance = nullptr;
    AnimationManager* manager = AnimationManager::getInstance();
    Kiv::Rasterizer::AnimClipInstance* instance = manager && mpClip ? manager->createInstance(mpClip) : nullptr;
    if (!instance)
        return;
    instance->mPlayMode = playMode;
    instance->mSpeed = speed;
    instance->mWeight = weight;
    instance->mStartTrim = startTrim;
    instance->mEndTrim = endTrim;
    instance->mBlendMode = 0;
    // The fraction is of the full clip duration, trims not subtracted: 0.25 of a 4 second clip
    // starts at 1 second.
    instance->mTime = mpClip->mDuration * startFraction;
    // An instance the list refuses is freed here, and mpInstance stays null.
    if (!AnimClipList::append(&mList, instance)) {
        Kiv::Rasterizer::animFreeInstance(instance);
        return;
    }
    mpInstance = instance;
}

void CAnimation::update(Component* component)
{
    auto* animation = static_cast<CAnimation*>(component);
    // There is no test for a hidden mesh or a pause here, so the clip time runs on regardless of
    // either.
    AnimClipList::advance(&animation->mList, nullptr, getFrameDelta());
}

} // namespace Kiv::Gameplay
