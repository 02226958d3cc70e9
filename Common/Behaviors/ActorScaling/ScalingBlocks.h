#pragma once
// Small helpers the scaling unit's builders share: blocks created by name
// and appended to an operation or a list, the bearer-targeted records, and
// conditions placed in the open scratch scope.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <new>
#include <utility>

namespace Kiv::Solvane::ActorScaling {
// The scaling profile of the key; empty, with one Warning naming the key,
// when the data has none.
DesignRecord scalingProfile(int32_t key);
}

namespace Kiv::Solvane::ActorScaling::Blocks {

inline void append(Kiv::Gameplay::BuildingBlockList& list, const char* block, const void* params)
{
    Kiv::Gameplay::BuildingBlockList made = Kiv::Gameplay::createBuildingBlocks(Kiv::Base::hashFnv1a(block), params);
    list.appendList(made);
}

inline void append(Kiv::Gameplay::BuffScript* operation, const char* block, const void* params)
{
    if (operation)
        operation->addBlocks(Kiv::Gameplay::createBuildingBlocks(Kiv::Base::hashFnv1a(block), params));
}

// "BB_ApplyBuff" of the named buff on the bearer with the defaults.
inline Kiv::Gameplay::ApplyBuffParams applyOnBearer(const char* name)
{
    Kiv::Gameplay::ApplyBuffParams apply(name);
    apply.mTarget = Kiv::Gameplay::kTargetsOwner;
    return apply;
}

// "BB_CancelBuff" of every instance of the named buff on the bearer.
inline Kiv::Gameplay::CancelBuffParams cancelOnBearer(const char* name)
{
    Kiv::Gameplay::CancelBuffParams cancel;
    cancel.mBuff = Kiv::Base::hashFnv1a(name);
    cancel.mMode = 1;
    cancel.mTarget = Kiv::Gameplay::kTargetsOwner;
    return cancel;
}

// A condition object of the given type in the open scratch scope; null
// without a scope or room.
template <class Condition, class... Args>
Condition* makeCondition(Args&&... args)
{
    void* memory = Kiv::Gameplay::ScratchArena::allocate(Kiv::Gameplay::ScratchArena::current(), sizeof(Condition),
                                                         alignof(Condition));
    return memory ? new (memory) Condition(std::forward<Args>(args)...) : nullptr;
}

// The answer of a buff-context function as a block condition: the shared
// function condition.
using FunctionCondition = Kiv::Solvane::FunctionCondition;

// "BB_If" with the condition and the two lists (moved in).
inline void appendIf(Kiv::Gameplay::BuildingBlockList& list, Kiv::Gameplay::BlockCondition* condition,
                     Kiv::Gameplay::BuildingBlockList&& then, Kiv::Gameplay::BuildingBlockList&& otherwise)
{
    Kiv::Gameplay::IfParams params;
    params.mpCondition = condition;
    params.mThen = std::move(then);
    params.mElse = std::move(otherwise);
    append(list, "BB_If", &params);
}

} // namespace Kiv::Solvane::ActorScaling::Blocks
