/*
 * Makes the blocks a pickup closes with and the shots it sends to the heroes. The append functions
 * create blocks by hashed name from the caller's records and add them to a buff operation or a
 * level-logic list. The shot builders share buildArcShot, which bends the flight through a random
 * control point and hangs the triggers for arrival and expiry on the shot; a reward shot and a
 * mere flight effect differ in the sound and payload passed to it.
 */
#include "Common/Behaviors/LevelLogic/PickupBlocks.h"

#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/ShotArena.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"

#include <cstddef>
#include <cstdlib>
#include <new>
#include <numbers>

namespace Kiv::Solvane::PickupBlocks {

namespace {

// Appends the created blocks in order (all created before any is appended,
// so every record's copy is taken while the arena is open).
template <std::size_t N>
Kiv::Gameplay::BuffScript* appendAll(Kiv::Gameplay::BuffScript* operation, Kiv::Gameplay::BuildingBlockList (&blocks)[N])
{
    // N comes from the array, so both callers share this loop whatever their number of blocks. The
    // operation must not be null here; the callers have checked it.
    for (Kiv::Gameplay::BuildingBlockList& created : blocks)
        operation->mBlocks.appendList(created);
    return operation;
}

} // namespace

Kiv::Gameplay::BuffScript* appendSelectShootDestroy(Kiv::Gameplay::BuffScript* operation,
                                                    const Kiv::Gameplay::SelectActorsParams& select,
                                                    const Kiv::Gameplay::ShootProjectileParams& shoot,
                                                    const int32_t& destroy)
{
    // Checked before any block is created, so a null operation leaves nothing behind.
    if (!operation)
        return nullptr;
    // A braced list is evaluated from left to right, so the blocks are created in the order they
    // will run. The selection comes first because the shot goes to the selected actors, and the
    // destroy block last because with selector 0 it removes the bearer itself.
    Kiv::Gameplay::BuildingBlockList blocks[] = {
        Kiv::Gameplay::createBuildingBlocks(Kiv::Base::hashFnv1a("BB_SelectActorsFromFilter"), &select),
        Kiv::Gameplay::createBuildingBlocks(Kiv::Base::hashFnv1a("BB_ShootProjectile"), &shoot),
        Kiv::Gameplay::createBuildingBlocks(Kiv::Base::hashFnv1a("BB_DestroyActor"), &destroy)};
    return appendAll(operation, blocks);
}

// The coin pickups' vanish.
Kiv::Gameplay::BuffScript* appendVanishShootDestroy(Kiv::Gameplay::BuffScript* operation,
                                                    const Kiv::Gameplay::SoundParams& sound,
                                                    const Kiv::Gameplay::PfxParams& effect,
                                                    const Kiv::Gameplay::SelectActorsParams& select,
                                                    const Kiv::Gameplay::ShootProjectileParams& shoot,
                                                    const int32_t& destroy)
{
    if (!operation)
        return nullptr;
    // The sound and the effect stand ahead of the same closing three, so they start while the
    // pickup still exists.
    Kiv::Gameplay::BuildingBlockList blocks[] = {
        Kiv::Gameplay::createBuildingBlocks(Kiv::Base::hashFnv1a("BB_Sound3D"), &sound),
        Kiv::Gameplay::createBuildingBlocks(Kiv::Base::hashFnv1a("BB_PlayPfx"), &effect),
        Kiv::Gameplay::createBuildingBlocks(Kiv::Base::hashFnv1a("BB_SelectActorsFromFilter"), &select),
        Kiv::Gameplay::createBuildingBlocks(Kiv::Base::hashFnv1a("BB_ShootProjectile"), &shoot),
        Kiv::Gameplay::createBuildingBlocks(Kiv::Base::hashFnv1a("BB_DestroyActor"), &destroy)};
    return appendAll(operation, blocks);
}

namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// Appends a block to the trigger if the registry makes one; an unknown name changes nothing. The
// record is untyped, so the compiler cannot check that it is the parameter struct the named block
// expects.
void shotBlock(G::ShotTrigger* trigger, const char* name, const void* record)
{
    if (G::ShotBlock* block = G::ShotBlockRegistry::create(hashFnv1a(name), name, record))
        trigger->mBlocks.append(block);
}

void detonate(G::ShotTrigger* trigger)
{
    ShotDetonateParams record;
    record.mForceFlag = 1;
    shotBlock(trigger, "SB_Detonate", &record);
}

// Scales by 2 to the power of 31, so a rand() of 1073741824 gives 0.5. Each call advances the
// program-wide std::rand sequence.
float draw() { return static_cast<float>(std::rand()) / 2147483648.0f; }

// Declared ahead because the two public builders stand before its definition. Both arrival and
// payload may be null.
void buildArcShot(G::CShot* shot, const RewardFlight& flight, const G::SoundParams* arrival,
                  const G::ApplyBuffParams* payload);

} // namespace

