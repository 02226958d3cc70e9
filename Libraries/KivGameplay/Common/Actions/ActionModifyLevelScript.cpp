/*
 * Changes one script variable in the live level's table, publishes the change on the game bus and
 * sends it to the peers. apply stores the outcome in mbChanged and replicate reads it, so
 * replicate sends nothing unless an earlier apply on the same action changed the table.
 */
#include "KivGameplay/Common/Actions/ActionModifyLevelScript.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

namespace {

using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

// The type of mOperand picks the overload, so replicate needs no switch on type; a HashedString
// travels as its mHash alone.
void send(uint32_t name, int32_t value, uint8_t op) { sendModifyLevelScriptInt(-1, name, value, op); }
void send(uint32_t name, uint64_t value, uint8_t op) { sendModifyLevelScriptUint64(-1, name, value, op); }
void send(uint32_t name, float value, uint8_t op) { sendModifyLevelScriptFloat(-1, name, value, op); }
void send(uint32_t name, HashedString value, uint8_t op) { sendModifyLevelScriptHashedString(-1, name, value.mHash, op); }
void send(uint32_t name, const Vector2& value, uint8_t op) { sendModifyLevelScriptVector2(-1, name, value, op); }
void send(uint32_t name, const Vector3& value, uint8_t op) { sendModifyLevelScriptVector3(-1, name, value, op); }

} // namespace

template <class T>
void ActionModifyLevelScript<T>::apply()
{
    BehaviorMemory* table = CLevel::findLiveMemory();
    if (!table)
        return;
    mbChanged = static_cast<uint8_t>(ScriptVariables::applyToTable(table, mOperation, mVariableHash, mOperand));
    if (mbChanged)
        Kiv::Base::gGameEventBus.publish(kEventOnModifyLevelScriptVar, table, mVariableHash);
}

template <class T>
void ActionModifyLevelScript<T>::replicate()
{
    if (mbChanged)
        send(mVariableHash, mOperand, mOperation);
}

// The header declares these extern, so the bodies above must be instantiated here; a new value
// type needs a line in both places.
template class ActionModifyLevelScript<int32_t>;
template class ActionModifyLevelScript<uint64_t>;
template class ActionModifyLevelScript<float>;
template class ActionModifyLevelScript<HashedString>;
template class ActionModifyLevelScript<Kiv::Math::Vector2>;
template class ActionModifyLevelScript<Kiv::Math::Vector3>;

} // namespace Kiv::Gameplay
