// The dragon-coin pickup chain: collect, wait for a hero, vanish, shoot the
// coins, pay each hero.
#include "Common/Behaviors/LevelLogic/DragonCoinPickup.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/PickupBlocks.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/RogueHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>
#include <span>
#include <utility>

namespace Kiv::Solvane::DragonCoinPickup {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr const char* kDespawnPfx = "build://Effects/UI/RewardDrop_Despawn/RewardDrop_Despawn.pfx";
constexpr float kFlightSeconds = 0.7f;

// The despawn effect at the bearer's body centre, ended by a kill, placed
// once (neither following nor parented).
G::PfxParams despawnEffect()
{
    G::PfxParams pfx;
    pfx.setPath(kDespawnPfx).setJointHash("CenterBody").setKillAtEnd(true).setFollow(false).setParentToActor(false);
    return pfx;
}

// The trigger's poll and the shot's aim both use this selection, so a change of filter moves the
// waiting and the shooting together.
G::SelectActorsParams allHeroes()
{
    G::SelectActorsParams heroes;
    heroes.setCircleFilter(&ActorQueryPresets::allHeroes, 0);
    return heroes;
}

// The records are not const because linking takes spans of mutable records, and they have static
// storage so that they outlive the linking call.
std::array<G::DefinitionListNode, 1> gLogics{{
    {"DragonCoinPickup", &levelLogicThunk<&buildLogic>, nullptr},
}};

// The builders hash these same name constants when they apply the buffs, so a buff renamed through
// its constant stays consistent on both sides.
std::array<G::BuffDefinitionRecord, 3> gBuffs{{
    {kTriggerBuff, &buffThunk<&buildTrigger>, nullptr},
    {kFireShotBuff, &buffThunk<&buildFireShot>, nullptr},
    {kPayloadBuff, &buffThunk<&buildPayload>, nullptr},
}};

std::array<G::ShotDefinitionRecord, 1> gShots{{
    {kCoinShot, &shotThunk<&buildCoinShot>, nullptr},
}};

// The flag and the three arrays must stay above gLinker. Namespace-scope objects of one file are
// initialised in the order of their definition, and the linker's constructor already uses them.
bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
const Linker gLinker;

} // namespace

// The result is filled by position, so the order of fraction, side and elevation here has to
// follow the order of the fields in Arc.
Arc arcFor(float u1, float u2, float u3, float u4)
{
    const PickupBlocks::RewardArc arc = PickupBlocks::rewardArc(u1, u2, u3, u4);
    return {arc.mFraction, arc.mLateral, arc.mElevation};
}

bool firstTimeMode(G::EvalContext&) { return GameModeHelpers::isTutorialMode(); }

// Both callbacks end in the same place: the collect-all one waits 0.2 s and then raises the
// collect event, which the first callback answers by applying the trigger buff. Work added to
// collecting therefore belongs in the first callback. Without a logic nothing is built.
void buildLogic(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    G::ApplyBuffParams trigger(hashFnv1a(kTriggerBuff));
    trigger.mDuration = G::makeFloatValue(-1.0f);
    trigger.mDurationScale = G::makeFloatValue(1.0f);
    trigger.mStacks = G::makeIntValue(1);
    trigger.mTarget = G::kLevelTargetDelegate;
    auto* collect = G::createCallback<G::LevelLogicCallback_Custom>(logic, kCollectEvent);
    RogueSteps::append(collect, G::LevelLogicBlockRegistry::create(hashFnv1a("LB_ApplyBuff"), "LB_ApplyBuff", &trigger));

    auto* collectAll = G::createCallback<G::LevelLogicCallback_Custom>(logic, kCollectAllEvent);
    RogueSteps::append(collectAll, RogueSteps::delay(kCollectDelay));
    RogueSteps::append(collectAll, RogueSteps::raise(kCollectEvent, false));
}

// The waiting is a poll every 0.1 s rather than a reaction to an event. Each tick selects the
// heroes anew and tests the selection count; a tick that fails the test runs the empty else list,
// and the next tick tries again.
void buildTrigger(G::CBuff* buff)
{
    G::BuildingBlockList list;
    const G::SelectActorsParams heroes = allHeroes();
    // The selection has to precede the if block, whose condition counts what this block has put
    // there.
    Steps::block(list, hashFnv1a("BB_SelectActorsFromFilter"), &heroes);
    G::BuildingBlockList fire;
    const G::ApplyBuffParams fireShot = Steps::bearerApply(hashFnv1a(kFireShotBuff), kFireShotSeconds);
    Steps::block(fire, hashFnv1a("BB_ApplyBuff"), &fireShot);
    G::BuildingBlockList none;
    Steps::ifBlock(list, Steps::selectionCount(0, 0), fire, none);
    if (G::BuffScript* poll = Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(kPollSeconds), 0)))
        poll->addBlocks(std::move(list));
}

