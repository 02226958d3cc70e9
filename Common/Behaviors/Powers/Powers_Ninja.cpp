/*
 * Builds the ninja power family: the buffs a hero holds, the thrown star in its ordinary, ability
 * and bounce forms, and the two ninja tools. Builder functions fill a buff, shot or ability with
 * triggers and block lists, and the tables near the end bind them to definition names that Linker
 * registers at static initialisation. Powers find one another through hashed buff names: a builder
 * tests levels on the bearer, bestower or owner and takes its numbers from design records. Some
 * numbers are fixed while a definition is built, others come from callbacks asked while the game
 * runs.
 */
#include "Common/Behaviors/Powers/Powers_Ninja.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/Powers/ChanceCondition.h"
#include "Common/Behaviors/Powers/PowerShapes.h"
#include "Common/Behaviors/Powers/PowerTools.h"
#include "Common/Behaviors/Tools/Tools.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/ReturningShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>

namespace Kiv::Solvane::NinjaPowers {

namespace G = Kiv::Gameplay;
using namespace HeroCore::Build;
using G::BuildingBlockList;
using G::ValueWord;
using Kiv::Base::hashFnv1a;

namespace {

using PowerTools::ownLevel;

// The design records.
constexpr const char* kStarRecordName = "*Shot_Shuriken*";
// The string itself is kept beside the hash because the lifetime quotients in buildShurikenShot
// pass it on for logging. The other records here need nothing but their hash.
constexpr uint32_t kStarRecord = hashFnv1a(kStarRecordName);
constexpr uint32_t kElectricRecord = hashFnv1a("*Ability_Zhelk_001_ElectricShurikens*");
constexpr uint32_t kOozeRecord = hashFnv1a("*Ability_Ooze_001_OozeShurikens*");
constexpr uint32_t kDoTRecord = hashFnv1a("*Buff_Ooze_DoT*");
constexpr uint32_t kRangeWord = 4;
constexpr uint32_t kSpeedWord = 16;

// The powers a star reads on its owner.
constexpr uint32_t kElectricMarker = hashFnv1a("BuffMarker_Ability_Zhelk_001_ElectricShurikens");
// These hashes name buffs on the owner, without the asterisks that mark a design record. Ooze_001
// therefore has two unequal hashes, kOozeRecord for its numbers and kOozeMarker for its level, and
// swapping them would compile.
constexpr uint32_t kOozeMarker = hashFnv1a("BuffMarker_Ability_Ooze_001_OozeShurikens");
constexpr uint32_t kChakram = hashFnv1a("Buff_Ninja_010_ThrowingArtsChakram");
constexpr uint32_t kRicochet = hashFnv1a("Buff_Ninja_014_ThrowingArtsRicochet");
constexpr uint32_t kStormMarker = hashFnv1a("BuffMarker_Ability_Ninja_002_ShurikenStorm");
constexpr uint32_t kShurikenMarker = hashFnv1a("BuffMarker_Ability_Common_001_Shuriken");
constexpr uint32_t kDoNotTarget = hashFnv1a("Buff_Marker_DoNotTarget");

constexpr const char* kBeep = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr const char* kCore = "build://Effects/Characters/Vonnels/Tools/Shuriken/Shuriken_Core/Shuriken_Core.pfx";
constexpr const char* kExpire =
    "build://Effects/Characters/Vonnels/Tools/Shuriken/Shuriken_Expire/Shuriken_Expire.pfx";
constexpr const char* kElectricTrail = "build://Effects/Common/Energy/Energy_Attack/Energy_Attack.pfx";
constexpr const char* kOozeTrail = "build://Effects/Common/Water/Water_Attack/Water_Attack.pfx";
constexpr G::ShotColour kElectricTint{25, 127, 255, 255};
constexpr G::ShotColour kOozeTint{255, 0, 127, 255};

constexpr uint64_t kAbilityBit = 0x8;
// The three flag sets share kStarBit (0x20000), so the star bonuses and the guard breaker see a
// star of whichever kind. The electric and ooze sets also hold kElementalBit (0x40000), which the
// plain set lacks; the adrenaline payload splits its bonuses on that bit.
constexpr uint64_t kElectricFlags = 0x2064000;
constexpr uint64_t kOozeFlags = 0x4064000;
constexpr uint64_t kPlainFlags = 0x824000;

constexpr float kStarRadius = 0.15f;
constexpr float kChakramRadius = 1.0f;
constexpr float kChakramSpeedScale = 0.8f;
constexpr float kChakramEaseRamp = 1.0f;
constexpr float kStarTurnRate = 90.0f;
constexpr float kBounceReach = 8.0f;
constexpr float kBounceDuration = 0.1f;


// A missing actor counts as level 0. That is what lets buildShurikenShot and shurikenDamage run
// without an owner and fall through to the plain star.
int32_t levelOn(G::CActor* actor, uint32_t buff) { return actor ? UpgradeValues::stacksOf(actor, buff) : 0; }

// ---- the hit --------------------------------------------------------------------

BuildingBlockList beepAndDamage(const G::TypedValue32& amount, uint64_t flags)
{
    G::SoundParams beep;
    beep.setFMODEventPath(kBeep);
    DealDamageParams damage;
    // The amount is a typed value, so the caller chooses when it is settled: markerDamage passes a
    // number read while the shot is built, the plain star passes the shurikenDamage callback.
    damage.initClearingBothChoices().setAmount(amount).setDamageFlags(flags);
    BuildingBlockList list;
    appendShotBlock(list, "SB_Sound3D", &beep);
    appendShotBlock(list, "SB_DealDamage", &damage);
    return list;
}

// The shot counterpart of ifBlock. Both lists are taken by value and moved into the If, so a list
// that was moved in by the caller is spent afterwards.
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

// The marker's ladder: words 11, 10 and 9 of the record for levels 3, 2 and
// anything else.
BuildingBlockList markerDamage(uint32_t marker, uint32_t record, uint64_t flags)
{
    auto atLevel = [&](int32_t level) { return ShotOwnerHasBuffCondition::create(marker, level, 0); };
    // The ladder is built from the inside out: first the choice between level 2 and the rest, then
    // the level 3 test around it. The three amounts are read now, while the shot is built, but the
    // marker's level is tested when the hit runs its blocks.
    BuildingBlockList lower = shotIf(atLevel(2), beepAndDamage(G::makeFloatValue(DesignRows::powerWord(record, 10)), flags),
                                     beepAndDamage(G::makeFloatValue(DesignRows::powerWord(record, 9)), flags));
    return shotIf(atLevel(3), beepAndDamage(G::makeFloatValue(DesignRows::powerWord(record, 11)), flags), std::move(lower));
}

// The suffix of the bounce buff counts down along the chain. A base star applies Ricochet_2, which
// throws Shot_Shuriken_Ricochet_1; that star applies Ricochet_1, which throws
// Shot_Shuriken_Ricochet_0; and that one applies no bounce buff. One throw can so strike up to
// three times, and the ability names run the same chain so that their stars keep the ability bit.
const char* bounceBuffOf(ShurikenShotVariant variant, bool ability)
{
    if (variant == ShurikenShotVariant::kBase)
        return ability ? "Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_Ability_2"
                       : "Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_2";
    return ability ? "Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_Ability_1"
                   : "Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_1";
}

// A condition used for its side effect: asking it counts a wall touch on the shot. The using line
// keeps the base's other evaluate overloads visible, which the override would otherwise hide.
class WallTouchCondition : public G::BlockCondition {
public:
    using BlockCondition::evaluate;
    bool evaluate(G::ShotContext& context) override { return countWallTouch(context); }
};


// The caller passes the presentation separately from the shot, and either may be null, so this
// runs before buildShurikenShot gives up on a missing shot.
void fillPresentation(G::ShotVisuals* visuals, bool electric, bool ooze, bool chakram)
{
    if (!visuals)
        return;
    visuals->mpProjectileEffect = kCore;
    visuals->mpExtraEffects[G::ShotVisuals::kImpact] = kExpire;
    // The electric look first, the ooze look over it.
    if (electric) {
        visuals->mpExtraEffects[G::ShotVisuals::kTrail] = kElectricTrail;
        visuals->mTint = kElectricTint;
    }
    // This is a second if and not an else, so with both markers held the ooze trail and tint
    // replace the electric ones. The damage side decides the other way round: shurikenDamageFlags
    // and the hit test electric first.
    if (ooze) {
        visuals->mpExtraEffects[G::ShotVisuals::kTrail] = kOozeTrail;
        visuals->mTint = kOozeTint;
    }
    visuals->setFlagBytes(1, 0);
    // This scales the effect alone. The body that strikes is set apart from it in
    // buildShurikenShot, with kChakramRadius or kStarRadius.
    visuals->mEffectScale = chakram ? 1.0f : 0.8f;
}

// ---- the bounce buffs ---------------------------------------------------------

// The nearest other enemy of the star's owner around the enemy just hit:
// the bearer's allies within reach, never the bearer, none that may not be
// targeted.
void bounceTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    // The bearer here is the enemy that was struck, because the bounce buff is applied to the
    // hit's target. Hence the query asks for the bearer's own side, where fanTargets, run on the
    // hero, asks for the other one.
    G::EvalContext* running = context.buff();
    G::CActor* bearer = running ? running->getBearer() : nullptr;
    if (!bearer) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(true, false, false, bearer);
    query.setCircle(bearer->getPosition(), kBounceReach);
    query.addExcludedBuff(kDoNotTarget, true);
}

void bearerPoint(G::BlockContextRef context, Kiv::Math::Vector3& point)
{
    // Without a bearer the point is left as the caller set it. The target queries give a zero
    // radius in that case, so there is nothing to sort.
    G::EvalContext* running = context.buff();
    if (G::CActor* bearer = running ? running->getBearer() : nullptr)
        point = bearer->getPosition();
}

// Runs on the struck enemy and throws the next star from its body. The trigger covers
// re-application too, so an enemy hit again while the short-lived buff is still on it passes the
// star on once more.
void buildBounce(G::CBuff* buff, const char* shot)
{
    G::BuffScript* script = handler(buff, G::OnApplyOrReapplyTrigger());
    if (!script)
        return;
    // The selection has to come before the shot, which aims at whatever was selected. Sorting by
    // the bearer's position and keeping one actor yields the nearest.
    G::SelectActorsParams select;
    select.setCircleFilter(&bounceTargets, 0);
    select.mpfnSortPoint = &bearerPoint;
    select.setMaxCount(1);
    G::ShootProjectileParams throwOn(hashFnv1a(shot), hashFnv1a("CenterBody"));
    throwOn.aimAtSelectedActors();
    HeroBlockLists::appendNamedBlocks(script->mBlocks,
                                      {{"BB_SelectActorsFromFilter", &select}, {"BB_ShootProjectile", &throwOn}});
}

// A string literal cannot be a template argument, so the shot's name is passed as the address of a
// constant with static storage. This gives every bounce its own plain function for buffThunk.
template <const char* const* Shot>
void bounceOf(G::CBuff* buff)
{
    buildBounce(buff, *Shot);
}

// The digit in a shot's name is the number of bounces it still has in it, one less than the digit
// of the buff that throws it.
constexpr const char* kRicochet1Shot = "Shot_Shuriken_Ricochet_1";
constexpr const char* kRicochet0Shot = "Shot_Shuriken_Ricochet_0";
constexpr const char* kRicochetAbility1Shot = "Shot_Shuriken_Ricochet_Ability_1";
constexpr const char* kRicochetAbility0Shot = "Shot_Shuriken_Ricochet_Ability_0";


// ---- the ninja powers ------------------------------------------------------------

namespace Held_ = PowerShapes::HeldBuffs;
using G::EvalContext;

constexpr const char* kNinjaTracker = "Buff_PowerCountTracker_Ninja";
constexpr uint32_t kQuickHands = hashFnv1a("Buff_Ninja_009_QuickHands");
constexpr uint32_t kStarBit = 0x20000;
constexpr uint32_t kElementalBit = 0x40000;

// Names between asterisks are design records and give numbers; the same names without them,
// further down, are buffs and give levels. A power that scales needs both, as kBreakerRecord and
// kBreaker show.
constexpr uint32_t kAttacksRecord = hashFnv1a("*Buff_Ninja_001_ShurikenAttacks*");
constexpr uint32_t kAbilitiesRecord = hashFnv1a("*Buff_Ninja_004_NinjaAbilities*");
constexpr uint32_t kQuickFeetRecord = hashFnv1a("*Buff_Ninja_005_QuickFeet*");
constexpr uint32_t kFirstStrikeRecord = hashFnv1a("*Buff_Ninja_006_FirstStrike*");
constexpr uint32_t kBreakerRecord = hashFnv1a("*Buff_Ninja_007_ShurikenBreaker*");
constexpr uint32_t kAdrenalineRecord = hashFnv1a("*Buff_Ninja_011_Adrenaline*");
constexpr uint32_t kSensesRecord = hashFnv1a("*Buff_Ninja_012_HeightenedSenses*");
constexpr uint32_t kDarknessArtRecord = hashFnv1a("*Buff_Ninja_013_ArtOfDarkness*");
constexpr uint32_t kEngineerRecord = hashFnv1a("*Buff_Ninja_015_ShurikenEngineer*");
constexpr uint32_t kEternalLightRecord = hashFnv1a("*Buff_Astral_009_EternalLight*");
constexpr uint32_t kEternalDarknessRecord = hashFnv1a("*Buff_Astral_021_EternalDarkness*");
constexpr uint32_t kStickyRecord = hashFnv1a("*PermaUpgrade_Combat_015_StickySubstances*");

constexpr uint32_t kAbilities = hashFnv1a("Buff_Ninja_004_NinjaAbilities");
constexpr uint32_t kQuickFeet = hashFnv1a("Buff_Ninja_005_QuickFeet");
constexpr uint32_t kBreaker = hashFnv1a("Buff_Ninja_007_ShurikenBreaker");
constexpr uint32_t kAdrenaline = hashFnv1a("Buff_Ninja_011_Adrenaline");
constexpr uint32_t kAdrenalinePayload = hashFnv1a("Buff_Ninja_011_Adrenaline_Payload");
constexpr uint32_t kSenses = hashFnv1a("Buff_Ninja_012_HeightenedSenses");
constexpr uint32_t kDarknessArt = hashFnv1a("Buff_Ninja_013_ArtOfDarkness");
constexpr uint32_t kDash = hashFnv1a("Buff_Ninja_003_ShurikenDash");
constexpr uint32_t kEternalLight = hashFnv1a("Buff_Astral_009_EternalLight");
constexpr uint32_t kEternalDarkness = hashFnv1a("Buff_Astral_021_EternalDarkness");
constexpr uint32_t kSticky = hashFnv1a("Buff_PermaUpgrade_Combat_015_StickySubstances");

constexpr const char* kAdrenalineFull =
    "build://Effects/Common/Ninja/Status_Effect_AdrenalineFull/Status_Effect_AdrenalineFull.pfx";
constexpr const char* kAdrenalineGlow = "build://Effects/Common/Ninja/Status_Effect_Adrenaline/Status_Effect_Adrenaline.pfx";
constexpr const char* kFireStreamer = "build://Effects/Common/Fire/Fire_Streamer/Fire_Streamer.pfx";
constexpr const char* kGuardBreak = "build://Effects/Common/Ninja/Status_Effect_GuardBreak/Status_Effect_GuardBreak.pfx";

// Word (first + level - 1) for levels 1 to 3; 0 otherwise.
float rowAt(uint32_t record, uint32_t first, int32_t level)
{
    // With first = 17, level 2 reads word 18. Level 4 yields 0 and not the word of level 3, so a
    // new top level needs this range widened together with the record.
    return level >= 1 && level <= 3 ? DesignRows::powerWord(record, first + uint32_t(level - 1)) : 0.0f;
}
// For entries stored as integers, such as stack and charge counts. Reading one of those through
// rowAt would take the same word for a float.
int32_t intRowAt(uint32_t record, uint32_t first, int32_t level)
{
    return level >= 1 && level <= 3 ? DesignRows::intEntry(DesignRows::powerStats(0, record), first + uint32_t(level - 1))
                                    : 0;
}
// Called for the powers and tool markers a hero holds. The payload, mark and bounce buffs skip it,
// so they are not marked as powers of the family.
void prologue(G::CBuff* buff)
{
    BuffDefinition::markPowerBuff(buff);
    BuffDefinition::addStandardBehaviors(buff, PowerShapes::FamilyCategory::kNinja);
}

// The three-way choice on a level: at least 3, else at least 2, else the
// level-1 case (also taken below level 1).
template <class Condition, class Variant>
BuildingBlockList threeWay(Condition condition, Variant variant)
{
    // Level 3 must be asked first, since a holder at 3 also passes the test for 2. All three
    // variants are built at once, whatever the current level; the conditions pick one when the
    // blocks run, so a level gained later is respected.
    BuildingBlockList lower = ifBlock(condition(2), variant(2), variant(1));
    return ifBlock(condition(3), variant(3), std::move(lower));
}

// With timesStacks set, the bonus grows with the stacks of the buff that carries the block. The
// adrenaline payload needs this; the powers whose stack count is their level pick a word per level
// instead.
BuildingBlockList damageBonus(float amount, bool timesStacks)
{
    ModifyValueParams params;
    params.setOp2(G::makeFloatValue(amount));
    if (timesStacks)
        params.setFlag();
    return blocks("BB_ModifyDamageInstance", &params);
}

// The bonus of the bearer's level of the power: words 17 to 19.
BuildingBlockList bearerLevelBonus(uint32_t power, uint32_t record, bool timesStacks)
{
    return threeWay([power](int32_t level) { return make<BearerHasBuffCondition>(power, level, uint8_t(0)); },
                    [record, timesStacks](int32_t level) {
                        // threeWay passes nothing but 1, 2 and 3, so the index stays within words
                        // 17 to 19 and needs no range check like the one in rowAt.
                        return damageBonus(DesignRows::powerWord(record, 16 + uint32_t(level)), timesStacks);
                    });
}

// Mind the argument order: slot12 is the alpha and comes before the size, which becomes the
// radius.
G::PfxParams chestGlow(const char* path, float r, float g, float b, float slot12, float size)
{
    G::PfxParams glow;
    glow.setPath(path).setJoint("Chest").setFollow(true).setColorFloat(r, g, b).setRadius(size).setAlpha(slot12);
    return glow;
}

// ---- star fans ------------------------------------------------------------------

void fanTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    // Shared by the primary attack and the dash. Its reach is the star's own range word, so a
    // target that is found lies within the distance the star is built to fly.
    G::EvalContext* running = context.buff();
    G::CActor* bearer = running ? running->getBearer() : nullptr;
    if (!bearer) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, bearer);
    query.setCircle(bearer->getPosition(), DesignRows::powerWord(kStarRecord, kRangeWord));
    query.addExcludedBuff(kDoNotTarget, true);
}

