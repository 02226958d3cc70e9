#pragma once
// One operation on one attribute of an actor's CAttributeSet: set or add a
// value slot, set or add the base, set or clear the override. The attribute
// set recomputes the value and tells the actor's components when it moved.
// Indices and slots come from peers: one the actor's layout lacks changes
// nothing, and so does an operation outside 0..5. Replicated as
// "PktModifyAttribute" in every case; the slot key travels in one byte.
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionModifyAttribute : public GameplayAction {
public:
    enum Operation : int8_t {
        kSetSlot = 0,
        kAddToSlot = 1,
        kSetBase = 2,
        kAddToBase = 3,
        kSetOverride = 4,
        kClearOverride = 5,
    };

    ActionModifyAttribute(ActorReference actor, int8_t operation, uint8_t attributeIndex, int32_t modifierKey,
                          float amount)
        : mpActor(actor), mAttributeOp(operation), mAttributeIndex(attributeIndex), mModifierKey(modifierKey),
          mAmount(amount)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    int8_t mAttributeOp;
    uint8_t mAttributeIndex;
    int32_t mModifierKey; // the value slot of operations 0 and 1
    float mAmount;
};

} // namespace Kiv::Gameplay
