// Trigger volume shapes (tests of bodies and points, occupancy and its
// callbacks), the actor bodies in the collision world, and the trigger
// volume components with their server-only batch.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/TriggerVolumeShape.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGenericTrigger.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/LocalEventTable.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/CTriggerVolume.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

// Has no body of its own; tests that want the actor to be seen by a trigger add a
// CPhysicsSimActor.
Kiv::Testing::TestActor walkerDefinition()
{
    Kiv::Testing::TestActor actor;
    actor.name = "Walker";
    return actor;
}

// A triangle (0,0) (4,0) (0,4) and its mirror: a 4 x 4 square.
const Vector2 kSquare[6] = {{0, 0}, {4, 0}, {0, 4}, {4, 0}, {4, 4}, {0, 4}};

TEST(TriggerVolumeShape, PointsAndBodies)
{
    // The circle gets a vertical range of 0 to 1 that its tests must ignore, while the polygon's
    // range of -1 to 1 does count.
    TriggerVolumeShape circle;
    circle.setCircle(1, 0.0f, 0.0f, 2.0f, 0.0f, 1.0f);
    TriggerVolumeShape box;
    box.setBox(1, {0, 0, 0}, {2, 2, 2});
    TriggerVolumeShape polygon;
    polygon.setPolygon(1, kSquare, 6, -1.0f, 1.0f);
    TriggerVolumeShape centred;
    centred.setPolygon(1, kSquare, 6, -1.0f, 1.0f);
    centred.setPointTest(1);
    TriggerVolumeShape fresh;

    struct Case {
        const char* what;
        const TriggerVolumeShape* shape;
        Vector3 point;
        float radius; // < 0: containsPoint
        bool inside;
    };
    // Borders differ by shape: a point exactly on the circle's edge is outside, but on a box
    // corner or polygon edge it is inside. For bodies the radius decides: at x = 4.4 with radius
    // 0.5 the body reaches 3.9 and overlaps the square ending at 4, while at 5.0 it reaches only
    // 4.5.
    const Case cases[] = {
        {"circle ignores the vertical range", &circle, {1.0f, 500.0f, 1.0f}, -1.0f, true},
        {"circle edge is outside", &circle, {2.0f, 0.0f, 0.0f}, -1.0f, false},
        {"circle body reaches in", &circle, {2.5f, 0.0f, 0.0f}, 0.6f, true},
        {"circle body ignores the vertical range", &circle, {0.0f, -90.0f, 0.0f}, 0.1f, true},
        {"box inside", &box, {1, 1, 1}, -1.0f, true},
        {"box corner inside", &box, {2, 2, 2}, -1.0f, true},
        {"box above", &box, {1, 3, 1}, -1.0f, false},
        {"box body touching", &box, {2.5f, 1, 1}, 0.6f, true},
        {"point on a triangle edge", &polygon, {2.0f, 0.0f, 2.0f}, -1.0f, true},
        {"point on the outer edge", &polygon, {4.0f, 0.0f, 2.0f}, -1.0f, true},
        {"point outside the range", &polygon, {1.0f, 2.0f, 1.0f}, -1.0f, false},
        {"body overlapping the polygon", &polygon, {4.4f, 0.0f, 2.0f}, 0.5f, true},
        {"body beside the polygon", &polygon, {5.0f, 0.0f, 2.0f}, 0.5f, false},
        {"point test takes the centre only", &centred, {4.4f, 0.0f, 2.0f}, 0.5f, false},
        {"point test inside", &centred, {3.0f, 0.0f, 3.0f}, 0.5f, true},
        {"fresh shape has empty bounds", &fresh, {0, 0, 0}, -1.0f, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The sign of the radius picks the query, so a body case must not use a negative radius.
        const bool got = test.radius < 0.0f ? test.shape->containsPoint(test.point.x, test.point.y, test.point.z)
                                            : test.shape->overlapsBody(test.point, test.radius);
        EXPECT_EQ(got, test.inside);
    }
}

TEST(TriggerVolumeShape, PolygonKeepsAtMost192PointsAndWholeTriangles)
{
    // One point more than a shape keeps. Each three in a row form the triangle (0,0), (1,0),
    // (0,1).
    std::vector<Vector2> points(193);
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = {float(i % 3 == 1 ? 1 : 0), float(i % 3 == 2 ? 1 : 0)};
    points[190] = {100.0f, 0.0f};
    struct Case {
        uint32_t count;
        uint32_t kept;
        bool error;
    };
    // Two separate cuts: above 192 points the rest is dropped with an error, and an incomplete
    // triangle at the end is dropped silently, so 7 gives 6 and 2 gives 0. 192 is itself a
    // multiple of three.
    const Case cases[] = {{193, 192, true}, {192, 192, false}, {7, 6, false}, {2, 0, false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.count);
        // A new capture for each case, so the message from the first one cannot satisfy a later
        // check.
        Kiv::Testing::LogCapture log;
        TriggerVolumeShape shape;
        shape.setPolygon(3, points.data(), test.count, 0.0f, 1.0f);
        EXPECT_EQ(shape.getPointCount(), test.kept);
        EXPECT_EQ(shape.getFlags(), 3u);
        EXPECT_EQ(log.contains("keeping the first 192"), test.error);
    }
}

// Actors with bodies and a shape whose callbacks write a log.
class OccupancyTest : public ::testing::Test {
protected:
    OccupancyTest() : mScene({walkerDefinition()})
    {
        // Unbounded in height and centred where the walkers spawn, so position plays no part here:
        // who is inside depends on what is offered, the bodies and the filter.
        mShape.setCircle(1, 0.0f, 0.0f, 1.0f, -FLT_MAX, FLT_MAX);
        // The fixture is passed as the user pointer, since the callbacks are static and need it to
        // reach the log and the actors.
        mShape.setOnEnter(&onEnter, this);
        mShape.setOnExit(&onExit, this);
        mShape.setOnInside(&onInside, this);
    }

    CActor* walker()
    {
        CActor* actor = mScene.spawnStandard("Walker");
        // The shape needs a body to test, so an actor without one would not enter. A failed spawn
        // is passed on as null for the tests to assert.
        if (actor)
            static_cast<CPhysicsSimActor*>(createComponent(actor, CPhysicsSimActor::sTypeIndex))->init(0.5f, 1.0f);
        return actor;
    }

    void update(const std::vector<WeakHandle>& offered)
    {
        // The pointers refer to the caller's vector, which lives until updateOccupants has
        // returned. They are distinct handle objects, so offering the same actor twice checks that
        // duplicates are found by actor and not by handle address.
        std::vector<const WeakHandle*> pointers;
        for (const WeakHandle& handle : offered)
            pointers.push_back(&handle);
        mShape.updateOccupants(pointers.data(), uint32_t(pointers.size()));
    }

    std::string name(WeakHandle* body)
    {
        // Has to come first: after a test has set mpB to null, a handle without a target would
        // otherwise compare equal to it and be logged as b.
        if (!body->target())
            return "null";
        return body->target() == mpA ? "a" : body->target() == mpB ? "b" : "?";
    }
    static void onEnter(TriggerVolumeShape*, WeakHandle* body, void* user)
    {
        auto* self = static_cast<OccupancyTest*>(user);
        self->mLog += "enter " + self->name(body) + ";";
    }
    static void onExit(TriggerVolumeShape*, WeakHandle* body, void* user)
    {
        auto* self = static_cast<OccupancyTest*>(user);
        self->mLog += "exit " + self->name(body) + ";";
    }
    static void onInside(TriggerVolumeShape*, WeakHandle* body, void* user)
    {
        auto* self = static_cast<OccupancyTest*>(user);
        self->mLog += "inside " + self->name(body) + ";";
    }
    static bool refuseB(TriggerVolumeShape*, WeakHandle* body, void* user)
    {
        // True admits the body, false refuses it.
        return body->target() != static_cast<OccupancyTest*>(user)->mpB;
    }

    Kiv::Testing::ActorScene mScene;
    TriggerVolumeShape mShape;
    CActor* mpA = nullptr;
    CActor* mpB = nullptr;
    std::string mLog;
};

TEST_F(OccupancyTest, ArrivalsStayersAndDepartures)
{
    ASSERT_TRUE(mScene.loaded());
    mpA = walker();
    mpB = walker();
    ASSERT_TRUE(mpA && mpB);
    const WeakHandle a(mpA);
    const WeakHandle b(mpB);

    // An arrival gets its inside call in the same update as its enter call.
    update({a, a}); // offered twice, added once
    EXPECT_EQ(mLog, "enter a;inside a;");
    EXPECT_EQ(mShape.occupants().size(), 1u);
    mLog.clear();
    update({a, b});
    // Occupants already present are handled before the arrivals, so a comes first.
    EXPECT_EQ(mLog, "inside a;enter b;inside b;");
    mLog.clear();
    // The filter is asked again for occupants, not just for arrivals, so b leaves although it is
    // still offered.
    mShape.setFilter(&refuseB, this); // an occupant refused later leaves
    update({a, b});
    EXPECT_EQ(mLog, "inside a;exit b;");
    mLog.clear();
    update({b}); // refused on arrival, a not offered
    // b was refused before it got in, so it causes neither an enter nor an exit.
    EXPECT_EQ(mLog, "exit a;");
    EXPECT_TRUE(mShape.occupants().empty());
}

TEST_F(OccupancyTest, LostBodiesAndDestroyedActorsLeave)
{
    ASSERT_TRUE(mScene.loaded());
    mpA = walker();
    mpB = walker();
    ASSERT_TRUE(mpA && mpB);
    const WeakHandle a(mpA);
    const WeakHandle b(mpB);
    update({a, b});
    mLog.clear();

    // a loses its body: it leaves although it is offered again.
    detachAndFree(findChild<CPhysicsSimActor>(mpA));
    // b is destroyed: it leaves with a null handle.
    freeComponentNow(mpB);
    // The actor's memory has been freed, so the pointer must not be used for comparisons any more.
    mpB = nullptr;
    update({a});
    EXPECT_EQ(mLog, "exit a;exit null;"); // a in slot 0, then b moved into it
    EXPECT_TRUE(mShape.occupants().empty());
}

class BodyScene : public ::testing::Test {
protected:
    BodyScene() : mScene({walkerDefinition()}) {}
    // The server role is set by free functions and not by the scene, so without this it would
    // carry over into later tests.
    ~BodyScene() override { setServer(false); }

    // Spawns an actor and gives it an initialised body. Returns null when the spawn failed, and
    // the actor can be reached as the body's parent.
    CPhysicsSimActor* bodyAt(const Vector3& position, float radius, float scale)
    {
        CActor* actor = mScene.spawnStandard("Walker", position);
        auto* body = actor ? static_cast<CPhysicsSimActor*>(createComponent(actor, CPhysicsSimActor::sTypeIndex))
                           : nullptr;
        if (body)
            body->init(radius, scale);
        return body;
    }

    Kiv::Testing::ActorScene mScene;
};

TEST_F(BodyScene, RadiusTimesScaleNeverBelowZero)
{
    struct Case {
        float radius;
        float scale;
        float expected;
    };
    // The product is clamped, not its factors: 0.5 times 2 gives 1, and a negative radius or a
    // negative scale gives 0.
    const Case cases[] = {{0.5f, 2.0f, 1.0f}, {-0.5f, 1.0f, 0.0f}, {0.5f, -1.0f, 0.0f}};
    for (const Case& test : cases) {
        CPhysicsSimActor* body = bodyAt({0, 0, 0}, test.radius, test.scale);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getEffectiveRadius(), test.expected);
        CollisionWorld2D::Bounds bounds{};
        // The collision world keeps its own bounds, so they are read back to make sure that the
        // clamped radius arrived there too.
        ASSERT_TRUE(currentCollisionWorld()->getBounds(body->getBody(), bounds));
        EXPECT_EQ(bounds.mRadius, test.expected);
    }
}

