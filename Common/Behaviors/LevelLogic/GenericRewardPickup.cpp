/*
 * Builds the logic, buffs and shot of the reward pickup as lists of blocks and registers the
 * builders by name when the program loads. The steps run later and hand over through events, buff
 * names and the shot's payload. The Collect event is where the ways of collecting meet: a hero
 * walking in, the end or failure of the response, and an outside request. Its list applies the
 * trigger buff, whose poll sets the recipients and fires the shots before it destroys the pickup.
 * Each shot then applies the payload buff, which requests the reward.
 */
#include "Common/Behaviors/LevelLogic/GenericRewardPickup.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/PickupBlocks.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Components/ComponentTriggers.h"
#include "Common/Components/ResponseWorldFacts.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Models/ProgressionFlags.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <array>
#include <cstdlib>
#include <new>
#include <span>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace GenericRewardPickup {

namespace {

using namespace RogueSteps;

constexpr uint8_t kCompareGreaterOrEqual = 1;
constexpr uint64_t kHeroFlag = 1; // world flag bit 0

// params is untyped and must point to the record type the named block expects. Callers pass
// locals, so the pointer holds only during the call.
G::LevelLogicBlock* createLevelBlock(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

G::ValueWord modeKind() { return G::ValueWord::ofInt(static_cast<int32_t>(GameModeHelpers::currentKind())); }
G::ValueWord roomTypeIs2() { return G::ValueWord::ofInt(RoomQueries::isType2() ? 1 : 0); }
// First-time-experience modes mark the profile when they complete (1 or
// 2): the mode's variant.
G::ValueWord ftueMarker() { return G::ValueWord::ofInt(GameModeHelpers::hasModeVariant() ? 1 : 0); }

// The mode is read through a callback when the condition is tested, not at build time. Kind 0
// fails 0 >= 1; kind 1 passes.
G::CompareCondition* modeKindAtLeastOne()
{
    G::CompareCondition* condition = G::CompareCondition::create();
    if (condition) {
        condition->mValue.setCallback(&modeKind);
        condition->mReference.setConstant(1u);
        condition->mOp = kCompareGreaterOrEqual;
    }
    return condition;
}

// The response manager reports true once the response is over with nothing
// more to play (no follow-up started), false while a follow-up plays on
// (it reports again when that one ends): the finished callback's result.
void onResponseOver(void*, bool over) { RewardPickupCallbacks::onResponseFinished(over ? 1 : 0); }

G::LevelLogicBlock* pickupResponse()
{
    G::ResponseTriggerParams params(ResponseConcept_RewardPickup);
    // A response that fails raises Collect directly, while one that ends reaches it through
    // onResponseOver. Collected is already 1 by then, so walking in again would not help.
    params.mFailEvent.setConstant(LogicEvent_GenericRewardPickup_Collect);
    params.mPreQueryCallback.mpfn = &RoomResponseCriteria::fill;
    params.mCompletionCallback.mpfn = &onResponseOver;
    params.mTarget = 0; // the world's response manager
    return createLevelBlock("LB_ResponseTrigger", &params);
}

G::LevelLogicBlock* setProfileBit()
{
    G::CallbackParams bound = Callbacks::makeBound(kResponseProfileBit);
    return createLevelBlock("LB_Callback", &bound);
}

G::LevelLogicBlock* applyTriggerToPickup()
{
    G::ApplyBuffParams trigger(hashFnv1a(kTriggerBuff));
    trigger.mDuration = G::makeFloatValue(-1.0f);
    trigger.mDurationScale = G::makeFloatValue(1.0f);
    trigger.mStacks = G::makeIntValue(1);
    trigger.mTarget = G::kLevelTargetDelegate;
    return createLevelBlock("LB_ApplyBuff", &trigger);
}

// Only heroes collect.
G::LevelLogicBlock* ifHero(StepList& then) { return ifThen(RogueSteps::inScratch<G::ActorFlagsCondition>(kHeroFlag), then.take()); }

void buildEnter(G::CLevelLogic* logic)
{
    // The lists are built from the inside out, as each condition takes over the finished list
    // below it. At run time the tests go the other way: Collected, mode, room type, first-time
    // mode, hero. A hero's entry with Collected 0 sets it to 1, and the next entry stops at the
    // first test. A visitor who is not a hero leaves it at 0.
    auto* enter = G::createCallback<G::LevelLogicCallback_Custom>(logic, G::CLevelLogicTriggerVolume::kOnTriggerVolumeEnter);
    StepList respond;
    // Collected is set before the response is asked for, so a second entry while it plays cannot
    // ask again. Collect is not raised here: that is left to the response's end or failure.
    respond << setOwnInt(kScriptVar_GenericRewardPickup_Collected, 1) << pickupResponse() << setProfileBit();
    StepList collect;
    collect << setOwnInt(kScriptVar_GenericRewardPickup_Collected, 1)
            << raise(LogicEvent_GenericRewardPickup_Collect, false);
    StepList responseRoom;
    responseRoom << ifHero(respond);
    StepList plainRoom;
    plainRoom << ifHero(collect);
    StepList notFirstTime;
    // With the first-time marker set the list is empty: walking in does nothing and Collected
    // stays 0. Rooms of type 2 branch off before this test, so it does not affect them.
    notFirstTime << ifThenElse(callbackIsSet(&ftueMarker), G::BuildingBlockList{}, plainRoom.take());
    StepList byRoom;
    byRoom << ifThenElse(callbackIsSet(&roomTypeIs2), responseRoom.take(), notFirstTime.take());
    StepList inMode;
    inMode << ifThen(modeKindAtLeastOne(), byRoom.take());
    append(enter, ifThen(compareOwnInt(kScriptVar_GenericRewardPickup_Collected, kCompareEqual, 0), inMode.take()));
}

// ---- the buffs

G::PfxParams bearerEffect(const char* path)
{
    G::PfxParams effect;
    effect.setPath(path).setJointHash("CenterBody");
    effect.setFollow(false).setParentToActor(false).setKillAtEnd(true);
    return effect;
}

G::SelectActorsParams allHeroes()
{
    G::SelectActorsParams heroes;
    heroes.setCircleFilter(&ActorQueryPresets::allHeroes, 0);
    return heroes;
}

G::ShootProjectileParams shotAtEachHero()
{
    // Aims at the run's current selection, so a select block has to come earlier in the same list.
    G::ShootProjectileParams shoot(hashFnv1a(kShot), hashFnv1a("CenterBody"));
    shoot.aimAtSelectedActors();
    return shoot;
}

constexpr uint32_t kSelect = hashFnv1a("BB_SelectActorsFromFilter");

// ---- the shot

void fillVisuals(G::ShotVisuals* visuals)
{
    if (!visuals)
        return;
    visuals->mpProjectileEffect = kShotEffect;
    visuals->mTint.r = 215;
    visuals->mTint.g = 215;
    visuals->mTint.b = 245;
    visuals->mSecondColour.r = 0;
    visuals->mSecondColour.g = 255;
    visuals->mSecondColour.b = 0;
    visuals->setFlagBytes(0, 1); // flag bytes 0 and 1
}

std::array<G::DefinitionListNode, 1> gLogicLinks{{
    {"GenericRewardPickup", &levelLogicThunk<&build>, nullptr},
}};

// These names must equal the strings hashed where the buffs are applied, such as kTriggerBuff and
// kPayloadBuff; a name changed on one side only is no longer found.
std::array<G::BuffDefinitionRecord, 3> gBuffLinks{{
    {"Buff_GenericRewardPickup_Trigger", &buffThunk<&buildTrigger>, nullptr},
    {"Buff_GenericRewardPickup_Trigger_Payload", &buffThunk<&buildPayload>, nullptr},
    {"Buff_GenericRewardPickup_Trigger_FireShot", &buffThunk<&buildFireShot>, nullptr},
}};

std::array<G::ShotDefinitionRecord, 1> gShotLinks{{
    {"Shot_GenericRewardPickup_Trigger", &shotThunk<&buildShot>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLogicLinks));
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffLinks));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShotLinks));
    }
};

