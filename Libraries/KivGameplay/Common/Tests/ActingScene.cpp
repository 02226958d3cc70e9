/*
 * Sets up a floor, a navigation mesh and a hero, then turns the actions applied by the queue into
 * records that tests can compare. The fixture registers itself as the dispatch observer, so
 * onApplied runs for applied actions and appends moves, teleports and shots to mActed until
 * takeActions or takeLines empties it. SetUp has a fixed order: navigation manager, level, mesh,
 * floor height, then actors, because spawn needs the height and the mesh slot. Actors appear in
 * the records under the names that spawn and addBlocker store by world id.
 */
#include "KivGameplay/Common/Tests/ActingScene.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionAutoMoveTo.h"
#include "KivGameplay/Common/Actions/ActionFireProjectile.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBlockerZone.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/Session/NavMeshLookup.h"
#include "KivGameplay/Common/Tests/FloorNavMesh.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstdio>

namespace Kiv::Testing {

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

// "Floor" must match the name hashed in SetUp when the mesh is added. The pillar names no mesh, as
// it only carries a blocker zone.
std::vector<TestActor> actingActors()
{
    TestActor hero;
    hero.name = "Hero";
    hero.abilities = {{"Strike", "Primary"}};
    hero.navMesh = "Floor";
    TestActor trooper;
    trooper.name = "Trooper";
    trooper.navMesh = "Floor";
    TestActor pillar;
    pillar.name = "Pillar";
    return {hero, trooper, pillar};
}

// Two fixed decimals make the lines stable enough to compare as strings, for example "(1.00, 0.00,
// -2.50)".
std::string format(const Vector3& v)
{
    char text[64];
    std::snprintf(text, sizeof(text), "(%.2f, %.2f, %.2f)", double(v.x), double(v.y), double(v.z));
    return text;
}

std::string format(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", double(value));
    return text;
}

} // namespace

ActingSceneTest::ActingSceneTest() : mScene(actingActors()) { ActionQueue::setDispatchObserver(this); }

// The observer goes first, because the queue holds a plain pointer to this fixture. The scratch
// scope is closed before the arena behind it is reset. mScene, being a member, is destroyed only
// after this body has run.
ActingSceneTest::~ActingSceneTest()
{
    ActionQueue::setDispatchObserver(nullptr);
    ScratchArena::close(&mScope);
    mArena.reset(false);
    NavigationManager::destroy();
}

void ActingSceneTest::SetUp()
{
    ASSERT_TRUE(mScene.loaded());
    ScratchArena::open(&mScope, &mArena);
    setServer(true);
    setClient(true);
    NavigationManager* navigation = NavigationManager::create();
    ASSERT_NE(navigation, nullptr);
    mpLevel = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
    ASSERT_NE(mpLevel, nullptr);
    CNavMesh* mesh = nullptr;
    // An ASSERT inside the helper returns only from the helper. The wrapper stops SetUp as well,
    // so mesh is not dereferenced after a failure. The floor is a 40 by 40 square around the
    // origin.
    ASSERT_NO_FATAL_FAILURE(addFloorNavMesh(navigation, mpLevel, {-20.0f, -20.0f, 20.0f, 20.0f},
                                            Kiv::Base::hashFnv1a("Floor"), &mesh));
    mNavMeshSlot = mesh->getSlot();
    Vector3 surface;
    // The surface height is measured on the mesh, not assumed to be 0. It has to be known before
    // the first spawn, since onFloor puts actors at mFloorY.
    ASSERT_TRUE(projectPoint({0.0f, 0.0f, 0.0f}, &surface, mNavMeshSlot));
    mFloorY = surface.y;
    ASSERT_NE(currentCollisionWorld(), nullptr);
    mpHero = spawn("hero", {0.0f, 0.0f, 0.0f}, kHeroTeam);
    ASSERT_NE(mpHero, nullptr);
    ASSERT_GE(getNavMeshIndexOfActor(mpHero), 0);
    CAbilitySet* abilities = findChild<CAbilitySet>(mpHero);
    mpStrike = abilities ? abilities->findAbility(Kiv::Base::hashFnv1a("Strike")) : nullptr;
    ASSERT_NE(mpStrike, nullptr);
    // Forgets actions applied during the setup, so a test's first takeActions holds only its own.
    mActed.clear();
}

// Only the exact name "hero" picks the Hero definition; any other name spawns a Trooper, which has
// no ability. Returns null when the scene cannot spawn the actor.
CActor* ActingSceneTest::spawn(const std::string& name, const Vector3& position, uint8_t team, const Vector3& facing)
{
    CActor* actor = mScene.spawnStandard(name == "hero" ? "Hero" : "Trooper", onFloor(position), facing);
    if (!actor)
        return nullptr;
    actor->mTeam = team;
    // Moved by the server's controller on the floor's mesh.
    if (auto* controller = static_cast<MovementController*>(
            createComponent(actor, CMovementControllerAuthoritative::sTypeIndex)))
        controller->setNavMeshSlot(mNavMeshSlot);
    changeWorldFlags(actor, (1ull << 5) | (1ull << 17), true);
    // The name is only a label for the records, so two actors spawned under one name cannot be
    // told apart in them.
    mNames[getWorldId(actor)] = name;
    return actor;
}

