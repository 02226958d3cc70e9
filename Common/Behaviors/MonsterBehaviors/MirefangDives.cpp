// Mirefang's dives: into the water at the nearest water's edge, hidden and
// untouchable for 10 s, and out of it at a random edge with a dash onto the
// arena floor. A room without the water's edges (or, for the surfacing, the
// landings) logs one Warning per dive and moves the boss nowhere: the dive
// into the water ends at once, the surfacing brings him back where he is.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Mirefang.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Abilities/TeleportParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace K = AttackStep;

namespace {

constexpr uint32_t kTeleportKind = 0xdfb080a8; // "AB_Teleport"
using Mirefang::kDiveInAnimation;
using Mirefang::kDiveInSound;
using Mirefang::kDiveOutAnimation;
using Mirefang::kDiveOutSound;

// Null when there is no live level or it has no locator set; each caller tests for that before
// searching.
const G::CLocatorSet* levelLocators()
{
    G::CLevel* level = G::CLevel::findLive();
    return level ? level->getLocatorSet() : nullptr;
}

// Serves both as the point searches start from and as the fallback when they find nothing; without
// an owner it is the origin.
Vector3 ownerPosition(G::TimelineContext& context)
{
    G::CActor* boss = context.getOwnerActor();
    return boss ? boss->getPosition() : Vector3::kZero;
}

// Adapts nearestEdge to the dash's destination signature. When the context isn't an ability's, the
// destination is left as the dash passed it in.
void nearestEdgeTo(G::BlockContextRef context, G::CActor*, Vector3& out)
{
    if (G::TimelineContext* ability = context.ability())
        MirefangValues::nearestEdge(*ability, out);
}

void landingTo(G::BlockContextRef context, G::CActor*, Vector3& out)
{
    if (G::TimelineContext* ability = context.ability())
        MirefangValues::landingPoint(*ability, out);
}

Vector3 nearestEdgePoint(G::TimelineContext& context)
{
    Vector3 out = ownerPosition(context);
    MirefangValues::nearestEdge(context, out);
    return out;
}

// Falls back to the boss's own place if the level has no locator set, so the teleport then leaves
// him where he stands.
void randomEdgeFlat(G::TimelineContext& context, G::CActor*, G::CActor*, Kiv::Math::Vector2* out)
{
    Vector3 at = ownerPosition(context);
    MirefangValues::randomEdge(context, at);
    if (out)
        *out = {at.x, at.z};
}

void landingHeading(G::TimelineContext& context, G::CActor*, G::CActor*, Kiv::Math::Vector2* out)
{
    if (out)
        *out = MirefangValues::landingDirection(context);
}

constexpr const char* kLogUnit = "MirefangDives";

// Also false without a live level, so both dives then take their fallback branch.
bool levelHasGroup(const char* group)
{
    const G::CLocatorSet* locators = levelLocators();
    return locators && locators->hasAlias(hashFnv1a(group));
}

bool diveInPlacesPresent(G::TimelineContext&) { return levelHasGroup(Mirefang::kWaterEdges); }
bool diveOutPlacesPresent(G::TimelineContext&)
{
    return levelHasGroup(Mirefang::kWaterEdges) && levelHasGroup(Mirefang::kLandings);
}

// Tests the group again before logging, which lets warnDiveOut call it for both groups and still
// name only those that are absent.
void warnMissingGroup(const char* dive, const char* group)
{
    if (!levelHasGroup(group))
        Kiv::Base::logMessage(Kiv::Base::kLogWarning, kLogUnit, __LINE__,
                              "%s: the room has no \"%s\" locators; the boss is not moved", dive, group);
}
void warnDiveIn(G::TimelineContext&) { warnMissingGroup("Mirefang_DiveIntoWater", Mirefang::kWaterEdges); }
void warnDiveOut(G::TimelineContext&)
{
    warnMissingGroup("Mirefang_DiveOutOfWater", Mirefang::kWaterEdges);
    warnMissingGroup("Mirefang_DiveOutOfWater", Mirefang::kLandings);
}

void addCallback(G::Timeline& list, void (*function)(G::TimelineContext&))
{
    G::TimelineCallbackParams call{function};
    Steps::add(list, hashFnv1a("AB_Callback"), &call);
}

// Places the marker at the edge nearest the boss when the callback runs, so where this step stands
// relative to a teleport decides which edge it gets.
void spawnMarker(G::Timeline& list, const char* marker)
{
    G::AbilitySpawnActorParams spawn;
    spawn.setActor(Mirefang::kMarkerArchetype, marker);
    spawn.inheritTeam();
    G::TypedVec3 at;
    at.setCallback(&nearestEdgePoint);
    spawn.setPosition(at);
    Steps::add(list, hashFnv1a("AB_SpawnActor"), &spawn);
}

} // namespace