// Has to stay below the three arrays: statics in one file are initialised from top to bottom, and
// the constructor hands out spans over the arrays, not copies.
UnitLinker gLinker;

} // namespace

static_assert(hashFnv1a("GenericRewardPickup") == kDefinition);

ArcPoint arcPoint(float u1, float u2, float u3, float u4)
{
    const PickupBlocks::RewardArc arc = PickupBlocks::rewardArc(u1, u2, u3, u4);
    return ArcPoint{arc.mFraction, arc.mLateral, arc.mElevation};
}

void build(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    auto* collect = G::createCallback<G::LevelLogicCallback_Custom>(logic, LogicEvent_GenericRewardPickup_Collect);
    append(collect, raise(LogicEvent_OnRewardPickupCollected, true));
    append(collect, applyTriggerToPickup());

    append(G::createCallback<G::LevelLogicCallback_Start>(logic), setOwnInt(kScriptVar_GenericRewardPickup_Collected, 0));

    // This way in skips the Collected, mode, room and hero tests of buildEnter: the order alone is
    // enough.
    auto* asked = G::createCallback<G::LevelLogicCallback_Custom>(logic, LogicEvent_CollectRewardPickups);
    append(asked, delay(0.8f));
    append(asked, raise(LogicEvent_GenericRewardPickup_Collect, false));

    buildEnter(logic);
}