TEST_F(BodyScene, TeleportMovesTheBodyWithoutSweeping)
{
    CPhysicsSimActor* mover = bodyAt({0, 0, 0}, 0.5f, 1.0f);
    ASSERT_NE(mover, nullptr);
    CollisionWorld2D* world = currentCollisionWorld();
    // Lets the new body settle in the collision world before the sweep is observed.
    world->step();
    auto* actor = static_cast<CActor*>(mover->parent());

    // A swept move of the actor body itself finds no contact (actor bodies
    // share a type), so a shot-type point along the path shows the sweep.
    struct Probe : CollisionListener {
        void onContact(const CollisionContactPoint*, uint64_t) override { ++contacts; }
        int contacts = 0;
    } probe;
    uint32_t point = world->addPoint(0, 1, {5.0f, 0.0f}, 2);
    world->setListener(point, &probe);
    world->step();
    // The step above may already have reported something for the new point; from here on the count
    // covers the moves under test.
    probe.contacts = 0;

    actor->setTransformFromFacing({10, 0, 0}, {1, 0, 0});
    // Setting the transform alone does not tell the body how to move. The message makes it jump,
    // so the path from 0 to 10 past x = 5 is not swept.
    sendToChildren(actor, kMsgTeleport);
    world->step();
    EXPECT_EQ(probe.contacts, 0); // no contact at x = 5 on the way
    CollisionWorld2D::Bounds bounds{};
    ASSERT_TRUE(world->getBounds(mover->getBody(), bounds));
    EXPECT_FLOAT_EQ(bounds.mCentre.x, 10.0f);

    actor->setTransformFromFacing({0, 0, 0}, {1, 0, 0});
    // The counter-check: moving back from 10 to 0 without a teleport must hit the point, which
    // proves that the probe would have noticed a sweep above.
    mover->sync(false); // the swept move back passes the point
    world->step();
    EXPECT_GT(probe.contacts, 0);
    // The world holds a pointer to the local listener, so the point has to be removed before probe
    // goes out of scope.
    world->remove(&point);
}

