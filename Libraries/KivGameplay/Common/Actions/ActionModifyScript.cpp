/*
 * Applies one variable change to the script table of an ability, actor, buff, level or team, then
 * sends it on. Each apply finds its table, or null when a step of the lookup fails, hands it to
 * ScriptVariables::applyToTable and stores the result in mbChanged. The matching replicate reads
 * that flag, so it has to run after apply on the same action. Ability, actor and buff packets also
 * carry a source tag and an origin peer; level and team packets carry neither.
 */
#include "KivGameplay/Common/Actions/ActionModifyScript.h"

#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Gameplay {

namespace {

// The packet of each scope and type, to every connection (or, for a change
// received from a peer, to every other one).

void sendAbility(uint64_t actor, uint32_t ability, uint32_t name, int32_t value, uint8_t op, uint64_t header, int32_t origin)
{
    // Overload resolution on value chooses the packet, which lets one templated replicate serve
    // all six value types without a branch. The leading -1 is the same in every helper; a peer to
    // leave out is named by origin instead.
    sendModifyAbilityScriptInt(-1, actor, ability, name, value, op, header, origin);
}
void sendAbility(uint64_t actor, uint32_t ability, uint32_t name, uint64_t value, uint8_t op, uint64_t header, int32_t origin)
{
    sendModifyAbilityScriptUint64(-1, actor, ability, name, value, op, header, origin);
}
void sendAbility(uint64_t actor, uint32_t ability, uint32_t name, float value, uint8_t op, uint64_t header, int32_t origin)
{
    sendModifyAbilityScriptFloat(-1, actor, ability, name, value, op, header, origin);
}
void sendAbility(uint64_t actor, uint32_t ability, uint32_t name, HashedString value, uint8_t op, uint64_t header, int32_t origin)
{
    // Only the hash is passed on, so the packet call gets nothing of the HashedString beyond
    // mHash.
    sendModifyAbilityScriptHashedString(-1, actor, ability, name, value.mHash, op, header, origin);
}
void sendAbility(uint64_t actor, uint32_t ability, uint32_t name, const Kiv::Math::Vector2& value, uint8_t op, uint64_t header, int32_t origin)
{
    sendModifyAbilityScriptVector2(-1, actor, ability, name, value, op, header, origin);
}
void sendAbility(uint64_t actor, uint32_t ability, uint32_t name, const Kiv::Math::Vector3& value, uint8_t op, uint64_t header, int32_t origin)
{
    sendModifyAbilityScriptVector3(-1, actor, ability, name, value, op, header, origin);
}
void sendActor(uint64_t actor, uint32_t name, int32_t value, uint8_t op, uint64_t header, int32_t origin)
{
    sendModifyActorScriptInt(-1, actor, name, value, op, header, origin);
}
void sendActor(uint64_t actor, uint32_t name, uint64_t value, uint8_t op, uint64_t header, int32_t origin)
{
    sendModifyActorScriptUint64(-1, actor, name, value, op, header, origin);
}
void sendActor(uint64_t actor, uint32_t name, float value, uint8_t op, uint64_t header, int32_t origin)
{
    sendModifyActorScriptFloat(-1, actor, name, value, op, header, origin);
}
void sendActor(uint64_t actor, uint32_t name, HashedString value, uint8_t op, uint64_t header, int32_t origin)
{
    sendModifyActorScriptHashedString(-1, actor, name, value.mHash, op, header, origin);
}
void sendActor(uint64_t actor, uint32_t name, const Kiv::Math::Vector2& value, uint8_t op, uint64_t header, int32_t origin)
{
    sendModifyActorScriptVector2(-1, actor, name, value, op, header, origin);
}
void sendActor(uint64_t actor, uint32_t name, const Kiv::Math::Vector3& value, uint8_t op, uint64_t header, int32_t origin)
{
    sendModifyActorScriptVector3(-1, actor, name, value, op, header, origin);
}
// The buff is named by its own 64-bit world id beside the actor's, where an ability has a 32-bit
// id that is looked up within its actor.
void sendBuff(uint64_t actor, uint64_t buff, uint32_t name, int32_t value, uint8_t op, uint64_t header, int32_t origin)
{
    sendModifyBuffScriptInt(-1, actor, buff, name, value, op, header, origin);
}
void sendBuff(uint64_t actor, uint64_t buff, uint32_t name, uint64_t value, uint8_t op, uint64_t header, int32_t origin)
{
    sendModifyBuffScriptUint64(-1, actor, buff, name, value, op, header, origin);
}
void sendBuff(uint64_t actor, uint64_t buff, uint32_t name, float value, uint8_t op, uint64_t header, int32_t origin)
{
    sendModifyBuffScriptFloat(-1, actor, buff, name, value, op, header, origin);
}
void sendBuff(uint64_t actor, uint64_t buff, uint32_t name, HashedString value, uint8_t op, uint64_t header, int32_t origin)
{
    sendModifyBuffScriptHashedString(-1, actor, buff, name, value.mHash, op, header, origin);
}
void sendBuff(uint64_t actor, uint64_t buff, uint32_t name, const Kiv::Math::Vector2& value, uint8_t op, uint64_t header, int32_t origin)
{
    sendModifyBuffScriptVector2(-1, actor, buff, name, value, op, header, origin);
}
void sendBuff(uint64_t actor, uint64_t buff, uint32_t name, const Kiv::Math::Vector3& value, uint8_t op, uint64_t header, int32_t origin)
{
    sendModifyBuffScriptVector3(-1, actor, buff, name, value, op, header, origin);
}
// A level change has no target id, since the table is found through CLevel::findLiveMemory, and no
// origin, so these calls cannot name a peer to leave out.
void sendLevel(uint32_t name, int32_t value, uint8_t op) { sendModifyLevelScriptInt(-1, name, value, op); }
void sendLevel(uint32_t name, uint64_t value, uint8_t op) { sendModifyLevelScriptUint64(-1, name, value, op); }
void sendLevel(uint32_t name, float value, uint8_t op) { sendModifyLevelScriptFloat(-1, name, value, op); }
void sendLevel(uint32_t name, HashedString value, uint8_t op) { sendModifyLevelScriptHashedString(-1, name, value.mHash, op); }
void sendLevel(uint32_t name, const Kiv::Math::Vector2& value, uint8_t op) { sendModifyLevelScriptVector2(-1, name, value, op); }
void sendLevel(uint32_t name, const Kiv::Math::Vector3& value, uint8_t op) { sendModifyLevelScriptVector3(-1, name, value, op); }
// The team number alone names the target; as with the level, no origin is passed.
void sendTeam(int8_t team, uint32_t name, int32_t value, uint8_t op) { sendModifyTeamScriptInt(-1, team, name, value, op); }
void sendTeam(int8_t team, uint32_t name, uint64_t value, uint8_t op) { sendModifyTeamScriptUint64(-1, team, name, value, op); }
void sendTeam(int8_t team, uint32_t name, float value, uint8_t op) { sendModifyTeamScriptFloat(-1, team, name, value, op); }
void sendTeam(int8_t team, uint32_t name, HashedString value, uint8_t op) { sendModifyTeamScriptHashedString(-1, team, name, value.mHash, op); }
void sendTeam(int8_t team, uint32_t name, const Kiv::Math::Vector2& value, uint8_t op) { sendModifyTeamScriptVector2(-1, team, name, value, op); }
void sendTeam(int8_t team, uint32_t name, const Kiv::Math::Vector3& value, uint8_t op) { sendModifyTeamScriptVector3(-1, team, name, value, op); }

// The world id the packet names the actor by: the live actor's, else the id
// the reference was built from.
uint64_t actorIdOf(ActorReference& reference)
{
    // An actor that apply found may no longer resolve at replication, and the stored GUID still
    // gives the packet an id for it.
    CActor* actor = reference.resolve();
    return actor ? getWorldId(actor) : reference.guid();
}

// Folds every negative peer id into -1, the value for no origin: -7 becomes -1, while 0 and 3 pass
// through, so 0 counts as a real peer.
int32_t originOf(int32_t originPeer) { return originPeer < 0 ? -1 : originPeer; }

} // namespace