void buildTrigger(G::CBuff* buff)
{
    G::BuffScript* poll = Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.1f), 0));
    if (!poll)
        return;
    // A factory takes its record over: every block gets a record of its own.
    const G::SelectActorsParams heroes = allHeroes();
    // This selection only answers whether a hero exists. While none does, the empty list runs and
    // the next tick, 0.1 s later, looks again.
    Steps::block(poll, kSelect, &heroes);

    G::BuildingBlockList vanish;
    G::SoundParams sound;
    sound.setFMODEventPath(kVanishSound).setStationary();
    Steps::block(vanish, PresentationKind::kBuffSound3D, &sound);
    const G::PfxParams effect = bearerEffect(kVanishEffect);
    Steps::block(vanish, PresentationKind::kBuffPlayPfx, &effect);
    // Selects afresh for the steps that follow: the callback hands this selection to the rewards
    // manager and the projectile block aims at it. Recipients are set first, so they are known
    // before a shot lands and its payload asks for rewards.
    const G::SelectActorsParams again = allHeroes();
    Steps::block(vanish, kSelect, &again);
    G::CallbackBlockParams recipients{&RewardPickupCallbacks::setRewardRecipients};
    Steps::block(vanish, hashFnv1a("BB_Callback"), &recipients);
    const G::ShootProjectileParams shoot = shotAtEachHero();
    Steps::block(vanish, hashFnv1a("BB_ShootProjectile"), &shoot);
    // Destroying the bearer has to come last: it is the pickup that carries this buff, and the
    // steps above still run on it.
    const int32_t bearer = 0;
    Steps::block(vanish, hashFnv1a("BB_DestroyActor"), &bearer);
    G::BuildingBlockList nobody;
    Steps::ifBlock(poll->mBlocks, Steps::selectionCount(0, 0), vanish, nobody);
}

void buildShot(G::CShot* shot, void* presentation)
{
    fillVisuals(static_cast<G::ShotVisuals*>(presentation));
    G::SoundParams sound;
    sound.setFMODEventPath(kArrivalSound);
    G::ApplyBuffParams payload = G::ApplyBuffParams::forShot(hashFnv1a(kPayloadBuff));
    payload.mTarget = G::kShotTargetContextActor;
    payload.mDuration = G::makeFloatValue(-1.0f);
    payload.mDurationScale = G::makeFloatValue(1.0f);
    payload.mStacks = G::makeIntValue(1);
    // The 0.7 s flight fits in the 1.0 s lifetime with 0.3 s to spare. A flight longer than the
    // lifetime would let the shot expire before it delivers the payload.
    PickupBlocks::buildRewardShot(shot, {kFlightSeconds, kShotSpeed, kShotLifetime}, &sound, payload);
}

void buildPayload(G::CBuff* buff)
{
    G::BuffScript* request = Steps::operation(buff, G::OnApplyOrReapplyTrigger());
    if (!request)
        return;
    // Both triggers run the same blocks, so a change of peer info repeats the request until the
    // hero holds Buff_Rewards_Obtained.
    request->addTrigger(G::OnPeerInfoChangedTrigger());
    G::BuildingBlockList ask;
    const G::PfxParams effect = bearerEffect(kReceiveEffect);
    Steps::block(ask, PresentationKind::kBuffPlayPfx, &effect);
    Steps::block(ask, hashFnv1a("BB_RequestRoomRewards"), nullptr);
    G::BuildingBlockList obtained;
    Steps::ifBlock(request->mBlocks, BuffStackCondition::create(hashFnv1a("Buff_Rewards_Obtained"), 0, 0), obtained,
                   ask);
}

void buildFireShot(G::CBuff* buff)
{
    // Waits for the buff's time-out instead of polling for a hero. This builder adds no step of
    // its own that sets the reward recipients.
    G::BuffScript* expired = Steps::operation(buff, G::OnTimeOutTrigger());
    const int32_t bearer = 0;
    PickupBlocks::appendSelectShootDestroy(expired, allHeroes(), shotAtEachHero(), bearer);
}

} // namespace GenericRewardPickup

namespace RewardPickupCallbacks {

uint32_t onResponseFinished(int32_t result)
{
    // 0 means a follow-up is still playing; the collect order waits for the report that comes when
    // it ends.
    if (result == 0)
        return 0;
    // onResponseOver drops its context pointer, so the pickup that asked is not known here and the
    // order goes to every level logic.
    ComponentTriggers::raiseOnAll(GenericRewardPickup::LogicEvent_GenericRewardPickup_Collect, nullptr);
    return 1;
}

void setRewardRecipients(G::EvalContext& context)
{
    if (!G::isServer())
        return;
    CSolvaneRoomRewardsManager* manager = CSolvaneRoomRewardsManager::find();
    if (!manager)
        return;
    constexpr uint32_t kMost = 4;
    G::CActor* recipients[kMost] = {};
    // Six selected actors give a count of 4, and the first four are kept. With three selected and
    // the second gone, the manager gets {A, null, C} and 3: the gap is not closed. An empty
    // selection still calls setPlayers, with 0.
    const uint32_t count = context.mSelection.count() < kMost ? context.mSelection.count() : kMost;
    for (uint32_t i = 0; i < count; ++i)
        recipients[i] = G::componentAs<G::CActor>(context.mSelection.handleIndex(i).resolve());
    manager->setPlayers(recipients, static_cast<int32_t>(count));
}

} // namespace RewardPickupCallbacks

} // namespace Kiv::Solvane
