/*
 * Builds the blocks and conditions that boss room flows are put together from. Most functions fill
 * a parameter struct on the stack and hand it to the block registry, while the selections and
 * tests come from RogueSteps. What happens later, when a block runs, goes through plain function
 * pointers: raiseEndEvent carries a finished line back into the flow as a level event, and
 * postFightFlagWord reads the game mode's flag. Results can be null, so callers check before
 * appending, as appendAnnouncement does.
 */
#include "Common/Behaviors/LevelLogic/BossFlowSteps.h"

#include "Common/Blocks/BlockParams.h"
#include "Common/Components/ResponseWorldFacts.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Models/ProgressionFlags.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"

#include <cstdint>

namespace Kiv::Solvane::BossFlowSteps {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

// The hash is taken from the same name that is passed on, so the two cannot disagree.
G::LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

// The response's end: its event on every level logic. The event travels
// in the completion's user word.
void raiseEndEvent(void* user, bool)
{
    // Undoes the packing in dialogue, which widened the 32-bit event into a pointer. The pointer
    // is only a number here and must not be dereferenced.
    const auto event = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user));
    if (event == 0)
        return;
    G::LevelEventArgs arguments;
    G::CLevelLogic::fireOnAll(event, &arguments);
}

G::ValueWord postFightFlagWord() { return G::ValueWord{GameModeHelpers::chapterCompletionFlag() ? 1u : 0u, 0}; }

} // namespace

G::LevelLogicBlock* dialogue(uint32_t conceptHash, uint32_t endEvent)
{
    G::ResponseTriggerParams params(conceptHash);
    params.mPreQueryCallback.mpfn = &RoomResponseCriteria::fill;
    params.mTarget = 0;
    if (endEvent != 0) {
        // Both ways out lead to the same event: the callback when a line ends, the fail event when
        // nothing plays. Setting only one would leave a flow that waits for endEvent stuck in the
        // other case.
        params.mCompletionCallback.mpfn = &raiseEndEvent;
        params.mCompletionCallback.mpUser = reinterpret_cast<void*>(static_cast<uintptr_t>(endEvent));
        params.mFailEvent.setConstant(endEvent);
    }
    return create("LB_ResponseTrigger", &params);
}

// Unlike dialogue, this sets the callback and the fail event whatever their values, and it leaves
// mpUser alone, so done cannot expect an event in its first argument.
G::LevelLogicBlock* say(uint32_t conceptHash, CompletionFn done, uint32_t none)
{
    G::ResponseTriggerParams params(conceptHash);
    params.mPreQueryCallback.mpfn = &RoomResponseCriteria::fill;
    params.mTarget = 0;
    params.mCompletionCallback.mpfn = done;
    params.mFailEvent.setConstant(none);
    return create("LB_ResponseTrigger", &params);
}

G::LevelLogicBlock* selectHeroes() { return RogueSteps::selectFiltered(&ActorQueryPresets::livingHeroes); }

G::LevelLogicBlock* selectHeroesWide() { return RogueSteps::selectFiltered(&ActorQueryPresets::allHeroes); }

// Replaces the caller's selection and leaves it empty, so later steps must select again. The
// braced list creates the blocks from left to right, which is also the order they run in. A null
// block is skipped and the others are still appended.
void appendAnnouncement(G::BuildingBlockList& list, const char* announcement)
{
    for (G::LevelLogicBlock* block : {RogueSteps::clearSelection(), selectHeroesWide(),
                                      EncounterSteps::announcement(hashFnv1a(announcement)),
                                      RogueSteps::clearSelection()}) {
        if (block)
            list.append(block);
    }
}

G::LevelLogicBlock* setNarrativeFlag(int32_t n)
{
    const G::CallbackParams bound = Callbacks::makeBound(n);
    return G::LevelLogicBlockRegistry::create(G::LB_Callback::kHash, "LB_Callback", &bound);
}

G::LevelLogicBlock* clearNarrativeFlag(int32_t n)
{
    const G::CallbackParams bound = Callbacks::makeBoundClear(n);
    return G::LevelLogicBlockRegistry::create(G::LB_Callback::kHash, "LB_Callback", &bound);
}

G::LevelLogicBlock* incPlayerStatKeyed(uint32_t statistic, uint32_t key) { return incPlayerStatIn(statistic, 0, key); }

// The key travels as a signed integer with its bits unchanged: 0xFFFFFFFF goes in as -1 and casts
// back to the same key. The second source is the amount to add.
G::LevelLogicBlock* incPlayerStatIn(uint32_t statistic, int32_t set, uint32_t key)
{
    IdSourceEntry entry;
    entry.make(statistic, set, G::makeIntValue(static_cast<int32_t>(key))).setSecondSource(G::makeIntValue(1));
    return create("LB_IncPlayerStat", &entry);
}

// Starts from the shared defaults and overrides the duration alone.
G::LevelLogicBlock* applyFor(const char* buff, float seconds)
{
    G::ApplyBuffParams params = RogueSteps::applyDefaults(hashFnv1a(buff));
    params.mDuration = G::makeFloatValue(seconds);
    return create("LB_ApplyBuff", &params);
}

G::LevelLogicBlock* applyWithId(const char* buff, uint32_t id)
{
    G::ApplyBuffParams params = RogueSteps::applyDefaults(hashFnv1a(buff));
    params.mIntParam4 = G::makeIntValue(static_cast<int32_t>(id));
    return create("LB_ApplyBuff", &params);
}

G::LevelLogicBlock* queue(const char* ability)
{
    G::QueueAbilityBlockParams params;
    params.mAbility = hashFnv1a(ability);
    params.mDelay = G::makeFloatValue(0.0f);
    return G::LevelLogicBlockRegistry::create(G::LB_QueueAbility::kHash, "LB_QueueAbility", &params);
}

// Passes the function, not its result, so the flag is read when the condition is tested rather
// than when the flow is built.
G::BlockCondition* postFightFlag() { return RogueSteps::callbackIsSet(&postFightFlagWord); }

G::BlockCondition* selectionEmpty()
{
    // A null from inScratch is returned as it is. The constant and mOp form one test, so changing
    // either alone changes what counts as empty.
    auto* condition = RogueSteps::inScratch<G::SelectionCountCondition>();
    if (condition) {
        condition->mA.setConstant(0);
        condition->mOp = 2;
    }
    return condition;
}

} // namespace Kiv::Solvane::BossFlowSteps
