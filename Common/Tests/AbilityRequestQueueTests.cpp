// The players' ability request queue: which requests it keeps, when it drops
// them, what a play removes, how points are pulled in to the ability's
// range, and the handler that replaces the play.
#include "Common/Behaviors/AI/AbilityRequestQueue.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Common/Tests/RoleScene.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

// Ids of the activated abilities, in order. Its address is also the subscriber key on the event
// bus, so SetUp and TearDown must name this same object.
std::vector<uint32_t> gActivated;

void onActivate(void*, CActor*, CAbility* ability) { gActivated.push_back(ability->getId()); }

// What the handler was given.
struct HandlerCall {
    uint32_t abilityId;
    uint32_t mode;
    uint64_t extra;
    uint32_t extra2;
    Vector3 point;
    CActor* target;
};

struct HandlerLog {
    std::vector<HandlerCall> calls;
    // Returned to the queue as the result of the play: true lets the record go, false leaves it
    // held for another try.
    bool answer = true;
    AbilityRequestQueue* echoInto = nullptr; // requests again from inside the play
    AbilityRequestQueue* removeFrom = nullptr; // takes the oldest record out during the play
};

bool recordingHandler(void* context, CActor*, CActor* target, uint32_t abilityId, uint32_t mode, uint64_t extra,
                      uint32_t extra2, const Vector3& point)
{
    auto* log = static_cast<HandlerLog*>(context);
    log->calls.push_back({abilityId, mode, extra, extra2, point, target});
    if (log->echoInto)
        log->echoInto->request(abilityId, target, point, mode, extra, extra2, false);
    // Index 0 is the oldest record, so the records behind it move down while update() is still
    // walking them.
    if (log->removeFrom)
        log->removeFrom->remove(0);
    return log->answer;
}

class AbilityRequestQueueTest : public ::testing::Test {
protected:
    static constexpr uint64_t kRequester = 0x0000a1b2c3d4e5f6ull;
    AbilityRequestQueueTest() : mScene({hero()}) {}
    static Kiv::Testing::TestActor hero()
    {
        Kiv::Testing::TestActor actor;
        actor.name = "Hero";
        for (const char* name : {"Swing", "Dash", "Kick"}) {
            Kiv::Testing::TestAbility ability(name);
            ability.maxCharges = 100.0f;
            ability.baseRange = 4.0f;
            actor.abilities.push_back(ability);
        }
        Kiv::Testing::TestAbility patient("Patient");
        patient.maxCharges = 100.0f;
        patient.inputBufferTime = 0.5f;
        actor.abilities.push_back(patient);
        return actor;
    }
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        setServer(true);
        setClient(true);
        gActivated.clear();
        Kiv::Base::gGameEventBus.subscribe(&gActivated, CAbility::kEventOnAbilityActivate, &onActivate);
        mpActor = mScene.spawnStandard("Hero");
        ASSERT_NE(mpActor, nullptr);
        mpSet = findChild<CAbilitySet>(mpActor);
        ASSERT_NE(mpSet, nullptr);
        // The queue is a plain member here, so its actor is set by hand; without one it ignores
        // requests, as the last test shows.
        mQueue.mpActor = mpActor;
        mScene.advance(1.0f);
    }
    void TearDown() override
    {
        mQueue.clear();
        Kiv::Base::gGameEventBus.unsubscribeAll(&gActivated);
        setServer(false);
        setClient(false);
    }
    // The defaults give a queued request in mode 3 with no target. request() tries the ability at
    // once, so a test that wants a held record has to block the ability first or use a handler
    // that answers false.
    void press(const char* ability, uint32_t mode = 3, bool immediate = false, Vector3 point = Vector3::kZero)
    {
        mQueue.request(hashFnv1a(ability), nullptr, point, mode, kRequester, 0, immediate);
    }
    // Ids in queue order, oldest first, so one comparison checks content and order. The loop goes
    // by count() because records() is null once the queue has emptied.
    std::vector<uint32_t> held() const
    {
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < mQueue.count(); ++i)
            ids.push_back(mQueue.records()[i].mAbilityId);
        return ids;
    }
    // Keeps the ability from starting (as on cooldown).
    void block(const char* ability, bool blocked) { mpSet->findAbility(hashFnv1a(ability))->addDisable(blocked); }
    // The queue keeps a pointer to the log, so the log has to live for as long as requests or
    // updates are made through it.
    void useHandler(HandlerLog& log)
    {
        mQueue.mHandler.mpFunction = &recordingHandler;
        mQueue.mHandler.mpContext = &log;
    }

    Kiv::Solvane::Testing::RoleScene mScene;
    CActor* mpActor = nullptr;
    CAbilitySet* mpSet = nullptr;
    AbilityRequestQueue mQueue;
    const uint32_t mSwing = hashFnv1a("Swing");
    const uint32_t mDash = hashFnv1a("Dash");
    const uint32_t mKick = hashFnv1a("Kick");
};

