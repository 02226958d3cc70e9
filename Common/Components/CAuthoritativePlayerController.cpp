#include "Common/Components/CAuthoritativePlayerController.h"

#include "Common/Components/GameComponentHooks.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionMoveTo.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionStopAt.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"

#include <cstdarg>
#include <cstring>

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

uint32_t CAuthoritativePlayerController::sTypeIndex = kNoTypeIndex;

namespace {

bool isDead(const CActor* actor)
{
    return (getWorldFlags(actor) & kActorFlagDead) != 0;
}

} // namespace

CAuthoritativePlayerController::~CAuthoritativePlayerController()
{
    clear();
}

CActor* CAuthoritativePlayerController::controlledActor()
{
    if (!mbBound) {
        mbBound = 1;
        mpControlledActor = findActor(parent());
    }
    return mpControlledActor;
}

bool CAuthoritativePlayerController::play(const AbilityRequest& request)
{
    CActor* actor = controlledActor();
    if (!actor)
        return false;
    const ActorReference target = ActorReference::fromGuid(request.mTargetGuid);
    ActionPlayAbility action(ActorReference(actor), target, request.mPosition, int32_t(request.mAbilityId),
                             int8_t(request.mTargetType));
    action.mbForce = 0;
    action.mbPositionFlag = request.mbPositionFlag;
    action.mExtraFlag = request.mbImmediate;
    action.mSourceActorGuid = request.mSourceGuid;
    action.execute(false);
    return action.mbPlayed != 0;
}

void CAuthoritativePlayerController::removeAt(uint32_t index)
{
    if (index >= mRequestCount)
        return;
    std::memmove(mpRequests + index, mpRequests + index + 1, sizeof(AbilityRequest) * (mRequestCount - index - 1));
    --mRequestCount;
    if (mRequestCount == 0)
        clear();
}

void CAuthoritativePlayerController::clear()
{
    Kiv::Base::memFree(mpRequests);
    mpRequests = nullptr;
    mRequestCount = 0;
    mRequestCapacity = 0;
}

void CAuthoritativePlayerController::enqueue(const AbilityRequest& request)
{
    CActor* actor = controlledActor();
    if (!actor || isDead(actor))
        return;
    auto* set = findChild<CAbilitySet>(actor);
    if (!set || !set->findAbility(request.mAbilityId))
        return;
    if (request.mbImmediate) {
        play(request);
        return;
    }
    for (uint32_t i = 0; i < mRequestCount; ++i) {
        if (mpRequests[i].mAbilityId == request.mAbilityId) {
            mpRequests[i] = request;
            mpRequests[i].mAge = 0.0f;
            return;
        }
    }
    process(0.0f);
    const uint32_t maximum = mMaxRequests ? mMaxRequests : 1;
    while (mRequestCount >= maximum)
        removeAt(0);
    if (mRequestCount == mRequestCapacity) {
        const uint32_t capacity = mRequestCapacity ? mRequestCapacity * 2 : maximum;
        auto* grown = static_cast<AbilityRequest*>(Kiv::Base::memAlloc(sizeof(AbilityRequest) * capacity));
        if (!grown)
            return;
        if (mRequestCount)
            std::memcpy(grown, mpRequests, sizeof(AbilityRequest) * mRequestCount);
        Kiv::Base::memFree(mpRequests);
        mpRequests = grown;
        mRequestCapacity = capacity;
    }
    mpRequests[mRequestCount] = request;
    mpRequests[mRequestCount].mAge = 0.0f;
    ++mRequestCount;
}

void CAuthoritativePlayerController::process(float delta)
{
    CActor* actor = controlledActor();
    if (!actor)
        return;
    if (isDead(actor)) {
        clear();
        return;
    }
    for (uint32_t i = 0; i < mRequestCount;) {
        AbilityRequest& request = mpRequests[i];
        ++request.mAttempts;
        request.mAge += delta;
        if (play(request) || request.mAge > mRequestTuning)
            removeAt(i);
        else
            ++i;
    }
}

