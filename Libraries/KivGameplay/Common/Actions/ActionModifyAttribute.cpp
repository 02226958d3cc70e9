/*
 * Maps an operation code to one call on the actor's attribute set. No flag links the two methods:
 * replicate builds its packet from the request's own fields, whatever apply did.
 */
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"

#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

void ActionModifyAttribute::apply()
{
    CActor* actor = mpActor.resolve();
    CAttributeSet* attributes = actor ? findChild<CAttributeSet>(actor) : nullptr;
    if (!attributes)
        return;
    // A negative key names no slot.
    const auto slot = static_cast<uint32_t>(mModifierKey);
    // A negative operation wraps to a large value, -1 to 255, so it matches no case and ends in
    // default.
    switch (static_cast<uint8_t>(mAttributeOp)) {
    case kSetSlot:
        attributes->setSlot(mAttributeIndex, slot, mAmount);
        break;
    case kAddToSlot:
        attributes->addToSlot(mAttributeIndex, slot, mAmount);
        break;
    case kSetBase:
        attributes->setBase(mAttributeIndex, mAmount);
        break;
    case kAddToBase:
        attributes->addToBase(mAttributeIndex, mAmount);
        break;
    case kSetOverride:
        attributes->setOverride(mAttributeIndex, mAmount);
        break;
    // mAmount plays no part here, though the packet still carries it.
    case kClearOverride:
        attributes->clearOverride(mAttributeIndex);
        break;
    default:
        break;
    }
}

void ActionModifyAttribute::replicate()
{
    // Keys from -128 to 127 keep their value in this cast; -1 still arrives as -1.
    sendModifyAttribute(-1, actorGuidOf(mpActor), mAttributeOp, mAttributeIndex, static_cast<int8_t>(mModifierKey),
                        mAmount, mSourceActorGuid, mOriginPeer < 0 ? -1 : mOriginPeer);
}

} // namespace Kiv::Gameplay
