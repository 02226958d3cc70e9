// The two-boss fight's unit: 9 abilities and 14 buffs in table order: the
// fight's buffs, the stun, the scenes that end the first phase and the
// gauntlet's charge, explosion and oil pool.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_TandW_Bossfight.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Wendolvast.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TeleportParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Kiv::Solvane::TWBossfight {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace K = AttackStep;

namespace {

// Attribute indices passed to the modify blocks of buildHardMode, which narrows them to uint8_t,
// so an index has to stay within 0 to 255.
constexpr uint32_t kHealth = 0;
constexpr uint32_t kHealthMax = 1;
// An amount to add, not a target value: the refill relies on the health resource being capped at
// its maximum, which this number is meant to exceed for any boss.
constexpr float kFill = 9999999.0f;
// Compared with a squared length, so it rejects facings shorter than about 0.0011 on the ground
// plane.
constexpr float kFacingEpsilon = 1.1920929e-6f;
constexpr uint8_t kWallTeam = 0;
constexpr int32_t kLineStyle = 2;

// The list is moved into the operation, so a caller must not use it again afterwards. With a null
// operation nothing is added and the blocks go away with the caller's list.
void addAll(G::BuffScript* operation, G::BuildingBlockList& list)
{
    if (operation)
        operation->addBlocks(std::move(list));
}

void sound2D(G::BuildingBlockList& list, const char* event)
{
    G::SoundParams sound;
    sound.setFMODEventPath(event);
    Steps::block(list, hashFnv1a("BB_Sound2D"), &sound);
}

void setDuration(G::BuildingBlockList& list, float seconds)
{
    const G::SetDurationBlockParams record{seconds};
    Steps::block(list, hashFnv1a("BB_SetDuration"), &record);
}

// Sets no target itself: the block lands on the bearer because the callers pass parameters made by
// Steps::bearerApply.
void applyToBearer(G::BuildingBlockList& list, const G::ApplyBuffParams& apply)
{
    Steps::block(list, G::BB_ApplyBuff::kHash, &apply);
}

// The wall's line indicator on the bearer for the seconds, of the width
// factor.
void lineIndicator(G::BuildingBlockList& list, float seconds, float widthFactor)
{
    // The indicator buff reads its shape from generic parameters: length, width factor and radius
    // as floats, style as an int. Length and radius are the constants the damage selection in
    // buildElectricWall uses as well, so the drawn line and the struck area change together.
    G::ApplyBuffParams apply = Steps::bearerApply(hashFnv1a("Buff_AbilityWarningIndicator_Line"), seconds);
    apply.mFloatParam1 = G::makeFloatValue(kWallLength);
    apply.mFloatParam2 = G::makeFloatValue(widthFactor);
    apply.mFloatParam3 = G::makeFloatValue(kWallRadius);
    apply.mIntParam1 = G::makeIntValue(kLineStyle);
    applyToBearer(list, apply);
}

// At the end: the stop sound, and the bearer removed 2 s later.
void endOfWall(G::CBuff* buff)
{
    // Shared by the segment and the damaging wall. The removal is a second buff with its own time,
    // because the wall's buff is already ending here; the bearer therefore stays in the level for
    // kWallRemovalDelay after the burning stops.
    G::BuildingBlockList end;
    sound2D(end, kWallStopSound);
    applyToBearer(end, Steps::bearerApply(hashFnv1a("Buff_DestroyBearerOnEnd"), kWallRemovalDelay));
    addAll(Steps::operation(buff, G::OnEndTrigger()), end);
}

// The bearer's dealt damage gains the amount in its additive bonus term.
void dealtDamageBonus(G::CBuff* buff, float amount)
{
    // The filter keeps the modifier to hits the bearer deals; hits he takes pass unchanged. Hard
    // mode adds 1.0 and a dead friend adds 0.3, each from its own buff, so a boss carrying both
    // has two separate modifiers at work.
    G::PreDamageTrigger trigger;
    trigger.mFilter.mbAttackerIsBearer = 1;
    G::BuildingBlockList list;
    ModifyValueParams modify;
    modify.clear();
    modify.setOp2(G::makeFloatValue(amount));
    Steps::block(list, hashFnv1a("BB_ModifyDamageInstance"), &modify);
    addAll(Steps::operation(buff, trigger), list);
}

// Position callback for the queued portal. It runs with the queue block, so the locator is looked
// up in the level that is live then, not when the buff is built. The result of portalLocatorPoint
// is not passed on: a locator the level lacks gives the zero point.
void positionAtPortal(const G::BlockContextRef& context, G::CActor*, Kiv::Math::Vector3& position)
{
    if (G::EvalContext* eval = context.buff())
        portalLocatorPoint(*eval, position);
}

// The colour is packed with blue in the high byte and red in the low one: 0xffcc00 is red 0, green
// 204, blue 255.
G::PfxParams originEffect(const char* path, uint32_t rgb)
{
    G::PfxParams effect;
    effect.setPath(path).setAttachOrigin();
    effect.setDuration(-1.0f);
    effect.setColor(rgb);
    return effect;
}

// A table thunk takes a function with the ability as its sole argument, so these wrappers fix the
// locator and the arrival event for each boss. The stun needs neither, which is why both bosses'
// stun records share one wrapper.
void tazloStunned(G::CAbility* ability) { buildStunned(ability); }
void tazloToBarricade(G::CAbility* ability)
{
    buildRunToBarricade(ability, "Boss_Tazlo_Section1_Exit", kTazloAtBarricade);
}
void wendolvastToBarricade(G::CAbility* ability)
{
    buildRunToBarricade(ability, "Boss_Wendolvast_Section1_Exit", kWendolvastAtBarricade);
}
void tazloDeparts(G::CAbility* ability)
{
    buildDepartToFinalRoom(ability, "Boss_Tazlo_Section3_Start", kTazloInFinalRoom);
}
void wendolvastDeparts(G::CAbility* ability)
{
    buildDepartToFinalRoom(ability, "Boss_Wendolvast_Section3_Start", kWendolvastInFinalRoom);
}

using G::AbilityDefinitionRecord;
using G::BuffDefinitionRecord;

// Not const, since linkDefinitions takes a span of mutable records. The array size is written by
// hand: one entry too many fails to compile, but one too few leaves an empty record at the end.
std::array<AbilityDefinitionRecord, 9> gAbilities{{
    {"Tazlo_Stunned", &abilityThunk<&tazloStunned>, nullptr},
    {"Wendolvast_Stunned", &abilityThunk<&tazloStunned>, nullptr},
    {"Tazlo_Phase1_End_RunToBarricade", &abilityThunk<&tazloToBarricade>, nullptr},
    {"Wendolvast_Phase1_End_RunToBarricade", &abilityThunk<&wendolvastToBarricade>, nullptr},
    {"Tazlo_Phase1_End_BeDumb", &abilityThunk<&buildBeDumb>, nullptr},
    {"Wendolvast_Phase1_End_ShootNibbot", &abilityThunk<&buildShootNibbot>, nullptr},
    {"Tazlo_Phase1_End_DepartToFinalRoom", &abilityThunk<&tazloDeparts>, nullptr},
    {"Wendolvast_Phase1_End_DepartToFinalRoom", &abilityThunk<&wendolvastDeparts>, nullptr},
    {"Improved_ExplosiveCharge_Gauntlet", &abilityThunk<&buildExplosiveChargeGauntlet>, nullptr},
}};

// The same size rule holds here. The four phase buffs and the health bar wait differ from the rest
// in using the shared marker thunk, with no builder of this unit behind them.
std::array<BuffDefinitionRecord, 14> gBuffs{{
    {"Buff_Phase1_TWFight", &markerBuffThunk, nullptr},
    {"Buff_Phase1_TWFight_WaitForHealthBar", &markerBuffThunk, nullptr},
    {"Buff_Phase2_TWFight", &markerBuffThunk, nullptr},
    {"Buff_Phase3_TWFight", &markerBuffThunk, nullptr},
    {"Buff_Boss_TW_HardMode", &buffThunk<&buildHardMode>, nullptr},
    {"Buff_Boss_TW_FriendDead", &buffThunk<&buildFriendDead>, nullptr},
    {"Buff_Boss_TW_HardMode_ElectricWall_Segment", &buffThunk<&buildWallSegment>, nullptr},
    {"Buff_Boss_TW_HardMode_ElectricWall", &buffThunk<&buildElectricWall>, nullptr},
    {"Buff_Boss_Abilities_Lock", &buffThunk<&buildAbilitiesLock>, nullptr},
    {"Buff_Boss_Movement_Lock", &buffThunk<&buildMovementLock>, nullptr},
    {"Buff_ForwardMarkers", &buffThunk<&buildForwardMarkers>, nullptr},
    {"Buff_Portal_Out", &buffThunk<&buildPortalOut>, nullptr},
    {"Boss_Wendolvast_ProximityCharge_Gauntlet_Buff", &buffThunk<&buildProximityChargeGauntlet>, nullptr},
    {"Boss_Tazlo_OilArea_Gauntlet_Buff", &buffThunk<&buildOilAreaGauntlet>, nullptr},
}};

// Runs during static initialisation, before main. The order between translation units is not fixed
// by the language, so the game statics are initialised explicitly before any record is linked.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<BuffDefinitionRecord>(gBuffs));
    }
};
// Objects of one translation unit are initialised in order of definition, so this has to stay
// below both tables.
const Linker gLinker;

} // namespace

