#include "KivGameplay/Common/Components/CAbility.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionLockNavigation.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/Direction.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;

uint32_t CAbility::sTypeIndex = kNoTypeIndex;

namespace {

// Bit i: state i may be entered from the state of the row.
constexpr uint32_t kAllowed[CAbility::kStateCount] = {
    (1u << 1) | (1u << 5),             // created
    (1u << 2) | (1u << 5) | (1u << 3), // ready
    (1u << 5) | (1u << 1) | (1u << 4), // running
    (1u << 5) | (1u << 1),             // blocked
    (1u << 5) | (1u << 1) | (1u << 3), // stopping
    (1u << 1) | (1u << 3),             // unavailable
};

// Executes (replicated) the release of `count` steps of the actor's movement
// locks; with navigationLock the navigation lock is released too.
void executeNavigationUnlock(CActor* owner, uint64_t sourceGuid, bool navigationLock, uint32_t count)
{
    ActionLockNavigation action(ActorReference(owner), false, navigationLock, static_cast<int32_t>(count));
    action.mSourceActorGuid = sourceGuid;
    action.execute(false);
}

} // namespace

CAbility::CAbility() { changeState(kStateCreated); }

CAbility::~CAbility()
{
    // The children (the selection among them) are freed by the base.
    mpSelection = nullptr;
    if (mStateIndex == kStateRunning)
        exitState(mStateIndex);
}

void CAbility::initFromDefinition(const AbilityDefinition* definition, uint32_t id)
{
    mpDefinition = definition;
    setSlotTag(this, id);
    if (mStateIndex == kNoState || mStateIndex == kStateCreated)
        changeState(kStateReady);
}

uint32_t CAbility::getId() const { return getSlotTag(this); }

bool CAbility::canActivate(uint32_t force)
{
    if (force & 1u)
        return true;
    CActor* owner = findActor(this);
    if (owner && (getWorldFlags(owner) & (kActorDead | kActorDisabled)))
        return false;
    if (const CAbilitySet* set = findChild<CAbilitySet>(owner); set && set->isBlocked())
        return false;
    if (isDisabled())
        return false;
    return mStateIndex == kStateReady;
}

void CAbility::addDisable(bool up)
{
    if (up)
        adjustCounter(kDisableShift, 1);
    else if (isDisabled())
        adjustCounter(kDisableShift, -1);
}

uint32_t CAbility::getStateId() const { return mStateIndex < kStateCount ? mStateIndex : 0; }

void CAbility::changeState(uint32_t stateId)
{
    if (stateId >= kStateCount)
        return;
    const uint32_t current = mStateIndex;
    if (current == kNoState) {
        mStateIndex = static_cast<uint8_t>(stateId);
        enterState(stateId);
        return;
    }
    if (current == stateId || !(kAllowed[current] & (1u << stateId)))
        return;
    exitState(current);
    mStateIndex = static_cast<uint8_t>(stateId);
    enterState(stateId);
}

void CAbility::enterState(uint32_t stateIndex)
{
    switch (stateIndex) {
    case kStateReady:
        clearTargetAndSelection();
        mFlags &= ~(kFlagYieldsToChargeLoss | kFlag24);
        break;
    case kStateUnavailable:
        clearTargetAndSelection();
        break;
    case kStateRunning:
        mRunFrameCount = 0;
        break;
    case kStateStopping: {
        const uint32_t blocks = counter(kSetBlockShift);
        if (blocks) {
            if (CAbilitySet* set = findChild<CAbilitySet>(findActor(this))) {
                for (uint32_t i = 0; i < blocks; ++i)
                    set->removeBlock();
            }
            mFlags &= ~(0xfu << kSetBlockShift);
        }
        releaseLocks();
        finish();
        break;
    }
    default:
        break;
    }
}

void CAbility::exitState(uint32_t stateIndex)
{
    if (stateIndex != kStateRunning)
        return;
    if (auto* facing = componentAs<CFacingOverride>(mFacingOverride.resolve())) {
        // An override with a lifetime expires by itself.
        if (facing->mLifetime <= 0.0f) {
            facing->destroy(0);
            mFacingOverride.reset();
        }
    }
    if (mpSelection) {
        mpSelection->destroy(0);
        mpSelection = nullptr;
    }
}

void CAbility::clearTargetAndSelection()
{
    if (mpSelection) {
        mpSelection->destroy(0);
        mpSelection = nullptr;
    }
    mTarget.reset();
    mTargetPosition = Vector3::kZero;
}

// The locks the timeline still holds are given back when the ability is
// stopped, where this process simulates the ability: first the steps that
// also took the navigation lock, then the others.
void CAbility::releaseLocks()
{
    if (!shouldSimulateActor(mSourceActorGuid))
        return;
    CActor* owner = findActor(this);
    const uint32_t withNavigation = counter(kFacingLockShift);
    uint32_t steps = counter(kNavigationLockShift);
    if (withNavigation) {
        executeNavigationUnlock(owner, mSourceActorGuid, true, withNavigation);
        steps = (steps - withNavigation) & 0xf;
        mFlags &= ~(0xfu << kFacingLockShift);
    }
    mFlags = (mFlags & ~(0xfu << kNavigationLockShift)) | (steps << kNavigationLockShift);
    if (steps) {
        executeNavigationUnlock(owner, mSourceActorGuid, false, steps);
        mFlags &= ~(0xfu << kNavigationLockShift);
    }
}

