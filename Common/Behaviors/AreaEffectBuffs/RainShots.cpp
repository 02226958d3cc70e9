/*
 * Builds the falling fireballs and the buff operation that launches them. The operation packs the
 * area's radius and strike delay into the shooting record; the shot carries them as launch speed
 * and flight time, where prepareFireball picks them up before buildFireball overwrites the speed.
 * From there the strike delay sets both flight and lifetime, and the radius sets the impact size.
 * The two public builders differ in tint alone.
 */
#include "Common/Behaviors/AreaEffectBuffs/RainShots.h"

#include "Common/Behaviors/AreaEffectBuffs/ElementSuites.h"
#include "Common/Blocks/ShotBlocks.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Shots/LobShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"

#include <cstdlib>
#include <new>

namespace Kiv::Solvane::AreaEffectBuffs {

namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CShot;

constexpr uint32_t kCenterBody = 0x3e3270a0;
constexpr const char* kFireballEffect =
    "build://Effects/Common/Fire/Fire_Shot_Directional_Default/Fire_Shot_Directional_Default.pfx";

// Where RAND_MAX is 2^31 - 1 the result runs from 0 to 1 with both ends possible, since the
// largest draws round up to 2^31 as floats.
float drawUnit() { return static_cast<float>(std::rand()) / 2147483648.0f; }

void buildFireball(CShot* shot, void* presentation, uint32_t colour)
{
    // Leaves before any draw, so a null shot does not advance the generator.
    if (!shot)
        return;
    // The two values the shooting block handed over: A the radius, B the
    // strike delay. Read before the speed replaces A.
    const float u = drawUnit();
    // With u = 0.5 the projectile size is 0.4 + 0.075 = 0.475; the range is 0.4 to 0.55. The
    // second colour is the fire colour for the shadow variant too.
    const FireballValues values = prepareFireball(shot, presentation, colour, kFireColour, 0.4f + 0.15f * u);
    shot->mLaunchSpeed = 0.5f;
    // Without a motion the second draw is skipped, and the shot is neither moved nor given a
    // flight time here.
    if (auto* motion = Kiv::Gameplay::createShotMotion<Kiv::Gameplay::LobShotMotion>(shot)) {
        motion->setAimHeightOffset(0.25f).aimAtTarget(shot, true);
        const float v = drawUnit();
        placeAboveTarget(shot, 10.0f + 2.0f * v);
        motion->setFlightTime(values.mValueB);
    }
    // Kept as designed: the lob ends by arriving (2), which this trigger does
    // not answer, so the fireball ends by its lifetime.
    void* memory = shot->getArena().allocate(sizeof(Kiv::Gameplay::ShotTrigger_MotionStopped), 8);
    if (memory) {
        auto* done = new (memory) Kiv::Gameplay::ShotTrigger_MotionStopped();
        ShotDetonateParams detonate;
        detonate.mForceFlag = 1;
        // A null block leaves the trigger empty, but it is still added to the shot.
        if (Kiv::Gameplay::ShotBlock* block =
                Kiv::Gameplay::ShotBlockRegistry::create(hashFnv1a("SB_Detonate"), "SB_Detonate", &detonate))
            done->mBlocks.append(block);
        shot->addTrigger(done);
    }
    shot->setMarked(1);
}

} // namespace

FireballValues prepareFireball(CShot* shot, void* presentation, uint32_t colour, uint32_t second, float size)
{
    const FireballValues values{shot->getLaunchSpeed(), shot->getFlightTime()};
    shot->setLifetime(values.mValueB + 0.5f);
    // A null record skips only the looks: the lifetime is already set and the two values are still
    // returned.
    if (auto* visuals = static_cast<Kiv::Gameplay::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kFireballEffect;
        visuals->mTint = Kiv::Gameplay::ShotColour::fromPacked(colour);
        visuals->mSecondColour = Kiv::Gameplay::ShotColour::fromPacked(second);
        visuals->setFlagBytes(0, 0);
        visuals->mRadiusOverride = size;
        visuals->mImpactRadius = values.mValueA;
    }
    return values;
}

void placeAboveTarget(CShot* shot, float height)
{
    const Kiv::Math::Vector3 target = *shot->getTargetPosition();
    // y is the height: a target at (3, 0, 5) with height 11 gives a start at (3, 11, 6).
    shot->setPosition({target.x, target.y + height, target.z + 1.0f});
}

void appendRainOfFire(Kiv::Gameplay::CBuff* buff, const AreaEffectParams& params, uint32_t shot)
{
    Kiv::Gameplay::BuffScript* operation = buff ? buff->appendOperation() : nullptr;
    if (!operation)
        return;
    operation->addTrigger(Kiv::Gameplay::OnApplyTrigger());
    // Has to come before the shooting block, which aims at whatever is selected by then.
    operation->addBlocks(Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_SelectBearer"), nullptr));
    Kiv::Gameplay::ShootProjectileParams shoot(shot, kCenterBody);
    // A radius of 3 and a delay of 1.5 reach the shot builder as value A = 3 and value B = 1.5.
    shoot.aimAtSelectedActors().setRadius(params.mRadius).setHeight(params.mStrikeDelay);
    operation->addBlocks(Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_ShootProjectile"), &shoot));
}

void buildRainOfFireShot(CShot* shot, void* presentation) { buildFireball(shot, presentation, kFireColour); }

void buildRainOfShadowFireShot(CShot* shot, void* presentation)
{
    buildFireball(shot, presentation, kShadowFireColour);
}

} // namespace Kiv::Solvane::AreaEffectBuffs