// Gives the capsule its teams, centre and direction; its radius and length come from the selection
// block in buildElectricWall. The relations are judged from kWallTeam with no reference actor, so
// the team of the wall's bearer plays no part.
void wallDamageQuery(G::BlockContextRef context, G::ActorCapsuleQuery& query)
{
    query.setTeam(kWallTeam);
    query.setTeamRelations(false, true, false, nullptr);
    query.mpReferenceActor = nullptr;
    query.setUseBodyRadius(true, kWallBodyRadiusFactor);
    G::EvalContext* eval = context.buff();
    G::CActor* bearer = eval ? eval->getBearer() : nullptr;
    // Without a bearer the query keeps its team settings but gets no centre or direction from
    // here.
    if (!bearer)
        return;
    const Kiv::Math::Vector3 at = bearer->getPosition();
    query.setCenter(at.x, at.y, at.z);
    const Kiv::Math::Vector3 facing = bearer->getForward();
    const float lengthSquared = facing.x * facing.x + facing.z * facing.z;
    // Tested before the division below, since a facing straight up or down has no length on the
    // ground plane. Such a wall points along +x; a facing of (3, 0, 4) has length 5 and gives the
    // direction (0.6, 0.8).
    if (lengthSquared < kFacingEpsilon) {
        query.setConeDirection(1.0f, 0.0f);
        return;
    }
    const float length = std::sqrt(lengthSquared);
    query.setConeDirection(facing.x / length, facing.z / length);
}

