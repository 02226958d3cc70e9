// Blocker zones: placement from the owner, the shape queries, the nearest
// zone, and how resolveMove stops, slides and lets movers out.
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBlockerZone.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

class BlockerZoneTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works on a scene that did
    // not load.
    void SetUp() override { ASSERT_TRUE(mScene.loaded()); }

    // Spawns an owner and hangs a zone on it. The checks are EXPECT because gtest's fatal ASSERT
    // cannot be used in a function that returns a value; callers therefore test the pointer
    // themselves before using it.
    CBlockerZone* circle(const Vector3& at, float radius, const Vector3& facing = {1.0f, 0.0f, 0.0f},
                         float sideways = 0.0f, float forward = 0.0f)
    {
        CActor* owner = mScene.spawnStandard("Wall", at, facing);
        auto* zone = componentAs<CBlockerZone>(createComponent(owner, CBlockerZone::sTypeIndex));
        EXPECT_NE(zone, nullptr);
        if (zone) {
            EXPECT_TRUE(zone->initCircle(owner, 4, 1, radius, sideways, forward));
        }
        return zone;
    }
    CBlockerZone* rectangle(const Vector3& at, const Vector3& facing, float width, float length)
    {
        CActor* owner = mScene.spawnStandard("Wall", at, facing);
        auto* zone = componentAs<CBlockerZone>(createComponent(owner, CBlockerZone::sTypeIndex));
        EXPECT_NE(zone, nullptr);
        if (zone) {
            EXPECT_TRUE(zone->initRectangle(owner, 4, 1, width, length, 0.0f, 0.0f));
        }
        return zone;
    }

    Kiv::Testing::ActorScene mScene{{{"Wall", 0.5f, {}, {}, ""}}};
};

} // namespace

TEST_F(BlockerZoneTest, AZoneIsPlacedFromItsOwnersFacingAndOffsets)
{
    // The owner stands at x 1, z 1 and faces +z, so forward is (0, 1) and side is (1, 0). The
    // centre is the position plus 2 along side and 3 along forward: x = 1 + 2 = 3 and z = 1 + 3 =
    // 4. The zone works in the ground plane, where the y of a Vector2 holds the world's z.
    CBlockerZone* zone = circle({1.0f, 0.0f, 1.0f}, 1.0f, {0.0f, 0.0f, 1.0f}, 2.0f, 3.0f);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->mShape, CBlockerZone::kShapeCircle);
    EXPECT_NEAR(zone->mForward.y, 1.0f, 1e-6f);
    EXPECT_NEAR(zone->mSide.x, 1.0f, 1e-6f); // (f.z, -f.x)
    EXPECT_NEAR(zone->mCenter.x, 3.0f, 1e-5f);
    EXPECT_NEAR(zone->mCenter.y, 4.0f, 1e-5f);
    EXPECT_EQ(CBlockerZone::zoneCount(), 1u);
    // The count has to fall at once, without waiting for a later update.
    freeComponentNow(zone);
    EXPECT_EQ(CBlockerZone::zoneCount(), 0u);
}

