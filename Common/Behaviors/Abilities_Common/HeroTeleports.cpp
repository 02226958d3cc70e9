// The hero's portal, quiet, smoke-bomb and tutorial teleports and the
// camera's quiet teleport.
#include "Common/Behaviors/Abilities_Common/CommonAbilities.h"
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Helpers/GameRandom.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TeleportParams.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <cstring>

namespace Kiv::Solvane::CommonAbilities {

using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

constexpr uint32_t kQuietTeleportDone = 0x320e4a3d;
// The smoke bomb's application tag: this site's own constant.
constexpr uint32_t kSmokeBombTag = hashFnv1a("Abilities_Common:557");
// World flag bit that makes the camera teleport pass over a local player.
constexpr uint64_t kDeadFlag = 0x800;
const Vector2 kDefaultFacing{1.0f, 0.0f};

// Looks for the room locator nearest to the ability's target, then falls back to a plain lookup
// under the same key. Without an ability the search is centred on the world origin. Use the output
// only when the result is true; a missing level or locator set gives false.
bool nearestRoomLocator(G::TimelineContext& context, Vector3& out)
{
    const G::CLevel* level = G::CLevel::findLive();
    const G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    const Vector3 target = context.mpAbility ? context.mpAbility->getTargetPosition() : Vector3::kZero;
    return locators && (locators->getNearestPositionByAlias(kRoomLocator, target, out, false) ||
                        locators->getPosition(kRoomLocator, out, false));
}

// Destinations are flat: world x and z become the two components and height is dropped. A null
// actor gives the origin.
Vector2 ownPosition(const G::CActor* actor)
{
    const Vector3 p = actor ? actor->getPosition() : Vector3::kZero;
    return {p.x, p.z};
}

void defaultFacing(G::TimelineContext&, G::CActor*, G::CActor*, Vector2* out) { *out = kDefaultFacing; }

// Passes the actor's present direction through the teleport, scaled to unit length: a forward of
// (3, 0, 4) has length 5 and becomes (0.6, 0.8).
void keepFacing(G::TimelineContext&, G::CActor*, G::CActor* actor, Vector2* out)
{
    const Vector3 f = actor ? actor->getForward() : Vector3::kZero;
    const float squared = f.x * f.x + f.y * f.y + f.z * f.z;
    // Guards the division below. A null actor also ends up here, because its forward was taken as
    // zero.
    if (squared < 1.19e-6f) {
        *out = kDefaultFacing;
        return;
    }
    const float length = std::sqrt(squared);
    *out = {f.x / length, f.z / length};
}

void targetDestination(G::TimelineContext& context, G::CActor*, G::CActor* actor, Vector2* out)
{
    const Vector3 target = context.mpAbility ? context.mpAbility->getTargetPosition() : Vector3::kZero;
    *out = actor ? G::ActorHelpers::reachablePoint(actor, target, 5.0f) : Vector2{target.x, target.z};
}

// Called through faceLocator's point. For the fallback, an owner at (10, 0, 5) with forward (0, 0,
// 1) gives (10, 0, 6).
Vector3 locatorPosition(G::TimelineContext& context)
{
    Vector3 position = Vector3::kZero;
    if (!nearestRoomLocator(context, position)) {
        const G::CActor* owner = context.getOwnerActor();
        // No locator: a point straight ahead keeps the facing.
        if (owner) {
            const Vector3 p = owner->getPosition();
            const Vector3 f = owner->getForward();
            position = {p.x + f.x, p.y + f.y, p.z + f.z};
        }
    }
    return position;
}

// Shared teleport step for this file. The two providers are passed as functions, so destination
// and facing are worked out for the running ability, not while the list is built.
void teleport(G::Timeline& list, G::TeleportProvider destination, G::TeleportProvider facing)
{
    G::TeleportParams record;
    record.setProviders(destination, facing);
    record.mTargetSet = G::kTargetsOwner;
    Steps::add(list, hashFnv1a("AB_Teleport"), &record);
}

void faceTarget(G::Timeline& list)
{
    G::FacingParams record;
    record.initWithMode(0);
    record.clearOptionD();
    Steps::add(list, hashFnv1a("AB_SetFacingDirection"), &record);
}

// The point is a callback, so each appended step looks the locator up for itself. That matters
// after a teleport, when the direction from the old place would be wrong.
void faceLocator(G::Timeline& list)
{
    G::FacingParams record;
    G::TypedVec3 point;
    point.setCallback(&locatorPosition);
    record.initWithPoint(point);
    record.setOptionB();
    Steps::add(list, hashFnv1a("AB_SetFacingDirection"), &record);
}

// The effect neither follows nor is parented to the hero, so the burst played before the portal's
// teleport stays at the departure point and the second one marks the arrival.
G::PfxParams portalEffect()
{
    G::PfxParams effect;
    effect.setPath("build://Effects/Prototyping/FromEmberwake/Portal_Teleport/Portal_Teleport.pfx");
    effect.setJointHash("CenterBody").setFollow(false).setParentToActor(false);
    effect.setColorFloat(0.05f, 0.8f, 0.7f).setDuration(1.0f);
    return effect;
}

void unlockAll(G::Timeline& list)
{
    Steps::lockAbilities(list, false);
    Steps::lockMovement(list, false);
}

// Copies raw bytes, so the size must match what was stored under the key. When the memory or the
// key is missing it returns false and leaves the output as it was.
bool readValue(G::BehaviorMemory* memory, uint32_t key, void* out, size_t size)
{
    const void* slot = memory ? memory->find(key, false) : nullptr;
    if (slot)
        std::memcpy(out, slot, size);
    return slot != nullptr;
}

} // namespace