// Finds the level position of the locator whose hash the buff carries in its third int parameter.
// With no buff or a zero hash it returns false and leaves the point as it was; with no level or no
// such locator it returns false with the point set to zero. A caller that ignores the result has
// to allow for both.
bool portalLocatorPoint(G::EvalContext& context, Kiv::Math::Vector3& point)
{
    const G::CBuff* buff = context.getOwnerBuff();
    // The parameter is signed, so a hash of 0x80000000 or more is held as a negative number; the
    // cast gives the original bits back.
    const uint32_t locator = buff ? static_cast<uint32_t>(buff->getIntParam3()) : 0u;
    if (locator == 0)
        return false;
    point = Kiv::Math::Vector3::kZero;
    G::CLevel* level = G::CLevel::findLive();
    const G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    if (!locators || !locators->getPosition(locator, point, false)) {
        // Zeroed again so that a failed lookup leaves the same point whatever getPosition may have
        // written.
        point = Kiv::Math::Vector3::kZero;
        KIV_LOG(Kiv::Base::kLogWarning, "[TWBossfight] No portal locator %08x in the level",
                static_cast<unsigned>(locator));
        return false;
    }
    return true;
}

// Three operations: the maximum health bonus is held in slot 0 for as long as the buff is active,
// the refill happens once on application so that current health follows the raised maximum, and
// the damage bonus applies to each hit the boss deals. Ending the buff takes back the bonus, not
// the refill.
void buildHardMode(G::CBuff* buff)
{
    G::ModifyAttributeParams bonus;
    bonus.mTargets = G::kTargetsOwner;
    bonus.mMode = G::ModifyAttributeParams::kModeSlot;
    bonus.mAttributeIndex = static_cast<uint8_t>(kHealthMax);
    bonus.mSlot = 0;
    bonus.mValue = G::makeFloatValue(kHardModeHealthBonus);
    G::BuildingBlockList held;
    Steps::block(held, hashFnv1a("BB_ModifyAttribute"), &bonus);
    addAll(Steps::operation(buff, G::WhileActiveTrigger()), held);

    G::BuffModifyResourceParams refill;
    refill.mTargets = G::kTargetsOwner;
    refill.mAttributeIndex = static_cast<uint8_t>(kHealth);
    refill.mAmount = G::makeFloatValue(kFill);
    G::BuildingBlockList start;
    Steps::block(start, hashFnv1a("BB_ModifyResource"), &refill);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), start);

    dealtDamageBonus(buff, 1.0f);
}

void buildFriendDead(G::CBuff* buff) { dealtDamageBonus(buff, 0.3f); }

// The visible part of the wall alone: it selects nobody and deals no damage. It shares its
// duration and activation time with buildElectricWall, so the strips light up at the moment the
// other buff changes its line, and changing either constant moves both.
void buildWallSegment(G::CBuff* buff)
{
    G::BuildingBlockList start;
    sound2D(start, kWallStartSound);
    setDuration(start, kWallDuration);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), start);

    G::PfxParams strip = originEffect(kStripEffect, 0xffcc00);
    strip.setSortValue(3);
    // The strip is not killed with the buff; its bearer remains for the removal delay set by
    // endOfWall.
    strip.setKillAtEnd(false);
    G::BuildingBlockList burning;
    Steps::pfx(burning, strip);
    addAll(Steps::operation(buff, G::DelayedApplyTrigger(kWallActiveAt)), burning);

    endOfWall(buff);
}

// The part that warns and burns. On application it shows the narrow telegraph line, at
// kWallActiveAt it swaps that for the wider burning line, and a separate repeating operation does
// the damage. The three are independent timers on one buff, so their constants have to be kept in
// step by hand.
void buildElectricWall(G::CBuff* buff)
{
    G::BuildingBlockList start;
    setDuration(start, kWallDuration);
    sound2D(start, kWallStartSound);
    lineIndicator(start, 1.9f, 0.65f);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), start);

    // The bearer holds one line (the indicator joins a second application
    // to the first and keeps the first one's time): the telegraph, which
    // would end 0.1 s later, goes so that the burning line stands to the end.
    G::BuildingBlockList active;
    Steps::cancelBlock(active, hashFnv1a("Buff_AbilityWarningIndicator_Line"));
    // Lasting the wall's duration less the activation time, the second line ends together with the
    // buff, however the two constants are set.
    lineIndicator(active, kWallDuration - kWallActiveAt, 0.85f);
    addAll(Steps::operation(buff, G::DelayedFireTrigger(kWallActiveAt)), active);

    // The selection block fills the set that the damage block after it strikes, so the two must
    // stay in this order in one list. A new selection is made at each tick, so someone who has
    // left the line is not hit by the next one.
    G::SelectActorsParams select;
    select.setCapsuleFilter(&wallDamageQuery, TargetQuery::kRequiredFlags);
    select.setRadius(kWallRadius);
    select.setLength(kWallLength, false);
    select.setUseFacing();
    DealDamageParams damage;
    damage.init();
    damage.setAmount(G::makeFloatValue(kWallDamage));
    G::TypedValue32 factor;
    // Given as a callback, the factor is worked out when damage is dealt, not fixed when the buff
    // is built. The cast picks the form of the function that takes an EvalContext.
    factor.setCallback(static_cast<G::ValueWord (*)(G::EvalContext&)>(&ShimmeringModifiers::powerDamageFactor));
    damage.setMultiplier(factor);
    damage.setDamageFlags(kWallDamageFlags);
    damage.mPerSelection = 1;
    G::BuildingBlockList burn;
    Steps::block(burn, hashFnv1a("BB_SelectActorsFromFilter"), &select);
    Steps::block(burn, hashFnv1a("BB_DealDamage"), &damage);
    addAll(Steps::operation(buff, G::DelayedRepeatingTrigger(0, kWallPeriod, kWallFirstDelay)), burn);

    endOfWall(buff);
}

