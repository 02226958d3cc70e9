// Mirefang's ambush pieces: the set-up that asks his encounter for a
// crossing, the clearing of the ambush's end markers, the two wave shots his
// wave launchers fire and the pierce effect on whatever a wave hits.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Mirefang.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Mirefang.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/ShotArena.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"

namespace Kiv::Solvane::Mirefang {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr const char* kWavePfx = "build://Effects/Characters/Enemies/MireFang/Pummel_Wave.pfx";
constexpr const char* kWaveImpactPfx = "build://Effects/Characters/Enemies/MireFang/Pummel_Wave_Impact.pfx";
constexpr float kWaveSpeed = 25.0f;
constexpr float kWaveRadius = 2.0f;
constexpr float kPierceSeconds = 3.0f;
constexpr float kWaveDamage = 6.0f;
constexpr float kWaveOwnTeamDamage = 18.0f;
constexpr uint32_t kWaveDamageFlags = 0x101c000;

// A random turn of the pierce effect, from the presentation's own draws.
G::ValueWord randomYaw()
{
    constexpr float kTurn = 6.28318531f;
    return G::ValueWord::ofFloat(float(Kiv::Base::drawPresentationRandom() % 3600) * (kTurn / 3600.0f));
}

// The pierce on the hit actor for 3 s, then the damage.
void appendPierceAndDamage(G::ShotTrigger_Hit* hit, float damage, uint32_t flags)
{
    G::ApplyBuffParams pierce = G::ApplyBuffParams::forShot(hashFnv1a(kWavePierce));
    pierce.mDuration = G::makeFloatValue(kPierceSeconds);
    pierce.mTarget = G::kShotTargetContextActor;
    appendShotBlock(hit->mBlocks, "SB_ApplyBuff", &pierce);
    DealDamageParams deal;
    deal.initClearingBothChoices().setAmount(G::makeFloatValue(damage)).setDamageFlags(flags);
    appendShotBlock(hit->mBlocks, "SB_DealDamage", &deal);
}

} // namespace

void buildAmbushSetup(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockMovement(list, true);
    Steps::lockAbilities(list, true);
    Steps::levelEvent(list, MirefangEncounter::kAmbushSetup);
    Steps::lockAbilities(list, false);
    Steps::lockMovement(list, false);
}

void buildClearAmbushState(G::CAbility* ability)
{
    if (!ability)
        return;
    Steps::cancelBuff(ability->mTimeline, hashFnv1a(kEndedInWater));
    Steps::cancelBuff(ability->mTimeline, hashFnv1a(kEndedInCollision));
}

void buildWaveShotOf(G::CShot* shot, void* presentation, float length)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kWavePfx;
        visuals->mpExtraEffects[G::ShotVisuals::kImpact] = kWaveImpactPfx;
        visuals->setFlagBytes(1, 0);
    }
    if (!shot)
        return;
    if (auto* motion = G::createShotMotion<G::LinearShotMotion>(shot))
        motion->launch(shot, kWaveSpeed, length, 0.0f);
    shot->setRadius(kWaveRadius);
    // Opponents once each; the owner's own team (but not the owner) once
    // each and harder, whatever the ally-damage switch says.
    if (auto* hit = addShotTrigger<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        appendPierceAndDamage(hit, kWaveDamage, kWaveDamageFlags);
    }
    if (auto* own = addShotTrigger<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(own, shot, 0);
        own->mbSameTeam = 1;
        own->mbAllowOwner = 0;
        appendPierceAndDamage(own, kWaveOwnTeamDamage, kWaveDamageFlags);
    }
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionStopped>(shot), false);
    appendDetonate(addShotTrigger<G::ShotTrigger_WorldContact>(shot), true);
    shot->setMarked(1);
}

void buildWaveShotNorthSouth(G::CShot* shot, void* presentation)
{
    buildWaveShotOf(shot, presentation, kNorthSouthLength);
}

void buildWaveShotEastWest(G::CShot* shot, void* presentation)
{
    buildWaveShotOf(shot, presentation, kEastWestLength);
}

void buildWavePierce(G::CBuff* buff)
{
    if (G::BuffScript* shown = Steps::operation(buff, G::OnApplyTrigger())) {
        G::PfxParams effect;
        effect.setPath(kWaveImpactPfx).setAttachOrigin();
        effect.setKillAtEnd(false).setComponentOption(true);
        G::TypedValue32 yaw;
        yaw.setCallback(&randomYaw);
        effect.setRotation(yaw);
        Steps::block(shown, PresentationKind::kBuffPlayPfx, &effect);
    }
}

} // namespace Kiv::Solvane::Mirefang
