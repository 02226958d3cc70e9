/*
 * Changes a script variable of an actor, then tells two audiences: the actor's children by message
 * and the game bus by event. Both notices and the later packet depend on mbChanged, so an
 * operation that leaves the table as it was stays silent everywhere. replicate relies on the flag
 * set by apply, and the type of mOperand picks the send overload and with it the packet.
 */
#include "KivGameplay/Common/Actions/ActionModifyActorScript.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

namespace {

using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

// Argument order needs care: actor and source are both uint64_t, so swapping them would still
// compile.
void send(uint64_t actor, uint32_t name, int32_t value, uint8_t op, uint64_t source, int32_t origin)
{
    sendModifyActorScriptInt(-1, actor, name, value, op, source, origin);
}
void send(uint64_t actor, uint32_t name, uint64_t value, uint8_t op, uint64_t source, int32_t origin)
{
    sendModifyActorScriptUint64(-1, actor, name, value, op, source, origin);
}
void send(uint64_t actor, uint32_t name, float value, uint8_t op, uint64_t source, int32_t origin)
{
    sendModifyActorScriptFloat(-1, actor, name, value, op, source, origin);
}
void send(uint64_t actor, uint32_t name, HashedString value, uint8_t op, uint64_t source, int32_t origin)
{
    sendModifyActorScriptHashedString(-1, actor, name, value.mHash, op, source, origin);
}
void send(uint64_t actor, uint32_t name, const Vector2& value, uint8_t op, uint64_t source, int32_t origin)
{
    sendModifyActorScriptVector2(-1, actor, name, value, op, source, origin);
}
void send(uint64_t actor, uint32_t name, const Vector3& value, uint8_t op, uint64_t source, int32_t origin)
{
    sendModifyActorScriptVector3(-1, actor, name, value, op, source, origin);
}

} // namespace

template <class T>
void ActionModifyActorScript<T>::apply()
{
    CActor* actor = mpActor.resolve();
    // The memory is obtained before the operation is tried, so one that changes nothing can still
    // leave the actor with a new memory child.
    BehaviorMemory* table = actor ? getOrAddScriptMemory(actor) : nullptr;
    if (!table)
        return;
    // The result is stored as 0 or 1 and kept for replicate, which does not look at the table
    // again.
    mbChanged = static_cast<uint8_t>(ScriptVariables::applyToTable(table, mOperation, mVariableHash, mOperand));
    if (!mbChanged)
        return;
    sendToChildren(actor, kMsgActorScriptVarChanged, mVariableHash);
    // Bus listeners need not belong to the actor, so the event names the actor and table; the
    // children's message needs the key alone.
    Kiv::Base::gGameEventBus.publish(kEventOnModifyActorScriptVar, actor, table, mVariableHash);
}

template <class T>
void ActionModifyActorScript<T>::replicate()
{
    if (!mbChanged)
        return;
    CActor* actor = mpActor.resolve();
    // A resolved actor supplies its world id, otherwise the reference's own guid is used. Any
    // negative origin goes out as -1: -5 becomes -1, while 3 stays 3.
    send(actor ? getWorldId(actor) : mpActor.guid(), mVariableHash, mOperand, mOperation, mSourceActorGuid,
         mOriginPeer < 0 ? -1 : mOriginPeer);
}

// A further value type needs a line here, an extern declaration in the header and a send overload
// above.
template class ActionModifyActorScript<int32_t>;
template class ActionModifyActorScript<uint64_t>;
template class ActionModifyActorScript<float>;
template class ActionModifyActorScript<HashedString>;
template class ActionModifyActorScript<Kiv::Math::Vector2>;
template class ActionModifyActorScript<Kiv::Math::Vector3>;

} // namespace Kiv::Gameplay