// Lock and release hang on the two ends of the buff's life, so whoever applies it needs no
// matching release: ending or cancelling the buff undoes the lock.
void buildAbilitiesLock(G::CBuff* buff)
{
    const G::LockAbilitiesBlockParams lock{1};
    const G::LockAbilitiesBlockParams release{0};
    G::BuildingBlockList start;
    Steps::block(start, hashFnv1a("BB_LockAbilities"), &lock);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), start);
    G::BuildingBlockList end;
    Steps::block(end, hashFnv1a("BB_LockAbilities"), &release);
    addAll(Steps::operation(buff, G::OnEndTrigger()), end);
}

// Works as the abilities lock does. The boss scenes lean on this pairing: leaveMovementLocked
// applies the buff as a scene closes, and walkToLocator cancels it so that the end operation frees
// the boss to run.
void buildMovementLock(G::CBuff* buff)
{
    const G::LockMovementBlockParams lock{1, 1};
    const G::LockMovementBlockParams release{0, 1};
    G::BuildingBlockList start;
    Steps::block(start, hashFnv1a("BB_LockMovement"), &lock);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), start);
    G::BuildingBlockList end;
    Steps::block(end, hashFnv1a("BB_LockMovement"), &release);
    addAll(Steps::operation(buff, G::OnEndTrigger()), end);
}

void buildForwardMarkers(G::CBuff* buff)
{
    constexpr uint32_t kBlue = 0xcc0000; // (0, 0, 204)
    G::PfxParams beam = originEffect(kArrowBeamEffect, kBlue);
    beam.setFloatParameter("Radius", 2.0f);
    beam.setScale(2.0f);
    G::PfxParams portal = originEffect(kForwardPortalEffect, kBlue);
    portal.setFloatParameter("Radius", 2.0f);
    portal.setScale(1.0f);
    G::BuildingBlockList start;
    Steps::pfx(start, beam);
    Steps::pfx(start, portal);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), start);
}

void buildPortalOut(G::CBuff* buff)
{
    // Checked here because the builder reads a parameter from the buff directly.
    if (!buff)
        return;
    G::BuildingBlockList send;
    // The lockout goes on before the portal is queued and lasts 1 s. If the buff reaches the same
    // hero again 0.5 s later, the condition below finds the lockout and takes the empty branch;
    // after 1 s he can be sent again.
    applyToBearer(send, Steps::bearerApply(hashFnv1a("Buff_MobilityForceLockout"), 1.0f));
    G::QueueAbilityBlockParams queue;
    constexpr const char* kPortal = "Hero_Portal";
    // Found on the hero by the FNV-1a hash of its name (its key or id).
    queue.mAbility = Kiv::Base::hashFnv1a(kPortal);
    queue.mDelay = G::makeFloatValue(0.0f);
    // Without a destination the portal is queued with no target point.
    if (buff->getIntParam3() != 0)
        queue.mpfnPosition = &positionAtPortal;
    else
        queue.mFallback = 3;
    Steps::block(send, G::BB_QueueAbility::kHash, &queue);
    // A bearer still locked out from a portal a moment ago is not sent
    // again: the lockout is the portal's own guard, as at the Sewers' exits.
    // Sending only a bearer who already carries it would send no hero ever,
    // since nothing else applies it.
    G::BuildingBlockList locked;
    G::BuildingBlockList start;
    // The lists are given as then and else: with at least one stack of the lockout the empty list
    // runs, otherwise the hero is sent.
    Steps::ifBlock(start, BuffStackCondition::create(hashFnv1a("Buff_MobilityForceLockout"), 0, 0), locked, send);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), start);
}

// ---- the stun and the scenes ---------------------------------------------------------

