#pragma once
// Small steps the hero core builders share while a definition builds (the
// scratch arena open): a handler with one trigger, the blocks of a name,
// conditions on a callback, on a carried buff, on the actor flags and on a
// level variable, and the common records.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/ValueConditions.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cstdint>
#include <new>
#include <utility>

namespace Kiv::Solvane::HeroCore::Build {

using Kiv::Gameplay::BuildingBlockList;

// An object in the definition's arena; null without memory.
template <class T, class... Args>
T* make(Args&&... args)
{
    void* memory = Kiv::Gameplay::ScratchArena::allocate(Kiv::Gameplay::ScratchArena::current(), sizeof(T), alignof(T));
    return memory ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

// A new handler of the buff with the trigger; null without memory.
template <class Trigger>
Kiv::Gameplay::BuffScript* handler(Kiv::Gameplay::CBuff* buff, const Trigger& trigger)
{
    Kiv::Gameplay::BuffScript* script = buff->appendOperation();
    if (script)
        script->addTrigger(trigger);
    return script;
}

// The blocks of the name, made from the record (taken over).
inline BuildingBlockList blocks(const char* name, const void* params)
{
    return Kiv::Gameplay::createBuildingBlocks(HeroBlockLists::blockKey(name), params);
}
inline void add(BuildingBlockList& list, const char* name, const void* params)
{
    BuildingBlockList made = blocks(name, params);
    list.appendList(made);
}
inline void add(Kiv::Gameplay::BuffScript* script, const char* name, const void* params)
{
    if (script)
        script->addBlocks(blocks(name, params));
}

// True when the function answers true for the context (the shared
// function condition, built with its buff form).
using CallbackTest = FunctionCondition;

// True when the bearer carries the buff.
inline Kiv::Gameplay::BlockCondition* carries(const char* buff)
{
    return BuffStackCondition::create(Kiv::Base::hashFnv1a(buff), 0, 0);
}

// True when the level's integer variable (by name hash) equals the value;
// a missing variable reads 0.
inline Kiv::Gameplay::BlockCondition* levelVariableIs(uint32_t nameHash, int32_t value)
{
    Kiv::Gameplay::CompareCondition* condition = Kiv::Gameplay::CompareCondition::create();
    if (condition) {
        condition->mValue.setVariable(nameHash, Kiv::Gameplay::kScopeLevel);
        condition->mReference = Kiv::Gameplay::makeIntValue(value);
        condition->mOp = 2; // equal
    }
    return condition;
}

// "BB_If" with the condition and the two lists.
inline BuildingBlockList ifBlock(Kiv::Gameplay::BlockCondition* condition, BuildingBlockList thenList,
                                 BuildingBlockList elseList)
{
    Kiv::Gameplay::IfParams params;
    params.mpCondition = condition;
    params.mThen = std::move(thenList);
    params.mElse = std::move(elseList);
    return blocks("BB_If", &params);
}

// Apply the named buff to the target kind (2 the bearer, 1 the selection),
// for the duration (negative: without end).
inline Kiv::Gameplay::ApplyBuffParams applyRecord(const char* buff, float duration, uint8_t target)
{
    Kiv::Gameplay::ApplyBuffParams params(buff);
    params.mDuration = Kiv::Gameplay::makeFloatValue(duration);
    params.mTarget = target;
    return params;
}

constexpr uint8_t kTargetSelection = 1;
constexpr uint8_t kTargetBearer = 2;

} // namespace Kiv::Solvane::HeroCore::Build
