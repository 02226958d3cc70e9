#pragma once
// Keeps a player's client in step with the ability slots the server has
// disabled: the server adds it to the player's actor the first time it
// enables or disables a slot there. It records the disabled slots of its
// own actor, sends them again to the actor's peer on request (message
// 0x426106a0, raised when the peer table binds a peer to the actor), and
// removes itself once every slot is enabled again.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class ComponentRegistry;
class PeerInfo;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class CSolvaneAbilitySynchronizationHelper : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // "gameEvent_onSetAbilitySlotEnabled": (CActor* actor, uint32_t slot,
    // uint32_t enabled).
    static constexpr uint32_t kOnSetAbilitySlotEnabled = 0xB8FF2B86u;
    // Sends the disabled slots again (no payload).
    static constexpr uint32_t kMsgResend = 0x426106a0;
    static constexpr uint32_t kSlotCount = 4;

    CSolvaneAbilitySynchronizationHelper();
    ~CSolvaneAbilitySynchronizationHelper() override;

    // Records the slot of its own actor (others' are ignored); with every
    // slot enabled the helper destroys itself.
    void onSlotEnabled(Kiv::Gameplay::CActor* actor, uint32_t slot, uint32_t enabled);
    // One "PktSetAbilityEnabled" per disabled slot to the actor's peer;
    // nothing without one.
    void resend();

    static void onMessage(Kiv::Gameplay::Component* component, uint32_t hash, ...);

    uint8_t mbSlotDisabled[kSlotCount] = {};
};

// "PktSetAbilityEnabled" (id 180, 7 bytes): u16 id, u32 slot index (by
// slot) or ability id, u8 flags (bit 0 enabled, bit 1 by slot), to the peer.
constexpr uint16_t kPktSetAbilityEnabled = 180;
constexpr uint32_t kPktSetAbilityEnabledSize = 7;
constexpr uint8_t kAbilityEnabledBit = 0x1;
constexpr uint8_t kAbilityBySlotBit = 0x2;
void sendSetAbilityEnabled(int32_t peer, uint32_t value, uint8_t flags);

// Registers the resend handler on the type being registered.
void registerAbilitySynchronizationHelper(Kiv::Gameplay::ComponentRegistry& registry);

} // namespace Kiv::Solvane