BuildingBlockList fanBlock(float angle, uint8_t aimMode)
{
    // The angle is an offset from the aim, so one set of angles serves both modes: around the
    // selected enemy or around the bearer's facing.
    G::ShootProjectileParams shot(hashFnv1a("Shot_Shuriken"), hashFnv1a("Shot_Default"));
    shot.setAngleOffsets(angle, 0.0f);
    shot.mAimMode = aimMode;
    return blocks("BB_ShootProjectile", &shot);
}

// The base blocks, then one block per quick-hands level 3, 2 and 1 (each
// test on its own, on the power's bestower).
BuildingBlockList fan(std::initializer_list<float> base, const std::array<float, 3>& extras, uint8_t aimMode)
{
    BuildingBlockList list;
    for (float angle : base) {
        BuildingBlockList one = fanBlock(angle, aimMode);
        list.appendList(one);
    }
    for (int32_t i = 0; i < 3; ++i) {
        // The extras are ordered for levels 3, 2 and 1, so extras[0] belongs to level 3. The tests
        // are independent: at quick-hands level 2 the blocks for 2 and 1 both fire and add two
        // stars. A bearer without the power gets the base stars alone.
        BuildingBlockList extra =
            ifBlock(make<BestowerHasBuffCondition>(kQuickHands, 3 - i, uint8_t(0)), fanBlock(extras[size_t(i)], aimMode), {});
        list.appendList(extra);
    }
    return list;
}

