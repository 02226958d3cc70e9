/*
 * Builds the arena's level-logic blocks by filling in parameters and handing them to the shared
 * EncounterSteps and RogueSteps makers, or to the block registry for a buff cancel; its branches
 * test either the current selection or a callback.
 */
#include "Common/Behaviors/LevelLogic/ArenaFlowSteps.h"

#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/ValueConditions.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"

namespace Kiv::Solvane::ArenaFlowSteps {

namespace G = Kiv::Gameplay;

namespace {
constexpr uint32_t kLB_CancelBuff = 0x8fe36eab;
} // namespace

Block* trace(const char* text) { return EncounterSteps::trace(text, Kiv::Base::kLogInfo); }

Block* apply(const G::ApplyBuffParams& params) { return EncounterSteps::applyBuff(params); }

Block* applyNamed(const char* buff, float seconds)
{
    G::ApplyBuffParams params = RogueSteps::applyDefaults(Kiv::Base::hashFnv1a(buff));
    // The default of -1 keeps the duration that applyDefaults gave, while 0 counts as given and is
    // written as a fixed duration of 0.
    if (seconds >= 0.0f)
        params.mDuration = G::makeFloatValue(seconds);
    return apply(params);
}

Block* cancelNamed(const char* buff)
{
    G::CancelBuffParams params;
    params.mBuff = Kiv::Base::hashFnv1a(buff);
    params.mMode = 1;
    return G::LevelLogicBlockRegistry::create(kLB_CancelBuff, "LB_CancelBuff", &params);
}

Block* selectHeroesAll() { return RogueSteps::selectFiltered(&ActorQueryPresets::allHeroes); }

Block* selectDeadHeroes() { return RogueSteps::selectFiltered(&ActorQueryPresets::deadHeroes); }

// Tests whatever selection stands when the block runs, so a select step has to come before it.
Block* ifSelected(StepList& then) { return RogueSteps::ifThen(RogueSteps::selectionAbove(0), then.take()); }

Block* ifCall(RogueSteps::HashFn condition, StepList& then)
{
    return RogueSteps::ifThen(RogueSteps::callbackIsSet(condition), then.take());
}

Block* ifCallElse(RogueSteps::HashFn condition, StepList& then, StepList& otherwise)
{
    return RogueSteps::ifThenElse(RogueSteps::callbackIsSet(condition), then.take(), otherwise.take());
}

G::TypedValue32 callbackValue(RogueSteps::HashFn function)
{
    G::TypedValue32 value;
    // Stores the function, not its answer; nothing is evaluated while the definition builds.
    value.setCallback(function);
    return value;
}

} // namespace Kiv::Solvane::ArenaFlowSteps
