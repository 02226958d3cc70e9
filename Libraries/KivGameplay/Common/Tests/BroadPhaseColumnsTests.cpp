#include "KivGameplay/Common/World/BroadPhaseColumns.h"
#include "KivGameplay/Common/World/CollisionListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace Kiv::Gameplay;
using Bounds = CollisionWorld2D::Bounds;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The walk over every body, one pair at a time.
std::vector<uint16_t> everyPair(const std::vector<Bounds>& bodies, const Bounds& circle)
{
    std::vector<uint16_t> out;
    for (size_t j = 0; j < bodies.size(); ++j)
        if (bodiesMayTouch(circle, bodies[j]))
            out.push_back(uint16_t(j));
    return out;
}

std::vector<uint16_t> fromColumns(BroadPhaseColumns& columns, const Bounds& circle, size_t count)
{
    std::vector<uint16_t> out(BroadPhaseColumns::kMaxBodies);
    out.resize(columns.overlapping(circle, out.data()));
    EXPECT_LE(out.size(), count);
    return out;
}

// Every query against the columns filled from the bodies answers what the
// walk answers, in the same order.
void expectSameAsEveryPair(BroadPhaseColumns& columns, const std::vector<Bounds>& bodies,
                           const std::vector<Bounds>& queries)
{
    columns.fill(bodies.data(), uint32_t(bodies.size()));
    for (size_t q = 0; q < queries.size(); ++q) {
        SCOPED_TRACE(testing::Message() << "query " << q << " at (" << queries[q].mCentre.x << ", "
                                        << queries[q].mCentre.y << ") r " << queries[q].mRadius);
        EXPECT_EQ(fromColumns(columns, queries[q], bodies.size()), everyPair(bodies, queries[q]));
    }
}

Bounds randomCircle(std::mt19937& random, float spread, float maxRadius)
{
    std::uniform_real_distribution<float> at(-spread, spread);
    std::uniform_real_distribution<float> size(0.0f, maxRadius);
    return Bounds{{at(random), at(random)}, size(random)};
}

} // namespace

TEST(BroadPhaseColumns, RandomCrowdsMatchTheWalkOverEveryPair)
{
    struct Case {
        const char* name;
        uint32_t bodies;
        uint32_t queries;
        float spread;
        float maxRadius;
    };
    const Case cases[] = {
        {"a room of kunai", 384, 30, 20.0f, 0.4f},
        {"a full type", 512, 64, 50.0f, 1.0f},
        {"a dense heap", 200, 40, 1.0f, 0.5f},
        {"points only", 100, 20, 10.0f, 0.0f},
        {"large circles", 64, 16, 10.0f, 8.0f},
        {"a part group", 13, 10, 3.0f, 1.0f},
        {"one body", 1, 10, 1.0f, 1.0f},
        {"none", 0, 4, 1.0f, 1.0f},
    };
    std::mt19937 random(1234);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Bounds> bodies;
        for (uint32_t i = 0; i < c.bodies; ++i)
            bodies.push_back(randomCircle(random, c.spread, c.maxRadius));
        std::vector<Bounds> queries;
        for (uint32_t i = 0; i < c.queries; ++i)
            queries.push_back(randomCircle(random, c.spread * 1.5f, 2.0f));
        auto columns = std::make_unique<BroadPhaseColumns>();
        expectSameAsEveryPair(*columns, bodies, queries);
    }
}

TEST(BroadPhaseColumns, TouchingRimsMatchTheWalk)
{
    // Bodies on a lattice, with circles whose rims meet exactly, just overlap
    // or just miss.
    std::vector<Bounds> bodies;
    for (int y = 0; y <= 16; y += 2)
        for (int x = 0; x <= 16; x += 2)
            bodies.push_back(Bounds{{float(x), float(y)}, (x + y) % 4 == 0 ? 0.0f : 0.5f});
    std::vector<Bounds> queries;
    for (float x : {0.0f, 1.0f, 1.5f, 2.0f, 7.999999f, 8.0f, 8.000001f, 16.0f, 17.0f})
        for (float r : {0.0f, 0.5f, 1.0f, 1.5f, std::nextafter(1.5f, 2.0f), std::nextafter(1.5f, 0.0f), 2.0f})
            queries.push_back(Bounds{{x, x * 0.5f}, r});
    auto columns = std::make_unique<BroadPhaseColumns>();
    expectSameAsEveryPair(*columns, bodies, queries);
    // A rim meeting another exactly is no pair; a hair closer is.
    EXPECT_FALSE(bodiesMayTouch(Bounds{{4.0f, 3.5f}, 1.0f}, Bounds{{4.0f, 2.0f}, 0.5f}));
    EXPECT_TRUE(bodiesMayTouch(Bounds{{4.0f, 3.4999998f}, 1.0f}, Bounds{{4.0f, 2.0f}, 0.5f}));
}

