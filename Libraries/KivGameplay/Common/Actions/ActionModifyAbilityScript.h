#pragma once
// The replicated change of one script variable of an ability: the table of
// the ability's CScriptMemory child (made on first use), the ability found
// by its id in the actor's first CAbilitySet child. One class per value
// type; they differ only in the operand and the packet.
//
// apply changes the table with ScriptVariables::applyToTable; when the table
// changed it delivers kMsgAbilityScriptVarChanged (CAbility* ability,
// uint32_t key) to the actor's direct children. replicate sends the type's
// packet when the table changed, to every peer but the one the change came
// from. No actor, no ability set, no such ability: nothing changes.
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"

#include <cstdint>

namespace Kiv::Gameplay {

constexpr uint32_t kMsgAbilityScriptVarChanged = 0x821409b2;

template <class T>
class ActionModifyAbilityScript : public GameplayAction {
public:
    ActionModifyAbilityScript(ActorReference actor, uint32_t abilityId, uint8_t op, uint32_t hash, const T& value)
        : mpActor(actor), mAbilityId(abilityId), mVariableHash(hash), mOperand(value), mOperation(op)
    {
    }
    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    uint32_t mAbilityId;
    uint32_t mVariableHash;
    T mOperand;
    uint8_t mOperation;
    uint8_t mbChanged = 0;
};

using ActionModifyAbilityScriptInt = ActionModifyAbilityScript<int32_t>;
using ActionModifyAbilityScriptUint64 = ActionModifyAbilityScript<uint64_t>;
using ActionModifyAbilityScriptFloat = ActionModifyAbilityScript<float>;
using ActionModifyAbilityScriptHashedString = ActionModifyAbilityScript<HashedString>;
using ActionModifyAbilityScriptVector2 = ActionModifyAbilityScript<Kiv::Math::Vector2>;
using ActionModifyAbilityScriptVector3 = ActionModifyAbilityScript<Kiv::Math::Vector3>;

extern template class ActionModifyAbilityScript<int32_t>;
extern template class ActionModifyAbilityScript<uint64_t>;
extern template class ActionModifyAbilityScript<float>;
extern template class ActionModifyAbilityScript<HashedString>;
extern template class ActionModifyAbilityScript<Kiv::Math::Vector2>;
extern template class ActionModifyAbilityScript<Kiv::Math::Vector3>;

} // namespace Kiv::Gameplay