namespace {

constexpr const char* kStunEffect = "build://Effects/CombatCommon/Debuffs/Stun.pfx";
constexpr const char* kAirburstSequence = "event:/Combat/BOSSES/Wendolvast/Combat_Wendolvast_Airburst_Sequence";
constexpr const char* kFire = "event:/Combat/BOSSES/Wendolvast/Combat_Wendolvast_Fire_01";
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr const char* kChargeExplosion = "build://Effects/CombatCommon/Explosions/nibbot_explosion.pfx";
constexpr const char* kOilBottom =
    "build://Effects/Prototyping/FromEmberwake/Acid/Acid_Pool_Bottom/Acid_Pool_Bottom.pfx";
constexpr const char* kOilTop = "build://Effects/Prototyping/FromEmberwake/Acid/Acid_Pool_Top/Acid_Pool_Top.pfx";
constexpr const char* kOilEnd = "build://Effects/Prototyping/FromEmberwake/Acid/Acid_Pool_End/Acid_Pool_End.pfx";
constexpr const char* kSlowEffect =
    "build://Effects/Prototyping/FromEmberwake/Ability_Slow_Debuff/Ability_Slow_Debuff.pfx";
constexpr const char* kMortarZone = "*AOE_Quellsyn_Mortar_Zone_Expanding*";

constexpr uint32_t kAnimStunned = 0x67a830a4;
constexpr uint32_t kAnimRun = 0x5c8d912e;
constexpr uint32_t kAnimMortarWindup = 0x5bd2f24c;
constexpr uint32_t kAnimMortarFire = 0x92a6480e;
constexpr uint32_t kAnimMortarRecover = 0xe4d65835;
constexpr uint8_t kBothAnimationBits = 3;

const uint32_t kAnimRunStop = hashFnv1a("run_stop");
// The tags come from three different strings so that the barrage, the charge and the oil pool each
// have their own. A new use needs a new string, and editing one changes its tag.
const uint32_t kBarrageTag = hashFnv1a("Abilities_Boss_TandW_Bossfight:1");
const uint32_t kChargeTag = hashFnv1a("Abilities_Boss_TandW_Bossfight:2");
const uint32_t kOilTag = hashFnv1a("Abilities_Boss_TandW_Bossfight:3");

// Scales for a draw in [0, 2^31), as rand() gives where RAND_MAX is 2147483647. The first maps it
// to an angle from 0 to two pi, the second to 0 to 2, the third to 0 to 0.5.
constexpr float kTwoPiOver2To31 = 2.9258362e-9f;
constexpr float kTwoToMinus30 = 9.3132257e-10f;
constexpr float kTwoToMinus32 = 2.3283064e-10f;

// Each scene that calls this has to end with releaseScene, or the boss stays unable to act or move
// after the ability.
void lockScene(G::Timeline& list)
{
    Steps::lockAbilities(list, true);
    Steps::lockMovement(list, true);
}

void releaseScene(G::Timeline& list)
{
    Steps::lockAbilities(list, false);
    Steps::lockMovement(list, false);
}

void behaviorList(G::Timeline& list, G::TimelineElementList elements)
{
    Steps::add(list, G::AB_BehaviorList::kHash, &elements);
}

// The walk of the scenes: the movement lock taken off, the speed buff for
// the ability's length, the run, and a straight dash to the locator.
void walkToLocator(G::Timeline& list, const char* locator)
{
    // The earlier run leaves this buff on the boss, so the next walk has to take it off before the
    // dash is added.
    Steps::cancelBuff(list, hashFnv1a("Buff_Boss_Movement_Lock"));
    G::ApplyBuffParams speed(hashFnv1a("Buff_SelfSpeed"));
    speed.mDuration = G::makeFloatValue(-1.0f);
    speed.mDurationScale = G::makeFloatValue(1.0f);
    speed.mStacks = G::makeIntValue(1);
    speed.mTarget = G::kTargetsOwner;
    speed.mbTrackApplied = 1;
    speed.mFloatParam1 = G::makeFloatValue(15.0f);
    speed.mIntParam1 = G::makeIntValue(1);
    Steps::add(list, K::kApplyBuff, &speed);
    Steps::playAnimation(list, kAnimRun, kBothAnimationBits);
    G::DashParams dash;
    dash.setDestinationLocatorRawByName(locator, -1.0f, 0.0f);
    dash.setIgnoreNavigation(true);
    Steps::add(list, K::kDash, &dash);
}

// Called ahead of releaseScene, so there is no moment between the two when neither the scene's
// lock nor the buff's is applied. The buff outlasts the ability and holds the boss until the next
// walk cancels it.
void leaveMovementLocked(G::Timeline& list) { Steps::applyBuff(list, "Buff_Boss_Movement_Lock"); }

// Appends an operation that repeats every kGauntletPeriod and hands it back for its blocks. Null
// for a null buff, which the callers test before adding their list.
G::BuffScript* everyCheck(G::CBuff* buff)
{
    if (!buff)
        return nullptr;
    return BehaviorList::appendHeapParam(buff->appendOperation(),
                                         G::RepeatingTimerTrigger(G::makeFloatValue(kGauntletPeriod), 0));
}

// The tag travels in the fourth int parameter, so the intangibility of a charge and that of an oil
// pool can be told apart.
G::ApplyBuffParams intangibleWhileActive(uint32_t tag)
{
    G::ApplyBuffParams apply = Steps::bearerApply(hashFnv1a("Buff_Intangibility"));
    apply.mIntParam4 = G::makeIntValue(static_cast<int32_t>(tag));
    return apply;
}

// The layer is the sort value: the pool's bottom uses 0 and its top 3. The closing effect starts
// from the same settings and then replaces the duration.
G::PfxParams poolEffect(const char* path, int32_t layer)
{
    G::PfxParams effect;
    effect.setPath(path).setAttachOrigin();
    effect.setDuration(-1.0f);
    effect.setFloatParameter("Radius", 2.0f);
    effect.setColor(0x000000);
    effect.setSortValue(layer);
    return effect;
}

// The selection the filter found is not empty.
G::BlockCondition* anySelected() { return Steps::selectionCount(0, 0); }

} // namespace