namespace MirefangValues {

// Returns false and leaves the point alone when there is no locator set; callers rely on this by
// filling in their fallback beforehand.
bool nearestEdge(G::TimelineContext& context, Vector3& out)
{
    const G::CLocatorSet* locators = levelLocators();
    return locators &&
           locators->getNearestPositionByAlias(hashFnv1a(Mirefang::kWaterEdges), ownerPosition(context), out, false);
}

// Each call draws anew, so two calls can give different edges; code that needs the same edge twice
// must keep the first result.
bool randomEdge(G::TimelineContext&, Vector3& out)
{
    const G::CLocatorSet* locators = levelLocators();
    return locators && locators->getRandomPositionByAlias(hashFnv1a(Mirefang::kWaterEdges), out, false);
}

// The landing nearest the boss, not a random one: after surfacing at an edge he dashes to the
// floor point closest to it.
bool landingPoint(G::TimelineContext& context, Vector3& out)
{
    const G::CLocatorSet* locators = levelLocators();
    return locators &&
           locators->getNearestPositionByAlias(hashFnv1a(Mirefang::kLandings), ownerPosition(context), out, false);
}

Kiv::Math::Vector2 landingDirection(G::TimelineContext& context)
{
    const Vector3 from = ownerPosition(context);
    // Starting at the boss's own position makes a failed search give length 0 and so the fixed
    // heading (1, 0), never a division by zero. Otherwise an offset of (6, 8) gives length 10 and
    // the heading (0.6, 0.8).
    Vector3 to = from;
    landingPoint(context, to);
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length < 0.01f)
        return {1.0f, 0.0f};
    return {dx / length, dz / length};
}

} // namespace MirefangValues

namespace Mirefang {

// The time is fixed and the speed follows from the distance: 14 units in 0.7 s is 20 per second.
// That lets callers place a constant wait behind the dash, and the wait must be at least as long
// as the dash if the next step is to find the boss arrived.
void dashToPoint(G::Timeline& list, G::DashParams::DestinationFn point, float seconds)
{
    G::DashParams dash;
    dash.setDestinationCallback(point, 0.0f, false);
    dash.setDuration(seconds);
    dash.setIgnoreNavigation(true);
    Steps::add(list, K::kDash, &dash);
}

void shakeForEveryone(G::Timeline& list)
{
    G::ShakeCameraParams rumble;
    G::ShakePreset::apply(rumble, 3, false);
    rumble.setMode();
    Steps::add(list, K::kShakeCamera, &rumble);
}

// The steps are gathered in a local list and reach the ability only as one side of a branch, so a
// room without water edges gets the warning alone: no locks, no buffs, no movement. Otherwise the
// locks last 0.4 + 0.7 = 1.1 s, while the protection runs on for kSubmergedSeconds from the start.
void buildDiveIntoWater(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline list;
    Steps::lockBoth(list);
    Steps::applyBuff(list, "Buff_Invulnerability_Duration", kSubmergedSeconds);
    Steps::applyBuff(list, "Buff_Intangibility_Duration", kSubmergedSeconds);
    Steps::playAnimation(list, kDiveInAnimation);
    spawnMarker(list, kDiveInMarker);
    Steps::wait(list, 0.4f);
    Mirefang::dashToPoint(list, &nearestEdgeTo, 0.7f);
    Steps::sound3D(list, kDiveInSound);
    Steps::wait(list, 0.7f);
    // Comes after the 0.7 s wait that matches the dash, so the boss is seen until he reaches the
    // edge.
    Steps::hideMesh(list, false, false);
    Steps::applyBuff(list, "Buff_HideMesh", kSubmergedSeconds);
    Steps::lockAbilities(list, false);
    Steps::lockMovement(list, false);
    G::Timeline stay;
    addCallback(stay, &warnDiveIn);
    // Both lists must be complete by now. The condition looks for the locators in the live level,
    // so one definition serves rooms with and without them.
    Steps::branch(ability->mTimeline, FunctionCondition::create(&diveInPlacesPresent), list, stay);
}

// Surfaces at a random edge and lands on the floor 1.0 s later by the waits (0.2 + 0.8); the 0.6 s
// dash ends inside the second one.
void buildDiveOutOfWater(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline list;
    Steps::lockBoth(list);
    {
        G::TeleportParams surface;
        surface.mTargetSet = G::kTargetsOwner;
        surface.setProviders(&randomEdgeFlat, &landingHeading);
        surface.mTeleportValue = 100.0f;
        Steps::add(list, kTeleportKind, &surface);
    }
    // Only after the teleport, or the boss would show for a moment at the place where he went
    // under.
    Steps::cancelBuff(list, hashFnv1a("Buff_HideMesh"));
    Steps::playAnimation(list, kDiveOutAnimation);
    // With the boss already at the random edge, the nearest edge is the one he comes out of, so
    // the marker appears there without the draw being stored.
    spawnMarker(list, kDiveOutMarker);
    Steps::sound3D(list, kDiveOutSound);
    Steps::wait(list, 0.2f);
    Mirefang::shakeForEveryone(list);
    Mirefang::dashToPoint(list, &landingTo, 0.6f);
    Steps::wait(list, 0.8f);
    // Taken off after the landing, so the boss can't be hurt during the dash. These names differ
    // from the _Duration buffs of the dive in, which run out by themselves.
    Steps::cancelBuff(list, hashFnv1a("Buff_Invulnerability"));
    Steps::cancelBuff(list, hashFnv1a("Buff_Intangibility"));
    Steps::lockAbilities(list, false);
    Steps::lockMovement(list, false);
    // Without the places the boss comes back where he is: seen again, and
    // without the encounter's untimed protection, which only this ends.
    G::Timeline inPlace;
    // This side takes no locks, so it has none to release; it needs neither waits nor a dash.
    addCallback(inPlace, &warnDiveOut);
    Steps::cancelBuff(inPlace, hashFnv1a("Buff_HideMesh"));
    Steps::cancelBuff(inPlace, hashFnv1a("Buff_Invulnerability"));
    Steps::cancelBuff(inPlace, hashFnv1a("Buff_Intangibility"));
    Steps::branch(ability->mTimeline, FunctionCondition::create(&diveOutPlacesPresent), list, inPlace);
}

} // namespace Mirefang

} // namespace Kiv::Solvane