TEST_F(AbilityRequestQueueTest, KeepsOneRecordPerAbilityAndDropsTheOldestWhenFull)
{
    for (const char* name : {"Swing", "Dash", "Kick"})
        block(name, true);
    // Unknown abilities are ignored.
    press("Missing");
    EXPECT_TRUE(held().empty());

    press("Swing");
    const float first = mQueue.records()[0].mTime;
    mScene.advance(0.1f);
    press("Swing");
    ASSERT_EQ(held(), (std::vector<uint32_t>{mSwing}));
    EXPECT_GT(mQueue.records()[0].mTime, first);

    // With room for two, Swing and Dash fit. Kick is the third, so the oldest, Swing, goes and
    // Dash and Kick remain.
    mQueue.mMaxCount = 2;
    press("Dash");
    EXPECT_EQ(held(), (std::vector<uint32_t>{mSwing, mDash}));
    press("Kick");
    EXPECT_EQ(held(), (std::vector<uint32_t>{mDash, mKick}));
    // Below 1 the maximum counts as 1.
    mQueue.mMaxCount = 0;
    // Dash and Kick both make way, and Swing is the single record left.
    press("Swing");
    EXPECT_EQ(held(), (std::vector<uint32_t>{mSwing}));
    EXPECT_TRUE(gActivated.empty());
}

TEST_F(AbilityRequestQueueTest, TimeOutsDropUntriedRecordsOnlyOnceExceeded)
{
    HandlerLog log;
    useHandler(log);
    // Requested while blocked, the record is held without a call to the handler, so the calls
    // counted below come from update() alone.
    block("Swing", true);
    press("Swing");
    ASSERT_EQ(mQueue.count(), 1u);
    block("Swing", false);
    mScene.advance(0.25f);
    // Exactly at its time-out the record is kept (and tried).
    mQueue.mDefaultTimeout = getWorldTime() - mQueue.records()[0].mTime;
    // A refused play leaves the record in place, so the second update still has something to time
    // out. The window was changed after the request and still counts, because this record has no
    // wait of its own.
    log.answer = false;
    mQueue.update();
    EXPECT_EQ(mQueue.count(), 1u);
    EXPECT_EQ(log.calls.size(), 1u);
    // Just past it, it goes without being tried.
    mQueue.mDefaultTimeout = std::nextafter(mQueue.mDefaultTimeout, 0.0f);
    // The window is now the next float below the record's age, the smallest excess there can be.
    // The call count stays at 1, which shows that the time is checked before the try.
    mQueue.update();
    EXPECT_EQ(mQueue.count(), 0u);
    EXPECT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(mQueue.records(), nullptr);
}

TEST_F(AbilityRequestQueueTest, AnAbilityWithItsOwnWaitKeepsItsRecordForThatLong)
{
    HandlerLog log;
    useHandler(log);
    // Patient is not blocked, so it is tried and refused; that leaves the time as the one thing
    // that can drop its record.
    log.answer = false;
    mQueue.mDefaultTimeout = 0.2f;
    press("Patient");
    ASSERT_EQ(mQueue.count(), 1u);
    EXPECT_FLOAT_EQ(mQueue.records()[0].mTimeout, 0.5f);
    mScene.advance(0.4f); // past the queue's window, within the ability's
    mQueue.update();
    EXPECT_EQ(mQueue.count(), 1u);
    mScene.advance(0.2f);
    mQueue.update();
    EXPECT_EQ(mQueue.count(), 0u);
}

