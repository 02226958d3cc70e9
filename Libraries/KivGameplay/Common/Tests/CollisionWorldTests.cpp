#include "KivGameplay/Common/World/CollisionListener.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector2;

namespace {

constexpr uint32_t kNone = CollisionWorld2D::kNoBody;
constexpr float kTolerance = 1e-4f;

uint32_t handleOf(uint32_t type, uint32_t index) { return type << 28 | index; }

struct Call {
    int listener;
    uint64_t other;
    Vector2 point;
    float time;
};

// Appends every contact it hears of to a log shared by all listeners of a
// test, so the order across listeners shows.
class RecordingListener final : public CollisionListener {
public:
    RecordingListener(int id, std::vector<Call>& log) : mId(id), mLog(log) {}
    void onContact(const CollisionContactPoint* contact, uint64_t otherUserValue) override
    {
        mLog.push_back({mId, otherUserValue, contact->mPoint, contact->mTime});
    }

private:
    int mId;
    std::vector<Call>& mLog;
};

class CollisionWorldTest : public ::testing::Test {
protected:
    // A circle that moved from `from` to `to` during the coming step.
    uint32_t addMover(uint64_t user, uint32_t type, Vector2 from, Vector2 to, float radius)
    {
        uint32_t handle = mpWorld->addCircle(user, type, from, 0xFFFFFFFFu, radius);
        mpWorld->setPosition(&handle, to, false, radius);
        return handle;
    }

    RecordingListener* listener(int id)
    {
        mListeners.push_back(std::make_unique<RecordingListener>(id, mLog));
        return mListeners.back().get();
    }

    std::unique_ptr<CollisionWorld2D> mpWorld = std::make_unique<CollisionWorld2D>();
    std::vector<Call> mLog;
    std::vector<std::unique_ptr<RecordingListener>> mListeners;
};

const Vector2 kTriangle[3] = {{0, -5}, {0, 5}, {5, 0}};

} // namespace

TEST_F(CollisionWorldTest, EachTypeHoldsFiveHundredTwelveBodies)
{
    for (uint32_t type = 0; type < 3; ++type) {
        SCOPED_TRACE(type);
        for (uint32_t i = 0; i < 512; ++i) {
            const uint32_t handle = type == 2 ? mpWorld->addPolygon(i, type, kTriangle, 3, 1)
                                              : mpWorld->addCircle(i, type, {float(i), 0}, 1, 0.5f);
            ASSERT_EQ(handle, handleOf(type, i));
        }
        const uint32_t vertices = mpWorld->getVertexCount();
        EXPECT_EQ(mpWorld->addPoint(0, type, {0, 0}, 1), kNone);
        EXPECT_EQ(mpWorld->addCircle(0, type, {0, 0}, 1, 1), kNone);
        EXPECT_EQ(mpWorld->addPolygon(0, type, kTriangle, 3, 1), kNone);
        EXPECT_EQ(mpWorld->getBodyCount(type), 512u);
        EXPECT_EQ(mpWorld->getVertexCount(), vertices); // a refused polygon adds no points

        // After one removal the next add takes the removed index.
        uint32_t removed = handleOf(type, 100);
        mpWorld->remove(&removed);
        EXPECT_EQ(removed, kNone);
        EXPECT_EQ(mpWorld->getBodyCount(type), 511u);
        EXPECT_EQ(mpWorld->addPoint(7, type, {0, 0}, 1), handleOf(type, 100));
        EXPECT_EQ(mpWorld->addPoint(8, type, {0, 0}, 1), kNone);
    }
    EXPECT_EQ(mpWorld->getVertexCount(), 512u * 3u);
}

TEST_F(CollisionWorldTest, IndicesComeBackLastFreedFirst)
{
    std::vector<uint32_t> handles;
    for (uint32_t i = 0; i < 5; ++i)
        handles.push_back(mpWorld->addPoint(i, 1, {0, 0}, 1));
    mpWorld->remove(&handles[1]);
    mpWorld->remove(&handles[3]);
    EXPECT_EQ(mpWorld->addPoint(0, 1, {0, 0}, 1), handleOf(1, 3));
    EXPECT_EQ(mpWorld->addPoint(0, 1, {0, 0}, 1), handleOf(1, 1));
    EXPECT_EQ(mpWorld->addPoint(0, 1, {0, 0}, 1), handleOf(1, 5));
}

