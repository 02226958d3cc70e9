/*
 * Checks where a requested move ends on a navigation mesh and which flags are reported on the way.
 * The fixture creates the navigation manager for each test and destroys it afterwards; a test
 * builds a mesh from flat rectangles, keeps the returned index and passes it to the queries. Walls
 * are simply gaps between rectangles. One test runs without the fixture and so without a manager,
 * and the last one replaces the process-wide random source for the length of one call.
 */
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Session/NavMeshLookup.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/NavMeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

// A floor on the ground plane, x and z only. The braces in the tests list both minimums first: {2,
// -1, 6, 1} spans x from 2 to 6 and z from -1 to 1.
struct Rect {
    float minX;
    float minZ;
    float maxX;
    float maxZ;
};

class MoveDestinationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpManager = NavigationManager::create();
        ASSERT_NE(mpManager, nullptr);
    }
    void TearDown() override { NavigationManager::destroy(); }

    // Puts all rectangles into one blob and returns the index the manager gives it; callers check
    // that it isn't negative before using it. The inner check is an EXPECT because gtest's ASSERT
    // macros can't be used in a function that returns a value.
    int32_t load(const std::vector<Rect>& floors)
    {
        Kiv::Testing::NavMeshBuilder builder;
        for (const Rect& floor : floors)
            builder.addFloor(floor.minX, floor.minZ, floor.maxX, floor.maxZ);
        const std::vector<uint8_t> blob = builder.buildBlob();
        EXPECT_FALSE(blob.empty());
        return mpManager->addNavMesh(NavigationManager::kAnySlot, blob.data(), uint32_t(blob.size()));
    }

    // The hit byte starts at 0xee, a value the tests don't expect from the solver, so a flag that
    // was never written can be told from a written 0 or 1.
    struct Result {
        Vector3 point;
        uint8_t blocked = 0;
        uint8_t hit = 0xee;
    };
    Result solve(const MoveDestinationQuery& query)
    {
        Result result;
        solveMoveDestination(query, &result.point, &result.blocked, &result.hit);
        return result;
    }

    NavigationManager* mpManager = nullptr;
};