// Unlike spawn, this uses the centre as given, without moving it to the floor height. Returns null
// if the pillar, the component or the circle cannot be made.
CBlockerZone* ActingSceneTest::addBlocker(const Vector3& centre, float radius)
{
    CActor* pillar = mScene.spawnStandard("Pillar", centre, {0.0f, 0.0f, 1.0f});
    if (!pillar)
        return nullptr;
    mNames[getWorldId(pillar)] = "pillar";
    auto* zone = static_cast<CBlockerZone*>(createComponent(pillar, CBlockerZone::sTypeIndex));
    if (!zone || !zone->initCircle(pillar, 8, 8, radius, 0.0f, 0.0f))
        return nullptr;
    return zone;
}

void ActingSceneTest::addWall(float minX, float minZ, float maxX, float maxZ)
{
    CollisionWorld2D* world = currentCollisionWorld();
    ASSERT_NE(world, nullptr);
    // The rectangle as two triangles sharing the diagonal from the minimum to the maximum corner,
    // three points each.
    const Kiv::Math::Vector2 points[6] = {{minX, minZ}, {maxX, minZ}, {maxX, maxZ},
                                          {minX, minZ}, {maxX, maxZ}, {minX, maxZ}};
    const uint32_t body = world->addPolygon(0, 0, points, 6, 4);
    ASSERT_NE(body, CollisionWorld2D::kNoBody);
    mWalls.push_back(body);
}

// The y of the point is ignored; only x and z are kept.
Vector3 ActingSceneTest::onFloor(const Vector3& point) const { return {point.x, mFloorY, point.z}; }

void ActingSceneTest::place(CActor* actor, const Vector3& at, const Vector3& facing)
{
    actor->setTransformFromFacing(onFloor(at), facing);
}

// Gives "-" for no actor and "?" for an id that was never named, so an unexpected actor stands out
// in a line. The lookup uses the low 48 bits: 0x0001000000000005 is found as 5.
std::string ActingSceneTest::nameOf(uint64_t worldId) const
{
    if (worldId == 0)
        return "-";
    const auto found = mNames.find(worldId & 0xffffffffffffull);
    return found == mNames.end() ? "?" : found->second;
}

void ActingSceneTest::onApplied(const GameplayAction& action)
{
    ActedRecord record;
    record.replicated = action.mbReplicate != 0;
    if (const auto* move = dynamic_cast<const ActionAutoMoveTo*>(&action)) {
        // References are resolved on local copies, which leaves the observed action untouched.
        ActorReference actor = move->mActor;
        ActorReference target = move->mTargetActor;
        record.kind = "move";
        record.actor = nameOf(getWorldId(actor.resolve()));
        record.target = nameOf(getWorldId(target.resolve()));
        record.point = move->mDestination;
        record.facing = move->mEndVector;
        record.subKind = move->mMoveKind;
        record.value = move->mMoveValue;
        record.flags = move->mMoveFlags;
        record.text = "move " + record.actor + " to " + format(record.point) + " face " + format(record.facing) +
                      " kind " + std::to_string(record.subKind) + " speed " + format(record.value) + " target " +
                      record.target;
    } else if (const auto* teleport = dynamic_cast<const ActionTeleport*>(&action)) {
        ActorReference actor = teleport->mpActor;
        record.kind = "teleport";
        record.actor = nameOf(getWorldId(actor.resolve()));
        record.point = teleport->mPosition;
        record.facing = teleport->mFacing;
        record.text = "teleport " + record.actor + " to " + format(record.point);
    } else if (const auto* fire = dynamic_cast<const ActionFireProjectile*>(&action)) {
        record.kind = "fire";
        record.actor = nameOf(fire->mLauncherGuid);
        record.owner = nameOf(fire->mOwnerGuid);
        record.target = nameOf(fire->mTargetGuid);
        record.subKind = fire->mTargetKind;
        // A shot in a direction has no location, so point holds the direction instead; subKind
        // tells which of the two it is.
        record.point = fire->mTargetKind == ActionFireProjectile::kInDirection ? fire->mDirection : fire->mLocation;
        record.value = fire->mLaunchAngle;
        // Shots reuse the general fields: radius holds the launch speed, height the flight time
        // and flags the spawn tag.
        record.radius = fire->mLaunchSpeed;
        record.height = fire->mFlightTime;
        record.flags = fire->mSpawnTag;
        record.text = "fire from " + record.actor + " owner " + record.owner;
        // The angle is printed only for shots at an actor. For the other kinds, a test that cares
        // about it has to read value from the record.
        if (record.subKind == ActionFireProjectile::kAtActor)
            record.text += " at " + record.target + " angle " + format(record.value);
        else if (record.subKind == ActionFireProjectile::kToLocation)
            record.text += " to " + format(record.point);
        else
            record.text += " along " + format(record.point);
    } else {
        // Other kinds of action are left out, so an empty stream does not mean that the queue
        // applied nothing.
        return;
    }
    mActed.push_back(record);
}

// The swap hands over the records and leaves mActed empty, so the next call starts from here.
std::vector<ActedRecord> ActingSceneTest::takeActions()
{
    std::vector<ActedRecord> taken;
    taken.swap(mActed);
    return taken;
}

// Goes through takeActions and so uses up the records: for one stretch of actions, call either
// this or takeActions, not both.
std::vector<std::string> ActingSceneTest::takeLines()
{
    std::vector<std::string> lines;
    for (const ActedRecord& record : takeActions())
        lines.push_back(record.text);
    return lines;
}

} // namespace Kiv::Testing
