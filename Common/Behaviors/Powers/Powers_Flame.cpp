#include "Common/Behaviors/Powers/Powers_Flame.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/Powers/PowerShapes.h"
#include "Common/Behaviors/Tools/Tools.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::FlamePowers {

namespace G = Kiv::Gameplay;
using namespace HeroCore::Build;
using G::BuildingBlockList;
using Kiv::Base::hashFnv1a;

namespace {

// The design records.
constexpr const char* kFireballRecordName = "*Ability_Flame_001_Fireball*";
constexpr uint32_t kFireballRecord = hashFnv1a(kFireballRecordName);

constexpr uint32_t kFireballMarker = hashFnv1a("BuffMarker_Ability_Flame_001_Fireball");
constexpr uint32_t kExclusive = hashFnv1a("Buff_PlayingExclusiveAbility");
constexpr uint32_t kDoNotTarget = hashFnv1a("Buff_Marker_DoNotTarget");
constexpr const char* kTracker = "Buff_PowerCountTracker_Flame";

constexpr const char* kBurnEffect =
    "build://Effects/Prototyping/FromEmberwake/Ability_Burn_Debuff/Ability_Burn_Debuff.pfx";
constexpr const char* kFireballCore = "build://Effects/Common/Fire/Fire_Fireball_Ulvey/Fire_Fireball_Ulvey.pfx";
constexpr const char* kFireballImpact = "build://Effects/Common/Fire/Impact_Hit/ImpactHit_05.pfx";
constexpr const char* kFireballFizzle =
    "build://Effects/Common/Fire/Fire_Fireball_Ulvey_Fizzle/Fire_Fireball_Ulvey_Fizzle.pfx";
constexpr const char* kFireballSound = "event:/Combat/VONNELS/POWERS/Combat_Powers_Fireball_01";
constexpr const char* kImpactSound = "event:/Combat/VONNELS/POWERS/Combat_Powers_Fire_Impact_01";
// The shared fire orange of the game's colours.
constexpr G::ShotColour kFireOrange{255, 63, 12, 255};

constexpr uint32_t kFireballAnimation = 0xa6e5df51;
constexpr float kBurnDuration = 0.6f;
constexpr float kFireballRadius = 0.3f;
constexpr float kBodyReachScale = 0.65f;
constexpr uint64_t kTargetableOption = 32;

float word(uint32_t record, uint32_t index) { return DesignRows::entry(DesignRows::powerStats(0, record), index); }

void prologue(G::CBuff* buff)
{
    BuffDefinition::markPowerBuff(buff);
    BuffDefinition::addStandardBehaviors(buff, PowerShapes::FamilyCategory::kFlame);
}

// ---- the burn mark --------------------------------------------------------------

void buildBurnPayload(G::CBuff* buff)
{
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        G::PfxParams burn;
        burn.setPath(kBurnEffect).setJoint("Chest").setParentToActor(false).setKillAtEnd(false);
        add(script, "BB_PlayPfx", &burn);
    }
    add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
}

void buildBurnControl(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0, kFireBit, 0));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    const G::ApplyBuffParams burn = applyRecord("Buff_Flame_OnHit_Effect_Payload", kBurnDuration, kTargetSelection);
    HeroBlockLists::appendInterestApplyClear(script->mBlocks, &interest, &burn, nullptr);
}

// ---- the tool markers -----------------------------------------------------------

template <int Tool>
void buildToolMarker(G::CBuff* buff)
{
    prologue(buff);
    G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {{kTracker}});
    if (!script)
        return;
    G::AbilityKeyPairParams swap("tool", Tool == 1 ? "tool_flame_1" : "tool_flame_2");
    Steps::block(script, G::BB_SwapAbilityAlias::kHash, &swap);
}

void buildNothing(G::CBuff*) {}

// ---- the fireballs --------------------------------------------------------------

