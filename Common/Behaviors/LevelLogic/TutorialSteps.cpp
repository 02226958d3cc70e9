/*
 * Builds single level-logic steps by filling a parameter record and passing it, with the block's
 * name, to the block registry. Nothing happens in the game at that moment: the returned block is
 * put into a list and acts when the list runs. Many of the steps work together through the run's
 * selection, so a spawn or select step has to come before the buff, destroy or respawn steps meant
 * for its actors. Values that must be fresh at run time, such as a respawn point or a condition's
 * answer, are passed as function pointers and not as results.
 */
#include "Common/Behaviors/LevelLogic/TutorialSteps.h"

#include "Common/Behaviors/GameBlocks.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicBlocks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Tutorial.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/RewardBlocks.h"
#include "Common/Components/CSolvaneResponderDelegate.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/RespawnDestroy.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"

#include <utility>

namespace Kiv::Solvane::TutorialSteps {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

// Takes both the hash and the text from one name, so the two cannot disagree. `params` is untyped:
// the caller must pass the record that belongs to the named block, as the compiler cannot check
// the match.
LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

} // namespace

// The status and version texts are fixed here; callers vary just the chapter and the step. Mode 0
// marks a completed step, while 1 and 2 mark the tutorial's start and end.
LevelLogicBlock* stepComplete(const char* chapter, const char* step)
{
    TutorialAnalyticsParams params;
    params.initWithTexts(chapter, step, "Completed", "1.0");
    params.mMode = 0;
    return create("LB_TutorialAnalytics", &params);
}

LevelLogicBlock* tutorialStarted()
{
    TutorialAnalyticsParams params;
    params.init();
    params.mMode = 1;
    return create("LB_TutorialAnalytics", &params);
}

LevelLogicBlock* tutorialEnded()
{
    TutorialAnalyticsParams params;
    params.init();
    params.mMode = 2;
    return create("LB_TutorialAnalytics", &params);
}

// The ability is named by the hash of its text, so a misspelt name still compiles and builds a
// step.
LevelLogicBlock* queueOnSelection(const char* ability)
{
    G::QueueAbilityBlockParams params;
    params.mAbility = hashFnv1a(ability);
    params.mFlags[1] = 1;
    params.mDelay = G::makeFloatValue(0.0f);
    return G::LevelLogicBlockRegistry::create(G::LB_QueueAbility::kHash, "LB_QueueAbility", &params);
}

LevelLogicBlock* applyBuff(const char* buff, float duration)
{
    G::ApplyBuffParams params = RogueSteps::applyDefaults(hashFnv1a(buff));
    // Written even for the default of -1, so it replaces whatever duration applyDefaults set. The
    // negative value itself is what asks for the buff's own duration.
    params.mDuration = G::makeFloatValue(duration);
    return create("LB_ApplyBuff", &params);
}

// Matches by the hash of the buff's name, so the text must be spelt just as it was in the step
// that applied the buff.
LevelLogicBlock* cancelBuff(const char* buff)
{
    G::CancelBuffParams params;
    params.mBuff = hashFnv1a(buff);
    params.mMode = 1;
    return create("LB_CancelBuff", &params);
}

// The profile is passed as the hash of its name in the third integer; the cast to a signed integer
// keeps its bits. The other overrides are the same for each profile.
LevelLogicBlock* applyScaling(const char* profile)
{
    G::ApplyBuffParams params = RogueSteps::applyDefaults(hashFnv1a("Buff_ActorScaling_Base"));
    params.mFloatParam1 = G::makeFloatValue(0.0f);
    params.mFloatParam2 = G::makeFloatValue(1.0f);
    params.mFloatParam3 = G::makeFloatValue(1.0f);
    params.mIntParam1 = G::makeIntValue(1);
    params.mIntParam2 = G::makeIntValue(0);
    params.mIntParam3 = G::makeIntValue(static_cast<int32_t>(hashFnv1a(profile)));
    return create("LB_ApplyBuff", &params);
}

// Copies no actors while building: the selection is read when the block runs, so this step belongs
// after the one that selects or spawns the actors.
LevelLogicBlock* track(const char* list)
{
    const G::ActorNameFilter params(hashFnv1a(list), 0);
    return create("LB_TrackSelectedActors", &params);
}

LevelLogicBlock* selectTracked(const char* list)
{
    G::ActorNameFilter params(hashFnv1a(list), 1);
    // Dead members have to be kept for steps such as respawnAt, which works on dead actors and
    // would otherwise find none of them in the selection.
    params.mbIncludeDead = 1;
    return create("LB_SelectTrackedActors", &params);
}

LevelLogicBlock* selectHeroes() { return RogueSteps::selectFiltered(&ActorQueryPresets::allHeroes); }

LevelLogicBlock* destroySelected()
{
    // This block's whole record is one integer, so the address of a local is passed in place of a
    // struct.
    const int32_t mode = 1;
    return create("LB_DestroyActor", &mode);
}

// Sets no team, so the record's default stands. The new actors join those already selected; clear
// the selection first if the next step is meant for them alone.
LevelLogicBlock* spawnAt(uint32_t archetype, const char* definition, const char* locator)
{
    G::LevelSpawnActorParams params;
    params.setActor(archetype, definition);
    params.spawnAtLocator(hashFnv1a(locator));
    params.addToActorSet();
    return create("LB_SpawnActor", &params);
}

