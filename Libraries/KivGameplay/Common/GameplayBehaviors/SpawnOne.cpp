/*
 * Creates one actor from a spawn record and brings it into the world; the four spawnOne overloads
 * forward to the shared template spawnIn. It picks the definition, settles the position on the nav
 * mesh and derives the facing from that position, all before anything is created, so a refused
 * position leaves nothing behind. The new actor then gets its owner, initial flags, team and
 * behaviour tree while still unplaced, and the spawn action puts it at its position. Colour and
 * set membership follow. Null is returned when the nav mesh step stops the spawn or the created
 * actor cannot be resolved.
 */
#include "KivGameplay/Common/GameplayBehaviors/SpawnOne.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Actions/ActionActorCreate.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionHeroReady.h"
#include "KivGameplay/Common/Actions/ActionSetInitialActorFlags.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Actions/ActionSetUniformColor.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CBehaviorTreeController.h"
#include "KivGameplay/Common/Components/COwner.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BlockValueEvaluation.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnVectors.h"
#include "KivGameplay/Common/Session/NavMeshLookup.h"
#include "KivGameplay/Common/World/NavigationManager.h"

#include <limits>

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;

namespace {

// Used as a vertical half extent, so that a search covers any height above or below the point.
constexpr float kLargest = std::numeric_limits<float>::max();

// Answers false for a negative mesh or without a navigation manager, so the helpers built on it
// need no checks of their own.
bool findNearestWithin(int32_t mesh, const Vector3& point, const Vector3& halfExtents, Vector3* out)
{
    NavigationManager* manager = NavigationManager::current();
    uint32_t polygon = 0;
    return manager && mesh >= 0 && manager->findNearest(mesh, point, &polygon, out, &halfExtents);
}

// The radius bounds x and z separately, so the search area is a square column and not a disc.
bool projectWithin(int32_t mesh, const Vector3& point, float radius, Vector3* out)
{
    return findNearestWithin(mesh, point, {radius, kLargest, radius}, out);
}

// Up to three draws in the disc of the radius, each tested straight above
// and below; then the point itself projected within the radius.
bool randomNear(int32_t mesh, const Vector3& point, float radius, Vector3* out)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The square root spreads the draws evenly over the disc's area: a scaled draw of 0.25
        // gives half the radius, and the inner half of the radius holds a quarter of the area.
        const float distance = radius * std::sqrt(float(Kiv::Base::drawRandom()) * 0x1p-31f);
        const float angle = float(Kiv::Base::drawRandom()) * 2.9258362e-9f;
        const Vector3 drawn = {point.x + distance * std::cos(angle), point.y, point.z + distance * std::sin(angle)};
        // With no horizontal extent the draw counts only if the mesh lies directly above or below
        // it; a wider search could move it out of the disc.
        if (findNearestWithin(mesh, drawn, {0.0f, kLargest, 0.0f}, out))
            return true;
    }
    return projectWithin(mesh, point, radius, out);
}

// From the point toward the bearer in steps, the last one at the bearer.
bool walkTowardBearer(int32_t mesh, CActor* bearer, const Vector3& point, float step, Vector3* out)
{
    // The step doubles as the search radius, so neighbouring searches along the way overlap. The
    // point itself comes first and needs no bearer.
    if (projectWithin(mesh, point, step, out))
        return true;
    // A step of zero would never advance the loop below. The negated comparison turns away NaN as
    // well.
    if (!bearer || !(step > 0.0f))
        return false;
    const Vector3 end = bearer->getPosition();
    const Vector3 way = SpawnVectors::minus(end, point);
    const float length = SpawnVectors::length(way);
    if (!(length > 0.0f))
        return false;
    for (float travelled = step;; travelled += step) {
        // The last step is cut to the bearer's position: with a length of 10 and a step of 4, t
        // runs 0.4, 0.8, 1.0. The loop ends after the test at 1.0.
        const float t = travelled >= length ? 1.0f : travelled / length;
        const Vector3 at = SpawnVectors::plus(point, SpawnVectors::scaled(way, t));
        if (projectWithin(mesh, at, step, out))
            return true;
        if (t >= 1.0f)
            return false;
    }
}