namespace Callbacks {

// A constant facing, so both bosses stand the same way in the final room whatever direction they
// ran in.
void teleportFacing(G::TimelineContext&, G::CActor*, G::CActor*, Kiv::Math::Vector2* out)
{
    if (out)
        *out = {0.0f, -1.0f};
}

// Scatters a shell on the ground around the target, at most 2.5 away and at the target's height.
// Draws of 2^29, 2^30 and 0 give an angle of 90 degrees, a sine of 1 and a distance of 2, so the
// shell lands at z + 2. Without an ability the scatter is around the world's origin.
Vector3 barrageShotPoint(G::TimelineContext& context)
{
    const Vector3 p = context.mpAbility ? context.mpAbility->getTargetPosition() : Vector3::kZero;
    const float u1 = static_cast<float>(std::rand());
    const float u2 = static_cast<float>(std::rand());
    const float u3 = static_cast<float>(std::rand());
    const float a = u1 * kTwoPiOver2To31;
    // The argument runs from -1 to 1. The largest draw rounds up to 2^31 as a float and gives
    // exactly 1, which is still within the domain of acos. As the cosine is evenly spread, the
    // sine is more often near 1, so shells gather toward the outer edge of the scatter.
    const float t = std::acos(u2 * kTwoToMinus30 - 1.0f);
    const float d = (2.0f + u3 * kTwoToMinus32) * std::sin(t);
    return {p.x + d * std::cos(a), p.y, p.z + d * std::sin(a)};
}

namespace {
// Common body of the two gauntlet filters, whose callback signature has no room for a radius. The
// relations are judged from the bearer, unlike the wall's, so the same buff picks other victims on
// a bearer of another team.
void enemiesAround(G::BlockContextRef context, G::ActorQuery& query, float radius)
{
    G::EvalContext* running = context.buff();
    G::CActor* bearer = running ? running->getBearer() : nullptr;
    if (!bearer) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, bearer);
    query.setCircle(bearer->getPosition(), radius);
}
} // namespace

void proximityChargeQuery(G::BlockContextRef context, G::ActorQuery& query)
{
    enemiesAround(context, query, kChargeRadius);
}

void oilAreaQuery(G::BlockContextRef context, G::ActorQuery& query) { enemiesAround(context, query, kOilRadius); }

// A point 1.0 from the actor along a level heading turned by the given degrees, at the actor's
// height. The heading is the direction to the ability's target, else the actor's facing, else +x.
// For a heading of (1, 0) and 90 degrees the result is the actor's position with z + 1.
Vector3 chargeRingPoint(G::TimelineContext& context, float degrees)
{
    const G::CActor* actor = context.getOwnerActor();
    if (!actor)
        return Vector3::kZero;
    const Vector3 at = actor->getPosition();
    const Vector3 forward = actor->getForward();
    float x = 1.0f;
    float z = 0.0f;
    const float facingSquared = forward.x * forward.x + forward.y * forward.y + forward.z * forward.z;
    if (facingSquared >= 1e-4f) {
        const float length = std::sqrt(facingSquared);
        x = forward.x / length;
        z = forward.z / length;
    }
    if (context.mpAbility) {
        const Vector3 target = context.mpAbility->getTargetPosition();
        const Vector3 toward{target.x - at.x, target.y - at.y, target.z - at.z};
        const float squared = toward.x * toward.x + toward.y * toward.y + toward.z * toward.z;
        // Squared again: a target nearer than 0.01 gives no usable direction, and the facing found
        // above stays in force.
        if (squared >= 1e-4f) {
            const float length = std::sqrt(squared);
            x = toward.x / length;
            z = toward.z / length;
        }
    }
    const float radians = degrees * 0.017453292f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {at.x + (c * x - s * z), at.y, at.z + (s * x + c * z)};
}

// The spawn position takes a plain function of the context, so each quarter turn needs a function
// of its own.
Vector3 chargeRingPoint0(G::TimelineContext& context) { return chargeRingPoint(context, 0.0f); }
Vector3 chargeRingPoint90(G::TimelineContext& context) { return chargeRingPoint(context, 90.0f); }
Vector3 chargeRingPoint180(G::TimelineContext& context) { return chargeRingPoint(context, 180.0f); }
Vector3 chargeRingPoint270(G::TimelineContext& context) { return chargeRingPoint(context, 270.0f); }

} // namespace Callbacks

// Hold, effect and wait all run for kStunSeconds. The wait is what keeps the two locks on for the
// stun: the steps before it start together, and the release follows once it is over.
void buildStunned(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockMovement(list, true);
    Steps::lockAbilities(list, true);
    G::DashParams hold;
    hold.setStayInPlace(kStunSeconds);
    Steps::add(list, K::kDash, &hold);
    G::PfxParams stun;
    stun.setPath(kStunEffect).setJointHash("Stunned");
    stun.setDuration(kStunSeconds).setScale(1.3f);
    stun.setColorFloat(1.0f, 1.0f, 1.0f);
    stun.setKillAtEnd(false);
    Steps::playPfx(list, stun);
    Steps::playAnimation(list, kAnimStunned, kBothAnimationBits);
    Steps::wait(list, kStunSeconds);
    Steps::lockMovement(list, false);
    Steps::lockAbilities(list, false);
}