LevelLogicBlock* announce(const char* key)
{
    AnnouncementParams params;
    SymbolRef::fromName(params, key);
    params.mbPerSelectedActor = 1;
    params.mLastFlag = 1;
    return create("LB_Announcement", &params);
}

// Uses a record of its own with the cancel set and no text key, so it does not name which
// announcement it ends.
LevelLogicBlock* cancelAnnouncement()
{
    AnnouncementParams params;
    params.setCancel();
    return create("LB_Announcement", &params);
}

LevelLogicBlock* showHud(int32_t element)
{
    HudElementParams params;
    params.mElement = element;
    return create("LB_ShowHUDElement", &params);
}

LevelLogicBlock* hideHud(int32_t element)
{
    HudElementParams params;
    params.mElement = element;
    return create("LB_HideHUDElement", &params);
}

// One block does both jobs, with the flag choosing between them; a highlight switched on needs a
// second step with `on` false. It is not repeated for each selected actor.
LevelLogicBlock* highlightHud(uint32_t element, bool on)
{
    HighlightHudElementParams params;
    params.mElementId = element;
    params.mHighlight = on ? 1 : 0;
    params.mbForEachSelected = 0;
    return create("LB_HighlightHUDElement", &params);
}

LevelLogicBlock* respond(const char* conceptName, uint32_t finish)
{
    G::ResponseTriggerParams params(hashFnv1a(conceptName));
    params.mPreQueryCallback.mpfn = &ResponseFacts::collect;
    // The number is turned into a callback while the step is built; the callback itself is called
    // when the response completes.
    params.mCompletionCallback.mpfn = TutorialScript::raiseResponseDone(finish);
    params.mTarget = 0;
    return create("LB_ResponseTrigger", &params);
}

// The amount is a float although it goes into the record's count, so a part of a charge can be
// given.
LevelLogicBlock* setCharge(const char* slot, float amount)
{
    G::ModifyAbilityChargeParams params;
    params.setAbility(hashFnv1a(slot));
    params.setCount(G::makeFloatValue(amount));
    return create("LB_ModifyAbilityCharge", &params);
}

LevelLogicBlock* replicatedBuffEvent(uint32_t event)
{
    G::CustomBuffEventParams params;
    params.mEvent = event;
    params.mTarget = 1;
    return create("LB_CustomBuffEvent", &params);
}

// Uses just the translation of the locator's matrix, elements 12 to 14. The offset is added along
// the world's axes and is not turned with the locator: a locator at (10, 0, 5) with offset (1, 0,
// -2) gives (11, 0, 3).
Kiv::Math::Vector3 locatorPlus(uint32_t locator, Kiv::Math::Vector3 offset)
{
    const G::CLevel* level = G::CLevel::findLive();
    const G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    Kiv::Math::Matrix4 transform;
    if (locators && locators->getTransform(locator, transform, true))
        return {transform.m[12] + offset.x, transform.m[13] + offset.y, transform.m[14] + offset.z};
    // Reached without a level, without its locator set or when the name is not found. The offset
    // alone then counts as a world position, so the caller gets a point and no sign of the
    // failure.
    return offset;
}

LevelLogicBlock* respawnAt(PointFn point)
{
    G::RespawnParams params;
    G::TypedVec3 position;
    // Position is a callback, so the point is worked out when the block runs and can follow the
    // level loaded then. Facing is a constant along +z, whatever the locator's rotation.
    position.setCallback(point);
    G::TypedVec3 facing;
    facing.setConstant({0.0f, 0.0f, 1.0f});
    params.setTransform(position, facing);
    params.setReviveFlag();
    return create("LB_RespawnActor", &params);
}

LevelLogicBlock* resetRoomRewards() { return create("LB_ResetRoomRewards", nullptr); }

LevelLogicBlock* rewardsOverride(int32_t kind, const char* reward)
{
    RoomRewardsOverrideParams params;
    params.mRewardKind = kind;
    params.mFixedPowerChoiceSymbol = hashFnv1a(reward);
    return create("LB_RoomRewardsOverride", &params);
}

// The record's numbering runs one ahead of the parameters, since the zoom comes first: `first`
// goes to mSecond, `second` to mThird and `third` to mFourth. zoomCamera(2, 1, 0, 1, 0.5) sets
// mSecond 1, mThird 0, mFourth 1 and a duration of 0.5.
LevelLogicBlock* zoomCamera(float zoom, uint8_t first, uint8_t second, uint8_t third, float blend)
{
    G::LevelZoomCameraParams params;
    params.mZoom = zoom;
    params.mSecond = first;
    params.mThird = second;
    params.mFourth = third;
    params.mDuration = blend;
    return create("LB_ZoomCamera", &params);
}

// The answer is compared with 0 when the block runs, so 1, 7 and -1 all lead to `then`, and 0
// leads to `otherwise`.
LevelLogicBlock* ifAnswer(G::LevelLogicValueFn<G::ValueWord> answer, G::BuildingBlockList&& then,
                          G::BuildingBlockList&& otherwise)
{
    G::CompareCondition* condition = answer ? G::CompareCondition::create() : nullptr;
    // With no answer function, or no condition created, the step is null and neither list has been
    // moved from: both stay with the caller.
    if (!condition)
        return nullptr;
    G::setLevelLogicCallback(condition->mValue, G::kValueCallbackContext, answer);
    condition->mReference.setConstant(0);
    condition->mOp = 3; // !=
    return RogueSteps::ifThenElse(condition, std::move(then), std::move(otherwise));
}

} // namespace Kiv::Solvane::TutorialSteps