template <class T>
void ActionModifyAbilityScript<T>::apply()
{
    // The resolved actor goes in without a null check, so an unresolved reference is left to
    // findAbilityOfActor.
    CAbility* ability = findAbilityOfActor(mAbilityId, mpActor.resolve());
    BehaviorMemory* table = ability ? ability->getScriptMemory() : nullptr;
    // applyToTable is called even with a null table, and its result overwrites mbChanged, so the
    // flag describes the latest apply and not an earlier one.
    mbChanged = static_cast<uint8_t>(ScriptVariables::applyToTable(table, mOperation, mVariableHash, mOperand));
}

template <class T>
void ActionModifyAbilityScript<T>::replicate()
{
    // An unchanged variable costs no traffic. mSourceActorGuid is passed as the header argument,
    // and the actor's id is worked out now rather than at apply.
    if (mbChanged)
        sendAbility(actorIdOf(mpActor), mAbilityId, mVariableHash, mOperand, mOperation, mSourceActorGuid,
                    originOf(mOriginPeer));
}

template <class T>
void ActionModifyActorScript<T>::apply()
{
    CActor* actor = mpActor.resolve();
    // Here a missing table is added instead of ending the change, so the first write to an actor
    // without script memory has somewhere to land. The memory is added before applyToTable runs,
    // and this method does not remove it if no change is reported.
    BehaviorMemory* table = actor ? getOrAddScriptMemory(actor) : nullptr;
    mbChanged = static_cast<uint8_t>(ScriptVariables::applyToTable(table, mOperation, mVariableHash, mOperand));
}

