/*
 * Finds one charge component below an actor, reduces the requested change to a plain amount and
 * applies it, then packs that amount for the peers. apply rewrites the mode and amount in place,
 * so writePacket sends the converted values and receivers need not convert them again. The applied
 * flag links the two halves: replicate sends nothing until apply has run to its end.
 */
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/HalfFloat.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbilityCharge.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <cmath>

namespace Kiv::Gameplay {

namespace {

// The first charge with the slot tag in the subtree, the root first, each
// component before its children and its children before its next sibling.
CAbilityCharge* findCharge(Component* root, uint32_t chargeId)
{
    if (CAbilityCharge* charge = componentAs<CAbilityCharge>(root); charge && getSlotTag(charge) == chargeId)
        return charge;
    for (Component* child = root->firstChild(); child; child = child->nextSibling()) {
        if (CAbilityCharge* found = findCharge(child, chargeId))
            return found;
    }
    return nullptr;
}


} // namespace

ActionModifyAbilityCharge::ActionModifyAbilityCharge(ActorReference actor, uint8_t mode, uint32_t chargeId,
                                                     uint8_t rounding, bool notify, float amount)
    : mpActor(actor), mMode(mode), mRounding(rounding), mChargeId(chargeId), mAmount(amount),
      mbNotify(notify ? 1 : 0)
{
}

void ActionModifyAbilityCharge::apply()
{
    CActor* actor = mpActor.resolve();
    if (!actor)
        return;
    CAbilityCharge* charge = findCharge(actor, mChargeId);
    if (!charge) {
        KIV_LOG(Kiv::Base::kLogError, "ActionModifyAbilityCharge failed to find ability charge %d for actor %d",
                static_cast<int32_t>(mChargeId), static_cast<int32_t>(actor->mDefinitionId));
        return;
    }
    // Taken before the change so that the gain test at the end compares real counts, not the sign
    // of the amount.
    const float before = charge->getCharges();
    // Seconds become a share of one recharge: 3 seconds against a 12-second recharge add 0.25
    // charges. A duration of zero or less gives 0 and avoids the division.
    if (mMode == kAddSeconds) {
        const float duration = charge->getRechargeDuration();
        mAmount = duration > 0.0f ? mAmount / duration : 0.0f;
        mMode = kAdd;
    } else if (mMode == kAddFractionOfMaximum) {
        // A fraction of 0.5 with a maximum of 4 becomes 2 charges.
        mAmount *= charge->getMaxCharges();
        mMode = kAdd;
    }
    // Rounding follows the conversion, so it works on charges, not seconds: 0.25 becomes 1 with
    // ceiling and 0 with floor.
    if (mRounding == kCeiling)
        mAmount = std::ceil(mAmount);
    else if (mRounding == kFloor)
        mAmount = std::floor(mAmount);
    // The amount travels as a half: the count changes by what every peer
    // will apply, so that a client's count stays the host's. Away from zero,
    // so that a charge filled in N steps of 1/N still fills (0.05 truncated
    // twenty times falls short of one).
    mAmount = Kiv::Base::halfAwayFromZero(mAmount);

    const bool notify = mbNotify != 0;
    switch (mMode) {
    case kAdd:
        // Returning here leaves the applied flag clear, so a change of zero is not sent. Setting
        // has no such test, since a count of zero is a real target.
        if (mAmount == 0.0f)
            return;
        charge->addCharges(notify, mAmount);
        break;
    case kSet:
        charge->setCharges(notify, mAmount);
        break;
    case kAddRefills:
        if (mAmount == 0.0f)
            return;
        charge->addRefills(notify, mAmount);
        break;
    case kAddBaseRecharges:
        if (mAmount == 0.0f)
            return;
        charge->addBaseRecharges(notify, mAmount);
        break;
    default:
        break;
    }
    if (charge->getCharges() > before && mChargeGainedSlot >= 0 && ActorHelpers::isLocallyControlled(actor))
        Kiv::Base::gGameEventBus.publish(kEventOnAnimateChargeGained, mChargeGainedSlot);
    mbApplied = 1;
}

void ActionModifyAbilityCharge::writePacket(uint8_t (&packet)[kPacketSize])
{
    Kiv::Base::writeU16(packet, Packets::kModifyAbilityCharge.mId);
    Wire::writeActor(packet + 2, actorGuidOf(mpActor));
    // Only the low byte travels, so the default slot of -1 is written as 255.
    packet[10] = mMode;
    packet[11] = static_cast<uint8_t>(mChargeGainedSlot & 0xff);
    Kiv::Base::writeU32(packet + 12, mChargeId);
    Wire::writeHalf(packet + 16, mAmount);
    packet[18] = mbNotify;
    // Eight bytes from offset 19 end exactly at the packet size of 27.
    Kiv::Base::writeU64(packet + 19, mSourceActorGuid);
}

void ActionModifyAbilityCharge::replicate()
{
    if (!mbApplied)
        return;
    uint8_t packet[kPacketSize] = {};
    writePacket(packet);
    const char* name = Packets::kModifyAbilityCharge.mpName;
    // A change that came from a peer is not sent back to it, as that peer would count it twice.
    if (mOriginPeer < 0)
        sendPacket(-1, packet, kPacketSize, name);
    else
        sendPacketExcept(mOriginPeer, packet, kPacketSize, name);
}

} // namespace Kiv::Gameplay