// Weights the player by w and the target by the rest, and the two weights add up to 1. The spread
// is clamped to 1.9 to 2.6 first: 1.9 gives w = 0 and the target itself, 2.25 gives w = 0.5 and
// the midpoint, 2.6 gives w = 1 and the player. The clamp keeps the result on the line between the
// two.
Vector2 cameraBlend(const Vector3& target, const Vector3& player, float spread)
{
    const float d = std::fmin(std::fmax(spread, 1.9f), 2.6f) * 1.4285716f;
    const float w = d - 2.714286f;
    const float rest = 3.714286f - d;
    return {player.x * w + rest * target.x, player.z * w + rest * target.z};
}

void locatorDestination(G::TimelineContext& context, G::CActor*, G::CActor* actor, Vector2* out)
{
    Vector3 locator;
    // With no locator the hero is sent to where it already stands, so the rest of the timeline
    // still plays and releases its locks.
    if (!actor || !nearestRoomLocator(context, locator)) {
        *out = ownPosition(actor);
        return;
    }
    *out = G::ActorHelpers::reachablePoint(actor, locator, 1.0f);
}

// Shifts the target on x and z separately, so the spread is a square and not a circle. A draw of 0
// moves an axis by -2 and a draw of 0.5 leaves it alone. Each call takes two draws, x first.
void scatteredDestination(G::TimelineContext& context, G::CActor*, G::CActor* actor, Vector2* out)
{
    Vector3 target = context.mpAbility ? context.mpAbility->getTargetPosition() : Vector3::kZero;
    target.x += GameRandom::unit() * 4.0f - 2.0f;
    target.z += GameRandom::unit() * 4.0f - 2.0f;
    *out = actor ? G::ActorHelpers::reachablePoint(actor, target, 5.0f) : Vector2{target.x, target.z};
}

// Tries its sources in order: the first local player not flagged dead, blended with the target;
// then the position saved by an earlier blend; then the player in slot 0 even if dead; last the
// actor being moved. This gives the camera a place to go when everyone local is down.
void cameraDestination(G::TimelineContext& context, G::CActor*, G::CActor* actor, Vector2* out)
{
    G::BehaviorMemory* level = context.resolveVariables(G::kScopeLevel);
    float stored = 0.0f;
    // The stored value is scaled by 0.2 before the blend: 11.25 becomes 2.25, the midpoint. A
    // missing value counts as 0, which the blend clamps up to 1.9, so the camera goes to the
    // target alone.
    const float spread = readValue(level, kSpreadValue, &stored, sizeof stored) ? 0.2f * stored : 0.0f;
    G::CActor* player = nullptr;
    for (uint32_t slot = 0; slot < G::ActorHelpers::kLocalPlayerSlots && !player; ++slot) {
        G::CActor* candidate = G::ActorHelpers::getLocalPlayerActor(slot);
        if (candidate && !(G::getWorldFlags(candidate) & kDeadFlag))
            player = candidate;
    }
    if (player) {
        const Vector3 target = context.mpAbility ? context.mpAbility->getTargetPosition() : Vector3::kZero;
        *out = cameraBlend(target, player->getPosition(), spread);
        // Saves the blended position under the key the fallback below reads. Both sides copy a
        // Vector2, so change its type in both places together.
        if (void* slot = level ? level->find(kLastCameraValue, true) : nullptr)
            std::memcpy(slot, out, sizeof *out);
        return;
    }
    Vector2 last;
    if (readValue(level, kLastCameraValue, &last, sizeof last)) {
        *out = last;
        return;
    }
    // Without any local player the owner stays where it is.
    const G::CActor* first = G::ActorHelpers::getLocalPlayerActor(0);
    *out = ownPosition(first ? first : actor);
}