TEST_F(AbilityRequestQueueTest, APlayRemovesTheRecordAndEveryOlderOne)
{
    mQueue.mMaxCount = 3;
    for (const char* name : {"Swing", "Dash", "Kick"}) {
        block(name, true);
        press(name);
    }
    ASSERT_EQ(held(), (std::vector<uint32_t>{mSwing, mDash, mKick}));
    // Swing and Dash stay blocked, so the walk passes them and reaches Kick, the newest; its play
    // takes both older records along.
    block("Kick", false);
    mQueue.update();
    EXPECT_EQ(gActivated, (std::vector<uint32_t>{mKick}));
    EXPECT_TRUE(held().empty());

    // Playing the middle one leaves the newer one held.
    for (const char* name : {"Swing", "Dash", "Kick"})
        press(name);
    // Swing and Dash were still blocked from the first round when requested again. Dash now plays
    // and takes the older Swing with it, while Kick was requested later and stays.
    block("Dash", false);
    mQueue.update();
    EXPECT_EQ(held(), (std::vector<uint32_t>{mKick}));
}

TEST_F(AbilityRequestQueueTest, WhatStopsOrDropsTheTries)
{
    struct Case {
        const char* name;
        uint32_t mode;
        bool dead;
        bool queuedAbilityWaiting;
        size_t heldAfter;
        size_t played;
    };
    const Case cases[] = {
        {"mode 0 is dropped", 0, false, false, 0, 0},
        {"mode 4 is dropped", 4, false, false, 0, 0},
        {"a dead actor drops everything", 3, true, false, 0, 0},
        {"a queued ability with time left holds every try", 3, false, true, 1, 0},
        {"mode 3 plays", 3, false, false, 0, 1}, // last: the ability keeps running
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gActivated.clear();
        // Requested while blocked so that each case starts with a held record, even modes 0 and 4:
        // request() takes them, and it is update() that drops them.
        block("Swing", true);
        press("Swing", c.mode);
        ASSERT_EQ(mQueue.count(), 1u);
        block("Swing", false);
        Component* waiting = nullptr;
        if (c.queuedAbilityWaiting) {
            waiting = createComponent(mpActor, CQueuedAbility::sTypeIndex);
            ASSERT_NE(waiting, nullptr);
            componentAs<CQueuedAbility>(waiting)->mDelay = 1.0f;
        }
        // Set after the request, because a dead actor's requests are refused and there would be no
        // record to drop.
        changeWorldFlags(mpActor, kActorFlagDead, c.dead);
        mQueue.update();
        EXPECT_EQ(mQueue.count(), c.heldAfter);
        EXPECT_EQ(gActivated.size(), c.played);
        changeWorldFlags(mpActor, kActorFlagDead, false);
        if (waiting)
            freeComponentNow(waiting);
        // The case that keeps its record would otherwise hand it on to the next one.
        mQueue.clear();
    }
    // A dead actor takes no requests at all.
    gActivated.clear();
    changeWorldFlags(mpActor, kActorFlagDead, true);
    press("Swing", 3, true);
    press("Dash");
    EXPECT_EQ(mQueue.count(), 0u);
    EXPECT_TRUE(gActivated.empty());
}

