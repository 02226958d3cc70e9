#include "Common/Behaviors/Powers/Powers_Ninja.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/ReturningShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::NinjaPowers {

namespace G = Kiv::Gameplay;
using namespace HeroCore::Build;
using G::BuildingBlockList;
using G::ValueWord;
using Kiv::Base::hashFnv1a;

namespace {

// The design records.
constexpr const char* kStarRecordName = "*Shot_Shuriken*";
constexpr uint32_t kStarRecord = hashFnv1a(kStarRecordName);
constexpr uint32_t kElectricRecord = hashFnv1a("*Ability_Zhelk_001_ElectricShurikens*");
constexpr uint32_t kOozeRecord = hashFnv1a("*Ability_Ooze_001_OozeShurikens*");
constexpr uint32_t kDoTRecord = hashFnv1a("*Buff_Ooze_DoT*");
constexpr uint32_t kRangeWord = 4;
constexpr uint32_t kSpeedWord = 16;

// The powers a star reads on its owner.
constexpr uint32_t kElectricMarker = hashFnv1a("BuffMarker_Ability_Zhelk_001_ElectricShurikens");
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

float word(uint32_t record, uint32_t index) { return DesignRows::entry(DesignRows::powerStats(0, record), index); }

int32_t levelOn(G::CActor* actor, uint32_t buff) { return actor ? UpgradeValues::stacksOf(actor, buff) : 0; }

// ---- the hit --------------------------------------------------------------------

BuildingBlockList beepAndDamage(const G::TypedValue32& amount, uint64_t flags)
{
    G::SoundParams beep;
    beep.setFMODEventPath(kBeep);
    DealDamageParams damage;
    damage.initClearingBothChoices().setAmount(amount).setDamageFlags(flags);
    BuildingBlockList list;
    appendShotBlock(list, "SB_Sound3D", &beep);
    appendShotBlock(list, "SB_DealDamage", &damage);
    return list;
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

// The marker's ladder: words 11, 10 and 9 of the record for levels 3, 2 and
// anything else.
BuildingBlockList markerDamage(uint32_t marker, uint32_t record, uint64_t flags)
{
    auto atLevel = [&](int32_t level) { return ShotOwnerHasBuffCondition::create(marker, level, 0); };
    BuildingBlockList lower = shotIf(atLevel(2), beepAndDamage(G::makeFloatValue(word(record, 10)), flags),
                                     beepAndDamage(G::makeFloatValue(word(record, 9)), flags));
    return shotIf(atLevel(3), beepAndDamage(G::makeFloatValue(word(record, 11)), flags), std::move(lower));
}

const char* bounceBuffOf(ShurikenShotVariant variant, bool ability)
{
    if (variant == ShurikenShotVariant::kBase)
        return ability ? "Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_Ability_2"
                       : "Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_2";
    return ability ? "Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_Ability_1"
                   : "Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_1";
}

class WallTouchCondition : public G::BlockCondition {
public:
    using BlockCondition::evaluate;
    bool evaluate(G::ShotContext& context) override { return countWallTouch(context); }
};

void detonateOn(G::ShotTrigger* trigger)
{
    if (!trigger)
        return;
    ShotDetonateParams detonate;
    appendShotBlock(trigger->mBlocks, "SB_Detonate", &detonate);
}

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
    if (ooze) {
        visuals->mpExtraEffects[G::ShotVisuals::kTrail] = kOozeTrail;
        visuals->mTint = kOozeTint;
    }
    visuals->setFlagBytes(1, 0);
    visuals->mEffectScale = chakram ? 1.0f : 0.8f;
}

// ---- the bounce buffs ---------------------------------------------------------

// The nearest other enemy of the star's owner around the enemy just hit:
// the bearer's allies within reach, never the bearer, none that may not be
// targeted.
void bounceTargets(G::BlockContextRef context, G::ActorQuery& query)
{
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
    G::EvalContext* running = context.buff();
    if (G::CActor* bearer = running ? running->getBearer() : nullptr)
        point = bearer->getPosition();
}

void buildBounce(G::CBuff* buff, const char* shot)
{
    G::BuffScript* script = handler(buff, G::OnApplyOrReapplyTrigger());
    if (!script)
        return;
    G::SelectActorsParams select;
    select.setCircleFilter(&bounceTargets, 0);
    select.mpfnSortPoint = &bearerPoint;
    select.setMaxCount(1);
    G::ShootProjectileParams throwOn(hashFnv1a(shot), hashFnv1a("CenterBody"));
    throwOn.aimAtSelectedActors();
    HeroBlockLists::appendNamedBlocks(script->mBlocks,
                                      {{"BB_SelectActorsFromFilter", &select}, {"BB_ShootProjectile", &throwOn}});
}

template <const char* const* Shot>
void bounceOf(G::CBuff* buff)
{
    buildBounce(buff, *Shot);
}

constexpr const char* kRicochet1Shot = "Shot_Shuriken_Ricochet_1";
constexpr const char* kRicochet0Shot = "Shot_Shuriken_Ricochet_0";
constexpr const char* kRicochetAbility1Shot = "Shot_Shuriken_Ricochet_Ability_1";
constexpr const char* kRicochetAbility0Shot = "Shot_Shuriken_Ricochet_Ability_0";

template <ShurikenShotVariant Variant, bool Ability>
void starOf(G::CShot* shot, void* presentation)
{
    buildShurikenShot(shot, presentation, Variant, Ability);
}

G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_2", &buffThunk<&bounceOf<&kRicochet1Shot>>, nullptr},
    {"Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_1", &buffThunk<&bounceOf<&kRicochet0Shot>>, nullptr},
    {"Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_Ability_2", &buffThunk<&bounceOf<&kRicochetAbility1Shot>>,
     nullptr},
    {"Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_Ability_1", &buffThunk<&bounceOf<&kRicochetAbility0Shot>>,
     nullptr},
};
G::ShotDefinitionRecord gShots[] = {
    {"Shot_Shuriken", &shotThunk<&starOf<ShurikenShotVariant::kBase, false>>, nullptr},
    {"Shot_Shuriken_Ability", &shotThunk<&starOf<ShurikenShotVariant::kBase, true>>, nullptr},
    {"Shot_Shuriken_Ricochet_1", &shotThunk<&starOf<ShurikenShotVariant::kRicochet1, false>>, nullptr},
    {"Shot_Shuriken_Ricochet_0", &shotThunk<&starOf<ShurikenShotVariant::kRicochet0, false>>, nullptr},
    {"Shot_Shuriken_Ricochet_Ability_1", &shotThunk<&starOf<ShurikenShotVariant::kRicochet1, true>>, nullptr},
    {"Shot_Shuriken_Ricochet_Ability_0", &shotThunk<&starOf<ShurikenShotVariant::kRicochet0, true>>, nullptr},
};

struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
    }
};
const Linker gLinker;

constexpr const char* kRecordNames[] = {
    "*Shot_Shuriken*",
    "*Ability_Zhelk_001_ElectricShurikens*",
    "*Ability_Ooze_001_OozeShurikens*",
    "*Buff_Ooze_DoT*",
};

} // namespace

uint64_t shurikenDamageFlags(G::CActor* owner, bool ability)
{
    const uint64_t bit = ability ? kAbilityBit : 0;
    if (levelOn(owner, kElectricMarker) > 0)
        return kElectricFlags | bit;
    if (levelOn(owner, kOozeMarker) > 0)
        return kOozeFlags | bit;
    return kPlainFlags | bit;
}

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
    const float range = word(kStarRecord, kRangeWord);
    const float speed = word(kStarRecord, kSpeedWord);
    const float returnSpeed = kChakramSpeedScale * speed;
    shot->setRadius(chakram ? kChakramRadius : kStarRadius);
    if (speed <= 0.0f) {
        // Ends at its first update (the quotient logs the record).
        shot->setLifetime(PowerValues::guardedQuotient(range, speed, kStarRecordName));
    } else if (chakram) {
        shot->setLifetime(PowerValues::guardedQuotient(2.0f * range, returnSpeed, kStarRecordName) + 20.0f);
    } else {
        shot->setLifetime(PowerValues::guardedQuotient(range, speed, kStarRecordName) + 0.1f);
    }

    // The motion: out and back for the chakram, else steered on through
    // its aim.
    const bool bounce = ricochet && variant != ShurikenShotVariant::kBase;
    if (speed > 0.0f && owner) {
        if (chakram) {
            if (auto* motion = G::createShotMotion<G::ReturningShotMotion>(shot)) {
                motion->setOutboundDistance(shot, range);
                motion->launch(shot, ability ? 0 : 1, returnSpeed, range, 0.0f);
                motion->setEasing(0, kChakramEaseRamp);
                motion->setReturnSpeed(returnSpeed);
                motion->clearHitsOnReturn();
                // It flies through the enemies it strikes; only the wall
                // hook's counter turns it early.
                motion->setTurnOnFirstHit(false);
            }
        } else if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot)) {
            motion->mTurnRate = 0.0f; // the launch adds the whole rate
            motion->setSpeed(shot, speed);
            motion->launch(shot, !ability && !bounce ? 1 : 0, kStarTurnRate, 0.0f);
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
        if (electric) {
            part = markerDamage(kElectricMarker, kElectricRecord, flags);
        } else if (ooze) {
            part = markerDamage(kOozeMarker, kOozeRecord, flags);
            G::ApplyBuffParams poison = G::ApplyBuffParams::forShot(hashFnv1a("Buff_Ooze_DoT"));
            poison.mDuration = G::makeFloatValue(word(kDoTRecord, 12));
            poison.mTarget = G::kShotTargetContextActor;
            appendShotBlock(part, "SB_ApplyBuff", &poison);
        } else {
            G::TypedValue32 amount;
            amount.setCallback(&shurikenDamage);
            part = beepAndDamage(amount, flags);
        }
        hit->mBlocks.appendList(part);
        if (ricochet && variant != ShurikenShotVariant::kRicochet0) {
            G::ApplyBuffParams bounceBuff = G::ApplyBuffParams::forShot(hashFnv1a(bounceBuffOf(variant, ability)));
            bounceBuff.mDuration = G::makeFloatValue(kBounceDuration);
            bounceBuff.mTarget = G::kShotTargetContextActor;
            ShotDetonateParams stop;
            appendShotBlock(hit->mBlocks, "SB_ApplyBuff", &bounceBuff);
            appendShotBlock(hit->mBlocks, "SB_Detonate", &stop);
        }
    }

    // The endings: back home (2), stopped (1), expired, and the wall.
    detonateOn(addShotTrigger<G::ShotTrigger_MotionFinished>(shot));
    detonateOn(addShotTrigger<G::ShotTrigger_MotionStopped>(shot));
    detonateOn(addShotTrigger<G::ShotTrigger_Expire>(shot));
    if (auto* wall = addShotTrigger<G::ShotTrigger_WorldContact>(shot)) {
        if (chakram) {
            G::IfParams turn;
            turn.mpCondition = inShotArena<WallTouchCondition>(shot);
            appendShotBlock(wall->mBlocks, "SB_If", &turn);
        } else {
            detonateOn(wall);
        }
    }
    shot->setMarked(1);
}

ValueWord shurikenDamage(G::ShotContext& context)
{
    G::CActor* owner = context.mpShot ? context.mpShot->getOwner() : nullptr;
    const int32_t storm = levelOn(owner, kStormMarker);
    const int32_t tool = levelOn(owner, kShurikenMarker);
    if (storm == 3 || tool == 3)
        return ValueWord::ofFloat(word(kStarRecord, 11));
    if (storm == 2 || tool == 2)
        return ValueWord::ofFloat(word(kStarRecord, 10));
    return ValueWord::ofFloat(word(kStarRecord, 9));
}

bool countWallTouch(G::ShotContext& context)
{
    if (context.mpShot)
        context.mpShot->incrementCounter();
    return true;
}

std::span<const char* const> recordNames() { return kRecordNames; }

UnitLinks links() { return {gBuffs, gShots}; }

} // namespace Kiv::Solvane::NinjaPowers
