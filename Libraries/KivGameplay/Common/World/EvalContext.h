#pragma once
// The contexts typed values are evaluated against: TimelineContext for an
// ability's timeline and EvalContext for a script (buff, level logic, shot).
// Each resolves the memory scopes and target sets that parameter records
// name by number:
//
//   scope  timeline context            script context
//   1      the ability's own memory    -
//   2      -                           the owner's own variables
//   3      the level's memory          the level's memory
//   10     -                           the memory of the first selected actor's team
//   11     the owner actor's memory    -
//   12     the target actor's memory   -
//   15     -                           the first selected actor's memory
//
//   set    timeline context            script context
//   0      nothing                     nothing (an empty selection)
//   1      the ability's selection     the context's own selection, in place
//   2      the owner actor             the bearer
//   3      the ability's target        the buff's source actor
//   other  nothing                     no set (null)
//
// An actor's memory is its first CScriptMemory child. Contexts live on the
// stack of the code that runs a timeline or a script; nothing here locks.
#include "KivGameplay/Common/Session/ActorSelection.h"

#include <cstdint>

namespace Kiv::Gameplay {

class BehaviorMemory;
class CAbility;
class CActor;
class CBuff;
class Component;

// Memory scopes.
constexpr uint8_t kScopeAbility = 1;
constexpr uint8_t kScopeOwnerVariables = 2;
constexpr uint8_t kScopeLevel = 3;
constexpr uint8_t kScopeSelectedTeam = 10;
constexpr uint8_t kScopeOwnerActor = 11;
constexpr uint8_t kScopeTargetActor = 12;
constexpr uint8_t kScopeSelectedActor = 15;

// Target sets.
constexpr uint8_t kTargetsNone = 0;
constexpr uint8_t kTargetsSelection = 1;
constexpr uint8_t kTargetsOwner = 2;
constexpr uint8_t kTargetsSource = 3;

class TimelineContext {
public:
    TimelineContext() = default;

    // The ability and the time to consume; simulates := whether this process
    // simulates the ability's authority actor.
    void init(CAbility* ability, float delta);

    // The first CActor up the ability's parent chain, or null.
    CActor* getOwnerActor() const;
    // The owner actor's team byte (255 without an owner).
    uint8_t getOwnerTeam() const;
    uint32_t getSelectedCount() const;
    CActor* getSelectedActor(uint32_t index) const;
    uint64_t getAuthorityActorId() const;
    // True unless this process is a networked non-host peer that does not
    // simulate the context.
    bool mayChangeWorld() const;

    BehaviorMemory* resolveVariables(uint8_t scope) const;
    // Clears the selection, then adds the set's actors; answers it.
    ActorSelection& collectTargets(uint8_t set, ActorSelection& out) const;

    CAbility* mpAbility = nullptr;
    float mDelta = 0.0f;
    uint8_t mbSimulates = 0;
};

class EvalContext {
public:
    EvalContext() = default;

    // Everything zero and the selection empty; the owner, its world id as
    // authority actor id, and whether this process simulates that id.
    void init(Component* owner);
    // Stores the id and decides again whether this process simulates it.
    void setAuthorityActor(uint64_t id);
    uint64_t getAuthorityActorId() const { return mAuthorityActorId; }
    bool simulates() const { return mbSimulates != 0; }
    bool mayChangeWorld() const;

    // The actor that carries the owner: for a buff the parent of its buff
    // set, otherwise the owner's actor.
    CActor* getBearer() const;
    // The owner as a buff, or null.
    CBuff* getOwnerBuff() const;

    BehaviorMemory* resolveVariables(uint8_t scope);
    // Set 1 answers the context's own selection; sets 0, 2 and 3 clear `out`,
    // fill it and answer it; other sets answer null.
    ActorSelection* collectTargets(uint8_t set, ActorSelection& out);

    Component* mpOwner = nullptr;
    // First argument of the event that fired (a buff's re-application
    // record, for example).
    void* mpEventArgument = nullptr;
    // The actor the event concerns, and the killer of a death event.
    CActor* mpFirstActor = nullptr;
    CActor* mpSecondActor = nullptr;
    uint32_t mEventWord = 0;
    const void* mpDamageRecord = nullptr;
    ActorSelection mSelection;
    int32_t mEventInteger = 0;
    float mEventFloat = 0.0f;
    uint64_t mAuthorityActorId = 0;
    uint8_t mbSimulates = 0;
};

// The actor that applied the buff: null for a source id of 0, the bearer
// when the id is its own, else the live CActor with that world id (or null).
CActor* findBuffSourceActor(CBuff* buff);
// The team byte of the source actor of the context's buff; -1 when there is
// no such actor.
int32_t getBuffSourceTeam(const EvalContext& context);

// Through the actor's CAbilitySet (linked sets included): the ability with
// the id, its definition record, and the key the actor's own set binds to
// it. Null, null and 0 when there is none.
CAbility* findAbilityOfActor(uint32_t abilityId, CActor* actor);
const void* findAbilityDefinitionOfActor(uint32_t abilityId, CActor* actor);
uint32_t findAbilitySlotOfActor(uint32_t abilityId, CActor* actor);

} // namespace Kiv::Gameplay