TEST(BroadPhaseColumns, HugeAndBrokenCirclesMatchTheWalk)
{
    // Among a crowd: a circle covering the room, one of infinite radius,
    // negative radii, centres that are not numbers or infinite, and bodies
    // very far from the rest.
    std::mt19937 random(99);
    std::vector<Bounds> bodies;
    for (int i = 0; i < 120; ++i)
        bodies.push_back(randomCircle(random, 15.0f, 0.5f));
    bodies[3] = Bounds{{0.0f, 0.0f}, 50.0f};
    bodies[17] = Bounds{{2.0f, 2.0f}, kInf};
    bodies[18] = Bounds{{-3.0f, 1.0f}, -1.5f};
    bodies[40] = Bounds{{kNaN, 0.0f}, 1.0f};
    bodies[41] = Bounds{{0.0f, kInf}, 1.0f};
    bodies[42] = Bounds{{1.0f, 1.0f}, kNaN};
    bodies[60] = Bounds{{1e30f, -1e30f}, 0.5f};
    bodies[61] = Bounds{{-3e6f, 4e6f}, 2.0f};
    std::vector<Bounds> queries;
    for (int i = 0; i < 40; ++i)
        queries.push_back(randomCircle(random, 20.0f, 1.5f));
    queries.push_back(Bounds{{0.0f, 0.0f}, 1000.0f});
    queries.push_back(Bounds{{0.0f, 0.0f}, kInf});
    queries.push_back(Bounds{{-3.0f, 1.0f}, -0.5f});
    queries.push_back(Bounds{{kNaN, 0.0f}, 1.0f});
    queries.push_back(Bounds{{kInf, 0.0f}, 1.0f});
    queries.push_back(Bounds{{1e30f, -1e30f}, 1.0f});
    queries.push_back(Bounds{{-3e6f, 4e6f}, 0.5f});
    auto columns = std::make_unique<BroadPhaseColumns>();
    expectSameAsEveryPair(*columns, bodies, queries);

    // A crowd with no finite body at all: every pair is kept.
    std::vector<Bounds> broken(40, Bounds{{kNaN, kNaN}, 1.0f});
    expectSameAsEveryPair(*columns, broken, {Bounds{{0.0f, 0.0f}, 1.0f}, Bounds{{kNaN, 0.0f}, 1.0f}});
    EXPECT_EQ(fromColumns(*columns, Bounds{{0.0f, 0.0f}, 1.0f}, broken.size()).size(), broken.size());
}

TEST(BroadPhaseColumns, ARefillFollowsMovedAndRemovedBodies)
{
    // The world's removal moves the last body into the hole; a move changes
    // the bounds in place. Each refill answers for the bodies as they are
    // now: bodies gone from the end of a longer fill are never answered.
    std::mt19937 random(7);
    std::vector<Bounds> bodies;
    for (int i = 0; i < 200; ++i)
        bodies.push_back(randomCircle(random, 12.0f, 0.5f));
    std::vector<Bounds> queries;
    for (int i = 0; i < 12; ++i)
        queries.push_back(randomCircle(random, 12.0f, 2.0f));
    auto columns = std::make_unique<BroadPhaseColumns>();
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        expectSameAsEveryPair(*columns, bodies, queries);
        for (int k = 0; k < 5; ++k) {
            const size_t gone = random() % bodies.size();
            bodies[gone] = bodies.back();
            bodies.pop_back();
        }
        for (int k = 0; k < 20; ++k)
            bodies[random() % bodies.size()] = randomCircle(random, 14.0f, 0.5f);
        bodies.push_back(queries[size_t(round) % queries.size()]); // on top of a query
        if (HasFailure())
            return;
    }

    // Sixteen bodies on a query at the origin, then nine: the seven left
    // behind (and the group's unused tail) are never answered.
    std::vector<Bounds> heap(16, Bounds{{0.0f, 0.0f}, 0.5f});
    expectSameAsEveryPair(*columns, heap, {Bounds{{0.0f, 0.0f}, 0.5f}});
    heap.resize(9);
    expectSameAsEveryPair(*columns, heap, {Bounds{{0.0f, 0.0f}, 0.5f}});
}