// Everything hangs on the time-out of this buff, so the 1 s duration that buildTrigger gives it is
// the pause before the pickup vanishes. Changing kFireShotSeconds moves the sound, the effect and
// the shot together.
void buildFireShot(G::CBuff* buff)
{
    G::BuffScript* expired = Steps::operation(buff, G::OnTimeOutTrigger());
    G::SoundParams sound;
    sound.setFMODEventPath("event:/PC/Character_Power_Shot").setStationary();
    const G::PfxParams effect = despawnEffect();
    const G::SelectActorsParams heroes = allHeroes();
    G::ShootProjectileParams shoot(hashFnv1a(kCoinShot), hashFnv1a("CenterBody"));
    // The shot takes its targets from the selection, which is why the hero filter is handed over
    // together with the shot parameters below.
    shoot.aimAtSelectedActors();
    PickupBlocks::appendVanishShootDestroy(expired, sound, effect, heroes, shoot, 0);
}

void buildPayload(G::CBuff* buff)
{
    if (!buff)
        return;
    // The amount as applied: later changes of the parameter do not reach
    // these blocks.
    const int32_t amount = buff->getIntParam1();
    G::BuildingBlockList list;
    Steps::pfx(list, despawnEffect());
    Steps::block(list, hashFnv1a("BB_SelectBearer"), nullptr);

    G::CustomLevelEventParams obtained;
    // The event id is above the largest int32_t, so the cast stores 0xc41565f4 as -1005230604. The
    // 32 bits stay the same, which is what matters for an id.
    obtained.mEvent = G::makeIntValue(static_cast<int32_t>(kCoinObtainedEvent));
    obtained.mbBroadcast = 1;
    obtained.mActorAKind = 1;
    obtained.mActorBKind = 0;
    G::BuildingBlockList tutorial;
    Steps::block(tutorial, hashFnv1a("BB_TriggerCustomLevelEvent"), &obtained);
    AnnouncementParams announcement;
    SymbolRef::fromName(announcement, "Currency_DragonCoin_Obtained");
    SymbolRef::setFlagA(announcement);
    SymbolRef::setFlagB(announcement);
    G::BuildingBlockList announce;
    Steps::block(announce, hashFnv1a("BB_Announcement"), &announcement);
    // One delivery runs either the tutorial event or the announcement, not both. The currency and
    // the statistic are outside the branches and follow in both cases.
    Steps::ifBlock(list, FunctionCondition::create(&firstTimeMode), tutorial, announce);

    // The amount travels on in the first integer parameter, the same slot this buff reads its own
    // amount from. The statistic below uses the same local value, so the two cannot drift apart.
    G::ApplyBuffParams currency = Steps::bearerApply(hashFnv1a(kCurrencyBuff), 0.1f);
    currency.mIntParam1 = G::makeIntValue(amount);
    Steps::block(list, hashFnv1a("BB_ApplyBuff"), &currency);
    G::SoundParams collect;
    collect.setFMODEventPath("event:/PC/Character_Power_Collect");
    Steps::block(list, PresentationKind::kBuffSound3D, &collect);
    BuffStatParams stat;
    stat.mTargetKind = G::kTargetsOwner;
    stat.mEntry.make(kDarkCoinsStat, 2, G::makeIntValue(0)).setSecondSource(G::makeIntValue(amount));
    Steps::block(list, hashFnv1a("BB_IncPlayerStat"), &stat);
    // The shot applies this buff with a duration of -1 and relies on this block to end it. It
    // stays last so that the grant and the statistic come before the cancel.
    Steps::block(list, hashFnv1a("BB_CancelThisBuff"), nullptr);
    if (G::BuffScript* run = Steps::operation(buff, G::OnApplyOrReapplyTrigger()))
        run->addBlocks(std::move(list));
}

void buildCoinShot(G::CShot* shot, void* presentation)
{
    PickupBlocks::setCoinShotVisuals(presentation);
    G::ApplyBuffParams payload(hashFnv1a(kPayloadBuff));
    payload.mDuration = G::makeFloatValue(-1.0f);
    payload.mDurationScale = G::makeFloatValue(1.0f);
    payload.mStacks = G::makeIntValue(1);
    payload.mTarget = G::kTargetsSelection;
    payload.mIntParam1 = G::makeIntValue(0);
    PickupBlocks::buildRewardShot(shot, {kFlightSeconds, 0.2f, 1.0f}, nullptr, payload);
}

// The static linker makes the first call during start-up, so a later call from outside finds the
// flag set and changes nothing.
void linkDefinitions()
{
    if (gbLinked)
        return;
    gbLinked = true;
    // The full qualification is needed: the function without parameters in this namespace hides
    // the outer overloads, and an unqualified call would not find them.
    Kiv::Solvane::linkDefinitions(std::span<G::DefinitionListNode>(gLogics));
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    Kiv::Solvane::linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
}

} // namespace Kiv::Solvane::DragonCoinPickup
