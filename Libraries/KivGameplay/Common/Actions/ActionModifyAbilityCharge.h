#pragma once
// Changes the count of one CAbilityCharge of an actor (found by its slot
// tag): add, set, or add an amount measured in maximum charges, recharge
// seconds, refills or base recharges. Raises
// "gameEvent_onAnimateChargeGained" for the local player's HUD when the count
// of a locally controlled actor grows. Replicated as "PktModifyAbilityCharge"
// once applied; modes 2 and 3 are converted in place and travel as mode 1.
// The amount is applied as the half the packet carries (rounded away from
// zero), so that the sender's count and every receiver's stay the same.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionModifyAbilityCharge : public GameplayAction {
public:
    enum Mode : uint8_t {
        kNoChange = 0,
        kAdd = 1,
        kAddFractionOfMaximum = 2,
        kAddSeconds = 3,
        kSet = 4,
        kAddRefills = 5,
        kAddBaseRecharges = 6,
    };
    enum Rounding : uint8_t {
        kNoRounding = 0,
        kCeiling = 1,
        kFloor = 2,
    };
    static constexpr uint32_t kEventOnAnimateChargeGained = Kiv::Base::hashFnv1a("gameEvent_onAnimateChargeGained");
    static constexpr uint32_t kPacketSize = 27;

    ActionModifyAbilityCharge(ActorReference actor, uint8_t mode, uint32_t chargeId, uint8_t rounding, bool notify,
                              float amount);
    // Only slots of 0 or more raise the event.
    void setChargeGainedSlot(int32_t slot) { mChargeGainedSlot = slot; }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    // The packet as replicate sends it.
    void writePacket(uint8_t (&packet)[kPacketSize]);

    ActorReference mpActor;
    uint8_t mMode;
    uint8_t mRounding;
    uint32_t mChargeId;
    float mAmount;
    int32_t mChargeGainedSlot = -1;
    uint8_t mbApplied = 0;
    uint8_t mbNotify;
};

} // namespace Kiv::Gameplay
