// The two-boss fight's unit: 9 abilities and 14 buffs in table order. The
// stun, phase-end and gauntlet rows are linked here with builders that add
// nothing yet; the fight's buffs are built below.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_TandW_Bossfight.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <array>
#include <cmath>
#include <cstring>

namespace Kiv::Solvane::TWBossfight {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kHealth = 0;
constexpr uint32_t kHealthMax = 1;
constexpr float kFill = 9999999.0f;
constexpr float kFacingEpsilon = 1.1920929e-6f;
constexpr uint8_t kWallTeam = 0;
constexpr int32_t kLineStyle = 2;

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

void applyToBearer(G::BuildingBlockList& list, const G::ApplyBuffParams& apply)
{
    Steps::block(list, G::BB_ApplyBuff::kHash, &apply);
}

// The wall's line indicator on the bearer for the seconds, of the width
// factor.
void lineIndicator(G::BuildingBlockList& list, float seconds, float widthFactor)
{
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
    G::BuildingBlockList end;
    sound2D(end, kWallStopSound);
    applyToBearer(end, Steps::bearerApply(hashFnv1a("Buff_DestroyBearerOnEnd"), kWallRemovalDelay));
    addAll(Steps::operation(buff, G::OnEndTrigger()), end);
}

// The bearer's dealt damage gains the amount in its additive bonus term.
void dealtDamageBonus(G::CBuff* buff, float amount)
{
    G::PreDamageTrigger trigger;
    trigger.mFilter.mbAttackerIsBearer = 1;
    G::BuildingBlockList list;
    ModifyValueParams modify;
    modify.clear();
    modify.setOp2(G::makeFloatValue(amount));
    Steps::block(list, hashFnv1a("BB_ModifyDamageInstance"), &modify);
    addAll(Steps::operation(buff, trigger), list);
}

void positionAtPortal(const G::BlockContextRef& context, G::CActor*, Kiv::Math::Vector3& position)
{
    if (G::EvalContext* eval = context.buff())
        portalLocatorPoint(*eval, position);
}

G::PfxParams originEffect(const char* path, uint32_t rgb)
{
    G::PfxParams effect;
    effect.setPath(path).setAttachOrigin();
    effect.setDuration(-1.0f);
    effect.setColor(rgb);
    return effect;
}

// The stun, phase-end and gauntlet definitions are built by their own
// builders as they are written.
void buildNothingYet(G::CAbility*) {}

using G::AbilityDefinitionRecord;
using G::BuffDefinitionRecord;

std::array<AbilityDefinitionRecord, 9> gAbilities{{
    {"Tazlo_Stunned", &abilityThunk<&buildNothingYet>, nullptr},
    {"Wendolvast_Stunned", &abilityThunk<&buildNothingYet>, nullptr},
    {"Tazlo_Phase1_End_RunToBarricade", &abilityThunk<&buildNothingYet>, nullptr},
    {"Wendolvast_Phase1_End_RunToBarricade", &abilityThunk<&buildNothingYet>, nullptr},
    {"Tazlo_Phase1_End_BeDumb", &abilityThunk<&buildNothingYet>, nullptr},
    {"Wendolvast_Phase1_End_ShootNibbot", &abilityThunk<&buildNothingYet>, nullptr},
    {"Tazlo_Phase1_End_DepartToFinalRoom", &abilityThunk<&buildNothingYet>, nullptr},
    {"Wendolvast_Phase1_End_DepartToFinalRoom", &abilityThunk<&buildNothingYet>, nullptr},
    {"Improved_ExplosiveCharge_Gauntlet", &abilityThunk<&buildNothingYet>, nullptr},
}};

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
    {"Boss_Wendolvast_ProximityCharge_Gauntlet_Buff", &markerBuffThunk, nullptr},
    {"Boss_Tazlo_OilArea_Gauntlet_Buff", &markerBuffThunk, nullptr},
}};

struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<BuffDefinitionRecord>(gBuffs));
    }
};
const Linker gLinker;

} // namespace