template <class Fan>
void appendTargetedFan(G::BuffScript* script, Fan makeFan)
{
    // Select first, choose second: selectionCount looks at the result of the selection block added
    // just before it. With a target the fan centres on that enemy, otherwise on the bearer's
    // facing.
    G::SelectActorsParams select;
    select.setCircleFilter(&fanTargets, 0);
    select.setMaxCount(1);
    select.mpfnSortPoint = &bearerPoint;
    add(script, "BB_SelectActorsFromFilter", &select);
    // makeFan is called twice, once per aim mode, and both results stay in the script. It must
    // therefore return a fresh list on each call and must not give away what it captured.
    script->addBlocks(ifBlock(Steps::selectionCount(0, 0), makeFan(G::ShootProjectileParams::kAimAtSelectedActors),
                              makeFan(G::ShootProjectileParams::kAimAlongFacing)));
}

bool attacksRoll(EvalContext& context)
{
    // The chance sits in words 1 to 3 of the record, one per level. The roll is made anew each
    // time the primary ability activates.
    return rowAt(kAttacksRecord, 1, ownLevel(context)) >= PowerValues::chanceRoll(context);
}

void buildShurikenAttacks(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kNinja, {{Held_::kEffectPrimary, true}, {kNinjaTracker}});
    G::BuffScript* script = handler(buff, G::AbilityActivateTrigger("primary"));
    if (!script)
        return;
    // The angles are computed once, while the buff is built, from word 17 of the star record,
    // which is the step between neighbouring stars.
    const std::array<float, 4> angles = attacksFanAngles(DesignRows::powerWord(kStarRecord, 17));
    BuildingBlockList then;
    {
        // The selection sits inside the list that the roll guards, so a failed roll neither
        // searches for a target nor throws. That is why appendTargetedFan, which writes straight
        // to the script, is not used here.
        G::SelectActorsParams select;
        select.setCircleFilter(&fanTargets, 0);
        select.setMaxCount(1);
        select.mpfnSortPoint = &bearerPoint;
        add(then, "BB_SelectActorsFromFilter", &select);
        auto makeFan = [&angles](uint8_t aim) { return fan({angles[0]}, {angles[1], angles[2], angles[3]}, aim); };
        BuildingBlockList choice = ifBlock(Steps::selectionCount(0, 0), makeFan(G::ShootProjectileParams::kAimAtSelectedActors),
                                           makeFan(G::ShootProjectileParams::kAimAlongFacing));
        then.appendList(choice);
    }
    script->addBlocks(ifBlock(FunctionCondition::create(&attacksRoll), std::move(then), {}));
}

void buildShurikenDash(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kNinja, {{Held_::kEffectDash, true}, {kNinjaTracker}});
    G::BuffScript* script = handler(buff, G::CustomEventTrigger("OnDashStart"));
    if (!script)
        return;
    const float step = DesignRows::powerWord(kStarRecord, 17);
    // Two choices are nested: the outer one on whether a target was found, the inner one on the
    // dash power's level. The result holds a fan for each of the six combinations.
    appendTargetedFan(script, [step](uint8_t aim) {
        return threeWay([](int32_t level) { return make<BearerHasBuffCondition>(kDash, level, uint8_t(0)); },
                        [step, aim](int32_t level) {
                            const DashFan f = dashFan(level, step);
                            BuildingBlockList list;
                            // The number of base stars depends on the level, and fan takes an
                            // initializer_list whose length is fixed in the source, so its two
                            // loops are written out here. Only the first mBaseCount entries of
                            // mBase count; the rest are filler.
                            for (size_t i = 0; i < f.mBaseCount; ++i) {
                                BuildingBlockList one = fanBlock(f.mBase[i], aim);
                                list.appendList(one);
                            }
                            for (int32_t i = 0; i < 3; ++i) {
                                BuildingBlockList extra =
                                    ifBlock(make<BestowerHasBuffCondition>(kQuickHands, 3 - i, uint8_t(0)),
                                            fanBlock(f.mExtras[size_t(i)], aim), {});
                                list.appendList(extra);
                            }
                            return list;
                        });
    });
}

// Enough for powers that other builders look up by level, such as quick hands, and the first step
// of many others that add triggers of their own.
void buildMarkerOnly(G::CBuff* buff)
{
    prologue(buff);
    PowerShapes::appendWhileHeld(buff, 0, {{kNinjaTracker}});
}

G::ValueWord abilitiesDuration(EvalContext& context)
{
    // Reads words 13 to 15 by level. As a callback it is asked when the payload is applied, so the
    // duration follows the level held at that moment.
    return G::ValueWord::ofFloat(rowAt(kAbilitiesRecord, 13, ownLevel(context)));
}

void buildNinjaAbilities(G::CBuff* buff)
{
    buildMarkerOnly(buff);
    // The smoke bomb raises this same event on its owner, so using that tool starts the payload
    // just as a dodge does.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("Buff_Vonnel_DodgedDamage"))) {
        G::ApplyBuffParams payload = applyRecord("Buff_Ninja_004_NinjaAbilities_Payload", 0.0f, kTargetBearer);
        // The callback takes the place of the 0 given as duration in the line above. The first
        // strike and guard breaker payloads are set up the same way.
        payload.mDuration.setCallback(&abilitiesDuration);
        add(script, "BB_ApplyBuff", &payload);
    }
}

G::ModifyAttributeParams critChance(uint8_t attribute, float amount)
{
    G::ModifyAttributeParams params;
    params.mTargets = kTargetBearer;
    params.mMode = G::ModifyAttributeParams::kModeSlot;
    params.mAttributeIndex = attribute;
    params.mSlot = 0;
    params.mValue = G::makeFloatValue(amount);
    return params;
}