TEST_F(CollisionWorldTest, RemovingTheOnlyBodyEmptiesTheType)
{
    uint32_t handle = mpWorld->addCircle(1, 0, {0, 0}, 1, 1);
    ASSERT_EQ(handle, handleOf(0, 0));
    mpWorld->remove(&handle);
    EXPECT_EQ(handle, kNone);
    EXPECT_EQ(mpWorld->getBodyCount(0), 0u);
    EXPECT_EQ(mpWorld->getHandle(0, 0), kNone);
    EXPECT_EQ(mpWorld->addCircle(1, 0, {0, 0}, 1, 1), handleOf(0, 0)); // index 0 is back on the stack
}

TEST_F(CollisionWorldTest, RemovalMovesTheLastBodyIntoTheHole)
{
    std::vector<Vector2> at = {{0, 0}, {10, 0}, {20, 0}};
    std::vector<uint32_t> handles;
    for (uint32_t i = 0; i < 3; ++i) {
        handles.push_back(mpWorld->addCircle(100 + i, 0, at[i], 1, 1));
        mpWorld->setListener(handles[i], listener(int(i)));
    }
    uint32_t first = handles[0];
    mpWorld->remove(&first);
    EXPECT_EQ(mpWorld->getSlot(handles[2]), 0u);
    EXPECT_EQ(mpWorld->getHandle(0, 0), handles[2]);
    EXPECT_EQ(mpWorld->getSlot(handles[1]), 1u);
    EXPECT_EQ(mpWorld->getSlot(handles[0]), kNone);
    EXPECT_EQ(mpWorld->getListener(handles[2]), mListeners[2].get());
    EXPECT_EQ(mpWorld->getListener(handles[0]), nullptr);
    CollisionWorld2D::Bounds bounds{};
    ASSERT_TRUE(mpWorld->getBounds(handles[2], bounds));
    EXPECT_EQ(bounds.mCentre.x, 20.0f);

    // The moved body keeps its listener and user value: a type-1 point on
    // top of it reaches both.
    uint32_t probe = mpWorld->addCircle(7, 1, {20, 0}, 1, 0.5f);
    mpWorld->setListener(probe, listener(9));
    mpWorld->step();
    ASSERT_EQ(mLog.size(), 2u);
    EXPECT_EQ(mLog[0].listener, 2);
    EXPECT_EQ(mLog[0].other, 7u);
    EXPECT_EQ(mLog[1].listener, 9);
    EXPECT_EQ(mLog[1].other, 102u);
}

TEST_F(CollisionWorldTest, BadHandlesChangeNothing)
{
    Kiv::Testing::LogCapture capture;
    uint32_t kept = mpWorld->addCircle(1, 0, {0, 0}, 1, 1);
    uint32_t stale = mpWorld->addCircle(2, 0, {5, 0}, 1, 1);
    uint32_t copy = stale;
    mpWorld->remove(&stale);

    uint32_t none = kNone;
    mpWorld->remove(&none); // no body: nothing, not even a log line
    EXPECT_EQ(none, kNone);
    EXPECT_EQ(capture.count(), 0u);
    mpWorld->remove(nullptr);

    const uint32_t bad[] = {copy, handleOf(3, 0), handleOf(0, 600), handleOf(0, 0) | 1u << 27, handleOf(1, 0)};
    for (uint32_t handle : bad) {
        SCOPED_TRACE(handle);
        uint32_t h = handle;
        mpWorld->remove(&h);
        EXPECT_EQ(h, kNone);
        EXPECT_EQ(mpWorld->getBodyCount(0), 1u);
        mpWorld->setListener(handle, listener(0));
        EXPECT_EQ(mpWorld->getListener(handle), nullptr);
        mpWorld->setPosition(&handle, {50, 50}, true, 3);
        EXPECT_EQ(mpWorld->getSlot(handle), kNone);
    }
    mpWorld->setPosition(nullptr, {50, 50}, true, 3);
    CollisionWorld2D::Bounds bounds{};
    ASSERT_TRUE(mpWorld->getBounds(kept, bounds));
    EXPECT_EQ(bounds.mCentre.x, 0.0f);
    EXPECT_EQ(bounds.mRadius, 1.0f);
    EXPECT_FALSE(mpWorld->getBounds(copy, bounds));
    EXPECT_TRUE(capture.contains("no body"));
}

