/*
 * Changes one script variable of a team, announces the change on the game bus and sends it to the
 * peers. apply goes from the team number to the CTeam and on to its script memory, and stores
 * whether the table changed; replicate relies on that flag and so comes after apply.
 */
#include "KivGameplay/Common/Actions/ActionModifyTeamScript.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

namespace {

using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

void send(int8_t team, uint32_t name, int32_t value, uint8_t op) { sendModifyTeamScriptInt(-1, team, name, value, op); }
void send(int8_t team, uint32_t name, uint64_t value, uint8_t op)
{
    sendModifyTeamScriptUint64(-1, team, name, value, op);
}
void send(int8_t team, uint32_t name, float value, uint8_t op) { sendModifyTeamScriptFloat(-1, team, name, value, op); }
void send(int8_t team, uint32_t name, HashedString value, uint8_t op)
{
    // Of the HashedString only the hash goes into the packet call.
    sendModifyTeamScriptHashedString(-1, team, name, value.mHash, op);
}
void send(int8_t team, uint32_t name, const Vector2& value, uint8_t op)
{
    sendModifyTeamScriptVector2(-1, team, name, value, op);
}
void send(int8_t team, uint32_t name, const Vector3& value, uint8_t op)
{
    sendModifyTeamScriptVector3(-1, team, name, value, op);
}

} // namespace

template <class T>
void ActionModifyTeamScript<T>::apply()
{
    CTeam* team = CTeam::findByTeam(mTeam);
    BehaviorMemory* table = team ? findScriptMemory(team) : nullptr;
    // On this return nothing is published and mbChanged keeps its value, which is 0 until an apply
    // has changed the table.
    if (!table)
        return;
    mbChanged = static_cast<uint8_t>(ScriptVariables::applyToTable(table, mOperation, mVariableHash, mOperand));
    // mTeam is widened from int8_t because the event's first argument is declared to listeners as
    // int32_t.
    if (mbChanged)
        Kiv::Base::gGameEventBus.publish(kEventOnModifyTeamScriptVar, static_cast<int32_t>(mTeam), table,
                                         mVariableHash);
}

template <class T>
void ActionModifyTeamScript<T>::replicate()
{
    if (mbChanged)
        send(mTeam, mVariableHash, mOperand, mOperation);
}

// These match the header's extern declarations; without them code that uses the types would not
// link.
template class ActionModifyTeamScript<int32_t>;
template class ActionModifyTeamScript<uint64_t>;
template class ActionModifyTeamScript<float>;
template class ActionModifyTeamScript<HashedString>;
template class ActionModifyTeamScript<Kiv::Math::Vector2>;
template class ActionModifyTeamScript<Kiv::Math::Vector3>;

} // namespace Kiv::Gameplay