void buildRunToBarricade(G::CAbility* ability, const char* exitLocator, uint32_t arrivedEvent)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    lockScene(list);
    walkToLocator(list, exitLocator);
    // Waits for the dash to finish, not for a fixed time, so the stop animation and the arrival
    // event come when the boss is there, however far he had to run.
    G::DelayUntilParams arrived;
    arrived.mbWaitForMovement = 1;
    Steps::add(list, hashFnv1a("AB_DelayUntil"), &arrived);
    Steps::playAnimation(list, kAnimRunStop, kBothAnimationBits);
    Steps::levelEvent(list, arrivedEvent);
    leaveMovementLocked(list);
    releaseScene(list);
}

void buildBeDumb(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    lockScene(list);
    Steps::wait(list, 2.0f);
    // Raised after the pause and before the locks come off, so a listener hears of it while the
    // boss is still held.
    Steps::levelEvent(list, kTazloIdleDone);
    releaseScene(list);
}

void buildShootNibbot(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    lockScene(list);
    G::FacingParams face;
    face.initWithMode(0);
    Steps::add(list, K::kSetFacingDirection, &face);
    Steps::wait(list, 0.4f);
    Steps::applyBuff(list, "Buff_Engaged", -1.0f, true);
    Steps::playAnimation(list, kAnimMortarWindup);
    Steps::sound3D(list, kAirburstSequence);
    Steps::levelEvent(list, kBarrageBegins);
    Steps::wait(list, 0.8f);
    Steps::sound3D(list, kFire);
    Steps::playAnimation(list, kAnimMortarFire);
    // Each shell gets a list of its own and asks the callback for its own point, so the three
    // scatter separately around the one target.
    for (int shot = 0; shot < 3; ++shot)
        behaviorList(list, Wendolvast::fireBarrageShellList(2.5f, 1.2f, 1.2f, 0.0f, &Callbacks::barrageShotPoint,
                                                            1.0f, kBarrageTag));
    Steps::wait(list, 0.3f);
    Steps::add(list, K::kClearSelection, nullptr);
    Steps::playAnimation(list, kAnimMortarRecover);
    Steps::wait(list, 0.9f);
    Steps::levelEvent(list, kBarrageDone);
    releaseScene(list);
}

// The run gets a fixed 2 s, then a teleport to the same locator. A boss who has not arrived by
// then is still put in his place before the arrival event is raised, so listeners can count on his
// position.
void buildDepartToFinalRoom(G::CAbility* ability, const char* startLocator, uint32_t arrivedEvent)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    lockScene(list);
    walkToLocator(list, startLocator);
    Steps::wait(list, 2.0f);
    G::TeleportParams teleport;
    teleport.mTargetSet = G::kTargetsOwner;
    teleport.setLocator(hashFnv1a(startLocator), &Callbacks::teleportFacing);
    Steps::add(list, hashFnv1a("AB_Teleport"), &teleport);
    Steps::levelEvent(list, arrivedEvent);
    Steps::playAnimation(list, kAnimRunStop, kBothAnimationBits);
    // Applied before the last wait, so the boss is held by the buff already while the scene's own
    // locks run their final 2 s.
    leaveMovementLocked(list);
    Steps::wait(list, 2.0f);
    releaseScene(list);
}

// ---- the gauntlet ---------------------------------------------------------------------

void buildExplosiveChargeGauntlet(G::CAbility* ability)
{
    // Blast, four markers, the damage zones, then a hidden wait before the charge is destroyed.
    // The ability runs on the charge itself, so its destruction has to stay the last step.
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::sound3D(list, kDebugEvent);
    G::PfxParams blast;
    blast.setPath(kChargeExplosion).setAttachOrigin();
    blast.setDuration(2.0f).setScale(3.0f);
    blast.setFloatParameter("Radius", 4.0f);
    // Neither following nor parented, the blast stays where the charge went off.
    blast.setFollow(false).setParentToActor(false).setKillAtEnd(true);
    Steps::playPfx(list, blast);
    for (Vector3 (*point)(G::TimelineContext&) : {&Callbacks::chargeRingPoint0, &Callbacks::chargeRingPoint90,
                                                  &Callbacks::chargeRingPoint180, &Callbacks::chargeRingPoint270}) {
        G::AbilitySpawnActorParams spawn;
        spawn.setActor(SharedHeaderConstants::kGenericEffectsLocatorArchetype, "*GenericEffectsLocator*");
        spawn.inheritTeam();
        // Adding each locator to the actor set makes the four available together to the zone step
        // after the loop; the set is cleared right after that step.
        spawn.addToActorSet();
        G::TypedVec3 at;
        at.setCallback(point);
        spawn.setPosition(at);
        G::TimelineElementList one;
        // An element that could not be created is skipped, and the step is still added with an
        // empty list.
        if (G::TimelineElement* element = G::createTimelineElement(hashFnv1a("AB_SpawnActor"), &spawn))
            one.append(element);
        behaviorList(list, std::move(one));
    }
    AreaEffectSpec zone{};
    zone.mpAoe = kMortarZone;
    zone.mSize = 1.0f;
    zone.mActiveTime = 0.5f;
    // With no lead time and no delay before spawning, the zones have no warning phase of their
    // own; the proximity check is what sets the moment. Their team comes from the bearer.
    zone.mLeadTime = 0.0f;
    zone.mDamage = 20.0f;
    zone.mRadius = -1.0f;
    zone.mPreSpawnDelay = 0.0f;
    zone.mbTeamFromBearer = 1;
    zone.mTeam = -1;
    behaviorList(list, AreaEffects::spawnPreSpawn(&zone));
    Steps::add(list, K::kClearSelection, nullptr);
    Steps::hideMesh(list, false, false);
    Steps::wait(list, 6.0f);
    Steps::destroyOwner(list);
}