template <class Context>
int32_t navMeshFor(const SpawnActorParams& params, Context& context)
{
    // The record's own mesh comes first; -1 means that the context decides.
    return params.mNavMesh != -1 ? params.mNavMesh : params.navMeshIndex(BlockContextRef(context));
}

// Moves pos onto the mesh as the flags ask; false when the spawn must stop.
template <class Context>
bool placeOnNavMesh(const SpawnActorParams& params, Context& context, CActor* bearer, const Vector3* fallback,
                    Vector3& pos)
{
    if (!params.hasFlag(kSpawnWalkOnNavMesh | kSpawnProjectOnNavMesh | kSpawnSnapToNavMesh))
        return true;
    const int32_t mesh = navMeshFor(params, context);
    Vector3 found = pos;
    // Checked against the requested point, before any search moves it. A failure here stops the
    // spawn even when kSpawnAbortWhenNavFails is clear.
    if (params.hasFlag(kSpawnRequireNavMesh) && !findNearestWithin(mesh, pos, {0.25f, 0.25f, 0.25f}, &found))
        return false;
    bool ok = false;
    // Walking takes precedence over projecting, and projecting over snapping.
    if (params.hasFlag(kSpawnWalkOnNavMesh)) {
        // Without a bearer (level logic) the walk counts as failed.
        ok = bearer && walkTowardBearer(mesh, bearer, pos, params.mNavRadius, &found);
    } else if (params.hasFlag(kSpawnProjectOnNavMesh)) {
        ok = params.hasFlag(kSpawnRandomOnNavMesh) ? randomNear(mesh, pos, params.mNavRadius, &found)
                                                   : projectWithin(mesh, pos, params.mNavRadius, &found);
        // The fallback is tried only in the projecting branch, after the requested point has
        // failed.
        if (!ok && fallback)
            ok = projectWithin(mesh, *fallback, params.mNavRadius, &found);
    } else {
        // Snapping cannot stop the spawn; when nothing is found the position stays as it was.
        if (findNearestWithin(mesh, pos, Vector3::kZero, &found))
            pos = found;
        return true;
    }
    if (ok) {
        pos = found;
        return true;
    }
    // Without the abort flag a failed search still spawns, at the original position, since pos is
    // written only on success.
    return !params.hasFlag(kSpawnAbortWhenNavFails);
}

template <class Context>
Vector3 facingFor(const SpawnActorParams& params, Context& context, CActor* bearer, const Vector3& pos,
                  const Vector3& defaultFacing)
{
    using namespace SpawnVectors;
    // The record's facing comes before the mode's default, but with a bearer the two flags below
    // override either.
    Vector3 direction = params.mFacing.isSet() ? BlockValues::evaluate(params.mFacing, context, bearer) : defaultFacing;
    if (bearer) {
        Vector3 f = normalisedOr(bearer->getForward(), 1e-4f, Vector3::kUnitX);
        if (params.hasFlag(kSpawnFaceBearer)) {
            direction = minus(bearer->getPosition(), pos);
        } else if (params.hasFlag(kSpawnFaceAwayFromBearer)) {
            direction = minus(pos, bearer->getPosition());
            f = scaled(f, -1.0f);
        }
        f = normalisedOr(f, 1e-4f, Vector3::kUnitZ);
        // Only with a bearer is the direction brought to unit length here; otherwise it keeps its
        // length unless an angle is set.
        direction = normalisedOr(direction, 1e-4f, f);
    }
    if (params.mFacingAngle.isSet()) {
        // The angle is applied last, so it turns whatever direction was chosen above, including
        // one toward or away from the bearer.
        const float degrees = evaluateFloat(params.mFacingAngle, context, bearer);
        direction = turnedAboutY(normalisedOr(direction, 0.001f, Vector3::kUnitX), degrees);
    }
    return direction;
}