TEST_F(BodyScene, TheBatchRunsOnTheServerOnlyAndFollowsItsOwner)
{
    CPhysicsSimActor* body = bodyAt({0, 0, 0}, 0.5f, 1.0f);
    ASSERT_NE(body, nullptr);
    // The carrier gets no body, so the walker at the origin is the one candidate for the volume.
    CActor* carrier = mScene.spawnStandard("Walker", {1, 0, 0});
    auto* volume = static_cast<CTriggerVolume*>(createComponent(carrier, CTriggerVolume::sTypeIndex));
    ASSERT_NE(volume, nullptr);
    volume->mOwner.set(carrier);
    // Starts at x = 20, far from the body. Once the update has moved it to its owner at x = 1, the
    // body at distance 1 lies within the radius of 2.
    volume->setCircle(CTriggerVolume::kFlagTracked, {20.0f, 0.0f}, 2.0f, 0.0f, 0.0f);
    auto* untracked = static_cast<CTriggerVolume*>(createComponent(carrier, CTriggerVolume::sTypeIndex));
    // Covers the body at the origin completely, so it stays empty only because it lacks the
    // tracked flag.
    untracked->setCircle(0, {0.0f, 0.0f}, 5.0f, 0.0f, 0.0f);

    // The client pass comes first, while the volume is still empty; after a server pass an old
    // occupant could hide that the batch was skipped.
    for (bool server : {false, true}) {
        SCOPED_TRACE(server);
        setServer(server);
        mScene.advance(0.1f);
        updateWorld();
        EXPECT_EQ(volume->mShape.occupants().size(), server ? 1u : 0u);
        EXPECT_TRUE(untracked->mShape.occupants().empty()); // never a candidate
    }
    // The follower is re-centred with its radius and an unbounded range.
    EXPECT_EQ(volume->mShape.getPoints()[0].x, 1.0f);
    EXPECT_EQ(volume->mShape.getRadius(), 2.0f);
    // The vertical range was given as 0 to 0 above; following the owner replaces it with an
    // unbounded one.
    EXPECT_EQ(volume->mShape.getMax().y, FLT_MAX);
}