TEST_F(CollisionWorldTest, UnusableAddsAreRefused)
{
    Kiv::Testing::LogCapture capture;
    const Vector2 four[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    EXPECT_EQ(mpWorld->addPoint(0, 3, {0, 0}, 1), kNone);
    EXPECT_EQ(mpWorld->addCircle(0, 7, {0, 0}, 1, 1), kNone);
    EXPECT_EQ(mpWorld->addPolygon(0, 3, kTriangle, 3, 1), kNone);
    EXPECT_EQ(mpWorld->addPolygon(0, 0, nullptr, 3, 1), kNone);
    EXPECT_EQ(mpWorld->addPolygon(0, 0, four, 0, 1), kNone);
    EXPECT_EQ(mpWorld->addPolygon(0, 0, four, 4, 1), kNone);
    for (uint32_t type = 0; type < 3; ++type)
        EXPECT_EQ(mpWorld->getBodyCount(type), 0u);
    EXPECT_EQ(mpWorld->getVertexCount(), 0u);
    EXPECT_GE(capture.count(), 6u);
}

TEST_F(CollisionWorldTest, AddsSetShapeAndBounds)
{
    const Vector2 points[6] = {{-1, 2}, {3, 2}, {3, 5}, {-1, 2}, {3, 5}, {-1, 5}};
    const uint32_t polygon = mpWorld->addPolygon(1, 0, points, 6, 1);
    const uint32_t circle = mpWorld->addCircle(2, 1, {4, 4}, 1, 2.5f);
    const uint32_t point = mpWorld->addPoint(3, 2, {-3, 1}, 1);
    CollisionWorld2D::Bounds bounds{};
    ASSERT_TRUE(mpWorld->getBounds(polygon, bounds));
    EXPECT_FLOAT_EQ(bounds.mCentre.x, 1.0f);
    EXPECT_FLOAT_EQ(bounds.mCentre.y, 3.5f);
    EXPECT_FLOAT_EQ(bounds.mRadius, 2.5f); // half the 4 x 3 box's diagonal
    ASSERT_TRUE(mpWorld->getBounds(circle, bounds));
    EXPECT_EQ(bounds.mCentre.x, 4.0f);
    EXPECT_EQ(bounds.mRadius, 2.5f);
    ASSERT_TRUE(mpWorld->getBounds(point, bounds));
    EXPECT_EQ(bounds.mCentre.x, -3.0f);
    EXPECT_EQ(bounds.mRadius, 0.0f);
    EXPECT_EQ(mpWorld->getVertexCount(), 6u);

    // The shared store keeps growing past its first block and keeps the
    // earlier polygons' points.
    for (int i = 0; i < 100; ++i)
        ASSERT_NE(mpWorld->addPolygon(i, 2, points, 6, 1), kNone);
    EXPECT_EQ(mpWorld->getVertexCount(), 606u);
    uint32_t first = polygon;
    mpWorld->remove(&first);
    EXPECT_EQ(mpWorld->getVertexCount(), 606u); // removal leaves the points in the store
    float distance = 0.0f;
    uint32_t hit = kNone;
    EXPECT_TRUE(mpWorld->raycastClosest(2, {1, -10}, {0, 1}, &distance, &hit, 1, nullptr, nullptr, 20.0f));
    EXPECT_NEAR(distance, 12.0f, kTolerance);
}

TEST_F(CollisionWorldTest, PositioningKeepsTheBoundsAroundThePath)
{
    struct Case {
        const char* name;
        bool teleport;
        Vector2 to;
        float radius;
        Vector2 centre;
        float boundsRadius;
    };
    const Case cases[] = {
        {"teleport", true, {10, 0}, 2, {10, 0}, 2},
        {"moved", false, {10, 0}, 2, {5, 0}, 7},
        {"barely moved", false, {0.02f, 0}, 2, {0, 0}, 2},
    };
    for (const Case& c : cases) {
        CollisionWorld2D world;
        uint32_t handle = world.addCircle(0, 1, {0, 0}, 1, 1);
        world.setPosition(&handle, c.to, c.teleport, c.radius);
        CollisionWorld2D::Bounds bounds{};
        ASSERT_TRUE(world.getBounds(handle, bounds));
        EXPECT_NEAR(bounds.mCentre.x, c.centre.x, kTolerance) << c.name;
        EXPECT_NEAR(bounds.mCentre.y, c.centre.y, kTolerance) << c.name;
        EXPECT_NEAR(bounds.mRadius, c.boundsRadius, kTolerance) << c.name;
    }

    // Polygons are not positioned.
    uint32_t polygon = mpWorld->addPolygon(0, 0, kTriangle, 3, 1);
    CollisionWorld2D::Bounds before{};
    CollisionWorld2D::Bounds after{};
    ASSERT_TRUE(mpWorld->getBounds(polygon, before));
    mpWorld->setPosition(&polygon, {100, 100}, true, 9);
    ASSERT_TRUE(mpWorld->getBounds(polygon, after));
    EXPECT_EQ(after.mCentre.x, before.mCentre.x);
    EXPECT_EQ(after.mRadius, before.mRadius);
}

TEST_F(CollisionWorldTest, SameTypeBodiesNeverTouch)
{
    for (uint32_t type = 0; type < 3; ++type) {
        CollisionWorld2D world;
        const uint32_t a = world.addCircle(1, type, {0, 0}, 1, 2);
        const uint32_t b = world.addCircle(2, type, {0.5f, 0}, 1, 2);
        const uint32_t c = world.addPolygon(3, type, kTriangle, 3, 1);
        uint32_t d = world.addPoint(4, type, {-1, 0}, 1);
        world.setPosition(&d, {3, 0}, false, 0);
        world.setListener(a, listener(1));
        world.setListener(b, listener(2));
        world.setListener(c, listener(3));
        world.setListener(d, listener(4));
        world.step();
    }
    EXPECT_TRUE(mLog.empty());
}

TEST_F(CollisionWorldTest, RestingOverlappingCirclesTouchEveryStep)
{
    const uint32_t a = mpWorld->addCircle(10, 0, {0, 0}, 1, 1);
    const uint32_t b = mpWorld->addCircle(20, 1, {1.5f, 0}, 1, 1);
    mpWorld->setListener(a, listener(1));
    mpWorld->setListener(b, listener(2));
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        mLog.clear();
        mpWorld->step();
        ASSERT_EQ(mLog.size(), 2u);
        EXPECT_EQ(mLog[0].listener, 1);
        EXPECT_EQ(mLog[0].other, 20u);
        EXPECT_EQ(mLog[0].time, 0.0f);
        EXPECT_EQ(mLog[1].listener, 2);
        EXPECT_EQ(mLog[1].other, 10u);
        EXPECT_EQ(mLog[1].time, 0.0f);
    }
}

