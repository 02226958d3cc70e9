/*
 * Loads navmesh blobs made from rectangular floors into the manager's slots and checks what point
 * queries, rays and paths answer. The fixture creates the manager before a test and destroys it
 * afterwards, so slots start out empty. Blobs go through load() into a slot, and queries then name
 * that slot. The bad-blob cases copy a sound blob, spoil it in one way and expect a refusal that
 * leaves the slot free. Path tests add a NavPath, which has to be bound after the mesh is loaded
 * and bound again once that mesh is replaced.
 */
#include "KivGameplay/Common/World/NavMeshBlob.h"
#include "KivGameplay/Common/World/NavPath.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/LogCapture.h"
#include "Testing/NavMeshBuilder.h"

#include <DetourNavMesh.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Kiv::Gameplay::NavigationManager;
using Kiv::Gameplay::NavPath;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;
using Blob = std::vector<uint8_t>;

// Recast snaps outlines to its voxel grid (0.1 units here).
constexpr float kEdgeTolerance = 0.15f;

// Each floor is {min x, min z, max x, max z}, so {0, 0, 20, 2} is 20 long in x and 2 deep in z.
// The default flag is bit 1, which the manager's queries accept; bit 0 alone would make the
// polygons invisible to them.
Blob buildFloors(const std::vector<std::array<float, 4>>& floors, uint16_t flags = 0x0002)
{
    Kiv::Testing::NavMeshBuilder builder;
    builder.setPolygonFlags(flags);
    for (const auto& floor : floors)
        builder.addFloor(floor[0], floor[1], floor[2], floor[3]);
    Blob blob = builder.buildBlob();
    // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and so
    // work only in functions returning void.
    EXPECT_FALSE(blob.empty());
    return blob;
}

// A 10 x 10 square from the origin.
const Blob& squareBlob()
{
    // Built on the first call and shared by later tests in the process. It is const, so a test
    // that wants to spoil the bytes has to take a copy.
    static const Blob blob = buildFloors({{0.0f, 0.0f, 10.0f, 10.0f}});
    return blob;
}

// A straight corridor 20 long and 2 wide along x.
const Blob& corridorBlob()
{
    static const Blob blob = buildFloors({{0.0f, 0.0f, 20.0f, 2.0f}});
    return blob;
}

// An L: along x at the bottom, then up along z on the right.
const Blob& cornerBlob()
{
    // The two floors overlap where x is 8 to 10 and z is 0 to 2, which joins the arms into one
    // walkable area. The inner corner lies at (8, 2).
    static const Blob blob = buildFloors({{0.0f, 0.0f, 10.0f, 2.0f}, {8.0f, 0.0f, 10.0f, 10.0f}});
    return blob;
}

// Two islands with a gap between x = 4 and x = 6.
const Blob& islandsBlob()
{
    // The gap is 2 units wide, so no corridor of polygons leads from one island to the other.
    static const Blob blob = buildFloors({{0.0f, 0.0f, 4.0f, 4.0f}, {6.0f, 0.0f, 10.0f, 4.0f}});
    return blob;
}