TEST_F(BlockerZoneTest, ShapeQueries)
{
    CBlockerZone* round = circle({0.0f, 0.0f, 0.0f}, 2.0f);
    // Length runs along the facing and width across it, each split evenly around the owner.
    CBlockerZone* box = rectangle({10.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 2.0f, 4.0f); // x 8..12, z -1..1
    ASSERT_TRUE(round && box);
    struct OverlapCase {
        CBlockerZone* zone;
        Vector2 point;
        float radius;
        bool overlaps;
    };
    // The corner row is what tells a true distance test from a box grown by the radius: (12.4,
    // 1.4) lies 0.4 past the corner (12, 1) on both axes, a distance of about 0.57, which is more
    // than 0.5. The last row shows that a bare point inside still counts as overlapping.
    const OverlapCase overlaps[] = {
        {round, {2.4f, 0.0f}, 0.5f, true},   {round, {2.5f, 0.0f}, 0.5f, false}, // touching is not overlapping
        {box, {12.4f, 0.0f}, 0.5f, true},    {box, {12.6f, 0.0f}, 0.5f, false},
        {box, {10.0f, 1.4f}, 0.5f, true},    {box, {12.4f, 1.4f}, 0.5f, false}, // the corner is round
        {box, {10.0f, 0.0f}, 0.0f, true},
    };
    for (const OverlapCase& c : overlaps)
        EXPECT_EQ(c.zone->overlaps(c.point.x, c.point.y, c.radius), c.overlaps) << c.point.x << "," << c.point.y;

    struct BoundaryCase {
        CBlockerZone* zone;
        Vector2 point;
        Vector2 nearest;
        Vector2 normal;
    };
    // The row at 0.005 from the centre covers the case where the direction from the centre is too
    // short to rely on and a fixed one is expected instead.
    const BoundaryCase boundaries[] = {
        {round, {0.0f, 5.0f}, {0.0f, 2.0f}, {0.0f, 1.0f}},
        {round, {0.005f, 0.0f}, {2.0f, 0.0f}, {1.0f, 0.0f}},   // at the centre: +x
        {box, {13.0f, 0.5f}, {12.0f, 0.5f}, {1.0f, 0.0f}},     // far: from the centre
        {box, {10.0f, 1.05f}, {10.0f, 1.0f}, {0.0f, 1.0f}},    // within 0.1: the edge's normal
        {box, {9.0f, -1.05f}, {9.0f, -1.0f}, {0.0f, -1.0f}},
    };
    for (const BoundaryCase& c : boundaries) {
        const Vector2 nearest = c.zone->nearestBoundaryPoint(c.point.x, c.point.y);
        EXPECT_NEAR(nearest.x, c.nearest.x, 1e-5f);
        EXPECT_NEAR(nearest.y, c.nearest.y, 1e-5f);
        // From the centre (10, 0) to (13, 0.5) the direction is (3, 0.5), about (0.99, 0.16) at
        // unit length, so the normal listed in that row is not compared; its nearest point is.
        if (c.zone == box && c.point.x == 13.0f)
            continue; // the direction from the centre is not axis-aligned
        const Vector2 normal = c.zone->boundaryNormal(c.point.x, c.point.y);
        EXPECT_NEAR(normal.x, c.normal.x, 1e-5f);
        EXPECT_NEAR(normal.y, c.normal.y, 1e-5f);
    }

    // Out of a rectangle: through the nearest edge, along an axis.
    Vector2 exit;
    // The point is 0.5 from the edge at x 12 and 0.8 from the one at z 1, so the way out is +x and
    // z keeps its 0.2.
    const Vector2 away = box->escapeDirection(11.5f, 0.2f, &exit);
    EXPECT_NEAR(away.x, 1.0f, 1e-6f);
    EXPECT_NEAR(exit.x, 12.0f, 1e-5f);
    EXPECT_NEAR(exit.y, 0.2f, 1e-5f);
    // Here the edge at z -1 is only 0.2 away and the one at x 8 is 1.0 away, so the way out is -z.
    const Vector2 aside = box->escapeDirection(9.0f, -0.8f, &exit);
    EXPECT_NEAR(aside.y, -1.0f, 1e-6f);
    EXPECT_NEAR(exit.y, -1.0f, 1e-5f);
}

TEST_F(BlockerZoneTest, TheNearestZoneWinsAndZonesOfGoneOwnersAreSkipped)
{
    EXPECT_EQ(CBlockerZone::findNearest({0.0f, 0.0f, 0.0f}, 0.5f).mpZone, nullptr);
    // With no zone at all the distance is the largest float, so any real distance compares as
    // nearer.
    EXPECT_EQ(CBlockerZone::findNearest({0.0f, 0.0f, 0.0f}, 0.5f).mDistance, 3.4028235e38f);
    CBlockerZone* near = circle({3.0f, 0.0f, 0.0f}, 1.0f);
    CBlockerZone* far = circle({-6.0f, 0.0f, 0.0f}, 1.0f);
    ASSERT_TRUE(near && far);
    CBlockerZone::Nearest found = CBlockerZone::findNearest({0.0f, 0.0f, 0.0f}, 0.5f);
    EXPECT_EQ(found.mpZone, near);
    // Measured from the point to the zone's surface, 3 - 1 = 2; the mover's 0.5 is not taken off.
    // The other zone is 6 - 1 = 5 away.
    EXPECT_NEAR(found.mDistance, 2.0f, 1e-5f);
    EXPECT_FALSE(found.mbOverlapping);
    // A zone held elsewhere that follows another actor: skipped (and its
    // owner cleared) once that actor is gone.
    CActor* other = mScene.spawnStandard("Wall", {1.0f, 0.0f, 0.0f});
    // The component hangs on the far wall's actor but follows `other`, so it outlives `other` and
    // is left with an owner that is gone. Its surface is 1 - 0.5 = 0.5 from the origin, which
    // makes it the nearest until then.
    auto* stale = componentAs<CBlockerZone>(createComponent(far->parent(), CBlockerZone::sTypeIndex));
    ASSERT_TRUE(other && stale);
    ASSERT_TRUE(stale->initCircle(other, 4, 1, 0.5f, 0.0f, 0.0f));
    EXPECT_EQ(CBlockerZone::findNearest({0.0f, 0.0f, 0.0f}, 0.5f).mpZone, stale);
    freeComponentNow(other);
    EXPECT_EQ(CBlockerZone::findNearest({0.0f, 0.0f, 0.0f}, 0.5f).mpZone, near);
    // Checked after findNearest, since that search is what clears the owner.
    EXPECT_EQ(stale->mOwner.target(), nullptr);
    EXPECT_FALSE(stale->follow());
}

TEST_F(BlockerZoneTest, ResolveMoveStopsSlidesAndLetsMoversOut)
{
    ASSERT_NE(circle({0.0f, 0.0f, 0.0f}, 2.0f), nullptr);
    constexpr float kRadius = 0.35f;
    struct Case {
        const char* what;
        Vector3 from;
        Vector3 to;
        bool allowed;
        Vector2 expected;
    };
    // Mover and zone touch at 2 + 0.35 = 2.35 and a stopped mover is put at 2.45. In the crossing
    // case that point lies on the line from the zone's centre to the start: (5, 0.3) scaled to
    // length 2.45 gives (2.4456, 0.1467). A mover already inside may leave only if the move ends
    // clear: 3.5 does, while 1.5 leads outwards but is still under 2.35, so it is refused and the
    // start comes back.
    const Case cases[] = {
        {"standing still, even inside", {0.5f, 0.0f, 0.0f}, {0.505f, 0.0f, 0.0f}, true, {0.505f, 0.0f}},
        {"far away", {10.0f, 0.0f, 0.0f}, {9.0f, 0.0f, 0.0f}, true, {9.0f, 0.0f}},
        {"head-on stops at radius + 0.1", {5.0f, 0.0f, 0.0f}, {2.2f, 0.0f, 0.0f}, true, {2.45f, 0.0f}},
        {"crossing stops on the near side", {5.0f, 0.0f, 0.3f}, {-5.0f, 0.0f, 0.3f}, true, {2.4456f, 0.1467f}},
        {"inside, along the way out", {1.0f, 0.0f, 0.0f}, {3.5f, 0.0f, 0.0f}, true, {3.5f, 0.0f}},
        {"inside, deeper in", {1.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, false, {1.0f, 0.0f}},
        {"inside, out but into it", {1.0f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}, false, {1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        // Filled with a position no case expects, so a call that leaves the output unwritten
        // fails, refused moves included.
        Vector3 out{-99.0f, -99.0f, -99.0f};
        EXPECT_EQ(CBlockerZone::resolveMove(c.from, c.to, &out, -1, kRadius), c.allowed) << c.what;
        EXPECT_NEAR(out.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(out.z, c.expected.y, 1e-3f) << c.what;
    }

    // A shallow approach slides along the surface instead of stopping.
    Vector3 out;
    // The target is 2.4 from the centre, clear of contact at 2.35 but closer than the 2.45 of a
    // stopped mover. The expected point is about 2.61 out and has still covered most of the way in
    // z, from -1 to -0.08.
    ASSERT_TRUE(CBlockerZone::resolveMove({2.5f, 0.0f, -1.0f}, {2.4f, 0.0f, 0.0f}, &out, -1, kRadius));
    EXPECT_GE(std::hypot(out.x, out.z), 2.0f + kRadius);
    EXPECT_NEAR(out.x, 2.6058f, 1e-3f);
    EXPECT_NEAR(out.z, -0.0822f, 1e-3f);
    // clipAgainstBlockers answers through the zones too.
    EXPECT_FALSE(clipAgainstBlockers({1.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, &out, kRadius));
}

TEST_F(BlockerZoneTest, BodiesFollowTheirOwners)
{
    CollisionWorld2D* world = currentCollisionWorld();
    ASSERT_NE(world, nullptr);
    CBlockerZone* round = circle({0.0f, 0.0f, 0.0f}, 1.0f);
    CBlockerZone* box = rectangle({10.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 2.0f, 4.0f);
    ASSERT_TRUE(round && box);
    for (CBlockerZone* zone : {round, box}) {
        ASSERT_NE(zone->mBody, CollisionWorld2D::kNoBody);
        auto* owner = static_cast<CActor*>(zone->parent());
        const Vector3 at = owner->getPosition();
        // Moves only the owner, by 20 along z; the body is expected to catch up in follow().
        owner->setTransformFromFacing({at.x, 0.0f, at.z + 20.0f}, {1.0f, 0.0f, 0.0f});
        ASSERT_TRUE(zone->follow());
        CollisionWorld2D::Bounds bounds;
        ASSERT_TRUE(world->getBounds(zone->mBody, bounds));
        // The limit is loose on purpose of both outcomes: a circle made anew at z 20 reaches 21,
        // and one that spans the path from 0 to 20 also gets past 19, while a circle left at z 0
        // would reach only 1.
        EXPECT_GT(bounds.mCentre.y + bounds.mRadius, 19.0f) << zone->mShape; // swept or made anew
    }
    freeComponentNow(box);
    freeComponentNow(round);
}