// Every enemy of the owner whose body reaches into the explosion around the
// shot.
void explosionTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    G::ShotContext* running = context.shot();
    G::CShot* shot = running ? running->mpShot : nullptr;
    G::CActor* owner = shot ? shot->getOwner() : nullptr;
    if (!shot || !owner) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, owner);
    query.setCircle(shot->getPosition(), word(kFireballRecord, 5));
    query.setUseBodyRadius(true, kBodyReachScale);
}

BuildingBlockList shotIf(G::BlockCondition* condition, BuildingBlockList thenList, BuildingBlockList elseList)
{
    G::IfParams choice;
    choice.mpCondition = condition;
    choice.mThen = std::move(thenList);
    choice.mElse = std::move(elseList);
    BuildingBlockList list;
    appendShotBlock(list, "SB_If", &choice);
    return list;
}

BuildingBlockList explosionDamage(uint32_t wordIndex)
{
    DealDamageParams damage;
    damage.initClearingBothChoices();
    damage.setAmount(G::makeFloatValue(word(kFireballRecord, wordIndex))).setDamageFlags(kFireballFlags);
    damage.mTargetChoice = 1; // every selected enemy
    BuildingBlockList list;
    appendShotBlock(list, "SB_DealDamage", &damage);
    return list;
}

void detonateOn(G::ShotTrigger* trigger, uint8_t force)
{
    if (!trigger)
        return;
    ShotDetonateParams detonate;
    detonate.mForceFlag = force;
    appendShotBlock(trigger->mBlocks, "SB_Detonate", &detonate);
}

void buildFireball(G::CShot* shot, void* presentation, bool targeted)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kFireballCore;
        visuals->mpExtraEffects[G::ShotVisuals::kImpact] = kFireballImpact;
        visuals->mpExtraEffects[G::ShotVisuals::kExpiry] = kFireballFizzle;
        visuals->setFlagBytes(0, 0);
        visuals->mTint = kFireOrange;
        visuals->mSecondColour = kFireOrange;
    }
    if (!shot)
        return;
    const float speed = word(kFireballRecord, 16);
    const float range = word(kFireballRecord, 4);
    shot->setRadius(kFireballRadius);
    shot->setLifetime(fireballLifetime());
    if (speed > 0.0f) {
        if (targeted) {
            if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot)) {
                motion->setSpeed(shot, speed);
                motion->flyStraightWhenTargetLost();
            }
        } else if (auto* motion = G::createShotMotion<G::LinearShotMotion>(shot)) {
            motion->launch(shot, speed, range, 0.0f);
        }
    }
    if (auto* hit = inShotArena<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        hit->mbSameTeam = 0;
        shot->addTrigger(hit);
        G::SelectActorsParams select;
        select.setCircleFilter(&explosionTargets, 0);
        appendShotBlock(hit->mBlocks, "SB_SelectActorsFromFilter", &select);
        auto atLevel = [](int32_t level) { return ShotOwnerHasBuffCondition::create(kFireballMarker, level, 0); };
        BuildingBlockList lower = shotIf(atLevel(2), explosionDamage(10), explosionDamage(9));
        BuildingBlockList ladder = shotIf(atLevel(3), explosionDamage(11), std::move(lower));
        hit->mBlocks.appendList(ladder);
        G::SoundParams sound;
        sound.setFMODEventPath(kImpactSound);
        appendShotBlock(hit->mBlocks, "SB_Sound3D", &sound);
        ShotDetonateParams detonate;
        appendShotBlock(hit->mBlocks, "SB_Detonate", &detonate);
    }
    detonateOn(addShotTrigger<G::ShotTrigger_MotionStopped>(shot), 0);
    detonateOn(addShotTrigger<G::ShotTrigger_Expire>(shot), 0);
    detonateOn(addShotTrigger<G::ShotTrigger_WorldContact>(shot), 1);
    shot->setMarked(1);
}

void buildTargetedFireball(G::CShot* shot, void* presentation) { buildFireball(shot, presentation, true); }
void buildUntargetedFireball(G::CShot* shot, void* presentation) { buildFireball(shot, presentation, false); }

// ---- the volley -----------------------------------------------------------------

void volleyTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    G::TimelineContext* timeline = context.ability();
    G::CActor* owner = timeline ? timeline->getOwnerActor() : nullptr;
    if (!owner) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, owner);
    query.setCircle(owner->getPosition(), word(kFireballRecord, 4));
    query.addExcludedBuff(kDoNotTarget, true);
}

void buildFireballAbility(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockAbilities(list, true);
    {
        G::Timeline exclusive;
        G::Timeline free;
        G::FacingParams facing;
        Steps::add(free, hashFnv1a("AB_SetFacingDirection"), &facing);
        Steps::sound3D(free, kFireballSound);
        Steps::playAnimation(free, kFireballAnimation, 0x2);
        Steps::branch(list, OwnerHasBuffCondition::create(kExclusive, 0, 0), exclusive, free);
    }
    Tools::appendNotifyAbilityUsed(list);
    Steps::wait(list, 0.2f);
    for (float angle : fireballFanAngles()) {
        G::SelectActorsParams select;
        select.setCircleFilter(&volleyTargets, kTargetableOption);
        select.setMaxCount(1);
        select.setRandomOrder();
        Steps::add(list, G::AB_SelectActorsFromFilter::kHash, &select);
        G::Timeline aimed;
        G::ShootProjectileParams atEnemy(hashFnv1a("Ability_Flame_001_Fireball_Shot_Targeted"),
                                         hashFnv1a("Shot_Default"));
        atEnemy.aimAtSelectedActors();
        Steps::add(aimed, G::AB_ShootProjectile::kHash, &atEnemy);
        G::Timeline ahead;
        G::ShootProjectileParams straight(hashFnv1a("Ability_Flame_001_Fireball_Shot_Untargeted"),
                                          hashFnv1a("Shot_Default"));
        straight.aimAlongFacing();
        straight.setAngleOffsets(angle, 0.0f);
        Steps::add(ahead, G::AB_ShootProjectile::kHash, &straight);
        Steps::branch(list, Steps::selectionCount(0, 0), aimed, ahead);
        Steps::add(list, hashFnv1a("AB_ClearSelection"), nullptr);
        Steps::wait(list, 0.1f);
    }
    Steps::wait(list, 0.1f);
    Steps::lockAbilities(list, false);
}

G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Flame_OnHit_Effect_Payload", &buffThunk<&buildBurnPayload>, nullptr},
    {"Buff_Flame_OnHit_Effect_Control", &buffThunk<&buildBurnControl>, nullptr},
    {"BuffMarker_Ability_Flame_001_Fireball", &buffThunk<&buildToolMarker<1>>, nullptr},
    {"Ability_Flame_001_Fireball_Lockout", &buffThunk<&buildNothing>, nullptr},
    {"BuffMarker_Ability_Flame_002_MeteorStorm", &buffThunk<&buildToolMarker<2>>, nullptr},
    {"Buff_Ability_Flame_002_MeteorStorm_HasBeenHit_Marker", &buffThunk<&buildNothing>, nullptr},
};
G::ShotDefinitionRecord gShots[] = {
    {"Ability_Flame_001_Fireball_Shot_Targeted", &shotThunk<&buildTargetedFireball>, nullptr},
    {"Ability_Flame_001_Fireball_Shot_Untargeted", &shotThunk<&buildUntargetedFireball>, nullptr},
};
G::AbilityDefinitionRecord gAbilities[] = {
    {"Ability_Flame_001_Fireball", &abilityThunk<&buildFireballAbility>, nullptr},
};

struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    }
};
const Linker gLinker;

constexpr const char* kRecordNames[] = {
    "*Ability_Flame_001_Fireball*",
};

} // namespace

std::array<float, 4> fireballFanAngles() { return {-10.0f, 0.0f, 10.0f, 20.0f}; }

float fireballLifetime()
{
    return PowerValues::guardedQuotient(word(kFireballRecord, 4), word(kFireballRecord, 16), kFireballRecordName);
}

std::span<const char* const> recordNames() { return kRecordNames; }

UnitLinks links() { return {gBuffs, gShots, gAbilities}; }

} // namespace Kiv::Solvane::FlamePowers