void buildNinjaAbilitiesPayload(G::CBuff* buff)
{
    // The glow and the attribute changes sit in two WhileActive scripts of their own, so either
    // can be altered without touching the other's block list.
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        const G::PfxParams glow = chestGlow(kAdrenalineFull, 0.2f, 0.5f, 0.0f, 1.0f, 0.8f);
        add(script, "BB_PlayPfx", &glow);
    }
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        script->addBlocks(threeWay(
            [](int32_t level) { return make<BearerHasBuffCondition>(kAbilities, level, uint8_t(0)); },
            [](int32_t level) {
                // One amount per level, words 17 to 19, is given to all five attributes from 39 to
                // 43. The level is that of kAbilities on the bearer, not the stacks of this
                // payload.
                const float amount = DesignRows::powerWord(kAbilitiesRecord, 16 + uint32_t(level));
                BuildingBlockList list;
                for (uint8_t attribute = 39; attribute <= 43; ++attribute) {
                    const G::ModifyAttributeParams params = critChance(attribute, amount);
                    add(list, "BB_ModifyAttribute", &params);
                }
                return list;
            }));
    }
    // A further dodge while the payload runs lengthens it instead of being lost. The first strike
    // payload and the guard-break mark treat re-application alike.
    add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
}

void buildQuickFeet(G::CBuff* buff)
{
    buildMarkerOnly(buff);
    // A second while-held script beside the one from buildMarkerOnly, with no markers of its own:
    // it exists to carry the extra dash charges, which last as long as the power is held.
    G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {}, true);
    if (!script)
        return;
    script->addBlocks(threeWay([](int32_t level) { return make<BearerHasBuffCondition>(kQuickFeet, level, uint8_t(0)); },
                               [](int32_t level) {
                                   G::ModifyAbilityLimitParams charges;
                                   charges.setAbilityName("dash");
                                   // The charges are integer entries 21 to 23 of the record,
                                   // converted to float because setAdd is given one. An entry of 2
                                   // adds 2.0 charges.
                                   charges.setAdd(float(intRowAt(kQuickFeetRecord, 21, level)));
                                   return blocks("BB_ModifyAbilityMaxCharges", &charges);
                               }));
}

G::ValueWord firstStrikeDuration(EvalContext& context)
{
    const int32_t light = UpgradeValues::stacksOf(context.getBearer(), kEternalLight);
    // Eternal Light stretches the base time by a fraction. With a base of 2 seconds and a row of
    // 0.5 the result is 2 * (1 + 0.5) = 3; without that power the row is 0 and the base stands.
    return G::ValueWord::ofFloat(DesignRows::powerWord(kFirstStrikeRecord, 12) * (1.0f + rowAt(kEternalLightRecord, 17, light)));
}
G::ValueWord firstStrikeBonus(EvalContext& context)
{
    return G::ValueWord::ofFloat(rowAt(kFirstStrikeRecord, 17, ownLevel(context)));
}

void buildFirstStrike(G::CBuff* buff)
{
    buildMarkerOnly(buff);
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("OnDashStart"))) {
        G::ApplyBuffParams payload = applyRecord("Buff_Ninja_006_FirstStrike_Payload", 0.0f, kTargetBearer);
        // Two callbacks travel with the payload: how long it lasts and how strong it is. The
        // strength goes through the float parameter because the payload's own stacks say nothing
        // about the level of the power that granted it.
        payload.mDuration.setCallback(&firstStrikeDuration);
        payload.mFloatParam1.setCallback(&firstStrikeBonus);
        add(script, "BB_ApplyBuff", &payload);
    }
}

void buildFirstStrikePayload(G::CBuff* buff)
{
    // The bonus is the first float override, fixed when the payload is built.
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(0, 0, 0, true, false)))
        script->addBlocks(damageBonus(Steps::firstFloatOverride(buff), false));
    add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        const G::PfxParams trail = chestGlow(kFireStreamer, 1.0f, 0.5f, 0.0f, 0.6f, 0.6f);
        add(script, "BB_PlayPfx", &trail);
    }
}

// Both extensions are added before the base is scaled, so they do not compound. With a base of 4,
// two sticky stacks at 0.1 and a darkness row of 0.3, the mark lasts 4 * (1 + 0.2 + 0.3) = 6
// seconds.
G::ValueWord guardBreakDuration(EvalContext& context)
{
    G::CActor* hero = context.getBearer();
    const int32_t sticky = levelOn(hero, kSticky);
    // readF32 takes a byte offset, hence word 18 times 4. This value counts per stack and is
    // multiplied by the stack count, unlike the darkness row, which is picked by level. The record
    // is left alone when there are no stacks.
    const float perSticky = sticky != 0 ? DesignRows::anyRecord(0, kStickyRecord).readF32(18 * 4) : 0.0f;
    const float darkness = rowAt(kEternalDarknessRecord, 17, levelOn(hero, kEternalDarkness));
    return G::ValueWord::ofFloat(DesignRows::powerWord(kBreakerRecord, 12) * (1.0f + perSticky * float(sticky) + darkness));
}

void buildShurikenBreaker(G::CBuff* buff)
{
    buildMarkerOnly(buff);
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0, kStarBit, 0));
    if (!script)
        return;
    // The damage handler runs on the hero, but the mark belongs on the struck enemy. The actor of
    // interest is selected first, the buff is applied to that selection, and the selection is
    // cleared so that it does not leak into later blocks.
    G::ActorOfInterestParams interest{0};
    G::ApplyBuffParams mark = applyRecord("Buff_Ninja_007_ShurikenBreaker_Guardbreaker", 0.0f, kTargetSelection);
    mark.mDuration.setCallback(&guardBreakDuration);
    HeroBlockLists::appendInterestApplyClear(script->mBlocks, &interest, &mark, nullptr);
}

// This buff sits on the enemy. Its damage bonus therefore asks the bestower, the hero who broke
// the guard, for the level of kBreaker; asking the bearer would look for a ninja power on the
// victim.
void buildGuardbreaker(G::CBuff* buff)
{
    add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        const G::PfxParams glow = chestGlow(kGuardBreak, 0.0f, 0.5f, 1.0f, 1.0f, 1.0f);
        add(script, "BB_PlayPfx", &glow);
    }
    // The two closing flags are the reverse of those in the hero's own damage powers, since here
    // the bearer takes the damage instead of dealing it.
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(0, 0, 0x800, false, true)))
        script->addBlocks(threeWay(
            [](int32_t level) { return make<BestowerHasBuffCondition>(kBreaker, level, uint8_t(0)); },
            [](int32_t level) { return damageBonus(DesignRows::powerWord(kBreakerRecord, 16 + uint32_t(level)), false); }));
}

// One builder for the three powers that simply raise star damage by level: mastery, chakram and
// ricochet. Their hashes come in as addresses of constants. What chakram and ricochet do to the
// flight is decided in buildShurikenShot, which looks for the same buffs on the owner.
template <const uint32_t* Power, const uint32_t* Record>
void buildStarBonus(G::CBuff* buff)
{
    buildMarkerOnly(buff);
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(kStarBit, 0, 0, true, false)))
        script->addBlocks(bearerLevelBonus(*Power, *Record, false));
}

void buildAdrenaline(G::CBuff* buff)
{
    buildMarkerOnly(buff);
    G::DeathTrigger kill;
    // Without this line the trigger would not be tied to the bearer's own kills. The payload goes
    // to the bearer, who collects it in stacks.
    kill.requireKillerIsBearer();
    if (G::BuffScript* script = handler(buff, kill)) {
        G::ApplyBuffParams payload(kAdrenalinePayload);
        payload.mTarget = kTargetBearer;
        add(script, "BB_ApplyBuff", &payload);
    }
}

void buildAdrenalinePayload(G::CBuff* buff)
{
    // The bonus per stack follows the bearer's level of kAdrenaline. Heightened Senses can hand
    // out this payload too, and a bearer who lacks kAdrenaline then lands in the level 1 case of
    // threeWay, word 17.
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(0, 0, kElementalBit | 0x800, true, false)))
        script->addBlocks(bearerLevelBonus(kAdrenaline, kAdrenalineRecord, true));
    // Elemental hits are served here and kept apart from the handler above by kElementalBit.
    // threeWay would not do: it takes its level 1 case below level 1 as well, and would give the
    // bonus to bearers who do not hold kDarknessArt.
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(kElementalBit, 0, 0, true, false)))
        script->addBlocks(PowerShapes::appendLevelLadder(
            [](int32_t level) { return make<BearerHasBuffCondition>(kDarknessArt, level, uint8_t(0)); },
            [](int32_t level) { return damageBonus(DesignRows::powerWord(kDarknessArtRecord, 16 + uint32_t(level)), true); }));
    // Taking damage ends the payload unless the actor flags hold 0x2000 or 0x4000. The two tests
    // are nested with empty then-lists, so the cancel is reached just when both fail.
    if (G::BuffScript* script = handler(buff, G::ReceiveDamageTrigger())) {
        BuildingBlockList unguarded =
            ifBlock(make<G::ActorFlagsCondition>(uint64_t(0x4000)), {}, blocks("BB_CancelThisBuff", nullptr));
        script->addBlocks(ifBlock(make<G::ActorFlagsCondition>(uint64_t(0x2000)), {}, std::move(unguarded)));
    }
    if (G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {}, true)) {
        const G::PfxParams full = chestGlow(kAdrenalineFull, 1.0f, 0.5f, 0.0f, 1.0f, 1.0f);
        const G::PfxParams glow = chestGlow(kAdrenalineGlow, 1.0f, 0.5f, 0.0f, 1.0f, 1.0f);
        // One of two glows is chosen by a test on this very payload, so the look follows the state
        // of the buff that carries it.
        script->addBlocks(ifBlock(make<BearerHasBuffCondition>(kAdrenalinePayload, -1, uint8_t(0)),
                                  blocks("BB_PlayPfx", &full), blocks("BB_PlayPfx", &glow)));
    }
}

