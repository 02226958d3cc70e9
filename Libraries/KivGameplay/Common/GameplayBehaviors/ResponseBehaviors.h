#pragma once
// Behaviours that talk to the level logic of the world. A response trigger
// asks for a dialogue response for a concept (through an actor's CResponder,
// or the world's CResponseManager when no actor is named) and then raises
// its success or its fail event on every level logic. The custom-event
// behaviours raise a named event on level logics; two level-logic blocks
// start a new logic with copied variables, or end the running one.
//
// Events go out with a LevelEventArgs record {actor A, actor B, actor C,
// value}; event values of 0 raise nothing.
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Components/ResponseManagerDelegate.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <cstring>

namespace Kiv::Gameplay {

// The local event raised on a logic that LB_InstantiateLevelLogic started.
constexpr uint32_t kEventOnInstantiated = 0x6e3796ec;

struct ResponseTriggerParams {
    ResponseTriggerParams();
    explicit ResponseTriggerParams(uint32_t conceptHash);
    // The concept taken over from a value of any kind; the rest default.
    template <class T>
    explicit ResponseTriggerParams(const TypedValue<T>& conceptValue) : ResponseTriggerParams()
    {
        mConcept.setKind(conceptValue.kind());
        if (conceptValue.kind() == kValueConstant) {
            uint32_t word = 0;
            std::memcpy(&word, conceptValue.payload(), sizeof(T) < sizeof(word) ? sizeof(T) : sizeof(word));
            mConcept.setConstant(word);
        } else if (conceptValue.kind() >= kValueCallbackPlain && conceptValue.kind() <= kValueVariable) {
            uint64_t source = 0;
            std::memcpy(&source, conceptValue.payload(), sizeof(source));
            mConcept.setSource(conceptValue.kind(), source);
        }
    }
    void setFailEvent(const TypedValue32& event) { mFailEvent = event; }

    TypedValue32 mConcept;
    TypedValue32 mSuccessEvent; // constant 0
    TypedValue32 mFailEvent;    // constant 0
    ResponsePreQuery mPreQueryCallback;
    ResponseCompletion mCompletionCallback;
    // Whose responder is asked (per behaviour); 0 the world's manager.
    uint32_t mTarget = 0;
};

// The level-logic form reads mEvent and mbBroadcast, the ability form
// mEvent, the buff form mEvent and the two actor kinds: 1 the bearer, 2 the
// buff's instigator, 3 and 4 the context's first and second actor, 5 the
// first actor of the buff's selection, others none.
struct CustomLevelEventParams {
    TypedValue32 mEvent;
    uint8_t mbBroadcast = 0;
    uint32_t mActorAKind = 1;
    uint32_t mActorBKind = 0;
};

struct InstantiateLevelLogicParams {
    static constexpr uint32_t kMaxKeys = 8;

    // Stores the key in the next free place; nothing once eight are held.
    void append(uint32_t key)
    {
        if (mKeyCount < kMaxKeys)
            mKeys[mKeyCount++] = key;
    }

    TypedValue32 mDefinitionId;
    uint32_t mKeys[kMaxKeys] = {};
    uint32_t mKeyCount = 0;
};

// Targets: 0 the manager, 1 the owner actor, 2 the ability's target actor,
// 3 each selected actor of the ability.
class AB_ResponseTrigger : public TimelineElement {
public:
    static constexpr uint32_t kHash = 0xb1882a00;

    void update(TimelineContext& context) override;

    ResponseTriggerParams mParams;
};

// Targets: 0 the manager, 1 each actor of the buff's selection, 2 the
// bearer, 3 the buff's instigator.
class BB_ResponseTrigger : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0xf6fef677;

    int32_t execute(EvalContext& context) override;

    ResponseTriggerParams mParams;
};

// Targets: 0 the manager, 1 each actor of the run's selection, 2 actor A,
// 3 actor B. Done (1).
class LB_ResponseTrigger : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x38649185;

    uint32_t execute(LevelLogicRunContext& context) override;

    ResponseTriggerParams mParams;
};

// Actor A the owner actor, actor C its team's CTeam, the ability's id as
// value; raised on every level logic.
class AB_TriggerCustomLevelEvent : public TimelineElement {
public:
    static constexpr uint32_t kHash = 0x2dee0350;

    void update(TimelineContext& context) override;

    CustomLevelEventParams mParams;
};

// Actors A and B by their kinds, actor C the team of actor A, the buff's
// name hash as value; raised on every level logic.
class BB_TriggerCustomLevelEvent : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0xdbab4b4f;

    int32_t execute(EvalContext& context) override;

    CustomLevelEventParams mParams;
};

// The run's actors and the running logic's definition id as value; raised
// on the running logic, or with broadcast on every level logic. Done (1).
class LB_TriggerCustomEvent : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xca2ff0c9;

    uint32_t execute(LevelLogicRunContext& context) override;

    CustomLevelEventParams mParams;
};

// Creates a level logic under the world's first CLevel, copies the listed
// variables of the running logic into it (a missing one as zero bytes),
// starts it with the evaluated definition and raises kEventOnInstantiated
// on it with the run's arguments. Without a level or room for the logic it
// does nothing. Done (1).
class LB_InstantiateLevelLogic : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xf7c7f538;

    uint32_t execute(LevelLogicRunContext& context) override;

    InstantiateLevelLogicParams mParams;
};

// Stops the running logic's callbacks, schedules its destruction and aborts
// the run (2): the blocks after it do not run.
class LB_DestroyThisLevelLogic : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xd43005ba;

    uint32_t execute(LevelLogicRunContext& context) override;
};

} // namespace Kiv::Gameplay