TEST_F(CollisionWorldTest, RestingBodiesNeverHitPolygons)
{
    // Points and circles inside the triangle, on its edge and across it, none
    // of them moving.
    const uint32_t polygon = mpWorld->addPolygon(1, 0, kTriangle, 3, 1);
    mpWorld->setListener(polygon, listener(0));
    const Vector2 spots[] = {{1, 0}, {0, 0}, {0, 5}, {-0.5f, 0}};
    for (const Vector2& spot : spots) {
        mpWorld->addPoint(2, 1, spot, 1);
        mpWorld->addCircle(3, 2, spot, 1, 1);
    }
    mpWorld->step();
    mpWorld->step();
    EXPECT_TRUE(mLog.empty());

    // The same point moving across the edge does hit it.
    uint32_t mover = mpWorld->addPoint(4, 1, {-2, 0}, 1);
    mpWorld->setPosition(&mover, {2, 0}, false, 0);
    mpWorld->step();
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_EQ(mLog[0].other, 4u);
    EXPECT_NEAR(mLog[0].time, 0.5f, kTolerance);
    EXPECT_NEAR(mLog[0].point.x, 0.0f, kTolerance);
}

TEST_F(CollisionWorldTest, CircleContactWithAPolygonIsPulledBackByTheRadius)
{
    const uint32_t polygon = mpWorld->addPolygon(1, 0, kTriangle, 3, 1);
    mpWorld->setListener(polygon, listener(0));
    const uint32_t circle = addMover(5, 2, {-5, 1}, {5, 1}, 1);
    mpWorld->setListener(circle, listener(1));
    mpWorld->step();
    ASSERT_EQ(mLog.size(), 2u);
    // The centre crosses x = 0 half way; the rim got there at 0.4.
    for (const Call& call : mLog) {
        EXPECT_NEAR(call.time, 0.4f, kTolerance);
        EXPECT_NEAR(call.point.x, -1.0f, kTolerance);
        EXPECT_NEAR(call.point.y, 1.0f, kTolerance);
    }
    EXPECT_EQ(mLog[0].listener, 0);
    EXPECT_EQ(mLog[0].other, 5u);
    EXPECT_EQ(mLog[1].other, 1u);
}

