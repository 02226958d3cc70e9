#pragma once
// An actor's second form. The component holds the ability sets of both
// forms: the one in use (linked into the actor's own ability set) and the
// other one, to which it relays eight ability messages so that the form not
// in use keeps in step. On the server it makes a transformed actor play its
// revert ability when its health drops below 100. toggle switches the
// forms; the actor's set-up fills the form record and values.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CAbilitySet;
class CActor;
class CBuffSet;
class ComponentRegistry;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class CTransformation : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // The actor's world flag bit of the transformed form.
    static constexpr uint64_t kFlagTransformed = uint64_t(1) << 32;
    static constexpr uint64_t kFlagTransformedForm = 0x8000;
    static constexpr uint32_t kRevertAbility = 0x22c57ce0;
    static constexpr float kRevertHealth = 100.0f;
    // "gameEvent_onTransformation": (uint32_t value, CActor* actor, uint8_t
    // now transformed).
    static constexpr uint32_t kOnTransformation = 0x072f3812;
    // Messages to the actor's direct children: the aim is cancelled (); the
    // form changes (int now transformed), then has changed (uint32_t value,
    // int now transformed).
    static constexpr uint32_t kMsgCancelAim = 0x1d71043b;
    static constexpr uint32_t kMsgFormChanging = 0x555f07dc;
    static constexpr uint32_t kMsgFormChanged = 0x3f4306b5;
    // Buff events raised on the actor's buffs: leaving / entering the form,
    // then left / entered.
    static constexpr uint32_t kBuffLeaveForm = 0x7fecbe4c;
    static constexpr uint32_t kBuffEnterForm = 0x8d9b3588;
    static constexpr uint32_t kBuffLeftForm = 0xeb37363f;
    static constexpr uint32_t kBuffEnteredForm = 0x6e67cf25;

    CTransformation();

    // Switches the actor to its other form.
    void toggle();
    // Whether the actor wears its second form (false without an actor).
    bool isTransformed();
    // Phase 4, server only, while armed: plays the revert ability of a
    // transformed actor whose health is below 100.
    void revertCheck();

    Kiv::Gameplay::CAbilitySet* activeSet();
    Kiv::Gameplay::CAbilitySet* inactiveSet();

    static void onMessage(Kiv::Gameplay::Component* component, uint32_t hash, ...);
    static void update(Kiv::Gameplay::Component* component);

    // The record whose first 32-bit word is the transformed form's value.
    const void* mpFormDef = nullptr;
    uint64_t mTickStampA = 0;
    uint64_t mTickStampB = 0;
    Kiv::Gameplay::WeakHandle mActiveSet;
    Kiv::Gameplay::WeakHandle mInactiveSet;
    Kiv::Gameplay::CBuffSet* mpBuffSet = nullptr;
    uint32_t mFormBuff = 0;
    uint32_t mNormalValue = 0;
    // While set, the revert check runs.
    const void* mpRevertArmed = nullptr;
};

// Registers the phase-4 check and the eight relayed messages on the type
// being registered.
void registerTransformation(Kiv::Gameplay::ComponentRegistry& registry);

} // namespace Kiv::Solvane