TEST_F(BodyScene, ABodyOutsideAnActorTakesPartWithAnEmptyHandle)
{
    CActor* actor = mScene.spawnStandard("Walker", {3, 0, 4});
    ASSERT_NE(actor, nullptr);
    Component* holder = createComponent(actor, CTriggerVolume::sTypeIndex); // any non-actor parent
    auto* body = static_cast<CPhysicsSimActor*>(createComponent(holder, CPhysicsSimActor::sTypeIndex));
    ASSERT_NE(body, nullptr);
    body->init(0.25f, 2.0f);
    auto* inactive = static_cast<CPhysicsSimActor*>(createComponent(actor, CPhysicsSimActor::sTypeIndex));
    // An inactive body is not gathered. With room for four entries, the count of 1 below cannot
    // come from a full array.
    inactive->mbActive = 0;
    TriggerBody bodies[4];
    ASSERT_EQ(gatherTriggerBodies(bodies, 4), 1u);
    // The body's parent is not an actor, so there is nobody to name as occupant, yet position and
    // radius are still filled in, the latter as 0.25 times 2.
    EXPECT_EQ(bodies[0].mHandle.target(), nullptr);
    EXPECT_EQ(bodies[0].mPosition.x, 3.0f); // the nearest actor's position
    EXPECT_EQ(bodies[0].mRadius, 0.5f);
}

// File-level because the handlers are built from a plain function without a pointer to the test.
std::string gLevelEvents;

// Writes one entry per event. A and B mean only that the handle still resolves to something, and a
// dash that it does not, so the text does not tell which actor it was.
void recordLevelEvent(LocalEventHandler*, Component*, uint32_t* eventHash, void* argument)
{
    const auto* args = static_cast<LevelEventArgs*>(argument);
    WeakHandle a = args->mActorA;
    WeakHandle b = args->mActorB;
    const char* name = *eventHash == CLevelLogicTriggerVolume::kOnTriggerVolumeEnter     ? "enter"
                       : *eventHash == CLevelLogicTriggerVolume::kOnTriggerVolumeOverlap ? "overlap"
                                                                                         : "exit";
    gLevelEvents += std::string(name) + (a.resolve() ? "(A" : "(-") + (b.resolve() ? ",B);" : ",-);");
}