namespace {

struct Heard {
    int listener;
    uint64_t other;
};

class LoggingListener final : public CollisionListener {
public:
    LoggingListener(int id, std::vector<Heard>& log) : mId(id), mLog(log) {}
    void onContact(const CollisionContactPoint*, uint64_t other) override { mLog.push_back({mId, other}); }

private:
    int mId;
    std::vector<Heard>& mLog;
};

} // namespace

TEST(CollisionWorldBroadPhase, AStepsRestingContactsFollowSlotsAfterRemovalsAndTeleports)
{
    // Eight actors (type 0) and 150 resting shots (type 1): every contact
    // comes at time 0, so the actors' listeners hear their shots by actor
    // slot, then shot slot. Removals move shots to other slots and teleports
    // carry them between actors; the order follows after every change.
    auto world = std::make_unique<CollisionWorld2D>();
    std::vector<Heard> log;
    std::vector<std::unique_ptr<LoggingListener>> listeners;
    std::vector<uint32_t> actors;
    for (int a = 0; a < 8; ++a) {
        const uint32_t handle = world->addCircle(uint64_t(a), 0, {float(a % 4) * 6.0f, float(a / 4) * 6.0f}, 1, 1.0f);
        listeners.push_back(std::make_unique<LoggingListener>(a, log));
        world->setListener(handle, listeners.back().get());
        actors.push_back(handle);
    }
    std::mt19937 random(5);
    std::uniform_real_distribution<float> at(-2.0f, 21.0f);
    std::vector<uint32_t> shots;
    std::vector<uint64_t> users;
    for (int s = 0; s < 150; ++s) {
        shots.push_back(world->addCircle(uint64_t(100 + s), 1, {at(random), at(random) * 0.4f}, 1, 0.2f));
        users.push_back(uint64_t(100 + s));
    }

    size_t checked = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        // The expected order from the bodies' bounds.
        std::vector<std::pair<int, uint64_t>> expected;
        for (uint32_t slot = 0; slot < world->getBodyCount(0); ++slot) {
            const uint32_t actor = world->getHandle(0, slot);
            CollisionWorld2D::Bounds first{};
            ASSERT_TRUE(world->getBounds(actor, first));
            const int id = int(std::find(actors.begin(), actors.end(), actor) - actors.begin());
            for (uint32_t shotSlot = 0; shotSlot < world->getBodyCount(1); ++shotSlot) {
                const uint32_t shot = world->getHandle(1, shotSlot);
                CollisionWorld2D::Bounds second{};
                ASSERT_TRUE(world->getBounds(shot, second));
                const auto index = std::find(shots.begin(), shots.end(), shot) - shots.begin();
                if (bodiesMayTouch(first, second))
                    expected.emplace_back(id, users[size_t(index)]);
            }
        }
        log.clear();
        world->step();
        std::vector<std::pair<int, uint64_t>> heard;
        for (const Heard& h : log)
            heard.emplace_back(h.listener, h.other);
        EXPECT_EQ(heard, expected);
        checked += expected.size();

        // Remove a few shots (the last one moves into each hole) and teleport
        // others onto actors.
        for (int k = 0; k < 6; ++k) {
            const size_t gone = random() % shots.size();
            world->remove(&shots[gone]);
            shots.erase(shots.begin() + std::ptrdiff_t(gone));
            users.erase(users.begin() + std::ptrdiff_t(gone));
        }
        for (int k = 0; k < 10; ++k) {
            const uint32_t shot = shots[random() % shots.size()];
            const int onto = int(random() % 8);
            world->setPosition(&shot, {float(onto % 4) * 6.0f + 0.5f, float(onto / 4) * 6.0f}, true, 0.2f);
        }
    }
    EXPECT_GT(checked, 50u);
}
