/*
 * Provides ready-made pieces for power families: timeline steps, a tether shot, a damage parameter
 * block and enemy queries. The timeline and shot functions run while a definition is built,
 * whereas the level, owner and query functions run later against a live context. The query
 * functions fall back to a radius of 0 when an actor they need is missing, so a caller that goes
 * on regardless selects nobody.
 */
#include "Common/Behaviors/Powers/PowerTools.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/ShotArena.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::PowerTools {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kExclusive = hashFnv1a("Buff_PlayingExclusiveAbility");
constexpr uint32_t kQuickHands = hashFnv1a("Buff_Ninja_009_QuickHands");
constexpr const char* kEnergyAttack = "build://Effects/Common/Energy/Energy_Attack/Energy_Attack.pfx";

void throwOne(G::Timeline& list, float angle, uint8_t aimMode)
{
    G::ShootProjectileParams shot(hashFnv1a("Shot_Shuriken_Ability"), hashFnv1a("Shot_Default"));
    shot.setAngleOffsets(angle, 0.0f);
    shot.mAimMode = aimMode;
    Steps::add(list, G::AB_ShootProjectile::kHash, &shot);
    // The wait belongs to the star, so a star that is not thrown costs no time either.
    Steps::wait(list, 0.1f);
}

} // namespace

std::array<float, 7> starFanAngles(float step)
{
    // A step of 10 gives 5, -5, 10, -10, then -25, 15 and -15. appendStarFan relies on this order:
    // indices 0 to 3 are unconditional, 4 to 6 are tied to levels.
    return {0.5f * step, -0.5f * step, step, -step, -2.5f * step, 1.5f * step, -1.5f * step};
}

void appendStarFan(G::Timeline& list, float step, uint8_t aimMode)
{
    const std::array<float, 7> angles = starFanAngles(step);
    for (size_t i = 0; i < 4; ++i)
        throwOne(list, angles[i], aimMode);
    for (size_t i = 4; i < angles.size(); ++i) {
        G::Timeline then;
        G::Timeline otherwise;
        throwOne(then, angles[i], aimMode);
        // Index 4 asks for 3 stacks, index 5 for 2 and index 6 for 1. The tests stand side by
        // side, so an owner with 2 stacks fails the first, passes the other two and throws six
        // stars in all.
        Steps::branch(list, OwnerHasBuffCondition::create(kQuickHands, int32_t(7 - i), 0), then, otherwise);
    }
}

void unlessExclusive(G::Timeline& list, G::Timeline& free)
{
    G::Timeline exclusive;
    // The empty timeline takes the branch where the buff is present, which puts the caller's steps
    // in the else branch.
    Steps::branch(list, OwnerHasBuffCondition::create(kExclusive, 0, 0), exclusive, free);
}

void buildTetherShot(G::CShot* shot, void* presentation, G::ShotColour colour)
{
    // The visuals and the shot are handled independently, so either may be null without holding
    // back the other.
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kEnergyAttack;
        // Alpha is forced to full, whatever the caller's colour carried.
        colour.a = 255;
        visuals->mTint = colour;
        visuals->setFlagBytes(1, 0);
    }
    if (!shot)
        return;
    shot->setRadius(0.15f);
    shot->setLifetime(0.3f);
    if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot))
        motion->setFlightTime(shot, 0, 0.1f);
    ShotDetonateParams detonate;
    // All four triggers get the same detonate block, so whichever fires first ends the bolt. A
    // trigger that could not be made is skipped and the rest still work.
    for (G::ShotTrigger* trigger :
         {static_cast<G::ShotTrigger*>(addShotTrigger<G::ShotTrigger_ReachTarget>(shot)),
          static_cast<G::ShotTrigger*>(addShotTrigger<G::ShotTrigger_MotionFinished>(shot)),
          static_cast<G::ShotTrigger*>(addShotTrigger<G::ShotTrigger_MotionStopped>(shot)),
          static_cast<G::ShotTrigger*>(addShotTrigger<G::ShotTrigger_Expire>(shot))})
        if (trigger)
            appendShotBlock(trigger->mBlocks, "SB_Detonate", &detonate);
    shot->setMarked(1);
}

int32_t ownLevel(G::EvalContext& context)
{
    G::CBuff* buff = context.getOwnerBuff();
    return buff ? int32_t(buff->getStackCount()) : 0;
}

DealDamageParams selectionDamage(G::ValueWord (*amount)(G::EvalContext&), uint64_t flags)
{
    DealDamageParams damage;
    damage.initClearingBothChoices();
    G::TypedValue32 value;
    value.setCallback(amount);
    damage.setAmount(value).setDamageFlags(flags);
    // Makes the damage apply to each selected actor, so a selection must have been made by an
    // earlier block.
    damage.mPerSelection = 1;
    return damage;
}

bool bestowersEnemiesAround(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query, float radius)
{
    Kiv::Gameplay::EvalContext* running = context.buff();
    Kiv::Gameplay::CActor* bearer = running ? running->getBearer() : nullptr;
    Kiv::Gameplay::CBuff* buff = running ? running->getOwnerBuff() : nullptr;
    Kiv::Gameplay::CActor* bestower = buff ? Kiv::Gameplay::findBuffSourceActor(buff) : nullptr;
    if (!bearer || !bestower) {
        query.setRadius(0.0f); // matches nothing
        return false;
    }
    // The two actors play different parts: the bestower decides who counts as an enemy, the bearer
    // gives the centre of the circle.
    query.setTeamRelations(false, true, false, bestower);
    query.setCircle(bearer->getPosition(), radius);
    return true;
}

G::CActor* abilityOwner(G::BlockContextRef context)
{
    G::TimelineContext* timeline = context.ability();
    return timeline ? timeline->getOwnerActor() : nullptr;
}

void ownerPoint(G::BlockContextRef context, Kiv::Math::Vector3& point)
{
    // Outside an ability the point keeps the caller's value, so the caller should set it
    // beforehand.
    if (G::CActor* owner = abilityOwner(context))
        point = owner->getPosition();
}

void ownersEnemiesAround(G::ActorQuery& query, G::CActor* owner, float radius)
{
    if (!owner) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setTeamRelations(false, true, false, owner);
    query.setCircle(owner->getPosition(), radius);
}

} // namespace Kiv::Solvane::PowerTools