TEST_F(CollisionWorldTest, ContactsArriveInTimeOrderLowerTypeFirst)
{
    // A rests at the origin; B (type 1) and C (type 2) come in from the right
    // and from above. Found in the order A-B, A-C, B-C; they happen at 0.8,
    // 0.6 and about 0.82.
    const uint32_t a = mpWorld->addCircle(100, 0, {0, 0}, 1, 1);
    const uint32_t b = addMover(200, 1, {10, 0}, {0, 0}, 1);
    const uint32_t c = addMover(300, 2, {0, 5}, {0, 0}, 1);
    mpWorld->setListener(a, listener(0));
    mpWorld->setListener(b, listener(1));
    mpWorld->setListener(c, listener(2));
    mpWorld->step();

    struct Expected {
        int listener;
        uint64_t other;
        float time;
    };
    const float bc = (2.0f - std::sqrt(125.0f)) / -std::sqrt(125.0f);
    const Expected expected[] = {{0, 300, 0.6f}, {2, 100, 0.6f}, {0, 200, 0.8f},
                                 {1, 100, 0.8f}, {1, 300, bc},   {2, 200, bc}};
    ASSERT_EQ(mLog.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mLog[i].listener, expected[i].listener);
        EXPECT_EQ(mLog[i].other, expected[i].other);
        EXPECT_NEAR(mLog[i].time, expected[i].time, kTolerance);
    }
}

TEST_F(CollisionWorldTest, UnpositionedBodiesSweepBackOverTheirLastMove)
{
    const uint32_t wall = mpWorld->addPolygon(1, 0, kTriangle, 3, 1);
    mpWorld->setListener(wall, listener(0));
    addMover(2, 1, {-2, 0}, {-1, 0}, 0); // a point, stopping short of the edge
    mpWorld->step();
    EXPECT_TRUE(mLog.empty());
    // Not positioned again: the next step's path runs from (-1, 0) back to
    // (-2, 0), still short of the edge.
    mpWorld->step();
    EXPECT_TRUE(mLog.empty());

    // Two steps on, the current slot is the one (-1, 0) was written to: a new
    // position replaces it, and the path starts from (-2, 0).
    uint32_t mover = mpWorld->getHandle(1, 0);
    mpWorld->setPosition(&mover, {1, 0}, false, 0);
    mpWorld->step();
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_NEAR(mLog[0].time, 2.0f / 3.0f, kTolerance);
}

TEST_F(CollisionWorldTest, AFullCandidateListIsProcessedEarly)
{
    // 60 x 60 overlapping bounding circles: 3,600 candidates, one batch of
    // 3,000 and one of 600. Only the last type-1 body's path crosses the
    // type-0 circles; the others pass far above them.
    for (int i = 0; i < 60; ++i)
        mpWorld->setListener(mpWorld->addCircle(i, 0, {0, 0}, 1, 1), listener(0));
    for (int i = 0; i < 59; ++i)
        addMover(1000 + i, 1, {-10, 5}, {10, 5}, 0.1f);
    const uint32_t crossing = addMover(2000, 1, {-10, 0}, {10, 0}, 0.1f);
    mpWorld->setListener(crossing, listener(1));
    mpWorld->step();

    int fromCrossing = 0;
    int toCrossing = 0;
    for (const Call& call : mLog) {
        if (call.listener == 0 && call.other == 2000)
            ++toCrossing;
        if (call.listener == 1)
            ++fromCrossing;
    }
    EXPECT_EQ(toCrossing, 60);
    EXPECT_EQ(fromCrossing, 60);
    EXPECT_EQ(mLog.size(), 120u);
}

