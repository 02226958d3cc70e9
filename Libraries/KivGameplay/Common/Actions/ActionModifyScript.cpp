#include "KivGameplay/Common/Actions/ActionModifyScript.h"

#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Gameplay {

namespace {

// The packet names of a scope by type: Int, Uint64, Float, HashedString,
// Vector2, Vector3.
template <class T>
constexpr uint32_t typeIndex();
template <>
constexpr uint32_t typeIndex<int32_t>() { return 0; }
template <>
constexpr uint32_t typeIndex<uint64_t>() { return 1; }
template <>
constexpr uint32_t typeIndex<float>() { return 2; }
template <>
constexpr uint32_t typeIndex<HashedString>() { return 3; }
template <>
constexpr uint32_t typeIndex<Kiv::Math::Vector2>() { return 4; }
template <>
constexpr uint32_t typeIndex<Kiv::Math::Vector3>() { return 5; }

constexpr const char* kAbilityPackets[] = {
    "PktModifyAbilityScriptInt",          "PktModifyAbilityScriptUint64",  "PktModifyAbilityScriptFloat",
    "PktModifyAbilityScriptHashedString", "PktModifyAbilityScriptVector2", "PktModifyAbilityScriptVector3",
};
constexpr const char* kActorPackets[] = {
    "PktModifyActorScriptInt",          "PktModifyActorScriptUint64",  "PktModifyActorScriptFloat",
    "PktModifyActorScriptHashedString", "PktModifyActorScriptVector2", "PktModifyActorScriptVector3",
};
constexpr const char* kBuffPackets[] = {
    "PktModifyBuffScriptInt",          "PktModifyBuffScriptUint64",  "PktModifyBuffScriptFloat",
    "PktModifyBuffScriptHashedString", "PktModifyBuffScriptVector2", "PktModifyBuffScriptVector3",
};
constexpr const char* kLevelPackets[] = {
    "PktModifyLevelScriptInt",          "PktModifyLevelScriptUint64",  "PktModifyLevelScriptFloat",
    "PktModifyLevelScriptHashedString", "PktModifyLevelScriptVector2", "PktModifyLevelScriptVector3",
};
constexpr const char* kTeamPackets[] = {
    "PktModifyTeamScriptInt",          "PktModifyTeamScriptUint64",  "PktModifyTeamScriptFloat",
    "PktModifyTeamScriptHashedString", "PktModifyTeamScriptVector2", "PktModifyTeamScriptVector3",
};

// Only a change travels: an unchanged table sends nothing.
void sendChange(const char* packet, uint8_t changed, int32_t originPeer)
{
    if (changed)
        sendPacket(packet, originPeer < 0 ? -1 : originPeer);
}

} // namespace

template <class T>
void ActionModifyAbilityScript<T>::apply()
{
    CAbility* ability = findAbilityOfActor(mAbilityId, mpActor.resolve());
    BehaviorMemory* table = ability ? ability->getScriptMemory() : nullptr;
    mbChanged = static_cast<uint8_t>(ScriptVariables::applyToTable(table, mOperation, mVariableHash, mOperand));
}

template <class T>
void ActionModifyAbilityScript<T>::replicate()
{
    sendChange(kAbilityPackets[typeIndex<T>()], mbChanged, mOriginPeer);
}

template <class T>
void ActionModifyActorScript<T>::apply()
{
    CActor* actor = mpActor.resolve();
    BehaviorMemory* table = actor ? getOrAddScriptMemory(actor) : nullptr;
    mbChanged = static_cast<uint8_t>(ScriptVariables::applyToTable(table, mOperation, mVariableHash, mOperand));
}

template <class T>
void ActionModifyActorScript<T>::replicate()
{
    sendChange(kActorPackets[typeIndex<T>()], mbChanged, mOriginPeer);
}

template <class T>
void ActionModifyBuffScript<T>::apply()
{
    CActor* actor = mpActor.resolve();
    CBuff* buff = actor ? findByWorldId<CBuff>(mBuffGuid) : nullptr;
    // The buff must be the actor's.
    if (buff && findActor(buff) != actor)
        buff = nullptr;
    BehaviorMemory* table = buff ? &buff->mVariables : nullptr;
    mbChanged = static_cast<uint8_t>(ScriptVariables::applyToTable(table, mOperation, mVariableHash, mOperand));
}

template <class T>
void ActionModifyBuffScript<T>::replicate()
{
    sendChange(kBuffPackets[typeIndex<T>()], mbChanged, mOriginPeer);
}

template <class T>
void ActionModifyLevelScript<T>::apply()
{
    mbChanged = static_cast<uint8_t>(
        ScriptVariables::applyToTable(CLevel::findLiveMemory(), mOperation, mVariableHash, mOperand));
}

template <class T>
void ActionModifyLevelScript<T>::replicate()
{
    sendChange(kLevelPackets[typeIndex<T>()], mbChanged, mOriginPeer);
}

template <class T>
void ActionModifyTeamScript<T>::apply()
{
    CTeam* team = CTeam::findByTeam(mTeam);
    BehaviorMemory* table = team ? findScriptMemory(team) : nullptr;
    mbChanged = static_cast<uint8_t>(ScriptVariables::applyToTable(table, mOperation, mVariableHash, mOperand));
}

template <class T>
void ActionModifyTeamScript<T>::replicate()
{
    sendChange(kTeamPackets[typeIndex<T>()], mbChanged, mOriginPeer);
}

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
