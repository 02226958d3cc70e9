#include "KivGameplay/Common/Components/CQueuedAbility.h"

#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <atomic>

namespace Kiv::Gameplay {

uint32_t CQueuedAbility::sTypeIndex = kNoTypeIndex;

namespace {

std::atomic<uint64_t> gNextSequence{0};

uint32_t requestsOf(const CActor* actor, Component** out)
{
    return actor->findChildrenOfType(out, CQueuedAbility::kMaxPerActor, CQueuedAbility::sTypeIndex);
}

} // namespace

CQueuedAbility::CQueuedAbility() : mSequence(gNextSequence.fetch_add(1, std::memory_order_relaxed)) {}

void CQueuedAbility::queue(int32_t abilityId, bool requireExisting, CActor* target, uint8_t targetType,
                           bool positionFlag, bool force, uint64_t sourceGuid, const Kiv::Math::Vector3& position,
                           float delay)
{
    mAbilityId = abilityId;
    mTarget = target ? WeakHandle(target) : WeakHandle();
    mTargetType = targetType;
    mFlags = uint8_t((mFlags & ~(kForceBit | kPositionFlagBit)) | (force ? kForceBit : 0) |
                     (positionFlag ? kPositionFlagBit : 0));
    mSourceActorGuid = sourceGuid;
    mTargetPosition = position;
    mDelay = delay;

    CActor* actor = findActor(parent());
    if (!actor)
        return;
    CAbilitySet* set = findChild<CAbilitySet>(actor);
    if (requireExisting && (!set || !set->findAbility(uint32_t(abilityId))))
        return;
    // Only a request that is due already fires here; the rest wait for the
    // frame's queue pass.
    if (findFront(actor) == this && mDelay <= 0.0f)
        fire();
}

bool CQueuedAbility::fire()
{
    CActor* actor = findActor(parent());
    CAbilitySet* set = actor ? findChild<CAbilitySet>(actor) : nullptr;
    const auto id = uint32_t(mAbilityId);
    if (set && set->canActivate(id, mFlags & kForceBit)) {
        ActionPlayAbility play(actor, ActorReference(mTarget), mTargetPosition, mAbilityId, int8_t(mTargetType));
        play.mbPositionFlag = (mFlags & kPositionFlagBit) ? 1 : 0;
        play.mSourceActorGuid = mSourceActorGuid;
        if (mFlags & kForceBit)
            play.mbForce = 1;
        play.execute(false);
        destroy(0);
        return true;
    }
    if (set && set->findAbility(id))
        return false;
    destroy(0);
    return false;
}

void CQueuedAbility::cancel() { destroy(0); }

bool CQueuedAbility::isQueuedOrRunning(CActor* actor, int32_t abilityId)
{
    if (!actor)
        return false;
    if (CAbilitySet* set = findChild<CAbilitySet>(actor); set && set->isAbilityRunning(uint32_t(abilityId)))
        return true;
    Component* requests[kMaxPerActor];
    const uint32_t count = requestsOf(actor, requests);
    for (uint32_t i = 0; i < count; ++i) {
        if (static_cast<CQueuedAbility*>(requests[i])->mAbilityId == abilityId)
            return true;
    }
    return false;
}

CQueuedAbility* CQueuedAbility::findFront(CActor* actor)
{
    Component* requests[kMaxPerActor];
    const uint32_t count = requestsOf(actor, requests);
    CQueuedAbility* front = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        auto* request = static_cast<CQueuedAbility*>(requests[i]);
        if (request->isPendingDestroy())
            continue;
        if (!front || request->mDelay < front->mDelay ||
            (request->mDelay == front->mDelay && request->mSequence < front->mSequence))
            front = request;
    }
    return front;
}

void CQueuedAbility::update(Component* component)
{
    auto* self = static_cast<CQueuedAbility*>(component);
    const uint64_t stamp = getFrameNumber();
    if (self->mFrameStamp == stamp)
        return;
    CActor* actor = findActor(self->parent());
    if (!actor) {
        self->mFrameStamp = stamp;
        return;
    }
    const float delta = getFrameDelta();
    Component* requests[kMaxPerActor];
    const uint32_t count = requestsOf(actor, requests);
    for (uint32_t i = 0; i < count; ++i) {
        auto* request = static_cast<CQueuedAbility*>(requests[i]);
        request->mFrameStamp = stamp;
        request->mDelay -= delta;
    }
    for (;;) {
        CQueuedAbility* front = findFront(actor);
        if (!front || front->mDelay > 0.0f || !front->fire())
            break;
    }
}

void CQueuedAbility::onMessage(Component* component, uint32_t hash, ...)
{
    if (hash == kMsgForceDeath)
        static_cast<CQueuedAbility*>(component)->destroy(0);
}

} // namespace Kiv::Gameplay
