/*
 * Two event bus subscriptions drive the helper. Slot events update a table of disabled slots for
 * its own actor, while peer-info events on the server become a message the helper sends to itself,
 * whose handler walks the table and sends packets. The slot path sends no packet; it keeps the
 * table current for the next resend and ends the helper's life when the table is clear.
 */
#include "Common/Components/CSolvaneAbilitySynchronizationHelper.h"

#include "Common/Components/GameComponentHooks.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

uint32_t CSolvaneAbilitySynchronizationHelper::sTypeIndex = kNoTypeIndex;

namespace {

void onSlotEvent(void* subscriber, CActor* actor, uint32_t slot, uint32_t enabled)
{
    static_cast<CSolvaneAbilitySynchronizationHelper*>(subscriber)->onSlotEnabled(actor, slot, enabled);
}

// A peer bound to the helper's actor hears its disabled slots again.
void onPeerInfoChanged(void* subscriber, PeerInfo* peer)
{
    auto* helper = static_cast<CSolvaneAbilitySynchronizationHelper*>(subscriber);
    CActor* actor = findActor(helper);
    // The test against 0 keeps a peer that has no actor from matching an actor whose world id is
    // also 0.
    if (peer && actor && isServer() && peer->mActor != 0 && peer->mActor == getWorldId(actor))
        sendMessage(helper, CSolvaneAbilitySynchronizationHelper::kMsgResend);
}

} // namespace

void sendSetAbilityEnabled(int32_t peer, uint32_t value, uint8_t flags)
{
    // The id sits at byte 0, the value at 2 and the flags at 6. Slot 2 sent by slot gives B4 00 02
    // 00 00 00 02.
    uint8_t packet[kPktSetAbilityEnabledSize] = {};
    Kiv::Base::writeU16(packet, kPktSetAbilityEnabled);
    Kiv::Base::writeU32(packet + 2, value);
    Kiv::Base::writeU8(packet + 6, flags);
    sendPacket(peer, packet, kPktSetAbilityEnabledSize, "PktSetAbilityEnabled");
}

CSolvaneAbilitySynchronizationHelper::CSolvaneAbilitySynchronizationHelper()
{
    auto& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(this, kOnSetAbilitySlotEnabled, &onSlotEvent, 0, "CSolvaneAbilitySynchronizationHelper",
                  "gameEvent_onSetAbilitySlotEnabled");
    bus.subscribe(this, SessionEvents::kOnPeerInfoChanged, &onPeerInfoChanged, 0,
                  "CSolvaneAbilitySynchronizationHelper", "onPeerInfoChanged");
}

CSolvaneAbilitySynchronizationHelper::~CSolvaneAbilitySynchronizationHelper()
{
    // The bus was given this object's address as subscriber, so both subscriptions must end before
    // the object does.
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
}

void CSolvaneAbilitySynchronizationHelper::onSlotEnabled(CActor* actor, uint32_t slot, uint32_t enabled)
{
    // The slot bound also protects the table write below: slots 0 to 3 pass, 4 is dropped.
    if (!actor || actor != findActor(this) || slot >= kSlotCount)
        return;
    mbSlotDisabled[slot] = enabled ? 0 : 1;
    for (uint8_t disabled : mbSlotDisabled)
        if (disabled)
            return;
    // Another enable event can arrive while destruction is pending, and must not request it twice.
    if (!isPendingDestroy())
        destroy(0);
}

void CSolvaneAbilitySynchronizationHelper::resend()
{
    CActor* actor = findActor(this);
    PeerInfo* peer = actor ? PeerInfoManager::findByActor(getWorldId(actor)) : nullptr;
    // The local player's own record has no connection to send to.
    if (!peer || peer->mbIsLocal || peer->mPeerId < 0)
        return;
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        if (mbSlotDisabled[slot])
            sendSetAbilityEnabled(peer->mPeerId, slot, kAbilityBySlotBit);
}

void CSolvaneAbilitySynchronizationHelper::onMessage(Component* component, uint32_t hash, ...)
{
    if (hash == kMsgResend)
        static_cast<CSolvaneAbilitySynchronizationHelper*>(component)->resend();
}

void registerAbilitySynchronizationHelper(ComponentRegistry& registry)
{
    registry.addMessageHandler(CSolvaneAbilitySynchronizationHelper::kMsgResend,
                               &CSolvaneAbilitySynchronizationHelper::onMessage);
}

} // namespace Kiv::Solvane
