#include "KivGameplay/Common/Components/CQueuedAbility.h"

#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <algorithm>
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

namespace {

// Walks the actor's requests (at most kMaxPerActor) once: each one's delay
// is counted down by `delta` and stamped when stamp is given, and the front
// among those not being destroyed is returned.
// Whether any request waits for destruction: the range of marked slots is
// empty otherwise, and the per-request check can be skipped.
bool anyPending(ComponentType* type)
{
    return type && std::atomic_ref<uint64_t>(type->mPendingRange).load() != type->emptyPendingRange();
}

CQueuedAbility* walkRequests(const CActor* actor, float delta, const uint64_t* stamp, ComponentType* type,
                             bool pending)
{
    CQueuedAbility* front = nullptr;
    float frontDelay = 0.0f;
    uint64_t frontSequence = 0;
    uint32_t seen = 0;
    for (Component* child = actor->firstChild(); child && seen < CQueuedAbility::kMaxPerActor;
         child = child->nextSibling()) {
        if (!type || child->type() != type)
            continue;
        ++seen;
        auto* request = static_cast<CQueuedAbility*>(child);
        float delay = request->mDelay;
        if (stamp) {
            delay -= delta;
            request->mFrameStamp = *stamp;
            request->mDelay = delay;
        }
        if (pending && request->isPendingDestroy())
            continue;
        // The front's values are kept in locals: no reload after each store.
        const uint64_t sequence = request->mSequence;
        // Without branches: the order of the delays is anybody's guess.
        const bool take = (front == nullptr) | (delay < frontDelay) |
                          ((delay == frontDelay) & (sequence < frontSequence));
        front = take ? request : front;
        frontDelay = take ? delay : frontDelay;
        frontSequence = take ? sequence : frontSequence;
    }
    return front;
}

} // namespace

CQueuedAbility* CQueuedAbility::findFront(CActor* actor)
{
    ComponentType* type = getComponentType(sTypeIndex);
    return actor ? walkRequests(actor, 0.0f, nullptr, type, anyPending(type)) : nullptr;
}

void CQueuedAbility::updateQueue(uint64_t stamp, float delta, ComponentType* type)
{
    CActor* actor = findActor(parent());
    if (!actor) {
        mFrameStamp = stamp;
        return;
    }
    CQueuedAbility* front = walkRequests(actor, delta, &stamp, type, anyPending(type));
    while (front && front->mDelay <= 0.0f && front->fire())
        front = findFront(actor);
    if (front && front->mDelay <= 0.0f && !front->isPendingDestroy())
        fireForcedBehind(actor, front, type);
}

// A held front waits for its actor to be able to act; a forced request plays
// whatever the actor's state, so waiting behind it would only hang the forced
// play (a locked hero's queued greeting would keep its room teleport back for
// good). The due forced requests behind a held front fire in queue order.
void CQueuedAbility::fireForcedBehind(CActor* actor, CQueuedAbility* front, ComponentType* type)
{
    CQueuedAbility* forced[kMaxPerActor];
    uint32_t count = 0;
    uint32_t seen = 0;
    for (Component* child = actor->firstChild(); child && seen < kMaxPerActor; child = child->nextSibling()) {
        if (child->type() != type)
            continue;
        ++seen;
        auto* request = static_cast<CQueuedAbility*>(child);
        if (request != front && (request->mFlags & kForceBit) && request->mDelay <= 0.0f &&
            !request->isPendingDestroy())
            forced[count++] = request;
    }
    std::sort(forced, forced + count, [](const CQueuedAbility* a, const CQueuedAbility* b) {
        return a->mDelay != b->mDelay ? a->mDelay < b->mDelay : a->mSequence < b->mSequence;
    });
    for (uint32_t i = 0; i < count; ++i) {
        if (!forced[i]->isPendingDestroy())
            forced[i]->fire();
    }
}

void CQueuedAbility::update(Component* component)
{
    auto* self = static_cast<CQueuedAbility*>(component);
    const uint64_t stamp = getFrameNumber();
    if (self->mFrameStamp != stamp)
        self->updateQueue(stamp, getFrameDelta(), getComponentType(sTypeIndex));
}

void CQueuedAbility::updateAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount)
{
    ComponentType* type = getComponentType(sTypeIndex);
    if (!poolBase || !usedSlots || !type)
        return;
    auto* pool = static_cast<uint8_t*>(poolBase);
    const uint64_t size = type->mElementSize;
    const uint64_t stamp = getFrameNumber();
    const float delta = getFrameDelta();
    for (uint32_t i = 0; i < usedCount; ++i) {
        auto* request = reinterpret_cast<CQueuedAbility*>(pool + usedSlots[i] * size);
        if (request->mFrameStamp != stamp)
            request->updateQueue(stamp, delta, type);
    }
}

void CQueuedAbility::onMessage(Component* component, uint32_t hash, ...)
{
    if (hash == kMsgForceDeath)
        static_cast<CQueuedAbility*>(component)->destroy(0);
}

} // namespace Kiv::Gameplay
