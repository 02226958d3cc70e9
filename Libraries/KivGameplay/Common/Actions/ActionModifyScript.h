#pragma once
// The replicated changes of one script variable, one class per scope and
// value type: an ability's variables (the ability's CScriptMemory child), an
// actor's (its first CScriptMemory child, added when missing), a buff's (its
// own table), the level's and a team's (the CScriptMemory child of the
// team's CTeam). apply changes the table with ScriptVariables::applyToTable
// and records whether it changed; replicate sends the scope's packet of the
// type when it did. mSourceActorGuid carries the requester's tag.
//
// The messages and game events that report a change belong to the action
// set's own module and are not raised here yet.
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"

#include <cstdint>

namespace Kiv::Gameplay {

template <class T>
class ActionModifyAbilityScript : public GameplayAction {
public:
    ActionModifyAbilityScript(ActorReference actor, uint32_t abilityId, uint8_t op, uint32_t hash, const T& value)
        : mpActor(actor), mAbilityId(abilityId), mVariableHash(hash), mOperand(value), mOperation(op)
    {
    }
    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    uint32_t mAbilityId;
    uint32_t mVariableHash;
    T mOperand;
    uint8_t mOperation;
    uint8_t mbChanged = 0;
};

template <class T>
class ActionModifyActorScript : public GameplayAction {
public:
    ActionModifyActorScript(ActorReference actor, uint8_t op, uint32_t hash, const T& value)
        : mpActor(actor), mVariableHash(hash), mOperand(value), mOperation(op)
    {
    }
    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mpActor;
    uint32_t mVariableHash;
    T mOperand;
    uint8_t mOperation;
    uint8_t mbChanged = 0;
};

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

// The classes by type word; the members of the six types are instantiated in
// ActionModifyScript.cpp.
using ActionModifyAbilityScriptInt = ActionModifyAbilityScript<int32_t>;
using ActionModifyAbilityScriptUint64 = ActionModifyAbilityScript<uint64_t>;
using ActionModifyAbilityScriptFloat = ActionModifyAbilityScript<float>;
using ActionModifyAbilityScriptHashedString = ActionModifyAbilityScript<HashedString>;
using ActionModifyAbilityScriptVector2 = ActionModifyAbilityScript<Kiv::Math::Vector2>;
using ActionModifyAbilityScriptVector3 = ActionModifyAbilityScript<Kiv::Math::Vector3>;
using ActionModifyActorScriptInt = ActionModifyActorScript<int32_t>;
using ActionModifyActorScriptUint64 = ActionModifyActorScript<uint64_t>;
using ActionModifyActorScriptFloat = ActionModifyActorScript<float>;
using ActionModifyActorScriptHashedString = ActionModifyActorScript<HashedString>;
using ActionModifyActorScriptVector2 = ActionModifyActorScript<Kiv::Math::Vector2>;
using ActionModifyActorScriptVector3 = ActionModifyActorScript<Kiv::Math::Vector3>;
using ActionModifyBuffScriptInt = ActionModifyBuffScript<int32_t>;
using ActionModifyBuffScriptUint64 = ActionModifyBuffScript<uint64_t>;
using ActionModifyBuffScriptFloat = ActionModifyBuffScript<float>;
using ActionModifyBuffScriptHashedString = ActionModifyBuffScript<HashedString>;
using ActionModifyBuffScriptVector2 = ActionModifyBuffScript<Kiv::Math::Vector2>;
using ActionModifyBuffScriptVector3 = ActionModifyBuffScript<Kiv::Math::Vector3>;
using ActionModifyLevelScriptInt = ActionModifyLevelScript<int32_t>;
using ActionModifyLevelScriptUint64 = ActionModifyLevelScript<uint64_t>;
using ActionModifyLevelScriptFloat = ActionModifyLevelScript<float>;
using ActionModifyLevelScriptHashedString = ActionModifyLevelScript<HashedString>;
using ActionModifyLevelScriptVector2 = ActionModifyLevelScript<Kiv::Math::Vector2>;
using ActionModifyLevelScriptVector3 = ActionModifyLevelScript<Kiv::Math::Vector3>;
using ActionModifyTeamScriptInt = ActionModifyTeamScript<int32_t>;
using ActionModifyTeamScriptUint64 = ActionModifyTeamScript<uint64_t>;
using ActionModifyTeamScriptFloat = ActionModifyTeamScript<float>;
using ActionModifyTeamScriptHashedString = ActionModifyTeamScript<HashedString>;
using ActionModifyTeamScriptVector2 = ActionModifyTeamScript<Kiv::Math::Vector2>;
using ActionModifyTeamScriptVector3 = ActionModifyTeamScript<Kiv::Math::Vector3>;

} // namespace Kiv::Gameplay
