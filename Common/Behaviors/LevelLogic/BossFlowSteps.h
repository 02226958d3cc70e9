#pragma once
// The steps the chapter bosses' room flows are written in, beside the run
// flow's own (RogueBlockSteps.h): dialogue lines whose end is a step of the
// flow, the heroes' two selections, announcements to the heroes, narrative
// flags, keyed statistics, queued abilities and the tests the flows branch
// on. Each is created from the game's block registry while a definition
// builds (null when the registry cannot create it).
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {
class BlockCondition;
class LevelLogicBlock;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::BossFlowSteps {

using Kiv::Gameplay::LevelLogicBlock;

// "LB_ResponseTrigger" of the concept (no subject, the room's criteria).
// With an end event: the line's end raises it on every level logic, and it
// is the played-nothing event too, so the flow goes on at once when no
// response matches.
LevelLogicBlock* dialogue(uint32_t conceptHash, uint32_t endEvent = 0);
// "LB_ResponseTrigger" of the concept whose completion is the function (it
// gets the completion's "line is over" flag) and whose no-response event
// is the event.
using CompletionFn = void (*)(void*, bool);
LevelLogicBlock* say(uint32_t conceptHash, CompletionFn done, uint32_t none);

// The heroes (living), and the wide form (living and dead).
LevelLogicBlock* selectHeroes();
LevelLogicBlock* selectHeroesWide();

// Clear; the wide heroes; the announcement of the name's hash once to
// each; clear.
void appendAnnouncement(Kiv::Gameplay::BuildingBlockList& list, const char* announcement);

// "LB_Callback" setting or clearing narrative flag n.
LevelLogicBlock* setNarrativeFlag(int32_t n);
LevelLogicBlock* clearNarrativeFlag(int32_t n);

// "LB_IncPlayerStat" by 1 for each selected hero, under the key.
LevelLogicBlock* incPlayerStatKeyed(uint32_t statistic, uint32_t key);
// The same in the statistic set (1: the plain counter) under the key.
LevelLogicBlock* incPlayerStatIn(uint32_t statistic, int32_t set, uint32_t key = 0);

// "LB_ApplyBuff" of the buff for the seconds on every selected actor.
LevelLogicBlock* applyFor(const char* buff, float seconds);
// "LB_ApplyBuff" with the word as its extra id value (integer override 1).
LevelLogicBlock* applyWithId(const char* buff, uint32_t id);

// "LB_QueueAbility" of the ability on the selected actors, now.
LevelLogicBlock* queue(const char* ability);
// The current game mode's post-fight (chapter-completion) flag, asked when
// the block runs.
Kiv::Gameplay::BlockCondition* postFightFlag();
// The selection holds no actor.
Kiv::Gameplay::BlockCondition* selectionEmpty();

} // namespace Kiv::Solvane::BossFlowSteps