void buildHeightenedSenses(G::CBuff* buff)
{
    buildMarkerOnly(buff);
    if (G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(0x81, 0, 0x40000800))) {
        // The hit does not grant adrenaline directly. It applies a payload for 0.2 seconds, and
        // that payload hands out the stacks when it is first applied.
        const G::ApplyBuffParams payload = applyRecord("Buff_Ninja_012_HeightenedSenses_Payload", 0.2f, kTargetBearer);
        add(script, "BB_ApplyBuff", &payload);
    }
}

G::ValueWord sensesStacks(EvalContext& context)
{
    const int32_t level = levelOn(context.getBearer(), kSenses);
    // The range is checked here although intRowAt does so too, because the fallbacks differ:
    // outside levels 1 to 3 this gives one stack, where intRowAt would give none.
    return G::ValueWord::ofInt(level >= 1 && level <= 3 ? intRowAt(kSensesRecord, 21, level) : 1);
}

void buildHeightenedSensesPayload(G::CBuff* buff)
{
    // This trigger does not cover re-application. Several qualifying hits while the payload is
    // still on the bearer, such as one fan of stars landing together, thus yield a single grant.
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger())) {
        G::ApplyBuffParams adrenaline(kAdrenalinePayload);
        adrenaline.mTarget = kTargetBearer;
        adrenaline.mStacks.setCallback(&sensesStacks);
        add(script, "BB_ApplyBuff", &adrenaline);
    }
}

bool engineerRoll(EvalContext& context)
{
    // The chance comes from words 17 to 19 and is rolled anew for each star hit that reaches the
    // handler. Level 0 gives a chance of 0.
    return G::ChanceCondition::roll(rowAt(kEngineerRecord, 17, ownLevel(context)));
}

// Sets the same bit that shurikenDamageFlags gives to ability stars, so an ordinary star passes
// for ability damage from here on. The record is reached through a const pointer and changed in
// place; without a record nothing happens.
void markAbilityDamage(EvalContext& context)
{
    if (auto* damage = static_cast<G::DamageRecord*>(const_cast<void*>(context.mpDamageRecord)))
        damage->mFlags |= kAbilityBit;
}

void buildShurikenEngineer(G::CBuff* buff)
{
    buildMarkerOnly(buff);
    // The mark has to be made before the damage is dealt, while the flags can still influence what
    // follows. A handler on dealt damage would come too late for that hit.
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(kStarBit, 0, 0, true, false))) {
        G::CallbackBlockParams mark{&markAbilityDamage};
        script->addBlocks(ifBlock(FunctionCondition::create(&engineerRoll), blocks("BB_Callback", &mark), {}));
    }
}

constexpr uint32_t kMasteryPower = hashFnv1a("Buff_Ninja_008_ThrowingMastery");
constexpr uint32_t kMasteryRecord = hashFnv1a("*Buff_Ninja_008_ThrowingMastery*");
constexpr uint32_t kChakramRecord = hashFnv1a("*Buff_Ninja_010_ThrowingArtsChakram*");
constexpr uint32_t kRicochetRecord = hashFnv1a("*Buff_Ninja_014_ThrowingArtsRicochet*");

// ---- the ninja tools ------------------------------------------------------------

constexpr uint32_t kStormRecord = hashFnv1a("*Ability_Ninja_002_ShurikenStorm*");
constexpr uint32_t kStormMarkerPower = hashFnv1a("BuffMarker_Ability_Ninja_002_ShurikenStorm");
constexpr uint32_t kStormPayload = hashFnv1a("BuffMarker_Ability_Ninja_002_ShurikenStorm_Payload");
constexpr uint32_t kExclusiveAbility = hashFnv1a("Buff_PlayingExclusiveAbility");
constexpr uint32_t kStormAnimation = 0xf7f05b66;
constexpr const char* kStormSound = "event:/Combat/VONNELS/POWERS/Combat_Powers_ShurikenStorm_Single";

// Holding the marker points the tool alias at one of the two ninja tools: 1 is the smoke bomb, any
// other value the storm. The swap lives in the while-held script, so it is tied to the marker.
template <int Tool>
void buildNinjaToolMarker(G::CBuff* buff)
{
    prologue(buff);
    G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {{kNinjaTracker}});
    if (!script)
        return;
    G::AbilityKeyPairParams swap("tool", Tool == 1 ? "tool_ninja_1" : "tool_ninja_2");
    Steps::block(script, G::BB_SwapAbilityAlias::kHash, &swap);
}

// The smoke bomb applies this for the time in word 12 of its record. The glow has the colour and
// size of the Ninja Abilities payload, so the two look alike on the hero.
void buildSmokeBombDodge(G::CBuff* buff)
{
    if (G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {}, true)) {
        const G::PfxParams glow = chestGlow(kAdrenalineFull, 0.2f, 0.5f, 0.0f, 1.0f, 0.8f);
        add(script, "BB_PlayPfx", &glow);
    }
}

void volleyTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    G::EvalContext* running = context.buff();
    G::CActor* bearer = running ? running->getBearer() : nullptr;
    if (!bearer) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, bearer);
    // The reach comes from the storm's own record. It can be tuned apart from the star's range,
    // which fanTargets uses.
    query.setCircle(bearer->getPosition(), DesignRows::powerWord(kStormRecord, 4));
    query.addExcludedBuff(kDoNotTarget, true);
}

// In the volley the buff's stacks are the stars still to throw, so a level of 1 means that the
// star just thrown was the last.
bool lastStar(EvalContext& context) { return ownLevel(context) == 1; }

// Each tick throws one star and then uses up one stack. With 3 stacks the stars fly at 0, 0.2 and
// 0.4 seconds: the first two ticks lower the count to 2 and 1, and the third finds 1 and cancels
// the buff. At least one star is thrown before the count is looked at.
void buildVolley(G::CBuff* buff)
{
    G::BuffScript* script =
        handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.2f), G::kTimerFireAtStart));
    if (!script)
        return;
    G::SelectActorsParams select;
    select.setCircleFilter(&volleyTargets, 0);
    select.setMaxCount(1);
    // A random enemy in reach is drawn afresh on every tick, which spreads the volley; the fans
    // sort by distance instead and stay on the nearest.
    select.setRandomOrder();
    add(script, "BB_SelectActorsFromFilter", &select);
    G::SoundParams sound;
    sound.setFMODEventPath(kStormSound);
    G::ShootProjectileParams aimed(hashFnv1a("Shot_Shuriken_Ability"), hashFnv1a("Shot_Default"));
    aimed.aimAtSelectedActors();
    G::ShootProjectileParams ahead(hashFnv1a("Shot_Shuriken_Ability"), hashFnv1a("Shot_Default"));
    ahead.aimAlongFacing();
    // This branch clears the selection after the throw so that the next tick starts from none. The
    // other branch runs when nothing was selected and has nothing to clear.
    BuildingBlockList atEnemy;
    HeroBlockLists::appendNamedBlocks(
        atEnemy, {{"BB_ShootProjectile", &aimed}, {"BB_Sound3D", &sound}, {"BB_ClearSelection", nullptr}});
    BuildingBlockList straight;
    HeroBlockLists::appendNamedBlocks(straight, {{"BB_Sound3D", &sound}, {"BB_ShootProjectile", &ahead}});
    script->addBlocks(ifBlock(Steps::selectionCount(0, 0), std::move(atEnemy), std::move(straight)));
    G::ModifyBuffStacksParams less;
    less.mBuff = kStormPayload;
    less.mAmount = G::makeIntValue(-1);
    less.mTarget = kTargetBearer;
    // The test must come after the throw and before the count is lowered. Lowering first would
    // make the payload cancel itself one star early.
    script->addBlocks(ifBlock(FunctionCondition::create(&lastStar), blocks("BB_CancelThisBuff", nullptr),
                              blocks("BB_ModifyBuffStacks", &less)));
}

// The payload ends by its star count, not by time, so it is applied with a duration of -1. Since a
// re-application adds stacks, this can be called twice in one cast.
void applyVolley(G::Timeline& list, int32_t stacks)
{
    G::ApplyBuffParams payload(kStormPayload);
    payload.mDuration = G::makeFloatValue(-1.0f);
    payload.mStacks = G::makeIntValue(stacks);
    payload.mTarget = G::kTargetsOwner;
    Steps::add(list, hashFnv1a("AB_ApplyBuff"), &payload);
}

