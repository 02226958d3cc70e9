// How the super soldier arrives (hidden and shrunk behind a ground marker,
// then grown to its design scale with streamers from both hands) and how it
// leaves play.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_GrimVelks.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_SuperSoldier.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Statics/Palette.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::SuperSoldier {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using AttackStep::ElementRecord;
using ThornKeep::fixedWait;

namespace {

namespace K = AttackStep;
constexpr uint32_t kSpawnAnimation = 0x3a224d98; // "spawn"
constexpr uint32_t kDespawnAnimation = 0x14aaed6c;
constexpr const char* kSpawnSound = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Spawn_Sequence";
constexpr const char* kDespawnSound = "event:/Combat/ENEMIES/SuperSoldier/Combat_SuperSoldier_Graceful_Despawn";
constexpr const char* kWarning = "Buff_Spawn_Quellsyn_Warning";
constexpr const char* kDust = "build://Effects/Common/Dust/Dust_Landing_Fast/Dust_Landing_Fast.pfx";
constexpr uint32_t kWarningVariant = 2;
constexpr uint32_t kLandingShakeRow = 3;

// A streamer from one hand for the rest of the arrival.
G::PfxParams streamer(const char* joint)
{
    // Both hands share these settings and only the joint differs, so a change to the 1.6 seconds
    // or the alpha keeps the two streamers matched.
    G::PfxParams pfx;
    pfx.setPath(kStreamer).setJointHash(joint).setDuration(1.6f).setColor(Palette::kEnergyTint);
    pfx.setRadius(1.0f).setAlpha(0.5f).setKillAtEnd(false);
    return pfx;
}

} // namespace

// Fills the ability's own timeline in playing order: the head, the warning, the growth, the
// landing, then the release of control. A null ability builds nothing.
void buildSpawn(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // Read now: the timeline shrinks the soldier to 0 before it grows back.
    const G::ScaleParams full{ThornKeep::fullScale(G::findActor(ability))};
    // The head gets a start and a length, not two marks. The length is the same span as the settle
    // wait below, so both follow when kGrowAt or kSolidAt changes.
    ThornKeep::appendSpawnHead(list, kGrowAt, kSolidAt - kGrowAt, kSpawnSound);
    ThornKeep::appendSpawnWarning(list, kWarning, kWarningVariant, kWarningSeconds);
    // The k...At constants are marks on one clock, while a wait is a length, so each later wait is
    // the gap between two marks. Marks of 2, 3 and 5 seconds would give waits of 2, 1 and 2, which
    // add up to kFreeAt. The marks must stay in rising order for this to hold.
    const G::ValueSource grow = fixedWait(kGrowAt);
    const G::PfxParams right = streamer("hand_r_jnt");
    const G::PfxParams left = streamer("hand_l_jnt");
    G::PlayAnimationParams arrive;
    // Set up directly and not through ThornKeep::animation, which would tie the speed to the
    // attack rate. The waits around it are fixed and would not follow such a rate.
    arrive.init(kSpawnAnimation);
    const G::ValueSource settle = fixedWait(kSolidAt - kGrowAt);
    const G::ShakeCameraParams shake = ThornKeep::shakeRow(kLandingShakeRow);
    G::PfxParams dust;
    dust.setPath(kDust).setAttachOrigin().setFollow(false).setKillAtEnd(true).setDuration(2.0f).setScale(1.5f);
    dust.setColorFloat(0.8f, 0.7f, 0.55f);
    const G::ValueSource free = fixedWait(kFreeAt - kSolidAt);
    // Each pair joins an element kind to the address of the record that kind reads, so the two
    // must be changed together. The scale, both streamers and the animation have no wait between
    // them and start at the same point. The shake and the dust come after the settle wait, and
    // control returns only after the last one.
    AttackStep::appendTimelineElements(
        list, ElementRecord{K::kClearSelection, nullptr}, ElementRecord{K::kTime, &grow},
        ElementRecord{G::AB_ScaleActor::kHash, &full}, ElementRecord{K::kPlayPfx, &right},
        ElementRecord{K::kPlayPfx, &left}, ElementRecord{K::kPlayAnimation, &arrive}, ElementRecord{K::kTime, &settle},
        ElementRecord{K::kShakeCamera, &shake}, ElementRecord{K::kPlayPfx, &dust}, ElementRecord{K::kTime, &free},
        ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement},
        ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities});
}

// Locks the owner first, plays the exit, and gives control back with the last two records.
void buildDespawn(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams turn = ThornKeep::facing(false, true);
    G::CustomBuffEventParams activated;
    activated.mEvent = hashFnv1a("GracefulDespawnActivated");
    activated.mTarget = G::kTargetsOwner;
    const G::ApplyBuffParams intangible = ThornKeep::buffRecord("Buff_Intangibility", G::kTargetsOwner, -1.0f, 0);
    const G::ApplyBuffParams noPlaque = ThornKeep::buffRecord("Buff_HidePlaque", G::kTargetsOwner, -1.0f, 0);
    const G::SoundParams farewell = ThornKeep::sound(kDespawnSound);
    G::PlayAnimationParams leave;
    leave.init(kDespawnAnimation);
    const G::ValueSource leaving = fixedWait(5.0f);
    // Stands after the 5 second wait, so the leaving animation has that long to be seen before the
    // mesh is hidden. The 3 second wait follows, which puts the remaining records 8 seconds after
    // the animation starts.
    const G::ApplyBuffParams hidden = ThornKeep::buffRecord("Buff_HideMesh", G::kTargetsOwner, -1.0f, 0);
    const G::ValueSource gone = fixedWait(3.0f);
    const int32_t owner = 0;
    // The position alone tells appendDespawnElements what a record is. The entries are untyped
    // pointers, so a swapped pair still compiles; keep these 14 in order.
    const void* records[] = {&ThornKeep::kLockMovement, &ThornKeep::kLockAbilities, &turn,    &activated,
                             &intangible,              &noPlaque,                  &farewell, &leave,
                             &leaving,                 &hidden,                    &gone,     &owner,
                             &ThornKeep::kUnlockMovement, &ThornKeep::kReleaseAbilities};
    GrimVelk::appendDespawnElements(ability->mTimeline, records);
}

} // namespace Kiv::Solvane::SuperSoldier