void wallDamageQuery(G::BlockContextRef context, G::ActorCapsuleQuery& query)
{
    query.setTeam(kWallTeam);
    query.setTeamRelations(false, true, false, nullptr);
    query.mpReferenceActor = nullptr;
    query.setUseBodyRadius(true, kWallBodyRadiusFactor);
    G::EvalContext* eval = context.buff();
    G::CActor* bearer = eval ? eval->getBearer() : nullptr;
    if (!bearer)
        return;
    const Kiv::Math::Vector3 at = bearer->getPosition();
    query.setCenter(at.x, at.y, at.z);
    const Kiv::Math::Vector3 facing = bearer->getForward();
    const float lengthSquared = facing.x * facing.x + facing.z * facing.z;
    if (lengthSquared < kFacingEpsilon) {
        query.setConeDirection(1.0f, 0.0f);
        return;
    }
    const float length = std::sqrt(lengthSquared);
    query.setConeDirection(facing.x / length, facing.z / length);
}

bool portalLocatorPoint(G::EvalContext& context, Kiv::Math::Vector3& point)
{
    const G::CBuff* buff = context.getOwnerBuff();
    const uint32_t locator = buff ? static_cast<uint32_t>(buff->getIntParam3()) : 0u;
    if (locator == 0)
        return false;
    point = Kiv::Math::Vector3::kZero;
    G::CLevel* level = G::CLevel::findLive();
    const G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    if (!locators || !locators->getPosition(locator, point, false)) {
        point = Kiv::Math::Vector3::kZero;
        KIV_LOG(Kiv::Base::kLogWarning, "[TWBossfight] No portal locator %08x in the level",
                static_cast<unsigned>(locator));
        return false;
    }
    return true;
}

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

void buildWallSegment(G::CBuff* buff)
{
    G::BuildingBlockList start;
    sound2D(start, kWallStartSound);
    setDuration(start, kWallDuration);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), start);

    G::PfxParams strip = originEffect(kStripEffect, 0xffcc00);
    strip.setSortValue(3);
    strip.setKillAtEnd(false);
    G::BuildingBlockList burning;
    Steps::pfx(burning, strip);
    addAll(Steps::operation(buff, G::DelayedApplyTrigger(kWallActiveAt)), burning);

    endOfWall(buff);
}

void buildElectricWall(G::CBuff* buff)
{
    G::BuildingBlockList start;
    setDuration(start, kWallDuration);
    sound2D(start, kWallStartSound);
    lineIndicator(start, 1.9f, 0.65f);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), start);

    G::BuildingBlockList active;
    lineIndicator(active, kWallDuration - kWallActiveAt, 0.85f);
    addAll(Steps::operation(buff, G::DelayedFireTrigger(kWallActiveAt)), active);

    G::SelectActorsParams select;
    select.setCapsuleFilter(&wallDamageQuery, TargetQuery::kRequiredFlags);
    select.setRadius(kWallRadius);
    select.setLength(kWallLength, false);
    select.setUseFacing();
    DealDamageParams damage;
    damage.init();
    damage.setAmount(G::makeFloatValue(kWallDamage));
    G::TypedValue32 factor;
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
    G::PfxParams portal = originEffect(kPortalEffect, kBlue);
    portal.setFloatParameter("Radius", 2.0f);
    portal.setScale(1.0f);
    G::BuildingBlockList start;
    Steps::pfx(start, beam);
    Steps::pfx(start, portal);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), start);
}

void buildPortalOut(G::CBuff* buff)
{
    if (!buff)
        return;
    G::BuildingBlockList send;
    applyToBearer(send, Steps::bearerApply(hashFnv1a("Buff_MobilityForceLockout"), 1.0f));
    G::QueueAbilityBlockParams queue;
    constexpr const char* kPortal = "Hero_Portal";
    queue.mAbility = Kiv::Base::hashLookup2(kPortal, static_cast<uint32_t>(std::strlen(kPortal)),
                                            Kiv::Base::kLookup2TypeSeed);
    queue.mDelay = G::makeFloatValue(0.0f);
    // Without a destination the portal is queued with no target point.
    if (buff->getIntParam3() != 0)
        queue.mpfnPosition = &positionAtPortal;
    else
        queue.mFallback = 3;
    Steps::block(send, G::BB_QueueAbility::kHash, &queue);
    G::BuildingBlockList nothing;
    G::BuildingBlockList start;
    Steps::ifBlock(start, BuffStackCondition::create(hashFnv1a("Buff_MobilityForceLockout"), 0, 0), send, nothing);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), start);
}

UnitLinks links() { return {gAbilities, gBuffs}; }

} // namespace Kiv::Solvane::TWBossfight