TEST_F(CollisionWorldTest, ACrowdsRestingContactsComeBodyByBodyInSlotOrder)
{
    // Resting contacts all come at time 0, so they arrive in the order the
    // pairs were found: by type-0 body, then type, then slot. Crowds of 120
    // shots and 60 type-2 bodies scattered over cells, some touching none.
    std::vector<Vector2> centres;
    for (int i = 0; i < 5; ++i) {
        const Vector2 at{float(i) * 7.0f - 14.0f, float(i % 2) * 3.0f};
        centres.push_back(at);
        mpWorld->setListener(mpWorld->addCircle(uint64_t(i), 0, at, 1, 1.5f), listener(0));
    }
    std::vector<std::pair<Vector2, uint32_t>> others; // centre, type
    for (int n = 0; n < 180; ++n) {
        const uint32_t type = n < 120 ? 1 : 2;
        const Vector2 at{std::fmod(float(n) * 3.7f, 40.0f) - 20.0f, std::fmod(float(n) * 1.3f, 12.0f) - 6.0f};
        mpWorld->addCircle(uint64_t(1000 + n), type, at, 1, 0.4f);
        others.emplace_back(at, type);
    }
    mpWorld->step();

    std::vector<uint64_t> expected; // the other user value of each type-0 listener call
    for (size_t i = 0; i < centres.size(); ++i)
        for (uint32_t type = 1; type <= 2; ++type)
            for (size_t n = 0; n < others.size(); ++n) {
                const float dx = others[n].first.x - centres[i].x;
                const float dy = others[n].first.y - centres[i].y;
                if (others[n].second == type && dx * dx + dy * dy < 1.9f * 1.9f)
                    expected.push_back(1000 + n);
            }
    std::vector<uint64_t> heard;
    for (const Call& call : mLog)
        heard.push_back(call.other);
    ASSERT_GT(expected.size(), 10u);
    EXPECT_EQ(heard, expected);
}

TEST_F(CollisionWorldTest, AFullContactListDropsTheRest)
{
    // 100 x 100 resting overlapping circles: 10,000 contacts found, 3,000
    // delivered.
    for (int i = 0; i < 100; ++i) {
        mpWorld->setListener(mpWorld->addCircle(i, 0, {0, 0}, 1, 1), listener(0));
        mpWorld->setListener(mpWorld->addCircle(i, 1, {0.5f, 0}, 1, 1), listener(1));
    }
    mpWorld->step();
    EXPECT_EQ(mLog.size(), 6000u);
}

TEST_F(CollisionWorldTest, NotANumberStaysHarmless)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 20; ++i) {
        mpWorld->setListener(addMover(i, 0, {0, 0}, {float(i % 3), 0}, 1), listener(0));
        addMover(i, 1, {nan, 0}, {1, nan}, 1);
        mpWorld->addCircle(i, 2, {0.5f, 0}, 1, 1);
    }
    mpWorld->addPolygon(0, 2, kTriangle, 3, 1);
    mpWorld->step();
    mpWorld->step();
    float distances[64];
    uint32_t handles[64];
    mpWorld->cast(1, {nan, 0}, {1, 0}, distances, handles, 64, 1, 100.0f, true, nullptr, nullptr);
    SUCCEED();
}

namespace {

// Bodies of type 1 along the x axis for the casts: A at x = 5, B and D both
// at x = 10 (D reusing the smaller index), C at x = 15 in another mask.
class CollisionCastTest : public CollisionWorldTest {
protected:
    void SetUp() override
    {
        uint32_t gone = mpWorld->addCircle(0, 1, {5, 0}, 0x1, 1); // index 0
        mB = mpWorld->addCircle(0, 1, {10, 0}, 0x1, 1); // index 1
        mC = mpWorld->addCircle(0, 1, {15, 0}, 0x2, 1); // index 2
        mpWorld->remove(&gone); // C moves to slot 0
        mA = mpWorld->addCircle(0, 1, {5, 0}, 0x1, 1); // index 0 again, slot 2
        mD = mpWorld->addCircle(0, 1, {10, 0}, 0x1, 1); // index 3
    }

    std::vector<std::pair<float, uint32_t>> cast(uint32_t mask, float length, bool sort, uint32_t maxHits = 16,
                                                 CollisionCastFilter filter = nullptr, void* data = nullptr)
    {
        float distances[16];
        uint32_t handles[16];
        const uint32_t hits =
            mpWorld->cast(1, {0, 0}, {1, 0}, distances, handles, maxHits, mask, length, sort, filter, data);
        std::vector<std::pair<float, uint32_t>> out;
        for (uint32_t i = 0; i < hits; ++i)
            out.emplace_back(distances[i], handles[i]);
        return out;
    }

    uint32_t mA = kNone;
    uint32_t mB = kNone;
    uint32_t mC = kNone;
    uint32_t mD = kNone;
};

using Hits = std::vector<std::pair<float, uint32_t>>;

} // namespace