void buildShurikenStorm(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // Paired with the unlock that closes the timeline. A step added after that unlock would run
    // while other abilities can already start.
    Steps::lockAbilities(list, true);
    Steps::sound3D(list, "event:/Combat/VONNELS/ZEV/Combat_Zev_Ability_Throw");
    Tools::appendNotifyAbilityUsed(list);
    {
        // This timeline stays empty on purpose of the branch: while kExclusiveAbility is on the
        // owner, the throw runs without its animation, and everything after the branch goes on as
        // usual.
        G::Timeline exclusive;
        G::Timeline free;
        Steps::playAnimation(free, kStormAnimation, 0x2);
        Steps::branch(list, OwnerHasBuffCondition::create(kExclusiveAbility, 0, 0), exclusive, free);
    }
    Steps::wait(list, 0.2f);
    // The storm's stars, then one more per quick-hands level (a re-application
    // adds its stacks).
    {
        // Entries 23, 22 and 21 hold the star counts for levels 3, 2 and 1. If level 2 gives 5
        // stars and quick hands is at 3, the second application brings the total to 8, and the
        // last star leaves 1.4 seconds after the first.
        G::Timeline three;
        applyVolley(three, intRowAt(kStormRecord, 21, 3));
        G::Timeline two;
        applyVolley(two, intRowAt(kStormRecord, 21, 2));
        G::Timeline one;
        applyVolley(one, intRowAt(kStormRecord, 21, 1));
        G::Timeline lower;
        Steps::branch(lower, OwnerHasBuffCondition::create(kStormMarkerPower, 2, 0), two, one);
        Steps::branch(list, OwnerHasBuffCondition::create(kStormMarkerPower, 3, 0), three, lower);
    }
    PowerShapes::appendLevelLadder(
        list, [](int32_t level) { return OwnerHasBuffCondition::create(kQuickHands, level, 0); },
        [](G::Timeline& then, int32_t level) { applyVolley(then, level); });
    Steps::wait(list, 0.1f);
    Steps::lockAbilities(list, false);
}

// ---- the smoke bomb -------------------------------------------------------------

constexpr uint32_t kSmokeRecord = hashFnv1a("*Ability_Ninja_001_SmokeBomb*");
constexpr uint32_t kSmokeMarker = hashFnv1a("BuffMarker_Ability_Ninja_001_SmokeBomb");
constexpr uint32_t kSmokeAnimation = 0xff2a5b72;
constexpr uint64_t kSmokeLandingFlags = 0x8;
constexpr float kSmokeDashSeconds = 0.2f;
constexpr float kSmokeBodyScale = 0.3f;
constexpr const char* kSmokeCloud =
    "build://Effects/Common/Ninja/Ninja_SmokeBomb_Invisibility/Ninja_SmokeBomb_Invisibility.pfx";
constexpr const char* kSmokeVanish = "event:/Combat/VONNELS/POWERS/Combat_Power_Shadow_SmokeBomb_Disappear";
constexpr const char* kSmokeAppear = "event:/Combat/VONNELS/POWERS/Combat_Power_Shadow_SmokeBomb_Appeard";
// The key of the smoke bomb's own intangibility: no other site applies it.
constexpr uint32_t kSmokeIntangibilityKey = hashFnv1a("Ability_Ninja_001_SmokeBomb.Intangibility");

// The owner's facing on the ground, normalised; the world's default
// direction for a facing too short.
void smokeDashDirection(G::BlockContextRef context, G::CActor* actor, Kiv::Math::Vector2& out)
{
    G::TimelineContext* ability = context.ability();
    // The actor handed in comes first and the timeline's owner second. With neither, the forward
    // vector is already the default direction, and the code below needs no further null check.
    const G::CActor* owner = actor ? actor : (ability ? ability->getOwnerActor() : nullptr);
    const Kiv::Math::Vector3 f = owner ? owner->getForward() : Kiv::Math::Vector3{1.0f, 0.0f, 0.0f};
    const float squared = f.x * f.x + f.y * f.y + f.z * f.z;
    const float length = std::sqrt(squared);
    // Guards the divisions below. A vector shorter than about 0.01 would give a direction made
    // mostly of rounding error, and a zero one would divide by zero.
    if (squared < 0.0001f || length < 0x1p-23f) {
        out = {1.0f, 0.0f};
        return;
    }
    // The two-dimensional result takes x and z, because y is the height. A facing of (0.6, 0, 0.8)
    // becomes (0.6, 0.8).
    out = {f.x / length, f.z / length};
}

// Every enemy whose body, scaled by 0.3, reaches within word 5 of the owner.
void landingTargets(G::BlockContextRef context, G::ActorQuery& query)
{
    G::TimelineContext* timeline = context.ability();
    G::CActor* owner = timeline ? timeline->getOwnerActor() : nullptr;
    if (!owner) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, owner);
    query.setCircle(owner->getPosition(), DesignRows::powerWord(kSmokeRecord, 5));
    // Adds a share of the target's body to the reach. With a radius of 3 and a body radius of 1,
    // an enemy is found up to 3.3 away, so large enemies are caught a little further out.
    query.setUseBodyRadius(true, kSmokeBodyScale);
}

// Used twice, at the vanishing and at the landing. The cloud is not attached to the actor, so the
// first one stays behind while the owner dashes away.
G::PfxParams smokeCloud()
{
    G::PfxParams cloud;
    cloud.setAttachOrigin().setPath(kSmokeCloud).setFollow(false).setKillAtEnd(true).setParentToActor(false);
    cloud.setColorFloat(1.0f, 1.0f, 1.0f).setRadius(3.0f).setSortValue(11);
    return cloud;
}

// The amount is read while the ability is built; the caller picks the word for the level. The step
// relies on a selection made earlier in the timeline.
void landingDamage(G::Timeline& list, uint32_t wordIndex)
{
    DealDamageParams damage;
    damage.init();
    damage.setAmount(G::makeFloatValue(DesignRows::powerWord(kSmokeRecord, wordIndex))).setDamageFlags(kSmokeLandingFlags);
    damage.mTargetChoice = 1; // every selected enemy
    Steps::add(list, hashFnv1a("AB_DealDamage"), &damage);
}

// The tool runs as one timeline: vanish, dash out of sight, reappear and strike around the landing
// point. Movement and abilities are locked at the start and released by the last two steps, so new
// steps belong between the two pairs.
void buildSmokeBomb(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockMovement(list, true);
    Steps::lockAbilities(list, true);
    G::FacingParams facing;
    facing.mbOptionA = true;
    Steps::add(list, hashFnv1a("AB_SetFacingDirection"), &facing);
    Steps::playAnimation(list, kSmokeAnimation, 0x2);
    Steps::sound3D(list, kSmokeVanish);
    Tools::appendNotifyAbilityUsed(list);
    Steps::wait(list, 0.1f);
    // Raised by hand: the throw counts as a dodge for whatever listens on the owner, Ninja
    // Abilities among them, even though no damage was avoided.
    Steps::ownerBuffEvent(list, hashFnv1a("Buff_Vonnel_DodgedDamage"));
    Steps::applyBuff(list, "BuffMarker_Ability_Ninja_001_SmokeBomb_DodgeChance", DesignRows::powerWord(kSmokeRecord, 12));
    Steps::playPfx(list, smokeCloud());
    // The seven protections, taken back when the timeline ends.
    for (const char* shield : {"Buff_HideMesh", "Buff_HidePlaque", "Buff_Intangibility",
                               "Buff_PlayerFacing_DisablePrimary", "Buff_PlayerFacing_DisableSpecial",
                               "Buff_PlayerFacing_DisableDash", "Buff_PlayerFacing_DisableTool"}) {
        const uint32_t hash = hashFnv1a(shield);
        // Only the intangibility gets a key of its own; the other six pass 0. The key lets this
        // application be told apart from intangibility that comes from elsewhere, so that ending
        // the one leaves the other in place.
        const uint32_t key = hash == hashFnv1a("Buff_Intangibility") ? kSmokeIntangibilityKey : 0;
        Steps::applyBuff(list, Steps::Apply{hash, -1.0f, true, key, 0});
    }
    G::DashParams dash;
    dash.setDirectionCallback(&smokeDashDirection, DesignRows::powerWord(kSmokeRecord, 4)).setDuration(kSmokeDashSeconds);
    dash.setFollowNavMesh(false).setSkipWallCheck(false);
    Steps::add(list, hashFnv1a("AB_Dash"), &dash);
    // Longer than the 0.2 seconds of the dash, so the landing query below measures from where the
    // owner has arrived and not from a point along the way.
    Steps::wait(list, 0.3f);
    Steps::sound3D(list, kSmokeAppear);
    Steps::hideMesh(list, true, false);
    Steps::playPfx(list, smokeCloud());
    G::SelectActorsParams select;
    select.setCircleFilter(&landingTargets, 0);
    // The query runs at this point of the timeline and not while the ability is built. It must
    // stay ahead of the damage branches, which strike whatever is selected.
    Steps::add(list, G::AB_SelectActorsFromFilter::kHash, &select);
    {
        G::Timeline three;
        landingDamage(three, 11);
        G::Timeline two;
        landingDamage(two, 10);
        G::Timeline one;
        landingDamage(one, 9);
        G::Timeline lower;
        Steps::branch(lower, OwnerHasBuffCondition::create(kSmokeMarker, 2, 0), two, one);
        Steps::branch(list, OwnerHasBuffCondition::create(kSmokeMarker, 3, 0), three, lower);
    }
    Steps::lockMovement(list, false);
    Steps::lockAbilities(list, false);
}

