/*
 * Implements the change of an ability variable once, as a template, and lets overload resolution
 * choose the packet: replicate passes mOperand to send, and its type selects the builder. apply
 * keeps the outcome in mbChanged and replicate reads it, so apply has to run first. The template
 * bodies live here, which is why the value types are instantiated at the end.
 */
#include "KivGameplay/Common/Actions/ActionModifyAbilityScript.h"

#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

namespace {

using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

// The overloads differ in the type of value alone. A new value type needs its own: a double, for
// instance, would convert equally well to int32_t, uint64_t and float, and the call would not
// compile.
void send(uint64_t actor, uint32_t ability, uint32_t name, int32_t value, uint8_t op, uint64_t source, int32_t origin)
{
    sendModifyAbilityScriptInt(-1, actor, ability, name, value, op, source, origin);
}
void send(uint64_t actor, uint32_t ability, uint32_t name, uint64_t value, uint8_t op, uint64_t source,
          int32_t origin)
{
    sendModifyAbilityScriptUint64(-1, actor, ability, name, value, op, source, origin);
}
void send(uint64_t actor, uint32_t ability, uint32_t name, float value, uint8_t op, uint64_t source, int32_t origin)
{
    sendModifyAbilityScriptFloat(-1, actor, ability, name, value, op, source, origin);
}
// Just the hash travels; the packet carries no text.
void send(uint64_t actor, uint32_t ability, uint32_t name, HashedString value, uint8_t op, uint64_t source,
          int32_t origin)
{
    sendModifyAbilityScriptHashedString(-1, actor, ability, name, value.mHash, op, source, origin);
}
void send(uint64_t actor, uint32_t ability, uint32_t name, const Vector2& value, uint8_t op, uint64_t source,
          int32_t origin)
{
    sendModifyAbilityScriptVector2(-1, actor, ability, name, value, op, source, origin);
}
void send(uint64_t actor, uint32_t ability, uint32_t name, const Vector3& value, uint8_t op, uint64_t source,
          int32_t origin)
{
    sendModifyAbilityScriptVector3(-1, actor, ability, name, value, op, source, origin);
}

} // namespace

template <class T>
void ActionModifyAbilityScript<T>::apply()
{
    CActor* actor = mpActor.resolve();
    CAbilitySet* set = actor ? findChild<CAbilitySet>(actor) : nullptr;
    // Each lookup passes null on to the next, so the single test below covers a missing actor, set
    // or ability.
    CAbility* ability = set ? set->findAbility(mAbilityId) : nullptr;
    if (!ability)
        return;
    mbChanged = static_cast<uint8_t>(
        ScriptVariables::applyToTable(ability->getScriptMemory(), mOperation, mVariableHash, mOperand));
    // Sent after the write, so a handler that reads the variable finds the new value.
    if (mbChanged)
        sendToChildren(actor, kMsgAbilityScriptVarChanged, ability, mVariableHash);
}

template <class T>
void ActionModifyAbilityScript<T>::replicate()
{
    if (!mbChanged)
        return;
    // Resolved again because apply keeps no pointer. If the actor is gone by now, the guid held in
    // the reference still addresses the packet.
    CActor* actor = mpActor.resolve();
    send(actor ? getWorldId(actor) : mpActor.guid(), mAbilityId, mVariableHash, mOperand, mOperation,
         mSourceActorGuid, mOriginPeer < 0 ? -1 : mOriginPeer);
}

// These match the extern template declarations in the header; without one of them, code using that
// type would fail to link.
template class ActionModifyAbilityScript<int32_t>;
template class ActionModifyAbilityScript<uint64_t>;
template class ActionModifyAbilityScript<float>;
template class ActionModifyAbilityScript<HashedString>;
template class ActionModifyAbilityScript<Kiv::Math::Vector2>;
template class ActionModifyAbilityScript<Kiv::Math::Vector3>;

} // namespace Kiv::Gameplay