TEST_F(CollisionCastTest, HitsInSlotOrderOrSortedByDistanceThenHandle)
{
    EXPECT_EQ(cast(0x3, 100.0f, false), (Hits{{14, mC}, {9, mB}, {4, mA}, {9, mD}}));
    EXPECT_EQ(cast(0x3, 100.0f, true), (Hits{{4, mA}, {9, mB}, {9, mD}, {14, mC}}));
    EXPECT_EQ(cast(0x1, 100.0f, true), (Hits{{4, mA}, {9, mB}, {9, mD}}));
    EXPECT_EQ(cast(0x4, 100.0f, true), Hits{});
    // The maximum stops the walk in slot order.
    EXPECT_EQ(cast(0x3, 100.0f, true, 2), (Hits{{9, mB}, {14, mC}}));
    EXPECT_EQ(cast(0x3, 100.0f, true, 0), Hits{});
    // Nothing beyond the length.
    EXPECT_EQ(cast(0x3, 8.5f, true), (Hits{{4, mA}}));
}

TEST_F(CollisionCastTest, FiltersSkipBodiesAndMayShortenTheLength)
{
    struct Seen {
        std::vector<uint32_t> handles;
        uint32_t skip;
        float shortenTo;
    };
    auto filter = [](void* data, uint32_t handle, const Vector2&, const Vector2&, float* length) {
        auto* seen = static_cast<Seen*>(data);
        seen->handles.push_back(handle);
        if (seen->shortenTo > 0.0f)
            *length = seen->shortenTo;
        return handle != seen->skip;
    };
    Seen seen{{}, mB, 0.0f};
    EXPECT_EQ(cast(0x1, 100.0f, true, 16, filter, &seen), (Hits{{4, mA}, {9, mD}}));
    EXPECT_EQ(seen.handles, (std::vector<uint32_t>{mB, mA, mD})); // masked-out C never asked

    Seen shortening{{}, kNone, 6.0f};
    EXPECT_EQ(cast(0x1, 100.0f, true, 16, filter, &shortening), (Hits{{4, mA}}));
}

TEST_F(CollisionCastTest, ClosestHitIsTheFirstAmongEquals)
{
    float distance = -1.0f;
    uint32_t handle = kNone;
    EXPECT_TRUE(mpWorld->raycastClosest(1, {12, 0}, {-1, 0}, &distance, &handle, 0x1, nullptr, nullptr, 100.0f));
    EXPECT_NEAR(distance, 1.0f, kTolerance);
    EXPECT_EQ(handle, mB); // B and D are equally near; B's slot comes first

    distance = -1.0f;
    handle = 12345;
    EXPECT_FALSE(mpWorld->raycastClosest(1, {0, 5}, {1, 0}, &distance, &handle, 0x3, nullptr, nullptr, 100.0f));
    EXPECT_EQ(distance, -1.0f);
    EXPECT_EQ(handle, 12345u);
    EXPECT_FALSE(mpWorld->raycastClosest(1, {12, 0}, {-1, 0}, nullptr, &handle, 0x1, nullptr, nullptr, 100.0f));
}

TEST_F(CollisionWorldTest, CastFromInsideABoundingCircleIsTestedFurther)
{
    // A circle of radius 0.5 that swept from (0, 0) to (20, 0): bounds centre
    // (10, 0), radius 10.5.
    const uint32_t mover = addMover(1, 0, {0, 0}, {20, 0}, 0.5f);
    float distance = 0.0f;
    uint32_t handle = kNone;
    // From (19, -3), inside the bounds, the ray leaves them only at 8.4 and
    // meets the capsule at 2.5.
    EXPECT_TRUE(mpWorld->raycastClosest(0, {19, -3}, {0, 1}, &distance, &handle, 1, nullptr, nullptr, 3.0f));
    EXPECT_NEAR(distance, 2.5f, kTolerance);
    EXPECT_EQ(handle, mover);
    // The capsule itself beyond the length is no hit.
    EXPECT_FALSE(mpWorld->raycastClosest(0, {19, -3}, {0, 1}, &distance, &handle, 1, nullptr, nullptr, 2.0f));
    // From outside, bounds reached beyond the length: not tested further.
    EXPECT_FALSE(mpWorld->raycastClosest(0, {10, -20}, {0, 1}, &distance, &handle, 1, nullptr, nullptr, 5.0f));
    EXPECT_TRUE(mpWorld->raycastClosest(0, {10, -20}, {0, 1}, &distance, &handle, 1, nullptr, nullptr, 25.0f));
    EXPECT_NEAR(distance, 19.5f, kTolerance);
}