// shotThunk takes a plain function of shot and presentation, so the variant and the ability flag
// are carried as template arguments. Each row of gShots is one such pairing.
template <ShurikenShotVariant Variant, bool Ability>
void starOf(G::CShot* shot, void* presentation)
{
    buildShurikenShot(shot, presentation, Variant, Ability);
}

// Other code reaches these definitions by string or hash: bounceBuffOf, applyRecord and the
// storm's payload all spell the names out. A name changed here must be changed there too, as the
// compiler cannot notice a mismatch.
G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Ninja_001_ShurikenAttacks", &buffThunk<&buildShurikenAttacks>, nullptr},
    {"Buff_Ninja_002_ShinobiSupremacy", &buffThunk<&buildMarkerOnly>, nullptr},
    {"Buff_Ninja_003_ShurikenDash", &buffThunk<&buildShurikenDash>, nullptr},
    {"Buff_Ninja_004_NinjaAbilities", &buffThunk<&buildNinjaAbilities>, nullptr},
    {"Buff_Ninja_004_NinjaAbilities_Payload", &buffThunk<&buildNinjaAbilitiesPayload>, nullptr},
    {"Buff_Ninja_005_QuickFeet", &buffThunk<&buildQuickFeet>, nullptr},
    {"Buff_Ninja_006_FirstStrike", &buffThunk<&buildFirstStrike>, nullptr},
    {"Buff_Ninja_006_FirstStrike_Payload", &buffThunk<&buildFirstStrikePayload>, nullptr},
    {"Buff_Ninja_007_ShurikenBreaker", &buffThunk<&buildShurikenBreaker>, nullptr},
    {"Buff_Ninja_007_ShurikenBreaker_Guardbreaker", &buffThunk<&buildGuardbreaker>, nullptr},
    {"Buff_Ninja_008_ThrowingMastery", &buffThunk<&buildStarBonus<&kMasteryPower, &kMasteryRecord>>, nullptr},
    {"Buff_Ninja_009_QuickHands", &buffThunk<&buildMarkerOnly>, nullptr},
    {"Buff_Ninja_010_ThrowingArtsChakram", &buffThunk<&buildStarBonus<&kChakram, &kChakramRecord>>, nullptr},
    {"Buff_Ninja_011_Adrenaline", &buffThunk<&buildAdrenaline>, nullptr},
    {"Buff_Ninja_011_Adrenaline_Payload", &buffThunk<&buildAdrenalinePayload>, nullptr},
    {"Buff_Ninja_012_HeightenedSenses", &buffThunk<&buildHeightenedSenses>, nullptr},
    {"Buff_Ninja_012_HeightenedSenses_Payload", &buffThunk<&buildHeightenedSensesPayload>, nullptr},
    {"Buff_Ninja_013_ArtOfDarkness", &buffThunk<&buildMarkerOnly>, nullptr},
    {"Buff_Ninja_014_ThrowingArtsRicochet", &buffThunk<&buildStarBonus<&kRicochet, &kRicochetRecord>>, nullptr},
    {"Buff_Ninja_015_ShurikenEngineer", &buffThunk<&buildShurikenEngineer>, nullptr},
    {"BuffMarker_Ability_Ninja_001_SmokeBomb", &buffThunk<&buildNinjaToolMarker<1>>, nullptr},
    {"BuffMarker_Ability_Ninja_001_SmokeBomb_DodgeChance", &buffThunk<&buildSmokeBombDodge>, nullptr},
    {"BuffMarker_Ability_Ninja_002_ShurikenStorm", &buffThunk<&buildNinjaToolMarker<2>>, nullptr},
    {"BuffMarker_Ability_Ninja_002_ShurikenStorm_Payload", &buffThunk<&buildVolley>, nullptr},
    {"Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_2", &buffThunk<&bounceOf<&kRicochet1Shot>>, nullptr},
    {"Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_1", &buffThunk<&bounceOf<&kRicochet0Shot>>, nullptr},
    {"Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_Ability_2", &buffThunk<&bounceOf<&kRicochetAbility1Shot>>,
     nullptr},
    {"Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_Ability_1", &buffThunk<&bounceOf<&kRicochetAbility0Shot>>,
     nullptr},
};
// Six stars share one builder: three variants, each as an ordinary and an ability star. The fans
// throw the first, the volley the second, and the bounce buffs the other four.
G::ShotDefinitionRecord gShots[] = {
    {"Shot_Shuriken", &shotThunk<&starOf<ShurikenShotVariant::kBase, false>>, nullptr},
    {"Shot_Shuriken_Ability", &shotThunk<&starOf<ShurikenShotVariant::kBase, true>>, nullptr},
    {"Shot_Shuriken_Ricochet_1", &shotThunk<&starOf<ShurikenShotVariant::kRicochet1, false>>, nullptr},
    {"Shot_Shuriken_Ricochet_0", &shotThunk<&starOf<ShurikenShotVariant::kRicochet0, false>>, nullptr},
    {"Shot_Shuriken_Ricochet_Ability_1", &shotThunk<&starOf<ShurikenShotVariant::kRicochet1, true>>, nullptr},
    {"Shot_Shuriken_Ricochet_Ability_0", &shotThunk<&starOf<ShurikenShotVariant::kRicochet0, true>>, nullptr},
};

G::AbilityDefinitionRecord gAbilities[] = {
    {"Ability_Ninja_001_SmokeBomb", &abilityThunk<&buildSmokeBomb>, nullptr},
    {"Ability_Ninja_002_ShurikenStorm", &abilityThunk<&buildShurikenStorm>, nullptr},
};

// Registers the tables through its constructor, before main uses them. GameStatics is initialised
// first because C++ does not fix the order of static constructors between translation units, so it
// cannot be assumed to be ready.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    }
};
// Must stay below the three tables: within one translation unit, objects are initialised in the
// order of their definitions.
const Linker gLinker;

// Covers the design records hashed above, and Shinobi Supremacy, whose record no builder here
// reads. A builder that starts to read another record should have its name added, to keep the list
// in step.
constexpr const char* kRecordNames[] = {
    "*Buff_Ninja_001_ShurikenAttacks*",
    "*Buff_Ninja_002_ShinobiSupremacy*",
    "*Buff_Ninja_004_NinjaAbilities*",
    "*Buff_Ninja_005_QuickFeet*",
    "*Buff_Ninja_006_FirstStrike*",
    "*Buff_Ninja_007_ShurikenBreaker*",
    "*Buff_Ninja_008_ThrowingMastery*",
    "*Buff_Ninja_010_ThrowingArtsChakram*",
    "*Buff_Ninja_011_Adrenaline*",
    "*Buff_Ninja_012_HeightenedSenses*",
    "*Buff_Ninja_013_ArtOfDarkness*",
    "*Buff_Ninja_014_ThrowingArtsRicochet*",
    "*Buff_Ninja_015_ShurikenEngineer*",
    "*Buff_Astral_009_EternalLight*",
    "*Buff_Astral_021_EternalDarkness*",
    "*PermaUpgrade_Combat_015_StickySubstances*",
    "*Ability_Ninja_001_SmokeBomb*",
    "*Ability_Ninja_002_ShurikenStorm*",
    "*Shot_Shuriken*",
    "*Ability_Zhelk_001_ElectricShurikens*",
    "*Ability_Ooze_001_OozeShurikens*",
    "*Buff_Ooze_DoT*",
};

} // namespace

// Electric is tested before ooze, so an owner with both markers deals electric damage. An ooze
// star thrown by an ability gets 0x4064000 | 0x8 = 0x4064008; a plain one thrown by the primary
// attack stays at 0x824000.
uint64_t shurikenDamageFlags(G::CActor* owner, bool ability)
{
    const uint64_t bit = ability ? kAbilityBit : 0;
    if (levelOn(owner, kElectricMarker) > 0)
        return kElectricFlags | bit;
    if (levelOn(owner, kOozeMarker) > 0)
        return kOozeFlags | bit;
    return kPlainFlags | bit;
}

