/*
 * Changes a variable in a buff's own table, reaching the buff through its bearer: actor, then buff
 * set, then buff. apply stores whether the table changed and replicate sends a packet only in that
 * case, so the two must run in that order. One template serves all the value types, with the send
 * overloads translating the operand's type into the matching packet builder.
 */
#include "KivGameplay/Common/Actions/ActionModifyBuffScript.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

namespace {

using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

// The actor, buff and source ids share one type, so the compiler cannot catch a swap; keep the
// order the same in each overload and in replicate.
void send(uint64_t actor, uint64_t buff, uint32_t name, int32_t value, uint8_t op, uint64_t source, int32_t origin)
{
    sendModifyBuffScriptInt(-1, actor, buff, name, value, op, source, origin);
}
void send(uint64_t actor, uint64_t buff, uint32_t name, uint64_t value, uint8_t op, uint64_t source, int32_t origin)
{
    sendModifyBuffScriptUint64(-1, actor, buff, name, value, op, source, origin);
}
void send(uint64_t actor, uint64_t buff, uint32_t name, float value, uint8_t op, uint64_t source, int32_t origin)
{
    sendModifyBuffScriptFloat(-1, actor, buff, name, value, op, source, origin);
}
// The operand is reduced to its hash, which is all that peers receive of it.
void send(uint64_t actor, uint64_t buff, uint32_t name, HashedString value, uint8_t op, uint64_t source,
          int32_t origin)
{
    sendModifyBuffScriptHashedString(-1, actor, buff, name, value.mHash, op, source, origin);
}
void send(uint64_t actor, uint64_t buff, uint32_t name, const Vector2& value, uint8_t op, uint64_t source,
          int32_t origin)
{
    sendModifyBuffScriptVector2(-1, actor, buff, name, value, op, source, origin);
}
void send(uint64_t actor, uint64_t buff, uint32_t name, const Vector3& value, uint8_t op, uint64_t source,
          int32_t origin)
{
    sendModifyBuffScriptVector3(-1, actor, buff, name, value, op, source, origin);
}

} // namespace

template <class T>
void ActionModifyBuffScript<T>::apply()
{
    CActor* actor = mpActor.resolve();
    CBuffSet* set = actor ? findChild<CBuffSet>(actor) : nullptr;
    // The search is limited to this actor's set, so the id of a buff borne by another actor finds
    // nothing.
    CBuff* buff = set ? set->findByNetId(mBuffGuid) : nullptr;
    if (!buff)
        return;
    // The table is a member of the buff, so it exists whenever the buff does and no memory child
    // has to be made first.
    mbChanged =
        static_cast<uint8_t>(ScriptVariables::applyToTable(&buff->mVariables, mOperation, mVariableHash, mOperand));
    // The buff goes along with the key because the same key can exist in the tables of several
    // buffs.
    if (mbChanged)
        sendToChildren(actor, kMsgBuffScriptVarChanged, buff, mVariableHash);
}

template <class T>
void ActionModifyBuffScript<T>::replicate()
{
    if (!mbChanged)
        return;
    CActor* actor = mpActor.resolve();
    // The actor's id falls back to the stored guid when it no longer resolves, and the buff is
    // named by id, so sending needs neither object alive.
    send(actor ? getWorldId(actor) : mpActor.guid(), mBuffGuid, mVariableHash, mOperand, mOperation,
         mSourceActorGuid, mOriginPeer < 0 ? -1 : mOriginPeer);
}

// Other sources see just the extern declarations and take the member code from these
// instantiations.
template class ActionModifyBuffScript<int32_t>;
template class ActionModifyBuffScript<uint64_t>;
template class ActionModifyBuffScript<float>;
template class ActionModifyBuffScript<HashedString>;
template class ActionModifyBuffScript<Kiv::Math::Vector2>;
template class ActionModifyBuffScript<Kiv::Math::Vector3>;

} // namespace Kiv::Gameplay
