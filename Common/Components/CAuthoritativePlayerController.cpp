/*
 * Turns messages sent to a player's controller into actions on the player's actor. onMessage
 * unpacks the arguments; moves and stops are executed at once, while ability requests go into
 * mQueue and are retried by update() through process(). The message paths and the update pass all
 * go through controlledActor() first, which also gives the queue its actor. A new message needs
 * both a case in onMessage and an entry in the registration at the end.
 */
#include "Common/Components/CAuthoritativePlayerController.h"

#include "Common/Components/GameComponentHooks.h"
#include "KivGameplay/Common/Actions/ActionMoveTo.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionStopAt.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"

#include <cstdarg>

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

uint32_t CAuthoritativePlayerController::sTypeIndex = kNoTypeIndex;

CAuthoritativePlayerController::~CAuthoritativePlayerController() = default;

// The search runs once, even if it finds nothing: a null result is kept and not looked up again.
// The component must therefore be attached under its actor before the first call.
CActor* CAuthoritativePlayerController::controlledActor()
{
    if (!mbBound) {
        mbBound = 1;
        mQueue.mpActor = findActor(parent());
    }
    return mQueue.mpActor;
}

void CAuthoritativePlayerController::onPlayAbilityRequest(uint32_t abilityId, CActor* target,
                                                          const Kiv::Math::Vector3& position, int32_t targetType,
                                                          int32_t positionFlag, int32_t extraFlag)
{
    // Called for its side effect: it fills mQueue.mpActor before the queue needs it.
    controlledActor();
    // Just the low byte of the target type is kept, so -1 arrives as 255. The extra flag goes
    // ahead of the position flag here, and is passed again as a bool.
    mQueue.request(abilityId, target, position, uint32_t(targetType) & 0xffu, uint32_t(extraFlag),
                   uint32_t(positionFlag), extraFlag != 0);
}

void CAuthoritativePlayerController::process()
{
    controlledActor();
    mQueue.update();
}

void CAuthoritativePlayerController::removeRequest(uint32_t abilityId)
{
    CActor* actor = controlledActor();
    auto* set = actor ? findChild<CAbilitySet>(actor) : nullptr;
    Kiv::Gameplay::CAbility* ability = set ? set->findAbility(abilityId) : nullptr;
    if (!ability)
        return;
    for (uint32_t i = 0; i < mQueue.mCount; ++i) {
        // Compares the abilities the ids resolve to, not the ids, so a request queued under
        // another id of the same ability is dropped too. The loop ends at the first removal and
        // does not go on over records that have just changed.
        if (set->findAbility(mQueue.mpRecords[i].mAbilityId) == ability) {
            mQueue.remove(i);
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
    // A move is dropped without notice if the actor is dead or not yet spawned, or if its movement
    // controller is absent or refuses orders.
    if ((flags & kActorFlagDead) || !(flags & kActorFlagSpawned) || !movement || !movement->canAcceptOrders())
        return;
    // The move starts from the actor's position at this moment, not from one supplied by the
    // sender.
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
    // A stop is checked less strictly than a move: with no movement controller it still goes
    // through, and the dead and spawned flags are not consulted.
    if (movement && movement->isHolding())
        return;
    ActionStopAt(ActorReference(actor), position, facing, sequence).execute(false);
}

void CAuthoritativePlayerController::update(Component* component)
{
    static_cast<CAuthoritativePlayerController*>(component)->process();
}

// Variable arguments carry no type information, so each case must read them in the sender's order
// and with the sender's types. That is why the ability case reads a pointer it does not use:
// skipping it would shift both flags after it.
void CAuthoritativePlayerController::onMessage(Component* component, uint32_t hash, ...)
{
    auto* self = static_cast<CAuthoritativePlayerController*>(component);
    va_list arguments;
    va_start(arguments, hash);
    switch (hash) {
    case ActionPlayAbility::kMsgPlayAbilityRequest: {
        const uint32_t abilityId = va_arg(arguments, uint32_t);
        CActor* target = va_arg(arguments, CActor*);
        const auto* position = va_arg(arguments, const Kiv::Math::Vector3*);
        const int32_t targetType = va_arg(arguments, int32_t);
        va_arg(arguments, const uint64_t*); // the source: the controlled player
        const int32_t positionFlag = va_arg(arguments, int32_t);
        const int32_t extraFlag = va_arg(arguments, int32_t);
        // A null position becomes the zero vector and the request goes on, whereas moves and stops
        // with a null pointer are dropped.
        self->onPlayAbilityRequest(abilityId, target, position ? *position : Kiv::Math::Vector3::kZero, targetType,
                                   positionFlag, extraFlag);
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
    // The cases leave by break so that this line is reached; a return inside the switch would skip
    // it.
    va_end(arguments);
}

void registerAuthoritativePlayerController(ComponentRegistry& registry)
{
    registry.setHandler(5, &CAuthoritativePlayerController::update, false);
    // These four hashes match the cases in onMessage; a hash missing here would not be delivered
    // to it.
    for (uint32_t hash : {CAuthoritativePlayerController::kMsgMoveTo, CAuthoritativePlayerController::kMsgStopAt,
                          ActionPlayAbility::kMsgPlayAbilityRequest, CAuthoritativePlayerController::kMsgCancelRequest})
        registry.addMessageHandler(hash, &CAuthoritativePlayerController::onMessage);
}

} // namespace Kiv::Solvane