// The owner's powers are read once, while the star is built, and settle its body, motion, triggers
// and flags. A power gained in flight does not change those. The damage levels are the exception,
// as they are looked up at the hit.
void buildShurikenShot(G::CShot* shot, void* presentation, ShurikenShotVariant variant, bool ability)
{
    G::CActor* owner = shot ? shot->getOwner() : nullptr;
    const bool electric = levelOn(owner, kElectricMarker) > 0;
    const bool ooze = levelOn(owner, kOozeMarker) > 0;
    const bool chakram = levelOn(owner, kChakram) > 0;
    const bool ricochet = levelOn(owner, kRicochet) > 0;
    fillPresentation(static_cast<G::ShotVisuals*>(presentation), electric, ooze, chakram);
    if (!shot)
        return;
    const uint64_t flags = shurikenDamageFlags(owner, ability);

    // The body and the lifetime.
    const float range = DesignRows::powerWord(kStarRecord, kRangeWord);
    const float speed = DesignRows::powerWord(kStarRecord, kSpeedWord);
    // The chakram uses this slower speed on both legs, since the launch below gets it too. Its
    // lifetime must therefore be reckoned with this value and not with the plain speed.
    const float returnSpeed = kChakramSpeedScale * speed;
    shot->setRadius(chakram ? kChakramRadius : kStarRadius);
    if (speed <= 0.0f) {
        // Ends at its first update (the quotient logs the record).
        shot->setLifetime(PowerValues::guardedQuotient(range, speed, kStarRecordName));
    } else if (chakram) {
        // Out and back is twice the range. With a range of 10 and a speed of 20 the flight takes
        // 20 / 16 = 1.25 seconds, and the lifetime is 21.25. The large margin leaves the ending to
        // the motion's arrival home, with the expiry as a backstop.
        shot->setLifetime(PowerValues::guardedQuotient(2.0f * range, returnSpeed, kStarRecordName) + 20.0f);
    } else {
        // One way and a small margin: a range of 10 at speed 20 gives 0.5 + 0.1 = 0.6 seconds.
        shot->setLifetime(PowerValues::guardedQuotient(range, speed, kStarRecordName) + 0.1f);
    }

    // The motion: out and back for the chakram, else steered on through
    // its aim.
    const bool bounce = ricochet && variant != ShurikenShotVariant::kBase;
    // A star without an owner or without speed gets no motion at all. The triggers below are still
    // added, so its expiry can end it.
    if (speed > 0.0f && owner) {
        // Chakram takes precedence over ricochet in the motion, yet both can be held: the hit
        // below still adds the bounce and the stop to a chakram.
        if (chakram) {
            if (auto* motion = G::createShotMotion<G::ReturningShotMotion>(shot)) {
                motion->setOutboundDistance(shot, range);
                motion->launch(shot, ability ? 0 : 1, returnSpeed, range, 0.0f);
                motion->setEasing(0, kChakramEaseRamp);
                motion->setReturnSpeed(returnSpeed);
                // Lets the chakram strike on the way back the enemies it already struck on the way
                // out.
                motion->clearHitsOnReturn();
                // It flies through the enemies it strikes; only the wall
                // hook's counter turns it early.
                motion->setTurnOnFirstHit(false);
            }
        } else if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot)) {
            motion->mTurnRate = 0.0f; // the launch adds the whole rate
            motion->setSpeed(shot, speed);
            motion->launch(shot, !ability && !bounce ? 1 : 0, kStarTurnRate, 0.0f);
            // The star is meant to fly on through its aim point. Together with the next call this
            // leaves its end to a stop, the wall or the lifetime, also when the target is gone.
            motion->disableArrival();
            motion->flyStraightWhenTargetLost();
        }
    }

    // The hit: the damage part, then with the ricochet the bounce and the
    // stop.
    if (auto* hit = inShotArena<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        hit->mbSameTeam = 0;
        shot->addTrigger(hit);
        BuildingBlockList part;
        // The damage part has three exclusive forms. The two elemental ones take their ladder from
        // the marker's own record, the plain one asks shurikenDamage. All three carry the flags
        // computed above.
        if (electric) {
            part = markerDamage(kElectricMarker, kElectricRecord, flags);
        } else if (ooze) {
            part = markerDamage(kOozeMarker, kOozeRecord, flags);
            G::ApplyBuffParams poison = G::ApplyBuffParams::forShot(hashFnv1a("Buff_Ooze_DoT"));
            poison.mDuration = G::makeFloatValue(DesignRows::powerWord(kDoTRecord, 12));
            poison.mTarget = G::kShotTargetContextActor;
            appendShotBlock(part, "SB_ApplyBuff", &poison);
        } else {
            // A callback, so the storm and shuriken levels are those held when the star lands, not
            // those at the throw.
            G::TypedValue32 amount;
            amount.setCallback(&shurikenDamage);
            part = beepAndDamage(amount, flags);
        }
        hit->mBlocks.appendList(part);
        // The last star of the chain, and a star without the ricochet power, adds neither the
        // bounce nor the stop. This test is what keeps the chain finite.
        if (ricochet && variant != ShurikenShotVariant::kRicochet0) {
            G::ApplyBuffParams bounceBuff = G::ApplyBuffParams::forShot(hashFnv1a(bounceBuffOf(variant, ability)));
            bounceBuff.mDuration = G::makeFloatValue(kBounceDuration);
            bounceBuff.mTarget = G::kShotTargetContextActor;
            ShotDetonateParams stop;
            // The bounce buff goes onto the enemy before the stop ends the star. From then on the
            // enemy carries the chain, which is why a duration of 0.1 seconds suffices: the buff
            // throws as soon as it is applied.
            appendShotBlock(hit->mBlocks, "SB_ApplyBuff", &bounceBuff);
            appendShotBlock(hit->mBlocks, "SB_Detonate", &stop);
        }
    }

    // The endings: back home (2), stopped (1), expired, and the wall.
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionFinished>(shot), false);
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionStopped>(shot), false);
    appendDetonate(addShotTrigger<G::ShotTrigger_Expire>(shot), false);
    // A wall ends an ordinary star but not a chakram. For the latter the If has empty lists;
    // asking its condition raises the shot's counter, and that is what sends the chakram home.
    if (auto* wall = addShotTrigger<G::ShotTrigger_WorldContact>(shot)) {
        if (chakram) {
            G::IfParams turn;
            turn.mpCondition = inShotArena<WallTouchCondition>(shot);
            appendShotBlock(wall->mBlocks, "SB_If", &turn);
        } else {
            appendDetonate(wall, false);
        }
    }
    shot->setMarked(1);
}

// The higher of the two levels decides, whichever marker holds it: storm 2 with shuriken 3 reads
// word 11, storm 2 with shuriken 1 reads word 10. A shot without an owner has both at 0 and gets
// word 9.
ValueWord shurikenDamage(G::ShotContext& context)
{
    G::CActor* owner = context.mpShot ? context.mpShot->getOwner() : nullptr;
    const int32_t storm = levelOn(owner, kStormMarker);
    const int32_t tool = levelOn(owner, kShurikenMarker);
    if (storm == 3 || tool == 3)
        return ValueWord::ofFloat(DesignRows::powerWord(kStarRecord, 11));
    if (storm == 2 || tool == 2)
        return ValueWord::ofFloat(DesignRows::powerWord(kStarRecord, 10));
    return ValueWord::ofFloat(DesignRows::powerWord(kStarRecord, 9));
}

// The first angle is the base star, the others belong to quick-hands levels 3, 2 and 1. With a
// step of 10 and quick hands at 2, the stars fly at 0.1, 10 and -10; level 3 adds one at 20.
std::array<float, 4> attacksFanAngles(float step) { return {0.1f, 2.0f * step, step, -step}; }

// The extras continue the fan outwards on alternating sides, in the order of quick-hands levels 3,
// 2 and 1. With a step of 10 at dash level 3 the base is -10, 0.1 and 10, and quick hands adds
// -20, then 20, then -30.
DashFan dashFan(int32_t level, float step)
{
    if (level >= 3)
        return {{-step, 0.1f, step}, 3, {-3.0f * step, 2.0f * step, -2.0f * step}};
    // An even number of stars straddles the aim, so the angles shift by half a step: -5 and 5 for
    // a step of 10, then -15, 15 and -25. The third base entry is not used, as the count is 2.
    if (level == 2)
        return {{-0.5f * step, 0.5f * step, 0.0f}, 2, {-2.5f * step, 1.5f * step, -1.5f * step}};
    return {{0.1f, 0.0f, 0.0f}, 1, {-2.0f * step, step, -step}};
}

// The result is true even without a shot, because the caller is interested in the counting. The If
// that asks has no blocks to choose between.
bool countWallTouch(G::ShotContext& context)
{
    if (context.mpShot)
        context.mpShot->incrementCounter();
    return true;
}

std::span<const char* const> recordNames() { return kRecordNames; }

// Hands out the same three tables that Linker registers, so a row added to one of them shows up in
// both places.
UnitLinks links() { return {gBuffs, gShots, gAbilities}; }

} // namespace Kiv::Solvane::NinjaPowers