TEST_F(AbilityRequestQueueTest, PointsArePulledInToTheAbilitysRange)
{
    HandlerLog log;
    useHandler(log);
    struct Case {
        const char* name;
        uint32_t mode;
        // -9 and -1 are markers, not ranges: -9 keeps the ability's base range of 4, and -1 makes
        // the loop below set a negative multiplier.
        float range; // negative: the ability's own 4
        Vector3 point;
        Vector3 expected;
    };
    // The pull goes along the line from the actor: (10, 0, 0) is 10 away, so with range 4 it is
    // scaled by 4 / 10 to (4, 0, 0). The last case has distance 0 and no direction to scale along;
    // a NaN from it would fail EXPECT_NEAR.
    const Case cases[] = {
        {"mode 1 beyond the range", 1, -9, {10, 0, 0}, {4, 0, 0}},
        {"mode 2 beyond the range", 2, -9, {0, 0, -8}, {0, 0, -4}},
        {"mode 1 within the range", 1, -9, {3, 0, 0}, {3, 0, 0}},
        {"mode 3 is left alone", 3, -9, {10, 0, 0}, {10, 0, 0}},
        {"a negative range counts as 0", 1, -1, {1, 0, 0}, {0, 0, 0}},
        {"on the actor", 1, -9, {0, 0, 0}, {0, 0, 0}},
    };
    mpActor->setTransformFromFacing({0, 0, 0}, {0, 0, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.calls.clear();
        CAbility* ability = mpSet->findAbility(mSwing);
        // A negative override means none, so the range comes from the ability's base range. That
        // is why a negative range has to be reached through the multiplier.
        ability->mRangeOverride = c.range == -9 ? -1.0f : c.range;
        if (c.range == -1) {
            ability->mRangeOverride = -1.0f;
            ability->mRangeMultiplier = -1.0f;
        }
        press("Swing", c.mode, false, c.point);
        // Swing is not blocked, so the request plays at once. The handler answers true, which
        // empties the queue for the next case.
        ASSERT_EQ(log.calls.size(), 1u);
        EXPECT_NEAR(log.calls[0].point.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(log.calls[0].point.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(log.calls[0].point.z, c.expected.z, 1e-5f);
        EXPECT_EQ(log.calls[0].mode, c.mode);
        // A 48-bit world id above 2^32 reaches the handler whole.
        EXPECT_EQ(log.calls[0].extra, kRequester);
        ability->mRangeMultiplier = 1.0f;
    }
    // The handler replaced the play: nothing was activated.
    EXPECT_TRUE(gActivated.empty());
}

TEST_F(AbilityRequestQueueTest, ImmediateRequestsAndEchoesAreNeverKept)
{
    HandlerLog log;
    useHandler(log);
    // While the ability cannot start, an immediate request is lost: nothing is held and the
    // handler is not asked.
    block("Swing", true);
    press("Swing", 3, true);
    EXPECT_EQ(mQueue.count(), 0u);
    EXPECT_TRUE(log.calls.empty());
    block("Swing", false);
    press("Swing", 3, true);
    EXPECT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(mQueue.count(), 0u);

    // A request that arrives while the queue plays (its own play coming
    // back) is not queued; the unplayed record stays held.
    log.calls.clear();
    log.answer = false;
    log.echoInto = &mQueue;
    press("Dash");
    // An echo that was played would show here as a second call. The refused play keeps Dash held,
    // once.
    EXPECT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(held(), (std::vector<uint32_t>{mDash}));

    // A play that takes its own record out: the walk goes on with the record
    // now in its place, which keeps its own point.
    log.echoInto = nullptr;
    mQueue.clear();
    mQueue.mMaxCount = 2;
    // The handler still answers false, so Dash stays held after this first try.
    press("Dash", 1, false, {10, 0, 0});
    block("Swing", true);
    press("Swing", 3, false, {9, 0, 9});
    ASSERT_EQ(held(), (std::vector<uint32_t>{mDash, mSwing}));
    log.removeFrom = &mQueue;
    // Dash at index 0 is played and removed by the handler, so Swing moves to index 0 during the
    // walk. Writing Dash's pulled-in point (4, 0, 0) back by index would overwrite Swing's (9, 0,
    // 9).
    mQueue.update();
    log.removeFrom = nullptr;
    ASSERT_EQ(held(), (std::vector<uint32_t>{mSwing}));
    EXPECT_EQ(mQueue.records()[0].mPoint.x, 9.0f);
    EXPECT_EQ(mQueue.records()[0].mPoint.z, 9.0f);

    // Without an actor nothing happens.
    AbilityRequestQueue loose;
    loose.request(mSwing, nullptr, Vector3::kZero, 3, 0, 0, false);
    loose.update();
    EXPECT_EQ(loose.count(), 0u);
}

} // namespace
} // namespace Kiv::Solvane