template <class Context>
uint8_t teamFor(const SpawnActorParams& params, Context& context, CActor* bearer, int32_t callerTeam)
{
    // The order is a record team of 0 or more, the caller's team, the bearer's team if the record
    // inherits it, then the field. The answer 255 means "do not set a team", and a caller may pass
    // 255 itself, as it counts as a team of 0 or more.
    const int32_t field = params.mTeam.isSet() ? evaluateInt(params.mTeam, context, bearer) : 0;
    if (params.mTeam.isSet() && field >= 0)
        return static_cast<uint8_t>(field);
    if (callerTeam >= 0)
        return static_cast<uint8_t>(callerTeam);
    if (params.hasFlag(kSpawnInheritTeam))
        return bearer ? static_cast<uint8_t>(bearer->getTeam()) : 255;
    // An unset field gives team 0, while a field of -1 becomes 255 and leaves the team alone.
    return static_cast<uint8_t>(field);
}

void addToActorSet(Component* owner, CActor* actor)
{
    if (!owner)
        return;
    CActorSet* set = nullptr;
    // An ability supplies its own selection. Any other owner uses its actor set child, which is
    // created on first use and found again by later spawns.
    if (isOfType(owner, CAbility::sTypeIndex))
        set = static_cast<CAbility*>(owner)->getSelection();
    else if (!(set = findChild<CActorSet>(owner)))
        set = static_cast<CActorSet*>(createComponent(owner, CActorSet::sTypeIndex));
    if (set)
        set->add(actor);
}