// The charge stays intangible while armed and looks for enemies at each period. The first check
// that finds one queues the explosion ability and cancels this buff, which stops both the checks
// and the intangibility, so the charge goes off once.
void buildProximityChargeGauntlet(G::CBuff* buff)
{
    G::BuildingBlockList armed;
    applyToBearer(armed, intangibleWhileActive(kChargeTag));
    addAll(Steps::operation(buff, G::WhileActiveTrigger()), armed);

    G::BuildingBlockList explode;
    // The enemies just found are dropped from the selection before the ability is queued, so they
    // do not carry over into the blocks that follow.
    Steps::block(explode, hashFnv1a("BB_ClearSelection"), nullptr);
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a("Improved_ExplosiveCharge_Gauntlet");
    queue.mDelay = G::makeFloatValue(0.0f);
    Steps::block(explode, G::BB_QueueAbility::kHash, &queue);
    Steps::block(explode, hashFnv1a("BB_CancelThisBuff"), nullptr);
    G::BuildingBlockList nothing;
    G::BuildingBlockList check;
    Steps::selectWith(check, &Callbacks::proximityChargeQuery);
    Steps::ifBlock(check, anySelected(), explode, nothing);
    if (G::BuffScript* every = everyCheck(buff))
        every->addBlocks(std::move(check));
}

// The pool has two separate conditions at each check: enemies within kOilRadius are slowed, and a
// pool marked with the trigger-damage buff ignites. Both may happen in the same check, the slow
// first.
void buildOilAreaGauntlet(G::CBuff* buff)
{
    G::BuildingBlockList pool;
    Steps::pfx(pool, poolEffect(kOilBottom, 0));
    Steps::pfx(pool, poolEffect(kOilTop, 3));
    applyToBearer(pool, intangibleWhileActive(kOilTag));
    addAll(Steps::operation(buff, G::WhileActiveTrigger()), pool);

    G::BuildingBlockList check;
    Steps::selectWith(check, &Callbacks::oilAreaQuery);
    {
        G::BuildingBlockList slow;
        G::PfxParams marker;
        marker.setPath(kSlowEffect).setAttachOrigin();
        marker.setFollow(true).setKillAtEnd(false);
        marker.setColor(0x000000);
        marker.setExtraFlag(false);
        Steps::pfx(slow, marker);
        G::ApplyBuffParams apply(hashFnv1a("SlowTrap_Debuff_Buff"));
        // Short on purpose of the repeating check: an enemy who stays gets it anew at each one,
        // and it runs out 0.3 s after the last check that found him.
        apply.mDuration = G::makeFloatValue(0.3f);
        apply.mDurationScale = G::makeFloatValue(1.0f);
        apply.mStacks = G::makeIntValue(1);
        apply.mTarget = G::kTargetsSelection;
        Steps::block(slow, G::BB_ApplyBuff::kHash, &apply);
        G::BuildingBlockList nothing;
        Steps::ifBlock(check, anySelected(), slow, nothing);
    }
    {
        G::BuildingBlockList ignite;
        // The ignited buff goes on before this one is cancelled, so the bearer passes from one
        // state to the other within the same list.
        applyToBearer(ignite, Steps::bearerApply(kOilIgnitedBuff));
        Steps::block(ignite, hashFnv1a("BB_CancelThisBuff"), nullptr);
        G::BuildingBlockList nothing;
        Steps::ifBlock(check, BuffStackCondition::create(hashFnv1a(Wendolvast::kTriggerDamage), 0, 0), ignite,
                       nothing);
    }
    if (G::BuffScript* every = everyCheck(buff))
        every->addBlocks(std::move(check));

    // Hung on the buff running out, not on its end in general, so the pool that ignites and
    // cancels this buff keeps its bearer for the burning that follows.
    G::BuildingBlockList end;
    G::PfxParams last = poolEffect(kOilEnd, 0);
    last.setDuration(2.0f);
    // Not parented, since the bearer is destroyed by the next block while this effect still has 2
    // s to play.
    last.setParentToActor(false);
    Steps::pfx(end, last);
    const int32_t bearer = 0;
    Steps::block(end, hashFnv1a("BB_DestroyActor"), &bearer);
    addAll(Steps::operation(buff, G::OnTimeOutTrigger()), end);
}

// The spans point into the static tables, so nothing is copied and they stay valid for as long as
// the program runs.
UnitLinks links() { return {gAbilities, gBuffs}; }

} // namespace Kiv::Solvane::TWBossfight