bool CAbility::cancel()
{
    if (mStateIndex != kStateRunning)
        return false;
    sendToChildren(findActor(this), kMsgAbilityCancel, this);
    changeState(kStateStopping);
    return true;
}

void CAbility::finish()
{
    mFlags |= kFlagYieldsToChargeLoss;
    sendToChildren(findActor(this), kMsgAbilityFinished, this);
    if (mStateIndex == kStateStopping || mStateIndex == kStateRunning)
        changeState(kStateReady);
}

CActor* CAbility::getTargetActor() { return componentAs<CActor>(mTarget.resolve()); }

void CAbility::setTargetActor(const WeakHandle& target)
{
    mTarget = target;
    mFlags = (mFlags & ~kTargetModeMask) | 1u;
    if (CActor* actor = getTargetActor()) {
        mTargetPosition = actor->getPosition();
        mTargetTime = getWorldTime();
    }
}

void CAbility::setTargetPosition(const Vector3& position)
{
    mTargetPosition = position;
    mFlags = (mFlags & ~kTargetModeMask) | 2u;
    mTargetTime = getWorldTime();
}

bool CAbility::getAimPoint(Vector3& out)
{
    switch (getTargetMode()) {
    case 0: {
        CActor* first = getSelectedActor(0);
        if (!first)
            return false;
        out = first->getPosition();
        return true;
    }
    case 1:
    case 2:
        out = mTargetPosition;
        return true;
    default:
        return false;
    }
}

void CAbility::addSelectedActor(CActor* actor)
{
    if (CActorSet* selection = getSelection())
        selection->add(actor);
}

CActor* CAbility::getSelectedActor(uint32_t index) { return mpSelection ? mpSelection->get(index) : nullptr; }

uint32_t CAbility::getSelectedActorCount() const { return mpSelection ? mpSelection->getCount() : 0; }

void CAbility::clearSelection()
{
    if (!mpSelection)
        return;
    mpSelection->destroy(0);
    mpSelection = nullptr;
}

CActorSet* CAbility::getSelection()
{
    if (!mpSelection)
        mpSelection = static_cast<CActorSet*>(createComponent(this, CActorSet::sTypeIndex));
    return mpSelection;
}

void CAbility::adjustCounter(uint32_t shift, int32_t delta)
{
    const uint32_t value = (counter(shift) + static_cast<uint32_t>(delta)) & 0xf;
    mFlags = (mFlags & ~(0xfu << shift)) | (value << shift);
}

bool CAbility::faceTowards(uint32_t mode, const Vector3& direction, uint8_t optionA, uint8_t optionB,
                           bool keepTracking, int32_t parameter, uint8_t optionC, float duration, float extra)
{
    // Modes 1 and 2 follow the local player's input direction.
    if (mode == 1 || mode == 2)
        return false;
    CActor* owner = findActor(this);
    if (!owner)
        return false;
    auto* facing = componentAs<CFacingOverride>(mFacingOverride.resolve());
    if (!facing) {
        facing = static_cast<CFacingOverride*>(createComponent(owner, CFacingOverride::sTypeIndex));
        if (!facing)
            return false;
        mFacingOverride.set(facing);
    }
    facing->mbSnap = optionB;
    facing->mbSpin = optionC;
    facing->mbInvert = optionA;
    facing->mLifetime = duration;
    facing->mPriority = parameter;
    facing->mTurnRate = extra;

    const Vector3 position = owner->getPosition();
    Vector3 wanted = Vector3::kZero;
    if (mode == 0 && keepTracking && getTargetMode() == 1) {
        facing->faceAbility(this);
        if (facing->getFacing(position, wanted))
            owner->setTransformFromFacing(position, facing->mbInvert ? Kiv::Math::VectorOps::scale(wanted, -1.0f)
                                                                     : wanted);
        return true;
    }
    if (mode == 0) {
        // Towards the target actor or point, or the first selected actor.
        Vector3 aim;
        if (getAimPoint(aim))
            wanted = Kiv::Math::VectorOps::sub(aim, position);
    } else if (mode == 3) {
        wanted = owner->getForward();
    } else if (mode == 4) {
        wanted = normaliseOr(direction, Vector3::kUnitX);
    }

    const float lengthSq = wanted.x * wanted.x + wanted.z * wanted.z;
    if (lengthSq < 1e-4f) {
        facing->destroy(0);
        mFacingOverride.reset();
        return false;
    }
    const float length = std::sqrt(lengthSq);
    facing->setDirection(wanted.x / length, wanted.z / length);
    const Vector3 ground{wanted.x / length, 0.0f, wanted.z / length};
    owner->setTransformFromFacing(position, facing->mbInvert ? Kiv::Math::VectorOps::scale(ground, -1.0f) : ground);
    return true;
}

void CAbility::releaseFacing()
{
    if (auto* facing = componentAs<CFacingOverride>(mFacingOverride.resolve()))
        facing->destroy(0);
}

BehaviorMemory* CAbility::getScriptMemory() { return getOrAddScriptMemory(this); }

BehaviorMemory* CAbility::peekScriptMemory() { return findScriptMemory(this); }

CAbility* CAbility::findAbilityInSubtree(Component* root, uint32_t id)
{
    if (!root)
        return nullptr;
    if (CAbility* ability = componentAs<CAbility>(root); ability && ability->getId() == id)
        return ability;
    for (Component* child = root->firstChild(); child; child = child->nextSibling()) {
        if (CAbility* found = findAbilityInSubtree(child, id))
            return found;
    }
    return nullptr;
}

} // namespace Kiv::Gameplay