template <class Context>
CActor* spawnIn(const SpawnActorParams& params, Context& context, CActor* bearer, const Vector3& point,
                const Vector3* fallback, const Vector3& defaultFacing, int32_t callerTeam)
{
    int32_t definition = evaluateInt(params.mActor, context, bearer);
    // With the flag clear or a chance of zero no random number is drawn, so the sequence for later
    // draws does not shift. A chance of 0.25 takes the alternative for draws below 0.25.
    if (params.hasFlag(kSpawnUseAlternative) && params.mAlternativeChance > 0.0f) {
        const float draw = float(Kiv::Base::drawRandom()) * 0x1p-31f;
        if (draw < params.mAlternativeChance)
            definition = evaluateInt(params.mAlternative, context, bearer);
    }
    Vector3 pos = point;
    // Has to come before the creation, as stopping later would leave an unplaced actor behind, and
    // before the facing, which is measured from the final position.
    if (!placeOnNavMesh(params, context, bearer, fallback, pos))
        return nullptr;
    const Vector3 facing = facingFor(params, context, bearer, pos, defaultFacing);
    const uint32_t name = static_cast<uint32_t>(evaluateInt(params.mInstanceName, context, nullptr));
    const int32_t creation = params.mCreationValue.isSet() ? evaluateInt(params.mCreationValue, context, bearer) : 1;

    // Created at the origin facing +x; the real position and facing arrive with the spawn action
    // below.
    ActionActorCreate create(params.mArchetype, static_cast<uint32_t>(definition), name, 0, Vector3::kZero,
                             Vector3::kUnitX, static_cast<uint8_t>(creation));
    create.execute(false);
    // May be null, so the direct uses of the actor below test it, while the actions work through
    // the reference.
    CActor* actor = create.mActor.resolve();
    const ActorReference created(actor);

    if (bearer && actor) {
        auto* owner = static_cast<COwner*>(createComponent(actor, COwner::sTypeIndex));
        if (owner)
            owner->setOwner(bearer);
        else
            KIV_LOG(Kiv::Base::kLogError, "spawnOne: no COwner for the new actor, spawned without its owner");
    }
    // Flags, team and behaviour tree are set ahead of the spawn action, so they are already in
    // place when it runs.
    if (params.mInitialActorFlags != 0) {
        ActionSetInitialActorFlags flags(created, params.mInitialActorFlags);
        flags.execute(false);
    }
    const uint8_t team = teamFor(params, context, bearer, callerTeam);
    if (team != 255) {
        ActionSetTeam setTeam(created, team);
        setTeam.execute(false);
    }
    if (params.mpBehaviorTree && *params.mpBehaviorTree && actor) {
        auto* tree = findChild<CBehaviorTreeController>(actor);
        if (!tree)
            tree = static_cast<CBehaviorTreeController*>(createComponent(actor, CBehaviorTreeController::sTypeIndex));
        if (tree) {
            const char* argument = params.mpBehaviorTreeArgument;
            // An empty argument is passed on as null, the same as a missing one.
            tree->setBehavior(actor, params.mpBehaviorTree, argument && *argument ? argument : nullptr);
        }
    }
    // Receives the final position and facing although the actor has not been moved there yet. The
    // actor it is given can be null.
    if (params.mSpawnedCallback)
        params.mSpawnedCallback(actor, pos.x, pos.y, pos.z, facing.x, facing.y, facing.z);
    // A player actor is announced instead of being made ready; with both flags set only the event
    // is published.
    if (params.hasFlag(kSpawnPlayerActor)) {
        Kiv::Base::gGameEventBus.publish(kEventOnSetPlayerActor, actor);
    } else if (params.hasFlag(kSpawnHeroReady)) {
        ActionHeroReady ready(created);
        ready.execute(false);
    }
    ActionActorSpawn spawn(created, pos, facing, ActionActorSpawn::kSpawnFlagRevive);
    spawn.execute(false);

    // A local copy, since the record is const. The callback gets the three values both as pointers
    // to write through and as the current colour.
    float color[3] = {params.mColor[0], params.mColor[1], params.mColor[2]};
    if (params.mColorCallback)
        params.mColorCallback(BlockContextRef(context), &color[0], &color[1], &color[2], color[0], color[1],
                              color[2]);
    // All zeros means no colour, so black cannot be requested this way.
    if (color[0] != 0.0f || color[1] != 0.0f || color[2] != 0.0f) {
        ActionSetUniformColor paint(created, color[0], color[1], color[2]);
        paint.execute(false);
    }
    if (params.hasFlag(kSpawnAddToActorSet) && actor) {
        // The actor set and the selection are separate targets; the actor is added to each one
        // that exists.
        addToActorSet(params.actorSet(BlockContextRef(context)), actor);
        if (ActorSelection* selection = params.selection(BlockContextRef(context)))
            selection->add(actor);
    }
    return actor;
}

} // namespace

// Plain overloads keep the template private to this file. Another context would need its own
// overload here, and BlockContextRef would have to accept it.
CActor* spawnOne(const SpawnActorParams& params, TimelineContext& context, CActor* bearer, const Vector3& point,
                 const Vector3* fallback, const Vector3& facing, int32_t team)
{
    return spawnIn(params, context, bearer, point, fallback, facing, team);
}

CActor* spawnOne(const SpawnActorParams& params, EvalContext& context, CActor* bearer, const Vector3& point,
                 const Vector3* fallback, const Vector3& facing, int32_t team)
{
    return spawnIn(params, context, bearer, point, fallback, facing, team);
}

CActor* spawnOne(const SpawnActorParams& params, LevelLogicRunContext& context, CActor* bearer,
                 const Vector3& point, const Vector3* fallback, const Vector3& facing, int32_t team)
{
    return spawnIn(params, context, bearer, point, fallback, facing, team);
}

CActor* spawnOne(const SpawnActorParams& params, ShotContext& context, CActor* bearer, const Vector3& point,
                 const Vector3* fallback, const Vector3& facing, int32_t team)
{
    return spawnIn(params, context, bearer, point, fallback, facing, team);
}

} // namespace Kiv::Gameplay