TEST_F(CollisionWorldTest, CastAgainstPolygonsUsesTheWholeSegment)
{
    const uint32_t polygon = mpWorld->addPolygon(1, 2, kTriangle, 3, 1);
    float distances[4];
    uint32_t handles[4];
    // Origin (-4, 0), length 8 along a direction of length 2: the segment
    // ends at (12, 0) and meets the edge x = 0 at a quarter, distance 2.
    ASSERT_EQ(mpWorld->cast(2, {-4, 0}, {2, 0}, distances, handles, 4, 1, 8.0f, false, nullptr, nullptr), 1u);
    EXPECT_NEAR(distances[0], 2.0f, kTolerance);
    EXPECT_EQ(handles[0], polygon);
    // Too short to reach the edge.
    EXPECT_EQ(mpWorld->cast(2, {-4, 0}, {1, 0}, distances, handles, 4, 1, 3.0f, false, nullptr, nullptr), 0u);
    // A point body is a capsule of radius 0: only a ray through its path hits.
    uint32_t point = mpWorld->addPoint(2, 1, {0, -2}, 1);
    mpWorld->setPosition(&point, {0, 2}, false, 0);
    ASSERT_EQ(mpWorld->cast(1, {-4, 0}, {1, 0}, distances, handles, 4, 1, 10.0f, false, nullptr, nullptr), 1u);
    EXPECT_NEAR(distances[0], 4.0f, kTolerance);
}

TEST_F(CollisionWorldTest, CastWithBadArgumentsFindsNothing)
{
    Kiv::Testing::LogCapture capture;
    mpWorld->addCircle(1, 0, {5, 0}, 1, 1);
    float distances[4];
    uint32_t handles[4];
    EXPECT_EQ(mpWorld->cast(3, {0, 0}, {1, 0}, distances, handles, 4, 1, 10.0f, false, nullptr, nullptr), 0u);
    EXPECT_EQ(mpWorld->cast(0, {0, 0}, {1, 0}, nullptr, handles, 4, 1, 10.0f, false, nullptr, nullptr), 0u);
    EXPECT_EQ(mpWorld->cast(0, {0, 0}, {1, 0}, distances, nullptr, 4, 1, 10.0f, false, nullptr, nullptr), 0u);
    EXPECT_EQ(mpWorld->cast(0, {0, 0}, {0, 0}, distances, handles, 4, 1, 10.0f, false, nullptr, nullptr), 0u);
    EXPECT_EQ(capture.count(), 3u);
}

TEST(CollisionWorldLifetime, OneCurrentWorldBetweenStartAndStop)
{
    Kiv::Testing::LogCapture capture;
    EXPECT_EQ(currentCollisionWorld(), nullptr);
    CollisionWorld2D* world = createCollisionWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(currentCollisionWorld(), world);
    EXPECT_EQ(createCollisionWorld(), world);
    EXPECT_TRUE(capture.contains("exists already"));
    const Vector2 points[3] = {{0, 0}, {1, 0}, {0, 1}};
    EXPECT_NE(world->addPolygon(0, 0, points, 3, 1), kNone);
    destroyCollisionWorld();
    EXPECT_EQ(currentCollisionWorld(), nullptr);
    destroyCollisionWorld();
    EXPECT_EQ(currentCollisionWorld(), nullptr);
}

// Queries cached against the revision stay right: every change of the
// bodies moves it on, a query does not.
TEST_F(CollisionWorldTest, TheRevisionMovesWithEveryChangeOfTheBodies)
{
    uint32_t seen = mpWorld->revision();
    const auto moved = [&] {
        const bool changed = mpWorld->revision() != seen;
        seen = mpWorld->revision();
        return changed;
    };
    uint32_t circle = mpWorld->addCircle(1, 0, {0, 0}, 1, 1);
    EXPECT_TRUE(moved()) << "add";
    uint32_t wall = mpWorld->addPolygon(2, 0, kTriangle, 3, 1);
    EXPECT_TRUE(moved()) << "add a polygon";
    float distance = 0.0f;
    uint32_t hit = kNone;
    mpWorld->raycastClosest(0, {-5, 0}, {1, 0}, &distance, &hit, 1, nullptr, nullptr, 20.0f);
    EXPECT_FALSE(moved()) << "a cast changes nothing";
    mpWorld->setPosition(&circle, {2, 0}, false, 1);
    EXPECT_TRUE(moved()) << "move";
    mpWorld->step();
    EXPECT_TRUE(moved()) << "step";
    mpWorld->remove(&wall);
    EXPECT_TRUE(moved()) << "remove";
}
