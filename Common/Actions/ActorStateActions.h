#pragma once
// Changes of an actor's state: abilities enabled or focused, the
// transformation of a hero and the state of a capture point.
#include "Common/Actions/GameActionFrame.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Solvane {

class CCapturePoint;

// Enables or disables an ability of the target, by its name hash or by its
// slot (0 primary, 1 special, 2 tool, 3 dash). The target is set by the
// builder when it names an actor.
class ActionSetAbilityEnabled : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 180;
    static constexpr uint32_t kPacketSize = 7;
    struct BySlot {};

    ActionSetAbilityEnabled() = default;
    explicit ActionSetAbilityEnabled(ActorRef target) : mTarget(target) {}
    ActionSetAbilityEnabled(uint32_t abilityId, uint8_t enabled) : mAbilityId(abilityId), mbEnabled(enabled) {}
    ActionSetAbilityEnabled(BySlot, uint32_t slotIndex, uint8_t enabled)
        : mSlotIndex(slotIndex), mbEnabled(enabled), mbBySlot(1)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mTarget;
    uint32_t mAbilityId = 0;
    uint32_t mSlotIndex = 0;
    uint8_t mbEnabled = 0;
    uint8_t mbBySlot = 0;
    uint8_t mbApplied = 0; // set by apply
};

// Through the actor's delegate, toggles flag bit 0 of the abilities of the
// actor's CAbilitySet: a set bit is cleared, else it is set on the abilities
// whose name hashes to the value (the tutorial's focus). Replicates nothing.
class ActionSelectAbilityByName : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 0;

    ActionSelectAbilityByName() = default;
    ActionSelectAbilityByName(ActorRef actor, uint32_t abilityHash) : mActor(actor), mAbilityHash(abilityHash) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
    uint32_t mAbilityHash = 0;
};
using ActionFocusAbility = ActionSelectAbilityByName;

class ActionTransform : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 166;
    static constexpr uint32_t kPacketSize = 10;

    ActionTransform() = default;
    explicit ActionTransform(ActorRef actor) : mActor(actor) {}
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    ActorRef mActor;
};

// A capture point's state: team 255 leaves the owner unchanged.
class ActionSetCapturePointState : public Kiv::Gameplay::GameplayAction {
public:
    static constexpr uint32_t kPacketId = 168;
    static constexpr uint32_t kPacketSize = 14;
    static constexpr uint8_t kKeepTeam = 255;

    ActionSetCapturePointState() = default;
    ActionSetCapturePointState(CCapturePoint* capturePoint, uint8_t team, uint8_t active, float progress)
        : mpCapturePoint(capturePoint), mTeam(team), mProgress(progress), mbActive(active)
    {
    }
    Kiv::Gameplay::GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override
    {
        return cloneAs(queue, *this);
    }
    void apply() override;
    void replicate() override;

    CCapturePoint* mpCapturePoint = nullptr;
    uint8_t mTeam = kKeepTeam;
    float mProgress = 0.0f; // a half on the wire
    uint8_t mbActive = 0;
};

} // namespace Kiv::Solvane
