// The GrimVelk unit: the three standard spawns, the frog despawn and the
// two ooze shots.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_GrimVelks.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyTimeline.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <iterator>
#include <new>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using namespace ThornKeep;

namespace {

namespace K = AttackStep;
constexpr uint32_t kScale = hashFnv1a("AB_ScaleActor");
constexpr uint32_t kDestroy = hashFnv1a("AB_DestroyActor");

// Each kind is paired by position with the record at the same index in the array built by
// buildGrimVelkSpawn, so changing the order here means changing it there too.
constexpr uint32_t kTailKinds[] = {K::kClearSelection, K::kTime, kScale, K::kPlayAnimation, K::kTime};
// The last two kinds repeat the lock kinds from the front. Whether an element locks or releases
// depends on the record paired with it, not on its kind.
constexpr uint32_t kDespawnKinds[] = {K::kLockMovement, K::kLockAbilities, K::kSetFacingDirection,
                                      K::kCustomBuffEvent, K::kApplyBuff, K::kApplyBuff, K::kSound3D,
                                      K::kPlayAnimation, K::kTime, K::kApplyBuff, K::kTime, kDestroy,
                                      K::kLockMovement, K::kLockAbilities};
// Adding or removing a kind stops the build here, as a reminder that the record arrays must grow
// or shrink with the lists.
static_assert(std::size(kTailKinds) == 5 && std::size(kDespawnKinds) == 14);
// Ties the literal in the header to the string it is hashed from, so neither can change alone.
static_assert(GrimVelk::kDespawnCallSite == hashFnv1a("Abilities_Common_GrimVelks:176"));

constexpr const char* kFrogSpawnSound = "event:/Combat/ENEMIES/Frogs/Combat_Frog_Spawn_01";
constexpr const char* kDeathSound = "event:/Combat/ENEMIES/Frogs/Combat_GrimVelk_Death";
constexpr const char* kOozeImpact = "event:/Combat/ENEMIES/Frogs/Combat_Frog_Ooze_Impact_01";
constexpr const char* kWarning = "Buff_Spawn_GrimVelk_Warning";
constexpr const char* kDust = "build://Effects/Common/Dust/Dust_Landing/Dust_Landing.pfx";
// The unit's string constant: the fire-shot path the ooze is drawn with.
constexpr const char* kFireShot =
    "build://Effects/Common/Fire/Fire_Shot_Directional_Default/Fire_Shot_Directional_Default.pfx";
// The effect palette's 29th entry, 0xAABBGGRR.
constexpr uint32_t kOozeColour = 0xff6600ff;
constexpr float kPi = 3.14159265358979f;

template <uint32_t Variant, int DustTenths>
void spawn(G::CAbility* ability)
{
    buildGrimVelkSpawn(ability, Variant, kWarning, kDust, 1.0f, 0.4f, float(DustTenths) / 10.0f, 0.0f);
}

// The divisor is also passed in tenths. 45 gives pi / 4.5, about 0.698, and 65 gives pi / 6.5,
// about 0.483, so the larger number makes the flatter lob.
template <int DivisorTenths>
void ooze(G::CShot* shot, void* presentation)
{
    GrimVelk::buildOozeShot(shot, presentation, float(DivisorTenths) / 10.0f);
}

G::AbilityDefinitionRecord gAbilities[] = {
    {"GrimVelk_Spawn_Standard_Normal", &abilityThunk<&spawn<0, 9>>, nullptr},
    {"GrimVelk_Spawn_Standard_Medium", &abilityThunk<&spawn<1, 9>>, nullptr},
    {"GrimVelk_Spawn_Standard_Powerful", &abilityThunk<&spawn<2, 12>>, nullptr},
    {GrimVelk::kDespawn, &abilityThunk<&GrimVelk::buildDespawn>, nullptr},
};
G::ShotDefinitionRecord gShots[] = {
    {GrimVelk::kOozeShot, &shotThunk<&ooze<45>>, nullptr},
    {GrimVelk::kOozeShotLow, &shotThunk<&ooze<65>>, nullptr},
};

// Constructing the one instance links both tables during static initialization.
// GameStatics::initialize runs before either table is linked, and abilities are linked before
// shots.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
    }
};
// Must stay below gAbilities and gShots: objects in one source file are initialized in the order
// they are defined, and the constructor reads both tables.
const Linker gLinker;

} // namespace

// Builds the spawn from the shared ThornKeep pieces, with its own tail in the middle. The variant
// only reaches the warning buff, so any other difference in strength comes from the arguments,
// such as dustScale.
void buildGrimVelkSpawn(G::CAbility* ability, uint32_t variant, const char* warningBuff, const char* landingEffect,
                        float appear, float settle, float dustScale, float extraWarning)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // Read now: the timeline scales the fighter to 0.0 before it grows back.
    const G::CActor* owner = G::findActor(ability);
    // Without an owner the fighter grows to 1.0. ThornKeep's buildStandardSpawn takes the scale
    // from a tuning row instead of from the actor.
    const float fullScale = owner ? owner->mScale : 1.0f;

    // The ThornKeep spawn's head, warning and landing with the frogs' arrival
    // sound; no camera shake.
    appendSpawnHead(list, appear, settle, kFrogSpawnSound);
    // Has to come after the head, which spawns the marker, and before the tail, whose first
    // element clears the selection the buff is aimed at.
    appendSpawnWarning(list, warningBuff, variant, appear + settle + extraWarning);
    const G::ValueSource appearWait = fixedWait(appear);
    const G::ScaleParams grow{fullScale};
    G::PlayAnimationParams arrive;
    arrive.init(hashFnv1a("spawn"));
    const G::ValueSource settleWait = fixedWait(settle);
    // Same order as kTailKinds. Clearing the selection needs no record, hence the leading null.
    // The other entries point at locals, which must stay alive until the append returns.
    const void* tail[] = {nullptr, &appearWait, &grow, &arrive, &settleWait};
    GrimVelk::appendSpawnTail(list, tail);
    // Follows the settle wait that ends the tail, so the dust plays at appear + settle and the
    // unlock comes 0.4 s later.
    appendLanding(list, landingEffect, dustScale);
}