// The mesh surface lies a little above the floor.
void expectNear(const Vector3& actual, const Vector3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    // Height has its own fixed tolerance, so a tight one such as 1e-6 binds only x and z.
    EXPECT_NEAR(actual.y, expected.y, 0.2f);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

TEST_F(MoveDestinationTest, ShortMovesEndAtTheProjectedDestinationOrStayAtTheStart)
{
    const int32_t mesh = load({{-5, -5, 5, 5}});
    ASSERT_GE(mesh, 0);
    Result onMesh = solve(MoveDestinationQuery({1, 0, 1}, {1.2f, 0, 1}, mesh));
    expectNear(onMesh.point, {1.2f, 0, 1}, 0.05f);
    EXPECT_EQ(onMesh.blocked, 0);
    EXPECT_EQ(onMesh.hit, 0xee); // not reached

    // The start lies 4 units outside the floor, which ends at 5. With nothing to project onto, the
    // result is the start itself and not the destination.
    Result offMesh = solve(MoveDestinationQuery({9, 0, 9}, {9.2f, 0, 9}, mesh));
    expectNear(offMesh.point, {9, 0, 9}, 1e-6f);
    EXPECT_EQ(offMesh.blocked, 0);
}

TEST_F(MoveDestinationTest, WallWithoutSideProbeStopsAtItsFractionAndSetsHit)
{
    // Two floors with a one-unit gap between x = 0 and x = 1.
    const int32_t mesh = load({{-5, -5, 0, 5}, {1, -5, 6, 5}});
    ASSERT_GE(mesh, 0);
    // The way is 7 units long and the first floor ends after 3 of them, at x = 0. The point stops
    // there even though the second floor would hold the destination.
    MoveDestinationQuery query({-3, 0, 0}, {4, 0, 0}, mesh);
    query.mMaxDistance = 10.0f;
    const Result result = solve(query);
    EXPECT_EQ(result.hit, 1);
    EXPECT_EQ(result.blocked, 0);
    EXPECT_NEAR(result.point.x, 0.0f, 0.15f);
    EXPECT_NEAR(result.point.z, 0.0f, 0.05f);
}

TEST_F(MoveDestinationTest, ThinPostWithSideProbeIsPassedAndSetsBlocked)
{
    // A floor with a 0.2 x 0.2 hole around (0, 0).
    const int32_t mesh = load({{-5, -5, -0.1f, 5}, {0.1f, -5, 5, 5}, {-0.1f, 0.1f, 0.1f, 5}, {-0.1f, -5, 0.1f, -0.1f}});
    ASSERT_GE(mesh, 0);
    float fraction = 1.0f;
    const Vector3 extents{0.25f, 10.0f, 0.25f};
    // The raycast returns false when something is in the way. If the hole had vanished while the
    // mesh was built, the side probe would have nothing to pass and the checks below would be
    // empty.
    ASSERT_FALSE(mpManager->raycast(mesh, {-3, 0, 0}, {3, 0, 0}, &fraction, nullptr, &extents))
        << "the post must block the straight way";

    MoveDestinationQuery query({-3, 0, 0}, {3, 0, 0}, mesh);
    query.mbSideProbe = 1;
    const Result probed = solve(query);
    EXPECT_EQ(probed.blocked, 1);
    EXPECT_EQ(probed.hit, 0);
    expectNear(probed.point, {3, 0, 0}, 0.05f);

    // The same query without the probe ends before the post and sets hit. With the probe it
    // arrived, and blocked was set instead.
    query.mbSideProbe = 0;
    const Result stopped = solve(query);
    EXPECT_EQ(stopped.hit, 1);
    EXPECT_LT(stopped.point.x, 0.0f);
}

TEST_F(MoveDestinationTest, NegativeOffsetsBeyondTheLimitAreCutUnlessAllowed)
{
    const int32_t mesh = load({{-10, -5, 10, 5}});
    ASSERT_GE(mesh, 0);
    struct Case {
        const char* name;
        float offset;
        float maxDistance;
        uint8_t allowBack;
        float expectedX;
    };
    // The offset moves the end along the way, which runs from 0 to 4: -1 gives 3 and 2 gives 6. A
    // step back is cut to the way's length, so -10 acts as -4 and ends at 0, unless going back is
    // allowed (4 - 10 = -6) or a maximum distance of 12 makes room for -6 (4 - 6 = -2).
    const Case cases[] = {
        {"cut to the whole distance", -10.0f, 0.0f, 0, 0.0f},
        {"allowed past the start", -10.0f, 0.0f, 1, -6.0f},
        {"within the distance", -1.0f, 0.0f, 0, 3.0f},
        {"forward", 2.0f, 0.0f, 0, 6.0f},
        {"the maximum distance widens the limit", -6.0f, 12.0f, 0, -2.0f},
        {"the limit without it", -6.0f, 0.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoveDestinationQuery query({0, 0, 0}, {4, 0, 0}, mesh);
        query.mOffset = c.offset;
        query.mMaxDistance = c.maxDistance;
        query.mbAllowBackOffset = c.allowBack;
        const Result result = solve(query);
        EXPECT_NEAR(result.point.x, c.expectedX, 0.05f);
        EXPECT_EQ(result.hit, 0);
    }
}

TEST_F(MoveDestinationTest, ProjectionModeReportsABlockedWayAndRetreatsOffTheMesh)
{
    const int32_t mesh = load({{-5, -5, 0, 5}, {1, -5, 6, 5}});
    ASSERT_GE(mesh, 0);
    MoveDestinationQuery query({-3, 0, 0}, {4, 0, 0}, mesh);
    // In this mode the gap doesn't stop the move: the end is the projected destination on the far
    // floor, and the gap shows only in the blocked flag.
    query.mNavMode = 1;
    Result across = solve(query);
    expectNear(across.point, {4, 0, 0}, 0.05f);
    EXPECT_EQ(across.blocked, 1);

    // A destination beyond the mesh steps back toward the start.
    MoveDestinationQuery beyond({-3, 0, 0}, {-3, 0, 20}, mesh);
    // The floor ends at z = 5 while the destination is at 20, so the result has to lie back on the
    // floor but still ahead of the start.
    beyond.mNavMode = 1;
    const Result back = solve(beyond);
    EXPECT_LE(back.point.z, 5.01f);
    EXPECT_GT(back.point.z, 0.0f);
}

TEST(MoveDestinationWithoutNavigation, EverythingStaysAtTheStart)
{
    Vector3 out{};
    uint8_t blocked = 0;
    // No manager exists here, so index 0 refers to no mesh. The hit pointer may be null, and the
    // point must still be written with the start.
    solveMoveDestination(MoveDestinationQuery({1, 2, 3}, {7, 2, 3}, 0), &out, &blocked, nullptr);
    EXPECT_EQ(out.x, 1.0f);
    EXPECT_EQ(out.z, 3.0f);
    EXPECT_FALSE(isOnNavMesh(0, {0, 0, 0}));
    EXPECT_FALSE(projectPoint({0, 0, 0}, &out, 0));
}

TEST_F(MoveDestinationTest, FirstProjectablePointWalksTowardTheEnd)
{
    const int32_t mesh = load({{2, -1, 6, 1}});
    ASSERT_GE(mesh, 0);
    Vector3 out{};
    // The result is the floor's near edge at x = 2 and not the end at 5, which shows that the
    // search begins at the start. The second call stays at x = -3, five units from the floor, and
    // finds nothing.
    ASSERT_TRUE(findFirstProjectablePoint(mesh, {-3, 0, 0}, {5, 0, 0}, &out, 1.0f));
    EXPECT_NEAR(out.x, 2.0f, 0.15f);
    EXPECT_FALSE(findFirstProjectablePoint(mesh, {-3, 0, 0}, {-3, 0, 5}, &out, 1.0f));
    // A height of 4 above the floor still counts as on the mesh. Sideways the reach is shorter:
    // half a unit past the edge at z = 1 projects, one and a half units does not.
    EXPECT_TRUE(isOnNavMesh(mesh, {3, 4, 0}));
    EXPECT_TRUE(projectPoint({3, 0, 1.5f}, &out, mesh));
    EXPECT_FALSE(projectPoint({3, 0, 2.5f}, &out, mesh));
}

namespace {

int gDraws = 0;
// Always the middle of the range: half the radius' square root, half a turn.
int middleDraw()
{
    ++gDraws;
    // 2^30 is half of 2^31, so a draw scaled to the range from 0 to 1 comes out as 0.5.
    return 1 << 30;
}

} // namespace

TEST_F(MoveDestinationTest, RandomPointsDrawFromTheInstalledSource)
{
    const int32_t mesh = load({{-5, -5, 5, 5}});
    ASSERT_GE(mesh, 0);
    Kiv::Base::setRandomSource(&middleDraw);
    gDraws = 0;
    Vector3 out{};
    const bool found = randomPointNear({1, 0, 0}, &out, mesh, 2.0f);
    // The source is shared by the whole process, so it is put back before the first ASSERT. A
    // failing ASSERT leaves the test at once and would keep the fixed draws installed for later
    // tests.
    Kiv::Base::setRandomSource(nullptr);
    ASSERT_TRUE(found);
    // One draw is for the distance and one for the angle. The square root spreads points evenly
    // over the disc's area.
    EXPECT_EQ(gDraws, 2);
    // Distance 2 x sqrt(0.5), angle 2^30 x 2.9258362e-9 (about pi).
    const float distance = 2.0f * std::sqrt(0.5f);
    // The angle comes out near pi, so the cosine is about -1 and the sine about 0. With a distance
    // of 1.414 the point lies near x = 1 - 1.414 = -0.414 and z = 0.
    const float angle = float(1 << 30) * 2.9258362e-9f;
    EXPECT_NEAR(out.x, 1.0f + std::cos(angle) * distance, 0.05f);
    EXPECT_NEAR(out.z, std::sin(angle) * distance, 0.05f);
}