TEST_F(BodyScene, LevelTriggersTellTheirLogic)
{
    setServer(true);
    // Stands far from the others and has no body, so the trigger that follows it with radius 1
    // finds nobody.
    CActor* owner = mScene.spawnStandard("Walker", {40, 0, 40});
    CActor* first = static_cast<CActor*>(bodyAt({0, 0, 0}, 0.5f, 1.0f)->parent());
    // Its position (0.5, 0) lies inside the triangle below, so only the flag keeps it out.
    CActor* refused = static_cast<CActor*>(bodyAt({0.5f, 0, 0}, 0.5f, 1.0f)->parent());
    changeWorldFlags(refused, CLevelLogicTriggerVolume::kRefusedFlag, true);

    // A level trigger with points ignores the record's circle; an actor's
    // trigger follows the actor.
    const Vector2 points[3] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 0.0f}};
    // The point list ends with a null pointer and not with a count, so the entry must stay last.
    const Vector2* list[4] = {&points[0], &points[1], &points[2], nullptr};
    const TriggerVolumeRecord record{"NoSuchLogic", list, {100.0f, 100.0f}, 1.0f};
    auto* level = static_cast<CLevelLogicTriggerVolume*>(createComponent(owner, CLevelLogicTriggerVolume::sTypeIndex));
    auto* carried = static_cast<CLevelLogicTriggerVolume*>(createComponent(owner, CLevelLogicTriggerVolume::sTypeIndex));
    ASSERT_TRUE(level && carried);
    level->initFromLevelData(record);
    carried->initForActor("NoSuchLogic", owner, 1.0f);
    ASSERT_TRUE(level->mpVolume && level->mpLevelLogic && carried->mpVolume);
    EXPECT_EQ(level->mpVolume->mShape.getPointCount(), 3u);
    EXPECT_TRUE(carried->mpVolume->mShape.isCircle());
    for (uint32_t event : {CLevelLogicTriggerVolume::kOnTriggerVolumeEnter,
                           CLevelLogicTriggerVolume::kOnTriggerVolumeOverlap,
                           CLevelLogicTriggerVolume::kOnTriggerVolumeExit}) {
        // Both triggers report to the same recorder, so an unexpected event from the carried one
        // would show up in the expected text.
        level->mpLevelLogic->mEvents.subscribe(event, LocalEventHandler::make(nullptr, 0, &recordLevelEvent));
        carried->mpLevelLogic->mEvents.subscribe(event, LocalEventHandler::make(nullptr, 0, &recordLevelEvent));
    }

    gLevelEvents.clear();
    mScene.advance(0.1f);
    updateWorld();
    // Only the unflagged actor, and B is the owning actor (both triggers hang
    // below it here).
    EXPECT_EQ(gLevelEvents, "enter(A,B);overlap(A,B);");
    gLevelEvents.clear();
    // The trigger still drops the occupant on the next update, but with the actor gone there is
    // nobody to report, so the log stays empty.
    freeComponentNow(first); // destroyed: it leaves without an exit event
    mScene.advance(0.1f);
    updateWorld();
    EXPECT_EQ(gLevelEvents, "");
    EXPECT_TRUE(level->mpVolume->mShape.occupants().empty());
}

TEST_F(BodyScene, AGenericTriggerWithoutItsAbilityDoesNothing)
{
    setServer(true);
    CActor* sentry = mScene.spawnStandard("Walker", {0, 0, 0});
    // This body stands 0.5 from the sentry, well within the trigger's radius of 2. The sentry
    // itself has no body, so the occupant counted below is this one.
    ASSERT_NE(bodyAt({0.5f, 0, 0}, 0.5f, 1.0f), nullptr);
    auto* trigger = static_cast<CGenericTrigger*>(createComponent(sentry, CGenericTrigger::sTypeIndex));
    trigger->init(2.0f);
    // Asserted and not merely expected, because the occupants are read through this pointer
    // further down.
    ASSERT_NE(trigger->mpVolume, nullptr);
    EXPECT_NE(trigger->mpAbilitySet, nullptr);
    mScene.advance(0.1f);
    updateWorld();
    EXPECT_EQ(trigger->mpVolume->mShape.occupants().size(), 1u); // entered, nothing played
}

} // namespace