// Full 3D length, height included. The path tests use it for step lengths, where across() would
// hide a climb.
float distance(const Vector3& a, const Vector3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Recast lifts the surface up to a voxel (0.1) above the floors: compare
// positions across and height separately.
float across(const Vector3& a, const Vector3& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

class NavigationTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can use mpManager without
    // checking it for null.
    void SetUp() override { mpManager = NavigationManager::create(); ASSERT_NE(mpManager, nullptr); }
    // Clears the process-wide manager, so that the next SetUp gets a new one and not the existing
    // one with its slots still filled.
    void TearDown() override { NavigationManager::destroy(); }

    // Returns the slot that took the mesh, or -1 when the blob or the slot is refused. Passing
    // kAnySlot lets the manager choose.
    int32_t load(int32_t slot, const Blob& blob)
    {
        return mpManager->addNavMesh(slot, blob.data(), static_cast<uint32_t>(blob.size()));
    }

    // Not owned: the manager belongs to NavigationManager and is freed by destroy(). After a
    // destroy() the pointer must not be used until create() has set it again.
    NavigationManager* mpManager = nullptr;
};

// --- Slots -----------------------------------------------------------------

TEST_F(NavigationTest, CreateIsOncePerProcessAndDestroyClearsIt)
{
    EXPECT_EQ(NavigationManager::current(), mpManager);
    // A second create() hands back the existing manager and does not replace it, so pointers held
    // elsewhere stay valid.
    EXPECT_EQ(NavigationManager::create(), mpManager);
    NavigationManager::destroy();
    EXPECT_EQ(NavigationManager::current(), nullptr);
    NavigationManager::destroy(); // nothing left to destroy
    // mpManager has pointed to a destroyed object since the first destroy(). Setting it again
    // gives TearDown a live manager to remove.
    mpManager = NavigationManager::create();
    EXPECT_EQ(NavigationManager::current(), mpManager);
}

TEST_F(NavigationTest, AnySlotTakesTheFirstFreeUntilAllEightAreUsed)
{
    EXPECT_EQ(load(NavigationManager::kAnySlot, squareBlob()), 0);
    // Slot 0 is taken above, so the loop fills 1 to 7 in rising order and leaves none free.
    for (int32_t expected = 1; expected < NavigationManager::kSlotCount; ++expected)
        EXPECT_EQ(load(NavigationManager::kAnySlot, squareBlob()), expected);

    Kiv::Testing::LogCapture log;
    EXPECT_EQ(load(NavigationManager::kAnySlot, squareBlob()), -1);
    EXPECT_TRUE(log.contains("every navmesh slot is in use"));

    // Freeing a slot in the middle shows that the search takes the lowest free index; one that
    // merely went on after the last slot used would not come back to 3.
    mpManager->removeNavMesh(3);
    EXPECT_EQ(mpManager->mesh(3), nullptr);
    EXPECT_EQ(load(NavigationManager::kAnySlot, squareBlob()), 3);
}

TEST_F(NavigationTest, SlotsOutsideZeroToSevenAreRefused)
{
    Kiv::Testing::LogCapture log;
    // 8 is the first index past the end. The negative values check that the lower bound is tested
    // too, down to the smallest int32_t.
    for (int32_t slot : {8, 9, -2, std::numeric_limits<int32_t>::min()}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(load(slot, squareBlob()), -1);
    }
    // A refused index must not wrap into a valid slot: masked to three bits, 8 would land in slot
    // 0, 9 in slot 1 and -2 in slot 6.
    for (int32_t slot = 0; slot < NavigationManager::kSlotCount; ++slot)
        EXPECT_EQ(mpManager->mesh(slot), nullptr);
    EXPECT_FALSE(mpManager->isOnNavMesh(8, {5.0f, 0.0f, 5.0f}));
    mpManager->removeNavMesh(8); // nothing to free, no harm
}

TEST_F(NavigationTest, GivenSlotInUseIsReplaced)
{
    ASSERT_EQ(load(2, squareBlob()), 2);
    // The serial tells one mesh from the next in the same slot. A NavPath bound to the old mesh
    // must stop working once the slot is loaded again, which the slot number alone could not
    // reveal.
    const uint32_t firstSerial = mpManager->meshSerial(2);
    EXPECT_TRUE(mpManager->isOnNavMesh(2, {5.0f, 0.0f, 5.0f}));

    ASSERT_EQ(load(2, corridorBlob()), 2);
    EXPECT_NE(mpManager->meshSerial(2), firstSerial);
    // 0 is what an empty slot reports, so a loaded mesh must never carry it.
    EXPECT_NE(mpManager->meshSerial(2), 0u);
    // The two points tell the meshes apart: (15, 1) lies in the 20 x 2 corridor but beyond the
    // square, while (5, 5) lies in the square but outside the corridor.
    EXPECT_TRUE(mpManager->isOnNavMesh(2, {15.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(mpManager->isOnNavMesh(2, {5.0f, 0.0f, 5.0f}));
}

TEST_F(NavigationTest, QueriesOnAFreedSlotAnswerFalse)
{
    ASSERT_EQ(load(0, squareBlob()), 0);
    mpManager->removeNavMesh(0);
    EXPECT_EQ(mpManager->meshSerial(0), 0u);

    Kiv::Testing::LogCapture log;
    // The start values show which outputs a failed call writes: the point keeps its 7, whereas the
    // ray's fraction is set to 0.
    Vector3 out{7.0f, 7.0f, 7.0f};
    float fraction = 0.5f;
    EXPECT_FALSE(mpManager->isOnNavMesh(0, {5.0f, 0.0f, 5.0f}));
    EXPECT_FALSE(mpManager->projectToNavMesh(0, {5.0f, 0.0f, 5.0f}, &out, 1.0f));
    EXPECT_FALSE(mpManager->randomPointNear(0, {5.0f, 0.0f, 5.0f}, &out, 1.0f));
    EXPECT_FALSE(mpManager->raycast(0, {1.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 1.0f}, &fraction, nullptr, nullptr));
    EXPECT_EQ(out.x, 7.0f);
    EXPECT_EQ(fraction, 0.0f);
    EXPECT_TRUE(log.contains("holds no mesh"));
}

// --- Point queries ---------------------------------------------------------

TEST_F(NavigationTest, IsOnNavMeshLooksStraightUpAndDownOnly)
{
    ASSERT_EQ(load(0, squareBlob()), 0);
    struct Case {
        Vector3 point;
        bool expected;
    };
    // Height is ignored in both directions, but there is no reach to the side: a point beside the
    // mesh fails at any height.
    const Case cases[] = {
        {{5.0f, 0.0f, 5.0f}, true},
        {{5.0f, 1000.0f, 5.0f}, true},   // far above a polygon
        {{5.0f, -1000.0f, 5.0f}, true},  // far below
        {{15.0f, 0.0f, 5.0f}, false},    // beside the mesh
        {{5.0f, 0.0f, -3.0f}, false},
        {{-40.0f, 1000.0f, 5.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y << ", " << c.point.z);
        EXPECT_EQ(mpManager->isOnNavMesh(0, c.point), c.expected);
    }
}

TEST_F(NavigationTest, FindNearestSnapsToTheSurfaceAndLeavesOutputsAloneOnFailure)
{
    ASSERT_EQ(load(0, squareBlob()), 0);
    uint32_t polygon = 0;
    Vector3 point{};
    // The query point is 0.2 above the floor, inside the default reach of 0.25. The snap goes
    // straight down, so x and z come back almost unchanged.
    ASSERT_TRUE(mpManager->findNearest(0, {3.0f, 0.2f, 4.0f}, &polygon, &point, nullptr));
    EXPECT_NE(polygon, 0u);
    EXPECT_NEAR(point.x, 3.0f, 1e-4f);
    EXPECT_NEAR(point.z, 4.0f, 1e-4f);
    EXPECT_NEAR(point.y, 0.0f, 0.2f);

    // The default half-extents reach 0.25 only.
    polygon = 77;
    point = {9.0f, 9.0f, 9.0f};
    // 2.0 above the floor is beyond the default reach. The call fails and both outputs keep the
    // values set just before.
    EXPECT_FALSE(mpManager->findNearest(0, {3.0f, 2.0f, 4.0f}, &polygon, &point, nullptr));
    EXPECT_EQ(polygon, 77u);
    EXPECT_EQ(point.x, 9.0f);

    const Vector3 tall{0.25f, 5.0f, 0.25f};
    // Half-extents of 5 in height cover the same 2.0 gap. Both outputs may be null when the caller
    // wants just the yes or no.
    EXPECT_TRUE(mpManager->findNearest(0, {3.0f, 2.0f, 4.0f}, nullptr, nullptr, &tall));
}

TEST_F(NavigationTest, ProjectToNavMeshReachesSidewaysWithinTheRadius)
{
    ASSERT_EQ(load(0, squareBlob()), 0);
    Vector3 out{};
    // The point is 1 unit beyond the edge at x = 10, so a radius of 2 reaches the mesh and the
    // answer lies on that edge. The height of 50 does not count against the radius.
    ASSERT_TRUE(mpManager->projectToNavMesh(0, {11.0f, 50.0f, 5.0f}, &out, 2.0f));
    EXPECT_NEAR(out.x, 10.0f, kEdgeTolerance);
    EXPECT_NEAR(out.z, 5.0f, 1e-3f);
    EXPECT_NEAR(out.y, 0.0f, 0.2f);

    out = {1.0f, 2.0f, 3.0f};
    // The same point with a radius of 0.5 falls short of the edge 1 unit away, and the output is
    // left as it was.
    EXPECT_FALSE(mpManager->projectToNavMesh(0, {11.0f, 50.0f, 5.0f}, &out, 0.5f));
    EXPECT_EQ(out.x, 1.0f);
    EXPECT_EQ(out.y, 2.0f);
    EXPECT_EQ(out.z, 3.0f);
}

TEST_F(NavigationTest, RandomPointNearDrawsDistanceThenAngleFromTheCLibraryGenerator)
{
    ASSERT_EQ(load(0, squareBlob()), 0);
    const Vector3 centre{5.0f, 0.0f, 5.0f};
    const float radius = 2.0f;

    // Seeding twice with the same number replays the sequence: the first pass records the draws,
    // the second lets randomPointNear consume them. The order matters, as the first draw sets the
    // distance and the second the angle.
    std::srand(1234);
    const int distanceDraw = std::rand();
    const int angleDraw = std::rand();
    const int nextDraw = std::rand();
    // The square root spreads the points evenly over the disc's area; without it they would crowd
    // around the centre. A draw of 2^29 scales to 0.25, its root is 0.5, and the distance is 1.0
    // for a radius of 2.
    const float expectedDistance = std::sqrt(static_cast<float>(distanceDraw) * 0x1p-31f) * radius;
    // The factor times 2^31 is about 6.2832, so draws from 0 up to 2^31 cover one full turn in
    // radians.
    const float expectedAngle = static_cast<float>(angleDraw) * 2.9258362e-9f;

    std::srand(1234);
    Vector3 out{};
    ASSERT_TRUE(mpManager->randomPointNear(0, centre, &out, radius));
    EXPECT_NEAR(out.x, centre.x + std::cos(expectedAngle) * expectedDistance, 1e-4f);
    EXPECT_NEAR(out.z, centre.z + std::sin(expectedAngle) * expectedDistance, 1e-4f);
    // The square holds the whole disc, so the first attempt succeeded: two draws.
    EXPECT_EQ(std::rand(), nextDraw);
}

TEST_F(NavigationTest, RandomPointNearFallsBackToTheCentresProjection)
{
    ASSERT_EQ(load(0, squareBlob()), 0);
    // Beside the mesh: random points may miss it, but the answer always lies
    // on the mesh within the radius.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        // The centre is 1 unit outside the edge at x = 10, so a radius of 1.5 covers just a thin
        // strip of the mesh. Many seeds make it likely that both a hit and the fallback are
        // exercised.
        std::srand(seed);
        Vector3 out{};
        ASSERT_TRUE(mpManager->randomPointNear(0, {11.0f, 0.0f, 5.0f}, &out, 1.5f));
        EXPECT_TRUE(mpManager->isOnNavMesh(0, out));
        EXPECT_LE(std::hypot(out.x - 11.0f, out.z - 5.0f), 1.5f + 1e-3f);
    }
    Vector3 out{4.0f, 4.0f, 4.0f};
    // The mesh is 20 units away on both axes, so even the centre has no projection within the
    // radius. The call then fails without writing the output.
    EXPECT_FALSE(mpManager->randomPointNear(0, {30.0f, 0.0f, 30.0f}, &out, 2.0f));
    EXPECT_EQ(out.x, 4.0f);
}

TEST_F(NavigationTest, PolygonsFlaggedOnlyWithBitZeroAreSkipped)
{
    const Blob blob = buildFloors({{0.0f, 0.0f, 10.0f, 10.0f}}, 0x0001);
    ASSERT_EQ(load(0, blob), 0);
    EXPECT_FALSE(mpManager->isOnNavMesh(0, {5.0f, 0.0f, 5.0f}));

    // With bits 0 and 1 both set the polygon is found, so bit 0 does not exclude it; it simply
    // does not count as walkable by itself.
    const Blob both = buildFloors({{0.0f, 0.0f, 10.0f, 10.0f}}, 0x0003);
    ASSERT_EQ(load(1, both), 1);
    EXPECT_TRUE(mpManager->isOnNavMesh(1, {5.0f, 0.0f, 5.0f}));
}

// --- Rays ------------------------------------------------------------------

TEST_F(NavigationTest, RaycastAlongAClearCorridorReachesTheEnd)
{
    ASSERT_EQ(load(0, corridorBlob()), 0);
    // Starting at -1 proves that the ray wrote the fraction. A clear ray gives exactly 1, hence
    // the exact comparison.
    float fraction = -1.0f;
    EXPECT_TRUE(mpManager->raycast(0, {1.0f, 0.0f, 1.0f}, {19.0f, 0.0f, 1.0f}, &fraction, nullptr, nullptr));
    EXPECT_EQ(fraction, 1.0f);

    fraction = -1.0f;
    Vector2 normal{};
    // In the 2D form the vector's y is the world's z: {1, 1} to {19, 1} is the same ray as above,
    // without a height.
    EXPECT_TRUE(mpManager->raycast2D(0, {1.0f, 1.0f}, {19.0f, 1.0f}, &fraction, &normal, nullptr));
    EXPECT_EQ(fraction, 1.0f);
}

TEST_F(NavigationTest, RaycastIntoAWallStopsAtIt)
{
    ASSERT_EQ(load(0, corridorBlob()), 0);
    float fraction = -1.0f;
    Vector3 normal{};
    // Across the corridor: the wall at z = 2 is a quarter of the way.
    EXPECT_FALSE(mpManager->raycast(0, {5.0f, 0.0f, 1.0f}, {5.0f, 0.0f, 5.0f}, &fraction, &normal, nullptr));
    EXPECT_LT(fraction, 1.0f);
    // The wall is 1 unit along a ray of 4, giving 0.25. The fraction is relative to the ray's
    // length, so an edge error of 0.15 units becomes 0.15 / 4 = 0.0375.
    EXPECT_NEAR(fraction, 0.25f, kEdgeTolerance / 4.0f);
    EXPECT_LT(normal.z, -0.9f); // facing back into the corridor

    fraction = -1.0f;
    Vector2 normal2D{};
    EXPECT_FALSE(mpManager->raycast2D(0, {5.0f, 1.0f}, {5.0f, 5.0f}, &fraction, &normal2D, nullptr));
    EXPECT_NEAR(fraction, 0.25f, kEdgeTolerance / 4.0f);
    // The wall faces towards negative z, which the 2D normal carries in its y.
    EXPECT_LT(normal2D.y, -0.9f);
}

TEST_F(NavigationTest, RaycastFromOffTheMeshFailsWithFractionZero)
{
    ASSERT_EQ(load(0, corridorBlob()), 0);
    float fraction = 0.7f;
    Vector3 normal{3.0f, 3.0f, 3.0f};
    // z = 9 is outside the 2-wide corridor, so the ray has no polygon to start from. The fraction
    // is overwritten with 0, but the normal stays untouched because no wall was hit.
    EXPECT_FALSE(mpManager->raycast(0, {5.0f, 0.0f, 9.0f}, {6.0f, 0.0f, 9.0f}, &fraction, &normal, nullptr));
    EXPECT_EQ(fraction, 0.0f);
    EXPECT_EQ(normal.x, 3.0f);

    Vector2 normal2D{3.0f, 3.0f};
    fraction = 0.7f;
    EXPECT_FALSE(mpManager->raycast2D(0, {5.0f, 9.0f}, {6.0f, 9.0f}, &fraction, &normal2D, nullptr));
    EXPECT_EQ(fraction, 0.0f);
    EXPECT_EQ(normal2D.x, 3.0f);
    EXPECT_EQ(normal2D.y, 3.0f);
}

// --- Bad blobs -------------------------------------------------------------

// Byte offset of a tile's data inside a one-tile blob.
constexpr size_t kTileOffset = Kiv::Gameplay::kNavMeshBlobHeaderSize + Kiv::Gameplay::kNavMeshTileRecordHeaderSize;

// Gives a view into the blob's own bytes, so writing through it spoils the blob in place. Resizing
// the blob may move the bytes, after which the pointer has to be fetched again.
dtMeshHeader* tileHeader(Blob& blob)
{
    return reinterpret_cast<dtMeshHeader*>(blob.data() + kTileOffset);
}

// Detour pads the sections of a tile to 4 bytes, so offsets are summed from rounded sizes: 13
// becomes 16 and 12 stays 12.
constexpr size_t align4(size_t bytes)
{
    return (bytes + 3u) & ~size_t{3};
}

// Polygons follow the tile header and the vertices, at 12 bytes (three floats) a vertex. The
// offset is read from the header, so a case that also spoils vertCount would have to do that last.
dtPoly* firstPolygon(Blob& blob)
{
    const dtMeshHeader* header = tileHeader(blob);
    const size_t offset = align4(sizeof(dtMeshHeader)) + align4(12u * header->vertCount);
    return reinterpret_cast<dtPoly*>(blob.data() + kTileOffset + offset);
}

// Detail meshes come after the polygons and the link space. Links take room for maxLinkCount
// entries whether or not they are in use.
dtPolyDetail* firstDetailMesh(Blob& blob)
{
    const dtMeshHeader* h = tileHeader(blob);
    const size_t offset = align4(sizeof(dtMeshHeader)) + align4(12u * h->vertCount) +
                          align4(sizeof(dtPoly) * h->polyCount) + align4(sizeof(dtLink) * h->maxLinkCount);
    EXPECT_GT(h->detailMeshCount, 0);
    return reinterpret_cast<dtPolyDetail*>(blob.data() + kTileOffset + offset);
}

// Goes on past the detail meshes and the detail vertices. A triangle is 4 bytes: three vertex
// indices and a byte of edge flags.
uint8_t* firstDetailTriangle(Blob& blob)
{
    const dtMeshHeader* h = tileHeader(blob);
    const size_t offset = align4(sizeof(dtMeshHeader)) + align4(12u * h->vertCount) +
                          align4(sizeof(dtPoly) * h->polyCount) + align4(sizeof(dtLink) * h->maxLinkCount) +
                          align4(sizeof(dtPolyDetail) * h->detailMeshCount) + align4(12u * h->detailVertCount);
    return blob.data() + kTileOffset + offset;
}

// The bounding volume tree follows the detail triangles. A tile may be built without one, so the
// count is checked before a caller writes to the first node.
dtBVNode* firstTreeNode(Blob& blob)
{
    const dtMeshHeader* h = tileHeader(blob);
    const size_t offset = align4(sizeof(dtMeshHeader)) + align4(12u * h->vertCount) +
                          align4(sizeof(dtPoly) * h->polyCount) + align4(sizeof(dtLink) * h->maxLinkCount) +
                          align4(sizeof(dtPolyDetail) * h->detailMeshCount) +
                          align4(12u * h->detailVertCount) + align4(4u * h->detailTriCount);
    EXPECT_GT(h->bvNodeCount, 0);
    return reinterpret_cast<dtBVNode*>(blob.data() + kTileOffset + offset);
}

// Copies the bytes, so the offset needs no alignment. Nothing checks the range: offset + 4 must
// not exceed the blob's size.
void putU32(Blob& blob, size_t offset, uint32_t value)
{
    std::memcpy(blob.data() + offset, &value, sizeof(value));
}

void putFloat(Blob& blob, size_t offset, float value)
{
    std::memcpy(blob.data() + offset, &value, sizeof(value));
}

struct BadBlobCase {
    // Becomes part of the gtest test name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    // Receives a private copy of the sound blob and may change its bytes or its length.
    std::function<void(Blob&)> spoil;
};

// gtest finds this through the argument's namespace and prints the name; without it a failing case
// would be shown as raw bytes.
void PrintTo(const BadBlobCase& badCase, std::ostream* out)
{
    *out << badCase.name;
}

class NavigationBadBlobTest : public NavigationTest, public ::testing::WithParamInterface<BadBlobCase> {
};

TEST_P(NavigationBadBlobTest, IsRefusedWithAWarningAndLeavesTheSlotFree)
{
    Blob blob = squareBlob();
    // An ASSERT that fails inside a spoil function just leaves that function, so the rest of the
    // test still runs.
    GetParam().spoil(blob);
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(mpManager->addNavMesh(NavigationManager::kAnySlot, blob.data(), static_cast<uint32_t>(blob.size())), -1);
    EXPECT_EQ(mpManager->mesh(0), nullptr);
    bool warned = false;
    for (const auto& message : log.messages())
        warned = warned || (message.level == Kiv::Base::kLogWarning && message.text.find("Navmesh blob") != std::string::npos);
    EXPECT_TRUE(warned);
    // The manager is unharmed: a sound blob still loads into the slot.
    EXPECT_EQ(load(NavigationManager::kAnySlot, squareBlob()), 0);
}

// Cases run from the outside in: blob length, blob header, tile header, then the sections inside
// the tile. The raw offsets are fields of the blob: 0 tile count, 16 and 20 tile width and height,
// 24 and 28 maximum tiles and polygons, 36 the first tile's size. TooManyIndexBits asks for 12
// bits of tile index plus 12 of polygon index, which leaves 8 of a 32-bit reference where Detour
// wants at least 10 for its salt.
const BadBlobCase kBadBlobs[] = {
    {"Empty", [](Blob& b) { b.clear(); }},
    {"ShorterThanHeader", [](Blob& b) { b.resize(31); }},
    {"TileRecordCut", [](Blob& b) { b.resize(Kiv::Gameplay::kNavMeshBlobHeaderSize + 4); }},
    {"TileDataCut", [](Blob& b) { b.pop_back(); }},
    {"TileDataCutToHalf", [](Blob& b) { b.resize(kTileOffset + (b.size() - kTileOffset) / 2); }},
    {"MoreTilesThanRecords", [](Blob& b) { putU32(b, 0, 2); }},
    {"HugeTileCount", [](Blob& b) { putU32(b, 0, 0xffffffffu); }},
    {"TileSizeBeyondBlob", [](Blob& b) { putU32(b, 36, 0xfffffff0u); }},
    {"TileSizeBelowTileHeader", [](Blob& b) { putU32(b, 36, 8); }},
    {"TileSizeShorterThanItsCounts", [](Blob& b) {
         // The blob keeps its full length and just the stated size shrinks by 64, so the refusal
         // must come from comparing the size with the header's counts.
         putU32(b, 36, static_cast<uint32_t>(b.size() - kTileOffset - 64));
     }},
    {"ZeroMaxTiles", [](Blob& b) { putU32(b, 24, 0); }},
    {"NegativeMaxPolys", [](Blob& b) { putU32(b, 28, 0xffffffffu); }},
    {"TooManyIndexBits", [](Blob& b) { putU32(b, 24, 1u << 12); putU32(b, 28, 1u << 12); }},
    {"NaNTileWidth", [](Blob& b) { putFloat(b, 16, std::numeric_limits<float>::quiet_NaN()); }},
    {"ZeroTileHeight", [](Blob& b) { putFloat(b, 20, 0.0f); }},
    {"TileWidthBelowAVoxel", [](Blob& b) { putFloat(b, 16, 1.0e-9f); }},
    {"WrongMagic", [](Blob& b) { tileHeader(b)->magic = 0x12345678; }},
    {"WrongVersion", [](Blob& b) { tileHeader(b)->version = DT_NAVMESH_VERSION + 1; }},
    {"HugePolygonCount", [](Blob& b) { tileHeader(b)->polyCount = 0x00ffffff; }},
    {"NegativeVertexCount", [](Blob& b) { tileHeader(b)->vertCount = -4; }},
    {"TileBoundsReversed", [](Blob& b) { tileHeader(b)->bmin[0] = tileHeader(b)->bmax[0] + 1.0f; }},
    {"TileBoundsFarOut", [](Blob& b) { tileHeader(b)->bmin[0] = -1.0e30f; }},
    {"VertexFarOut", [](Blob& b) { putFloat(b, kTileOffset + align4(sizeof(dtMeshHeader)), 1.0e30f); }},
    {"VertexNotANumber", [](Blob& b) {
         // 4 bytes into the first vertex, which is its y.
         putFloat(b, kTileOffset + align4(sizeof(dtMeshHeader)) + 4, std::numeric_limits<float>::quiet_NaN());
     }},
    {"NoRoomForLinks", [](Blob& b) { tileHeader(b)->maxLinkCount = 0; }},
    {"PolygonVertexOutOfRange", [](Blob& b) { firstPolygon(b)->verts[0] = 0x7fff; }},
    {"PolygonWithTooManyVertices", [](Blob& b) { firstPolygon(b)->vertCount = DT_VERTS_PER_POLYGON + 1; }},
    {"NeighbourOutOfRange", [](Blob& b) { firstPolygon(b)->neis[0] = 0x7fff; }},
    {"PolygonItsOwnNeighbour", [](Blob& b) { firstPolygon(b)->neis[0] = 1; }},
    {"DetailMeshesMissing", [](Blob& b) { tileHeader(b)->detailMeshCount = 0; }},
    {"UnknownPolygonType", [](Blob& b) { firstPolygon(b)->setType(3); }},
    {"OffMeshConnectionOnAGroundPolygon", [](Blob& b) {
         // One connection appended to the tile, naming ground polygon 0.
         ASSERT_EQ(tileHeader(b)->offMeshConCount, 0);
         // Off-mesh connections are the last section of a tile, so the new one can go at the end.
         // Its zeroed bytes make it name polygon 0.
         b.resize(b.size() + sizeof(dtOffMeshConnection), 0);
         // The stated size has to grow as well, or the tile would be refused for its length before
         // the connection was looked at. The header is fetched again below because the resize may
         // have moved the bytes.
         putU32(b, 36, static_cast<uint32_t>(b.size() - kTileOffset));
         tileHeader(b)->offMeshConCount = 1;
     }},
    {"OffMeshConnectionWithOneEnd", [](Blob& b) {
         firstPolygon(b)->setType(DT_POLYTYPE_OFFMESH_CONNECTION);
         // An off-mesh connection joins two end points, so one vertex is too few even though an
         // ordinary maximum check would pass it.
         firstPolygon(b)->vertCount = 1;
     }},
    {"DetailMeshWithoutTriangles", [](Blob& b) { firstDetailMesh(b)->triCount = 0; }},
    {"DetailMeshWithoutBoundaryEdges", [](Blob& b) {
         // The fourth byte of a triangle holds its edge flags. Clearing it throughout leaves no
         // edge marked as lying on the polygon's boundary.
         for (int32_t t = 0; t < tileHeader(b)->detailTriCount; ++t)
             firstDetailTriangle(b)[4 * t + 3] = 0;
     }},
    {"TreeLeafOutOfRange", [](Blob& b) { firstTreeNode(b)->i = tileHeader(b)->polyCount; }},
    {"TreeSkipPastTheEnd", [](Blob& b) { firstTreeNode(b)->i = -(tileHeader(b)->bvNodeCount + 1); }},
};

INSTANTIATE_TEST_SUITE_P(Blobs, NavigationBadBlobTest, ::testing::ValuesIn(kBadBlobs),
                         [](const auto& info) { return std::string(info.param.name); });

// Neighbours inside a tile are stored as index + 1, with 0 for none. A value of 1 therefore names
// polygon 0, and the link has to be present on both sides.
TEST_F(NavigationTest, OneSidedNeighbourIsRefused)
{
    Blob blob = cornerBlob();
    ASSERT_GE(tileHeader(blob)->polyCount, 2);
    // Polygon 0 keeps naming its neighbours; they forget it.
    dtPoly* polys = firstPolygon(blob);
    bool cut = false;
    for (int32_t p = 1; p < tileHeader(blob)->polyCount; ++p) {
        for (int j = 0; j < polys[p].vertCount; ++j) {
            if (polys[p].neis[j] == 1) {
                polys[p].neis[j] = 0;
                cut = true;
            }
        }
    }
    // If no polygon had named polygon 0, the blob would still be sound and the refusal below would
    // prove nothing.
    ASSERT_TRUE(cut);
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(load(NavigationManager::kAnySlot, blob), -1);
}

TEST_F(NavigationTest, BadBlobIntoAUsedSlotLeavesItFree)
{
    ASSERT_EQ(load(4, squareBlob()), 4);
    Blob cut = squareBlob();
    cut.resize(cut.size() - 10);
    Kiv::Testing::LogCapture log;
    // The slot is emptied even though the new blob is refused: a failed load does not bring back
    // the mesh that was there.
    EXPECT_EQ(load(4, cut), -1);
    EXPECT_EQ(mpManager->mesh(4), nullptr);
    EXPECT_EQ(load(NavigationManager::kAnySlot, squareBlob()), 0);
}

TEST_F(NavigationTest, FailureAfterASoundTileFreesThePartialMesh)
{
    Kiv::Testing::NavMeshBlobParams params{};
    Kiv::Testing::NavMeshBlobTile tile{0, {}};
    Kiv::Testing::NavMeshBuilder builder;
    builder.addFloor(0.0f, 0.0f, 4.0f, 4.0f);
    ASSERT_TRUE(builder.buildTile(&params, &tile.data));
    // Room for four tiles, so that the second one is refused because its place is taken and not
    // because the mesh is full.
    params.maxTiles = 4;

    // The same tile twice: Detour refuses the second (its place is taken).
    Kiv::Testing::LogCapture log;
    const Blob twice = Kiv::Testing::writeNavMeshBlob(params, {tile, tile});
    EXPECT_EQ(load(0, twice), -1);
    // Tiles are counted from 0 in the messages, so tile 1 is the second; the first had already
    // been added when the load failed.
    EXPECT_TRUE(log.contains("tile refused (tile 1)"));

    // A sound tile, then a record cut short.
    Blob cut = Kiv::Testing::writeNavMeshBlob(params, {tile, tile});
    // Taking off half a tile leaves the first record whole and ends the blob in the middle of the
    // second one's data.
    cut.resize(cut.size() - tile.data.size() / 2);
    EXPECT_EQ(load(0, cut), -1);
    EXPECT_TRUE(log.contains("tile data runs past the end (tile 1)"));
    EXPECT_EQ(mpManager->mesh(0), nullptr);
    // Nothing of the first tile stays behind (the leak checker would say).

    EXPECT_EQ(load(0, Kiv::Testing::writeNavMeshBlob(params, {tile})), 0);
    EXPECT_TRUE(mpManager->isOnNavMesh(0, {2.0f, 0.0f, 2.0f}));
}

TEST_F(NavigationTest, BlobWithoutTilesLoadsAnEmptyMesh)
{
    Kiv::Testing::NavMeshBlobParams params{};
    std::vector<uint8_t> tile;
    Kiv::Testing::NavMeshBuilder builder;
    builder.addFloor(0.0f, 0.0f, 4.0f, 4.0f);
    // Run for the sake of the parameters it fills in; the tile data is thrown away.
    ASSERT_TRUE(builder.buildTile(&params, &tile));
    const Blob empty = Kiv::Testing::writeNavMeshBlob(params, {});
    ASSERT_EQ(load(0, empty), 0);
    // The point lies within the floor described above, so it misses just because the mesh holds no
    // tiles.
    EXPECT_FALSE(mpManager->isOnNavMesh(0, {1.0f, 0.0f, 1.0f}));
}

// --- Paths -----------------------------------------------------------------

class NavPathTest : public NavigationTest {
protected:
    // The mesh must be in the slot before the path binds, since binding to an empty slot fails. A
    // failed ASSERT here leaves bind() but does not stop the test that called it.
    void bind(const Blob& blob)
    {
        ASSERT_EQ(load(0, blob), 0);
        ASSERT_TRUE(mPath.bindToSlot(0));
    }

    // Starts unbound in each test. As a member of the fixture it is destroyed after TearDown, so
    // it outlives the manager.
    NavPath mPath;
};

TEST_F(NavPathTest, StartAndEndOnOnePolygonGiveTwoPoints)
{
    bind(squareBlob());
    const Vector3 start{2.0f, 0.0f, 2.0f};
    const Vector3 end{2.5f, 0.0f, 2.6f};
    ASSERT_TRUE(mPath.compute(start, end));
    // The points are about 0.78 apart, below the step limit of 1, so nothing is inserted between
    // them.
    ASSERT_EQ(mPath.pointCount(), 2u);
    EXPECT_LT(across(mPath.point(0), start), 1e-3f);
    EXPECT_LT(across(mPath.point(1), end), 1e-3f);
    EXPECT_NEAR(mPath.point(1).y, 0.0f, 0.2f);
    EXPECT_EQ(mPath.currentIndex(), 0u);
    EXPECT_LT(across(mPath.position(), start), 1e-3f);
}

TEST_F(NavPathTest, LongStraightPathIsCutIntoStepsOfAtMostOne)
{
    bind(squareBlob());
    const Vector3 start{1.0f, 0.0f, 5.0f};
    const Vector3 end{6.5f, 0.0f, 5.0f};
    ASSERT_TRUE(mPath.compute(start, end));
    ASSERT_GE(mPath.pointCount(), 6u);
    // Writing i + 1 < count avoids count - 1, which would wrap to a huge unsigned number for an
    // empty path.
    for (uint32_t i = 0; i + 1 < mPath.pointCount(); ++i) {
        EXPECT_LE(distance(mPath.point(i), mPath.point(i + 1)), 1.0f + 1e-3f) << i;
        EXPECT_NEAR(mPath.point(i).z, 5.0f, 1e-3f);
    }
    EXPECT_LT(across(mPath.point(mPath.pointCount() - 1), end), 1e-3f);
}

TEST_F(NavPathTest, PathTurnsTheCornerOnTheMesh)
{
    bind(cornerBlob());
    const Vector3 start{1.0f, 0.0f, 1.0f};
    const Vector3 end{9.0f, 0.0f, 9.0f};
    ASSERT_TRUE(mPath.compute(start, end));
    ASSERT_GE(mPath.pointCount(), 3u);
    float length = 0.0f;
    for (uint32_t i = 0; i < mPath.pointCount(); ++i) {
        const Vector3& p = mPath.point(i);
        // A point must lie in the right arm (x from 8) or in the bottom arm (z up to 2). Cutting
        // the corner would fail both conditions.
        EXPECT_TRUE(p.x >= 8.0f - kEdgeTolerance || p.z <= 2.0f + kEdgeTolerance) << i;
        EXPECT_TRUE(mpManager->isOnNavMesh(0, p)) << i;
        if (i > 0)
            length += distance(mPath.point(i - 1), p);
    }
    EXPECT_LT(across(mPath.point(mPath.pointCount() - 1), end), 1e-3f);
    // The straight line is about 11.3 long but leaves the mesh. Around the inner corner (8, 2) it
    // is about 7.07 + 7.07 = 14.1, well over the required 12.3.
    EXPECT_GT(length, across(start, end) + 1.0f);
}

TEST_F(NavPathTest, UnreachableEndLeadsToTheNearestReachablePoint)
{
    bind(islandsBlob());
    // compute() succeeds even though the end is on the other island. The path then stops at the
    // edge of the first one, level with the target.
    ASSERT_TRUE(mPath.compute({1.0f, 0.0f, 1.0f}, {8.0f, 0.0f, 1.0f}));
    const Vector3& last = mPath.point(mPath.pointCount() - 1);
    EXPECT_NEAR(last.x, 4.0f, kEdgeTolerance);
    EXPECT_NEAR(last.z, 1.0f, 1e-3f);
}

TEST_F(NavPathTest, AdvanceWalksTheSegmentsAndStopsOnTheLastPoint)
{
    bind(squareBlob());
    ASSERT_TRUE(mPath.compute({1.0f, 0.0f, 5.0f}, {4.5f, 0.0f, 5.0f}));
    const Vector3 start = mPath.point(0);

    ASSERT_TRUE(mPath.advance(0.25f));
    EXPECT_NEAR(mPath.position().x, start.x + 0.25f, 1e-4f);
    EXPECT_EQ(mPath.currentIndex(), 0u);

    // Into the third segment: 0.25 + 2.0 from the start.
    ASSERT_TRUE(mPath.advance(2.0f));
    EXPECT_NEAR(mPath.position().x, start.x + 2.25f, 1e-3f);
    // Points are about 1 apart, so 2.25 from the start falls between points 2 and 3. One advance()
    // may cross several segments.
    EXPECT_EQ(mPath.currentIndex(), 2u);
    const Vector3 dir = mPath.direction();
    EXPECT_NEAR(dir.x, 1.0f, 1e-4f);
    EXPECT_NEAR(dir.z, 0.0f, 1e-4f);

    ASSERT_TRUE(mPath.advance(100.0f));
    const Vector3& last = mPath.point(mPath.pointCount() - 1);
    EXPECT_EQ(mPath.position().x, last.x);
    EXPECT_EQ(mPath.position().y, last.y);
    EXPECT_EQ(mPath.position().z, last.z);
    // At the end the index stays on the last segment's first point, so direction() still has two
    // points to work with.
    EXPECT_EQ(mPath.currentIndex(), mPath.pointCount() - 2);
    ASSERT_TRUE(mPath.advance(1.0f)); // already there: stays
    EXPECT_EQ(mPath.position().x, last.x);
}

TEST_F(NavPathTest, DirectionFollowsTheCurrentSegmentAroundTheCorner)
{
    bind(cornerBlob());
    ASSERT_TRUE(mPath.compute({1.0f, 0.0f, 1.0f}, {9.0f, 0.0f, 9.0f}));
    const Vector3 first = mPath.direction();
    // The first leg runs from (1, 1) towards the inner corner (8, 2), so its x part is about 7 /
    // 7.07 = 0.99.
    EXPECT_GT(first.x, 0.7f);
    ASSERT_TRUE(mPath.advance(1000.0f));
    const Vector3 last = mPath.direction();
    EXPECT_GT(last.z, 0.7f);
    EXPECT_NEAR(std::sqrt(last.x * last.x + last.y * last.y + last.z * last.z), 1.0f, 1e-4f);
}

TEST_F(NavPathTest, PathOfOnePointHasTheDefaultDirectionAndDoesNotAdvance)
{
    bind(squareBlob());
    // Start and end the same: nothing to steer to, the path is the start.
    EXPECT_FALSE(mPath.compute({3.0f, 0.0f, 3.0f}, {3.0f, 0.0f, 3.0f}));
    EXPECT_EQ(mPath.pointCount(), 1u);
    const Vector3 dir = mPath.direction();
    EXPECT_EQ(dir.x, 1.0f);
    EXPECT_EQ(dir.y, 0.0f);
    EXPECT_EQ(dir.z, 0.0f);
    // A single point has no segment to walk, unlike a path already at its end, where advance()
    // returns true.
    EXPECT_FALSE(mPath.advance(1.0f));
}

TEST_F(NavPathTest, NoCorridorAnswersFalse)
{
    bind(squareBlob());
    // The start is 20 units off the mesh and finds no polygon. No points are kept, and direction()
    // falls back to +x as it does for a single point.
    EXPECT_FALSE(mPath.compute({30.0f, 0.0f, 30.0f}, {3.0f, 0.0f, 3.0f}));
    EXPECT_EQ(mPath.pointCount(), 0u);
    EXPECT_EQ(mPath.direction().x, 1.0f);
}

TEST_F(NavPathTest, UnboundOrStaleBindingComputesNothing)
{
    Kiv::Testing::LogCapture log;
    EXPECT_FALSE(mPath.compute({1.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(mPath.bindToSlot(5)); // empty slot
    // The slot number is remembered although binding failed, but compute() still refuses to run on
    // it.
    EXPECT_EQ(mPath.slot(), 5u);
    EXPECT_FALSE(mPath.compute({1.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 1.0f}));

    bind(squareBlob());
    ASSERT_TRUE(mPath.compute({1.0f, 0.0f, 1.0f}, {1.5f, 0.0f, 1.0f}));
    // The slot's mesh is replaced: the old binding must not be used.
    ASSERT_EQ(load(0, corridorBlob()), 0);
    EXPECT_FALSE(mPath.compute({1.0f, 0.0f, 1.0f}, {1.5f, 0.0f, 1.0f}));
    ASSERT_TRUE(mPath.bindToSlot(0));
    // Binding again leaves the path without points, so compute() has to be called before it is
    // used.
    EXPECT_EQ(mPath.pointCount(), 0u);
    EXPECT_TRUE(mPath.compute({1.0f, 0.0f, 1.0f}, {1.5f, 0.0f, 1.0f}));
}

} // namespace