void fixedFacing(G::TimelineContext&, G::CActor*, G::CActor*, Vector2* out) { *out = {-0.75f, 0.15f}; }

// The hero turns to the target and the first burst plays 0.1 s before the move. The room event
// follows the teleport, so its listeners find the hero already in the new room.
void buildHeroPortal(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    Steps::lockBoth(list);
    faceTarget(list);
    Steps::playPfx(list, portalEffect());
    Steps::wait(list, 0.1f);
    teleport(list, &locatorDestination, &defaultFacing);
    Steps::ownerBuffEvent(list, kNewRoomEntered);
    Steps::wait(list, 0.2f);
    Steps::playPfx(list, portalEffect());
    unlockAll(list);
}

// The teleport leaves the hero with the default facing, so the turn to the locator has to come
// after it. It is repeated 0.1 s later, and the completion event goes out at 0.3 s, just before
// the locks are released.
void buildHeroQuietTeleport(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    Steps::lockBoth(list);
    teleport(list, &locatorDestination, &defaultFacing);
    Steps::ownerBuffEvent(list, kNewRoomEntered);
    faceLocator(list);
    Steps::wait(list, 0.1f);
    faceLocator(list);
    Steps::wait(list, 0.2f);
    Steps::levelEvent(list, kQuietTeleportDone);
    unlockAll(list);
}

// Takes no locks and waits for nothing; the whole timeline is the one teleport.
void buildCameraQuietTeleport(G::CAbility* ability)
{
    teleport(ability->mTimeline, &cameraDestination, &defaultFacing);
}

// The hero is hidden before the move and shown again 0.2 s after it. The smoke plays 0.1 s after
// the teleport, so it appears at the arrival point and covers the reveal.
void buildHeroSmokeBombTeleport(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    Steps::lockBoth(list);
    faceTarget(list);
    Steps::applyBuff(list, Steps::Apply{hashFnv1a("Buff_Intangibility"), -1.0f, true, kSmokeBombTag, 0});
    // Asks for the mesh to be restored if the element stops, so an ability cut short before the
    // reveal below does not leave the hero invisible.
    Steps::hideMesh(list, false, true);
    teleport(list, &scatteredDestination, &keepFacing);
    Steps::wait(list, 0.1f);
    G::PfxParams smoke;
    smoke.setPath("build://Effects/Common/Ninja/Ninja_SmokeBomb_Invisibility/Ninja_SmokeBomb_Invisibility.pfx");
    smoke.setAttachOrigin().setFollow(false).setParentToActor(false).setKillAtEnd(false);
    smoke.setColorFloat(0.5f, 0.5f, 0.5f).setDuration(1.0f).setSortValue(11);
    Steps::playPfx(list, smoke);
    Steps::wait(list, 0.1f);
    Steps::hideMesh(list, true, false);
    Steps::wait(list, 0.1f);
    unlockAll(list);
}

// Goes to the ability's own target instead of a room locator, and ends in a fixed facing whatever
// direction the hero had.
void buildHeroTutorialTeleport(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    Steps::lockBoth(list);
    Steps::wait(list, 0.1f);
    Steps::applyBuff(list, "Buff_HideHeroIndicator", -1.0f);
    teleport(list, &targetDestination, &fixedFacing);
    Steps::ownerBuffEvent(list, kNewRoomEntered);
    Steps::wait(list, 0.1f);
    unlockAll(list);
}

} // namespace Kiv::Solvane::CommonAbilities
