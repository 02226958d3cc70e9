#pragma once
// The small step makers the arena's definitions share (created while a
// definition builds; null blocks are left out of their lists).
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Solvane::ArenaFlowSteps {

using Block = Kiv::Gameplay::LevelLogicBlock;
using RogueSteps::StepList;

// "LB_Trace" written to the log at Info.
Block* trace(const char* text);
// "LB_ApplyBuff" of the named buff on the selection (own duration, scale 1,
// one stack); with a duration when it is not negative.
Block* applyNamed(const char* buff, float seconds = -1.0f);
Block* apply(const Kiv::Gameplay::ApplyBuffParams& params);
// "LB_CancelBuff" removing every instance of the named buff.
Block* cancelNamed(const char* buff);
// "LB_SelectActorsFromFilter" of every hero, living or dead; of the dead.
Block* selectHeroesAll();
Block* selectDeadHeroes();
// "LB_If" on a non-empty selection.
Block* ifSelected(StepList& then);
// "LB_If" on the value callback's answer being non-zero.
Block* ifCall(RogueSteps::HashFn condition, StepList& then);
Block* ifCallElse(RogueSteps::HashFn condition, StepList& then, StepList& otherwise);
// A callback value of the block's run.
Kiv::Gameplay::TypedValue32 callbackValue(RogueSteps::HashFn function);

} // namespace Kiv::Solvane::ArenaFlowSteps
