/*
 * Offers a flex and hex pair to the player who stands in a circle around the owning actor, by
 * keeping a short button buff alive on that player. The init message brings the pair and builds
 * the trigger volume. From then on the volume's stay callback renews the buff and the exit
 * callback drops the inside flag. Since the buff runs out by itself, leaving the circle needs no
 * cancel; cancelShowButtons is for taking the button away at once.
 */
#include "Common/Components/CFlexHexChoice.h"

#include "Common/Actions/GameActionFrame.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CTriggerVolume.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <cfloat>
#include <cstdarg>
#include <vector>

namespace Kiv::Solvane {

using Kiv::Gameplay::CActor;
using Kiv::Gameplay::componentAs;
using Kiv::Gameplay::TriggerVolumeShape;
using Kiv::Gameplay::WeakHandle;

uint32_t CFlexHexChoice::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

namespace {

constexpr uint64_t kPlayerFlag = 1;
constexpr uint32_t kMaxActors = 1024;

// Entering needs no work of its own, because the stay callback sets the inside flag.
void ignoreOccupant(TriggerVolumeShape*, WeakHandle*, void*) {}

// The occupant's actor when it is a player this device votes for: its
// slot-0 player or a remote player. A stale handle is cleared.
CActor* qualifyingOccupant(WeakHandle* occupant)
{
    Kiv::Gameplay::Component* component = occupant ? occupant->resolve() : nullptr;
    if (!component || !hasComponentFlags(component, kPlayerFlag))
        return nullptr;
    CActor* actor = Kiv::Gameplay::findActor(component);
    const uint8_t slot = Kiv::Gameplay::ActorHelpers::getLocalSlotOfActor(actor);
    // Slot 255 marks a remote player. A second local player, in slot 1 for example, is turned
    // away.
    return actor && (slot == 0 || slot == 255) ? actor : nullptr;
}

} // namespace

void CFlexHexChoice::onInitMessage(Kiv::Gameplay::Component* component, uint32_t messageId, ...)
{
    // Variadic arguments carry no type information, so the sender must pass two 32-bit values,
    // flex first and hex second.
    va_list arguments;
    va_start(arguments, messageId);
    const uint32_t flexId = va_arg(arguments, uint32_t);
    const uint32_t hexId = va_arg(arguments, uint32_t);
    va_end(arguments);
    if (auto* self = componentAs<CFlexHexChoice>(component); self && messageId == kMsgInit)
        self->init(flexId, hexId);
}

void CFlexHexChoice::init(uint32_t flexId, uint32_t hexId)
{
    mFlexId = flexId;
    mHexId = hexId;
    CActor* owner = Kiv::Gameplay::findActor(parent());
    // A repeated init keeps the volume it already has and only sets its circle and callbacks
    // again.
    if (!mpTriggerVolume)
        mpTriggerVolume = componentAs<Kiv::Gameplay::CTriggerVolume>(
            Kiv::Gameplay::createComponent(this, Kiv::Gameplay::CTriggerVolume::sTypeIndex));
    if (mpTriggerVolume) {
        mpTriggerVolume->mOwner.set(owner);
        // The circle lies in the x/z plane. The height range covers every finite float, so a
        // player's y does not matter.
        const Kiv::Math::Vector3 at = owner ? owner->getPosition() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f};
        mpTriggerVolume->setCircle(Kiv::Gameplay::CTriggerVolume::kFlagTracked, {at.x, at.z}, kRadius, -FLT_MAX,
                                   FLT_MAX);
        mpTriggerVolume->mShape.setOnEnter(&ignoreOccupant, this);
        mpTriggerVolume->mShape.setOnExit(&onOccupantExit, this);
        mpTriggerVolume->mShape.setOnInside(&onOccupantStay, this);
    }
    mbInitialised = 1;
}

void CFlexHexChoice::onOccupantExit(TriggerVolumeShape*, WeakHandle* occupant, void* user)
{
    auto* self = static_cast<CFlexHexChoice*>(user);
    // All qualifying players share this one flag. When one of two leaves it drops to 0, and the
    // next stay call for the other raises it again.
    if (self && qualifyingOccupant(occupant))
        self->mbPlayerInside = 0;
}

void CFlexHexChoice::onOccupantStay(TriggerVolumeShape*, WeakHandle* occupant, void* user)
{
    auto* self = static_cast<CFlexHexChoice*>(user);
    CActor* player = self ? qualifyingOccupant(occupant) : nullptr;
    if (!player)
        return;
    // Set ahead of the button test, so presence is still tracked on a choice whose button has been
    // switched off.
    self->mbPlayerInside = 1;
    if (!self->mbShowButtonEnabled)
        return;
    // The ids travel as integer arguments of the buff. Each stay call applies it for another 0.2
    // seconds, so the button vanishes soon after the calls stop.
    Kiv::Gameplay::ActionApplyBuff(ActorRef(player), ActorRef(player), kShowButtonBuff, 0, int32_t(self->mFlexId),
                                   int32_t(self->mHexId), 0, kShowButtonSeconds, 1, 0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
}

void CFlexHexChoice::cancelShowButtons()
{
    // The buffer is on the heap because 1024 pointers would take 8 KB of stack on a 64-bit build.
    std::vector<Kiv::Gameplay::Component*> actors(kMaxActors);
    const uint32_t count = Kiv::Gameplay::enumerateComponents(actors.data(), kMaxActors, CActor::sTypeIndex, false);
    for (uint32_t i = 0; i < count; ++i)
        if (hasComponentFlags(actors[i], kPlayerFlag))
            Kiv::Gameplay::ActionCancelBuff(ActorRef(static_cast<CActor*>(actors[i])), kShowButtonBuff).execute(false);
}

void registerFlexHexChoice(Kiv::Gameplay::ComponentRegistry& registry)
{
    registry.addMessageHandler(CFlexHexChoice::kMsgInit, &CFlexHexChoice::onInitMessage);
}

} // namespace Kiv::Solvane
