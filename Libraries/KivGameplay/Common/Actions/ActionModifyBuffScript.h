#pragma once
// The replicated change of one script variable of a buff: the buff's own
// variable table, the buff found by its 48-bit world id in the actor's first
// CBuffSet child (an ended buff still in the set counts). One class per
// value type; they differ only in the operand and the packet.
//
// apply changes the table with ScriptVariables::applyToTable; when the table
// changed it delivers kMsgBuffScriptVarChanged (CBuff* buff, uint32_t key)
// to the actor's direct children. replicate sends the type's packet when the
// table changed, to every peer but the one the change came from. No actor,
// no buff set, no such buff: nothing changes.
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"

#include <cstdint>

namespace Kiv::Gameplay {

constexpr uint32_t kMsgBuffScriptVarChanged = 0x64810867;

template <class T>
class ActionModifyBuffScript : public GameplayAction {
public:
    ActionModifyBuffScript(ActorReference actor, uint64_t buffGuid, uint8_t op, uint32_t hash, const T& value)
        : mpActor(actor), mBuffGuid(buffGuid), mVariableHash(hash), mOperand(value), mOperation(op)
    {
    }
    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    uint64_t mBuffGuid;
    uint32_t mVariableHash;
    T mOperand;
    uint8_t mOperation;
    uint8_t mbChanged = 0;
};

using ActionModifyBuffScriptInt = ActionModifyBuffScript<int32_t>;
using ActionModifyBuffScriptUint64 = ActionModifyBuffScript<uint64_t>;
using ActionModifyBuffScriptFloat = ActionModifyBuffScript<float>;
using ActionModifyBuffScriptHashedString = ActionModifyBuffScript<HashedString>;
using ActionModifyBuffScriptVector2 = ActionModifyBuffScript<Kiv::Math::Vector2>;
using ActionModifyBuffScriptVector3 = ActionModifyBuffScript<Kiv::Math::Vector3>;

extern template class ActionModifyBuffScript<int32_t>;
extern template class ActionModifyBuffScript<uint64_t>;
extern template class ActionModifyBuffScript<float>;
extern template class ActionModifyBuffScript<HashedString>;
extern template class ActionModifyBuffScript<Kiv::Math::Vector2>;
extern template class ActionModifyBuffScript<Kiv::Math::Vector3>;

} // namespace Kiv::Gameplay
