#pragma once
// The replicated change of one script variable of a team: the table of the
// first CScriptMemory child of the team's CTeam. One class per value type;
// they differ only in the operand and the packet.
//
// apply changes the table with ScriptVariables::applyToTable; when the table
// changed it publishes kEventOnModifyTeamScriptVar (int32_t team,
// BehaviorMemory* table, uint32_t key) on the game bus. replicate sends the
// type's packet to every peer when the table changed. Team -1, a team
// without a CTeam, or a CTeam without a memory child: nothing changes.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"

#include <cstdint>

namespace Kiv::Gameplay {

// "gameEvent_onModifyTeamScriptVar".
constexpr uint32_t kEventOnModifyTeamScriptVar = 0x0ea0b304;
static_assert(kEventOnModifyTeamScriptVar == Kiv::Base::hashFnv1a("gameEvent_onModifyTeamScriptVar"));

template <class T>
class ActionModifyTeamScript : public GameplayAction {
public:
    ActionModifyTeamScript(int8_t team, uint8_t op, uint32_t hash, const T& value)
        : mTeam(team), mVariableHash(hash), mOperand(value), mOperation(op)
    {
    }
    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    int8_t mTeam;
    uint32_t mVariableHash;
    T mOperand;
    uint8_t mOperation;
    uint8_t mbChanged = 0;
};

using ActionModifyTeamScriptInt = ActionModifyTeamScript<int32_t>;
using ActionModifyTeamScriptUint64 = ActionModifyTeamScript<uint64_t>;
using ActionModifyTeamScriptFloat = ActionModifyTeamScript<float>;
using ActionModifyTeamScriptHashedString = ActionModifyTeamScript<HashedString>;
using ActionModifyTeamScriptVector2 = ActionModifyTeamScript<Kiv::Math::Vector2>;
using ActionModifyTeamScriptVector3 = ActionModifyTeamScript<Kiv::Math::Vector3>;

extern template class ActionModifyTeamScript<int32_t>;
extern template class ActionModifyTeamScript<uint64_t>;
extern template class ActionModifyTeamScript<float>;
extern template class ActionModifyTeamScript<HashedString>;
extern template class ActionModifyTeamScript<Kiv::Math::Vector2>;
extern template class ActionModifyTeamScript<Kiv::Math::Vector3>;

} // namespace Kiv::Gameplay