RewardArc rewardArc(float u1, float u2, float u3, float u4)
{
    // The fraction runs from 0.15 to 0.5, so the bend lies in the first half of the way. The
    // spread runs from 0.4 to 1.2 and u4 picks side and share: u2 = 0.5 and u4 = 0.75 give 0.8 *
    // 0.5 = 0.4 radians, and u4 = 0.5 flies straight. The elevation falls from pi/4.5 (40 degrees)
    // at u3 = 0 towards pi/6.5 (about 28 degrees).
    const float spread = 0.4f + 0.8f * u2;
    return {0.15f + 0.35f * u1, spread * (2.0f * u4 - 1.0f), std::numbers::pi_v<float> / (4.5f + 2.0f * u3)};
}

void setCoinShotVisuals(void* presentation)
{
    // The cast is unchecked: the pointer must be null or point to a ShotVisuals.
    auto* visuals = static_cast<G::ShotVisuals*>(presentation);
    if (!visuals)
        return;
    visuals->mpProjectileEffect = "build://Effects/UI/RewardDrop_Shot/RewardDrop_Shot.pfx";
    visuals->mTint.r = 255;
    visuals->mTint.g = 215;
    visuals->mTint.b = 50;
    visuals->mSecondColour.r = 0;
    visuals->mSecondColour.g = 255;
    visuals->mSecondColour.b = 0;
    visuals->setFlagBytes(0, 1);
}

// Takes the payload by reference because a reward shot must have one, while the shared builder
// accepts null.
void buildRewardShot(G::CShot* shot, const RewardFlight& flight, const G::SoundParams* arrival,
                     const G::ApplyBuffParams& payload)
{
    buildArcShot(shot, flight, arrival, &payload);
}

void buildFlightShot(G::CShot* shot, const RewardFlight& flight) { buildArcShot(shot, flight, nullptr, nullptr); }

namespace {

void buildArcShot(G::CShot* shot, const RewardFlight& flight, const G::SoundParams* arrival,
                  const G::ApplyBuffParams* payload)
{
    if (!shot)
        return;
    // Drawn in separate statements, which fixes the order in which the draws reach u1 to u3. The
    // fourth is taken when the motion exists, so a shot without a motion uses three numbers of the
    // sequence instead of four.
    const float u1 = draw();
    const float u2 = draw();
    const float u3 = draw();
    if (auto* motion = G::createShotMotion<G::ArcShotMotion>(shot)) {
        motion->setStart(shot, flight.mFlightSeconds);
        const RewardArc arc = rewardArc(u1, u2, u3, draw());
        motion->addControlPoint(shot, arc.mFraction, arc.mLateral, arc.mElevation);
    }
    shot->mLaunchSpeed = flight.mLaunchSpeed;
    shot->setLifetime(flight.mLifetime);
    // Detonation is appended last, so the sound and the buff come before it in the trigger's list.
    if (auto* reach = inShotArena<G::ShotTrigger_ReachTarget>(shot)) {
        if (arrival)
            shotBlock(reach, "SB_Sound3D", arrival);
        if (payload)
            shotBlock(reach, "SB_ApplyBuff", payload);
        detonate(reach);
        shot->addTrigger(reach);
    }
    // A shot that runs out of lifetime before it arrives still detonates, but gives neither sound
    // nor payload.
    if (auto* expire = inShotArena<G::ShotTrigger_Expire>(shot)) {
        detonate(expire);
        shot->addTrigger(expire);
    }
    // Reached even if the motion or a trigger could not be made.
    shot->setMarked(1);
}

} // namespace

} // namespace Kiv::Solvane::PickupBlocks

namespace Kiv::Solvane::PickupBlocks {

uint32_t appendLevelBlocks(Kiv::Gameplay::BuildingBlockList& list, std::initializer_list<LevelRecord> records)
{
    // Counts the blocks made, not the records given: three records with one unregistered name
    // answer 2, and the two others keep their order.
    uint32_t count = 0;
    for (const LevelRecord& record : records) {
        if (Kiv::Gameplay::LevelLogicBlock* block = Kiv::Gameplay::LevelLogicBlockRegistry::create(
                Kiv::Base::hashFnv1a(record.mpName), record.mpName, record.mpParams)) {
            // appendList takes a list, so each block travels in a list of its own.
            Kiv::Gameplay::BuildingBlockList one;
            one.append(block);
            list.appendList(one);
            ++count;
        }
    }
    return count;
}

} // namespace Kiv::Solvane::PickupBlocks