void CAuthoritativePlayerController::removeRequest(uint32_t abilityId)
{
    CActor* actor = controlledActor();
    auto* set = actor ? findChild<CAbilitySet>(actor) : nullptr;
    Kiv::Gameplay::CAbility* ability = set ? set->findAbility(abilityId) : nullptr;
    if (!ability)
        return;
    for (uint32_t i = 0; i < mRequestCount; ++i) {
        if (set->findAbility(mpRequests[i].mAbilityId) == ability) {
            removeAt(i);
            return;
        }
    }
}

void CAuthoritativePlayerController::onMoveTo(const Kiv::Math::Vector3& destination, int32_t sequence)
{
    CActor* actor = controlledActor();
    if (!actor)
        return;
    const uint64_t flags = getWorldFlags(actor);
    auto* movement = findChild<CMovementControllerAuthoritative>(actor);
    if ((flags & kActorFlagDead) || !(flags & kActorFlagSpawned) || !movement || !movement->canAcceptOrders())
        return;
    ActionMoveTo(ActorReference(actor), actor->getPosition(), destination, sequence).execute(false);
}

void CAuthoritativePlayerController::onStopAt(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing,
                                              int32_t sequence)
{
    CActor* actor = controlledActor();
    if (!actor)
        return;
    // A hold order moves the actor itself.
    auto* movement = findChild<CMovementControllerAuthoritative>(actor);
    if (movement && movement->isHolding())
        return;
    ActionStopAt(ActorReference(actor), position, facing, sequence).execute(false);
}

void CAuthoritativePlayerController::update(Component* component)
{
    static_cast<CAuthoritativePlayerController*>(component)->process(getFrameDelta());
}

void CAuthoritativePlayerController::onMessage(Component* component, uint32_t hash, ...)
{
    auto* self = static_cast<CAuthoritativePlayerController*>(component);
    va_list arguments;
    va_start(arguments, hash);
    switch (hash) {
    case ActionPlayAbility::kMsgPlayAbilityRequest: {
        AbilityRequest request{};
        request.mAbilityId = va_arg(arguments, uint32_t);
        CActor* target = va_arg(arguments, CActor*);
        const auto* position = va_arg(arguments, const Kiv::Math::Vector3*);
        request.mTargetType = va_arg(arguments, int32_t);
        const auto* source = va_arg(arguments, const uint64_t*);
        request.mbPositionFlag = uint8_t(va_arg(arguments, int32_t));
        request.mbImmediate = va_arg(arguments, int32_t) != 0 ? 1 : 0;
        request.mTargetGuid = target ? getWorldId(target) : 0;
        request.mPosition = position ? *position : Kiv::Math::Vector3::kZero;
        request.mSourceGuid = source ? *source : 0;
        self->enqueue(request);
        break;
    }
    case kMsgMoveTo: {
        const auto* destination = va_arg(arguments, const Kiv::Math::Vector3*);
        const int32_t sequence = va_arg(arguments, int32_t);
        if (destination)
            self->onMoveTo(*destination, sequence);
        break;
    }
    case kMsgStopAt: {
        const auto* position = va_arg(arguments, const Kiv::Math::Vector3*);
        const auto* facing = va_arg(arguments, const Kiv::Math::Vector3*);
        const int32_t sequence = va_arg(arguments, int32_t);
        if (position && facing)
            self->onStopAt(*position, *facing, sequence);
        break;
    }
    case kMsgCancelRequest:
        self->removeRequest(va_arg(arguments, uint32_t));
        break;
    default:
        break;
    }
    va_end(arguments);
}

void registerAuthoritativePlayerController(ComponentRegistry& registry)
{
    registry.setHandler(5, &CAuthoritativePlayerController::update, false);
    for (uint32_t hash : {CAuthoritativePlayerController::kMsgMoveTo, CAuthoritativePlayerController::kMsgStopAt,
                          ActionPlayAbility::kMsgPlayAbilityRequest, CAuthoritativePlayerController::kMsgCancelRequest})
        registry.addMessageHandler(hash, &CAuthoritativePlayerController::onMessage);
}

} // namespace Kiv::Solvane
