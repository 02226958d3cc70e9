#pragma once
// The replicated change of one script variable of the level: the table of
// the world's first live CLevel. One class per value type; they differ only
// in the operand and the packet.
//
// apply changes the table with ScriptVariables::applyToTable; when the table
// changed it publishes kEventOnModifyLevelScriptVar (BehaviorMemory* table,
// uint32_t key) on the game bus. replicate sends the type's packet to every
// peer when the table changed. Without a live level nothing changes.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"

#include <cstdint>

namespace Kiv::Gameplay {

// "gameEvent_onModifyLevelScriptVar".
constexpr uint32_t kEventOnModifyLevelScriptVar = 0x169ce737;
static_assert(kEventOnModifyLevelScriptVar == Kiv::Base::hashFnv1a("gameEvent_onModifyLevelScriptVar"));

template <class T>
class ActionModifyLevelScript : public GameplayAction {
public:
    ActionModifyLevelScript(uint8_t op, uint32_t hash, const T& value)
        : mVariableHash(hash), mOperand(value), mOperation(op)
    {
    }
    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    uint32_t mVariableHash;
    T mOperand;
    uint8_t mOperation;
    uint8_t mbChanged = 0;
};

using ActionModifyLevelScriptInt = ActionModifyLevelScript<int32_t>;
using ActionModifyLevelScriptUint64 = ActionModifyLevelScript<uint64_t>;
using ActionModifyLevelScriptFloat = ActionModifyLevelScript<float>;
using ActionModifyLevelScriptHashedString = ActionModifyLevelScript<HashedString>;
using ActionModifyLevelScriptVector2 = ActionModifyLevelScript<Kiv::Math::Vector2>;
using ActionModifyLevelScriptVector3 = ActionModifyLevelScript<Kiv::Math::Vector3>;

extern template class ActionModifyLevelScript<int32_t>;
extern template class ActionModifyLevelScript<uint64_t>;
extern template class ActionModifyLevelScript<float>;
extern template class ActionModifyLevelScript<HashedString>;
extern template class ActionModifyLevelScript<Kiv::Math::Vector2>;
extern template class ActionModifyLevelScript<Kiv::Math::Vector3>;

} // namespace Kiv::Gameplay