namespace GrimVelk {

uint32_t appendSpawnTail(G::Timeline& list, std::span<const void* const> records)
{
    return appendShape(list, "GrimVelk spawn tail", kTailKinds, records);
}

uint32_t appendDespawnElements(G::Timeline& list, std::span<const void* const> records)
{
    return appendShape(list, "GrimVelk despawn", kDespawnKinds, records);
}

// The leap gets 1.4 s before the mesh is hidden, then 3.0 s pass before the actor is destroyed,
// 4.4 s after the waits begin. The intangibility buff comes before both waits, so it covers the
// leap as well.
void buildDespawn(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams turn = facing(false, true);
    G::CustomBuffEventParams activated;
    activated.mEvent = hashFnv1a("GracefulDespawnActivated");
    activated.mTarget = G::kTargetsOwner;
    const G::ApplyBuffParams intangible = buffRecord("Buff_Intangibility", G::kTargetsOwner, -1.0f, 0, kDespawnCallSite);
    const G::ApplyBuffParams noPlaque = buffRecord("Buff_HidePlaque", G::kTargetsOwner, -1.0f, 0);
    const G::SoundParams cry = sound(kDeathSound);
    G::PlayAnimationParams leap;
    leap.init(hashFnv1a("despawn_leap"));
    const G::ValueSource leapWait = fixedWait(1.4f);
    const G::ApplyBuffParams hidden = buffRecord("Buff_HideMesh", G::kTargetsOwner, -1.0f, 0);
    const G::ValueSource goneWait = fixedWait(3.0f);
    // The destroy element takes a plain integer as its record, so it is handed the address of this
    // zero rather than a null pointer.
    const int32_t owner = 0;
    // Entries line up with kDespawnKinds. The unqualified lock names are ThornKeep's records,
    // while the K:: names in that list are element kinds. The last two slots pair a lock kind with
    // a releasing record.
    const void* records[] = {&kLockMovement, &kLockAbilities, &turn,     &activated, &intangible,
                             &noPlaque,      &cry,            &leap,     &leapWait,  &hidden,
                             &goneWait,      &owner,          &kUnlockMovement, &kReleaseAbilities};
    appendDespawnElements(ability->mTimeline, records);
}

// The visuals and the shot are checked separately: a null presentation still gives a working shot,
// and a null shot still gets its visuals filled in.
void buildOozeShot(G::CShot* shot, void* presentation, float arcDivisor)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kFireShot;
        // Read in the byte order noted at the constant, 0xff6600ff is alpha 255, blue 102, green 0
        // and red 255. Both colours are set to the same value.
        visuals->mTint = G::ShotColour::fromPacked(kOozeColour);
        visuals->mSecondColour = G::ShotColour::fromPacked(kOozeColour);
        visuals->setFlagBytes(0, 0);
        visuals->mRadiusOverride = 0.4f;
        // The impact is sized from the shot's own radius; -1.0 is stored when there is no shot to
        // ask.
        visuals->mImpactRadius = shot ? shot->getRadius() : -1.0f;
    }
    if (!shot)
        return;
    shot->mLaunchSpeed = 0.4f;
    shot->setLifetime(3.0f);
    // The flight lasts the height value the launch hands the shot (the
    // launcher's choice), not the height of the point it starts from.
    if (auto* arc = G::createShotMotion<G::ArcShotMotion>(shot))
        arc->setStart(shot, shot->getFlightTime()).addControlPoint(shot, 0.5f, 0.0f, kPi / arcDivisor);
    // The trigger is built in place in memory from the shot's arena, so it must not be deleted
    // separately. If the allocation yields null, the shot goes on without a landing trigger.
    void* memory = shot->getArena().allocate(sizeof(G::ShotTrigger_MotionFinished), 8);
    if (auto* landing = memory ? new (memory) G::ShotTrigger_MotionFinished() : nullptr) {
        shot->addTrigger(landing);
        const G::SoundParams splat = sound(kOozeImpact);
        // The sound block is appended before the detonate block. Each is appended only if the
        // registry returned one, so a failed sound does not stop the detonation.
        if (G::ShotBlock* block = G::ShotBlockRegistry::create(hashFnv1a("SB_Sound3D"), "SB_Sound3D", &splat))
            landing->mBlocks.append(block);
        ShotDetonateParams detonate;
        if (G::ShotBlock* block = G::ShotBlockRegistry::create(hashFnv1a("SB_Detonate"), "SB_Detonate", &detonate))
            landing->mBlocks.append(block);
    }
    shot->setMarked(1);
}

// The spans view the static tables directly, so they stay valid for as long as the program runs.
UnitLinks links() { return {gAbilities, gShots}; }

} // namespace GrimVelk

} // namespace Kiv::Solvane
