// The rat's toxic spit: a green glob that flies a high arc to its marked
// point in the flight time the volley hands it (the second launch value)
// and bursts there, or earlier against level geometry. It passes through
// actors and deals nothing itself: the toxin zone laid at the mark does.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Rats.h"
#include "Common/Behaviors/MonsterBehaviors/DaggerShots.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"

namespace Kiv::Solvane::RatAbilities {

namespace G = Kiv::Gameplay;

namespace {
constexpr const char* kImpactSound = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Ooze_Impact_01";
constexpr float kSpitLifetime = 3.0f;
// One control point halfway along, straight ahead, 2π/7 up.
constexpr float kElevation = 2.0f * 3.14159265f / 7.0f;

// The impact sound at the glob, then the burst.
void burst(G::ShotTrigger* trigger)
{
    if (!trigger)
        return;
    const G::SoundParams impact = ThornKeep::sound(kImpactSound);
    DaggerShots::appendBlock(trigger, "SB_Sound3D", &impact);
    DaggerShots::detonate(trigger);
}
} // namespace

void buildSpitShot(G::CShot* shot, void* presentation, float size)
{
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kSpitCoreEffect;
        visuals->mpExtraEffects[G::ShotVisuals::kTrail] = kSpitTrailEffect;
        visuals->mTint = DaggerShots::unpack(kToxinColour);
        visuals->mRadiusFactor = size;
        visuals->setFlagBytes(1, 0);
    }
    if (!shot)
        return;
    shot->setRadius(size);
    shot->setLifetime(kSpitLifetime);
    if (auto* arc = G::createShotMotion<G::ArcShotMotion>(shot)) {
        arc->setStart(shot, shot->getFlightTime());
        arc->addControlPoint(shot, 0.5f, 0.0f, kElevation);
    }
    if (auto* wall = DaggerShots::addTrigger<G::ShotTrigger_WorldContact>(shot)) {
        G::ShotTrigger::bindComponent(wall, shot);
        burst(wall);
    }
    burst(DaggerShots::addTrigger<G::ShotTrigger_MotionFinished>(shot));
    shot->setMarked(1);
}

} // namespace Kiv::Solvane::RatAbilities
