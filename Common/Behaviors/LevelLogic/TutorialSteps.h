#pragma once
// The level-logic steps the tutorial's rooms are written in, each created
// from the game's block registry while a build is open (null when the
// registry does not know the block: a process without the client's blocks
// builds the room without its presentation). The run flow's own steps
// (RogueBlockSteps.h) stand beside these.
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Solvane::TutorialSteps {

using Kiv::Gameplay::LevelLogicBlock;

// "LB_TutorialAnalytics": the step-complete event of the chapter's step
// (status "Completed", version "1.0"); the tutorial-started event.
constexpr const char* kRooftopsChapter = "tutorial_rooftops";
LevelLogicBlock* stepComplete(const char* chapter, const char* step);
LevelLogicBlock* tutorialStarted();
// The tutorial-ended event ("ftux_ended").
LevelLogicBlock* tutorialEnded();

// "LB_ApplyBuff" to every selected actor (the buff's own duration for a
// negative one); "LB_CancelBuff" on every selected actor.
LevelLogicBlock* applyBuff(const char* buff, float duration = -1.0f);
LevelLogicBlock* cancelBuff(const char* buff);
// "LB_ApplyBuff" of the scaling buff with the profile among its overrides.
LevelLogicBlock* applyScaling(const char* profile);

// Tracking lists: the selection joins the list; the list's members, dead
// ones too, become the selection.
LevelLogicBlock* track(const char* list);
LevelLogicBlock* selectTracked(const char* list);
// Every hero (the bearers of "Buff_Vonnel", living or dead).
LevelLogicBlock* selectHeroes();
// "LB_DestroyActor" of every selected actor.
LevelLogicBlock* destroySelected();

// "LB_SpawnActor" of the definition, made by the actor archetype (see
// Common/Helpers/Archetypes.h), at every level locator of the name (spawning
// nothing when the level has none), the new actors joining the selection.
LevelLogicBlock* spawnAt(uint32_t archetype, const char* definition, const char* locator);

// "LB_Announcement" of the text key, once to each selected actor, option 1;
// the cancel of the announcement showing.
LevelLogicBlock* announce(const char* key);
LevelLogicBlock* cancelAnnouncement();

// HUD: show or hide an element on this device; highlight or un-highlight it.
LevelLogicBlock* showHud(int32_t element);
LevelLogicBlock* hideHud(int32_t element);
LevelLogicBlock* highlightHud(uint32_t element, bool on);

// "LB_ResponseTrigger" of the concept to the world's response manager with
// the game's facts; finish 1 to 16 (0: none) raises its response-finished
// event when the line has played.
LevelLogicBlock* respond(const char* conceptName, uint32_t finish = 0);

// "LB_QueueAbility" of the ability on every selected actor, now (queue
// option 1).
LevelLogicBlock* queueOnSelection(const char* ability);

// "LB_ModifyAbilityCharge" setting the slot's charge on every selected actor.
LevelLogicBlock* setCharge(const char* slot, float amount);

// "LB_CustomBuffEvent" on every selected actor's buffs, replicated.
LevelLogicBlock* replicatedBuffEvent(uint32_t event);

// "LB_RespawnActor" of every selected dead actor at the point the function
// gives when the block runs.
using PointFn = Kiv::Math::Vector3 (*)();
LevelLogicBlock* respawnAt(PointFn point);
// The level locator's position plus the offset; the world origin plus the
// offset without a level or without the locator.
Kiv::Math::Vector3 locatorPlus(uint32_t locator, Kiv::Math::Vector3 offset);

// "LB_ResetRoomRewards": the room's reward choices start afresh.
LevelLogicBlock* resetRoomRewards();
// "LB_RoomRewardsOverride" of the kind and the reward symbol.
LevelLogicBlock* rewardsOverride(int32_t kind, const char* reward);

// "LB_ZoomCamera" for every selected actor: zoom, three mode bytes, blend.
LevelLogicBlock* zoomCamera(float zoom, uint8_t first, uint8_t second, uint8_t third, float blend);

// "LB_If" over a run callback's answer (not 0: the then-list runs).
LevelLogicBlock* ifAnswer(Kiv::Gameplay::LevelLogicValueFn<Kiv::Gameplay::ValueWord> answer,
                          Kiv::Gameplay::BuildingBlockList&& then, Kiv::Gameplay::BuildingBlockList&& otherwise);

// "LB_If" over a test of the run (true: the then-list runs).
using RunTest = bool (*)(Kiv::Gameplay::LevelLogicRunContext& context);
template <RunTest Test>
Kiv::Gameplay::ValueWord answerOf(Kiv::Gameplay::LevelLogicRunContext*, Kiv::Gameplay::LevelLogicRunContext* run)
{
    return Kiv::Gameplay::ValueWord::ofInt(run && Test(*run) ? 1 : 0);
}
template <RunTest Test>
LevelLogicBlock* ifRun(Kiv::Gameplay::BuildingBlockList&& then, Kiv::Gameplay::BuildingBlockList&& otherwise = {})
{
    return ifAnswer(&answerOf<Test>, static_cast<Kiv::Gameplay::BuildingBlockList&&>(then),
                    static_cast<Kiv::Gameplay::BuildingBlockList&&>(otherwise));
}

} // namespace Kiv::Solvane::TutorialSteps