template <class T>
void ActionModifyActorScript<T>::replicate()
{
    if (mbChanged)
        sendActor(actorIdOf(mpActor), mVariableHash, mOperand, mOperation, mSourceActorGuid, originOf(mOriginPeer));
}

template <class T>
void ActionModifyBuffScript<T>::apply()
{
    CActor* actor = mpActor.resolve();
    // The lookup is given only the GUID, not the actor, which is why ownership is tested next. If
    // mpActor names one actor and mBuffGuid a buff of another, findActor returns that other actor,
    // buff becomes null and its variables are left alone. Without an actor the lookup is skipped.
    CBuff* buff = actor ? findByWorldId<CBuff>(mBuffGuid) : nullptr;
    // The buff must be the actor's.
    if (buff && findActor(buff) != actor)
        buff = nullptr;
    // The table is a member of the buff itself, so it exists whenever the buff does, and the
    // pointer is good only while the buff lives.
    BehaviorMemory* table = buff ? &buff->mVariables : nullptr;
    mbChanged = static_cast<uint8_t>(ScriptVariables::applyToTable(table, mOperation, mVariableHash, mOperand));
}

template <class T>
void ActionModifyBuffScript<T>::replicate()
{
    if (mbChanged)
        sendBuff(actorIdOf(mpActor), mBuffGuid, mVariableHash, mOperand, mOperation, mSourceActorGuid,
                 originOf(mOriginPeer));
}

template <class T>
void ActionModifyLevelScript<T>::apply()
{
    // There is no null check here: whatever findLiveMemory returns goes straight to applyToTable.
    mbChanged = static_cast<uint8_t>(
        ScriptVariables::applyToTable(CLevel::findLiveMemory(), mOperation, mVariableHash, mOperand));
}

template <class T>
void ActionModifyLevelScript<T>::replicate()
{
    if (mbChanged)
        sendLevel(mVariableHash, mOperand, mOperation);
}

template <class T>
void ActionModifyTeamScript<T>::apply()
{
    // A team without a CTeam and a CTeam without script memory both give a null table; the memory
    // is looked up, not added as it is for actors.
    CTeam* team = CTeam::findByTeam(mTeam);
    BehaviorMemory* table = team ? findScriptMemory(team) : nullptr;
    mbChanged = static_cast<uint8_t>(ScriptVariables::applyToTable(table, mOperation, mVariableHash, mOperand));
}

template <class T>
void ActionModifyTeamScript<T>::replicate()
{
    // mTeam is sent as stored, with no lookup, so sending does not depend on the CTeam still
    // existing.
    if (mbChanged)
        sendTeam(mTeam, mVariableHash, mOperand, mOperation);
}

// The ability bodies are defined here and not in the header, so each value type used elsewhere
// must be instantiated in this list or its apply and replicate fail to link. The lists below do
// the same for their scopes.
template class ActionModifyAbilityScript<int32_t>;
template class ActionModifyAbilityScript<uint64_t>;
template class ActionModifyAbilityScript<float>;
template class ActionModifyAbilityScript<HashedString>;
template class ActionModifyAbilityScript<Kiv::Math::Vector2>;
template class ActionModifyAbilityScript<Kiv::Math::Vector3>;

template class ActionModifyActorScript<int32_t>;
template class ActionModifyActorScript<uint64_t>;
template class ActionModifyActorScript<float>;
template class ActionModifyActorScript<HashedString>;
template class ActionModifyActorScript<Kiv::Math::Vector2>;
template class ActionModifyActorScript<Kiv::Math::Vector3>;

template class ActionModifyBuffScript<int32_t>;
template class ActionModifyBuffScript<uint64_t>;
template class ActionModifyBuffScript<float>;
template class ActionModifyBuffScript<HashedString>;
template class ActionModifyBuffScript<Kiv::Math::Vector2>;
template class ActionModifyBuffScript<Kiv::Math::Vector3>;

template class ActionModifyLevelScript<int32_t>;
template class ActionModifyLevelScript<uint64_t>;
template class ActionModifyLevelScript<float>;
template class ActionModifyLevelScript<HashedString>;
template class ActionModifyLevelScript<Kiv::Math::Vector2>;
template class ActionModifyLevelScript<Kiv::Math::Vector3>;

template class ActionModifyTeamScript<int32_t>;
template class ActionModifyTeamScript<uint64_t>;
template class ActionModifyTeamScript<float>;
template class ActionModifyTeamScript<HashedString>;
template class ActionModifyTeamScript<Kiv::Math::Vector2>;
template class ActionModifyTeamScript<Kiv::Math::Vector3>;

} // namespace Kiv::Gameplay
