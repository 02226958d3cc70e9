/*
 * Calls the event methods of shot triggers by hand on a live shot and checks which blocks ran and
 * what context they saw. Probe blocks appended to a trigger write one record per run into a list
 * the fixture owns, and the tests count and read that list. The fixture supplies an owner, a
 * launcher and a mate on one team, a foe on another, an actor without a team, and a shot already
 * launched at a point ten units along x. Later tests turn to the context the blocks receive and to
 * how triggers are bound and linked to a shot.
 */
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CPhysicsSimShot.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "Testing/Scenarios/ActorScene.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

// What one block run saw.
struct Seen {
    std::string block;
    // Null when the event involves no actor, as with a world contact.
    CActor* contextActor;
    uint64_t payload;
    // Tells an absent payload from a payload of zero: onStart leaves it 0, a hit or a world
    // contact sets it to 1.
    uint8_t payloadPresent;
};

// Records each run and answers a scripted sequence (1 when used up).
class ProbeBlock : public ShotBlock {
public:
    // Keeps a reference to the list, which must therefore outlive the block.
    ProbeBlock(std::string name, std::vector<Seen>& seen, std::deque<uint32_t> results = {})
        : mName(std::move(name)), mSeen(seen), mResults(std::move(results))
    {
    }
    // A result of 0 suspends the trigger's block list at this block; 1 lets the next block run.
    // The record is written first, so a suspended run counts as well.
    uint32_t execute(ShotContext& context) override
    {
        mSeen.push_back({mName, context.mpContextActor, context.mPayload, context.mbPayloadPresent});
        // With the script {0} the first run answers 0 and every later one 1.
        if (mResults.empty())
            return 1;
        const uint32_t result = mResults.front();
        mResults.pop_front();
        return result;
    }

private:
    std::string mName;
    std::vector<Seen>& mSeen;
    std::deque<uint32_t> mResults;
};

// Block memory outliving the triggers, which destroy (never free) their
// blocks as a shot's arena would.
class BlockMemory {
public:
    // Builds the block inside a buffer held here. Destroying it is left to the trigger; this class
    // releases nothing but the raw memory.
    template <class Block, class... Args>
    Block* make(Args&&... args)
    {
        // The division rounds down and the added unit covers the rest: a 40-byte block with
        // 16-byte units gets 40 / 16 + 1 = 3 units, or 48 bytes. Using max_align_t as the unit
        // also gives the alignment that ordinary types need.
        mBuffers.push_back(std::make_unique<std::max_align_t[]>(sizeof(Block) / sizeof(std::max_align_t) + 1));
        return new (mBuffers.back().get()) Block(std::forward<Args>(args)...);
    }

private:
    // Growing the vector moves the owning pointers and not the buffers, so blocks handed out
    // earlier keep their addresses.
    std::vector<std::unique_ptr<std::max_align_t[]>> mBuffers;
};

// The default radius of 0.5 is what ReachTargetTakesTheTargetsRadius relies on when it places the
// shot 0.6 and then 0.4 from its aim.
Kiv::Testing::TestActor actorNamed(const char* name, float radius = 0.5f)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    actor.radius = radius;
    return actor;
}

// GoogleTest does not allow ASSERT in a constructor, so the constructor puts up with null actors
// and SetUp fails the test before its body can use them.
class ShotTriggersTest : public ::testing::Test {
protected:
    ShotTriggersTest()
    {
        mpOwner = spawnOfTeam(1, {0.0f, 0.0f, 0.0f});
        mpLauncher = spawnOfTeam(1, {1.0f, 0.0f, 0.0f});
        mpMate = spawnOfTeam(1, {2.0f, 0.0f, 0.0f});
        mpFoe = spawnOfTeam(2, {3.0f, 0.0f, 0.0f});
        mpLoner = spawnOfTeam(CActor::kNoTeam, {4.0f, 0.0f, 0.0f});
        // The shot sits on an actor of its own, distinct from owner and launcher, so a mix-up
        // between the three would show.
        CActor* carrier = mScene.spawnStandard("StActor", {0.0f, 0.0f, 0.0f});
        mpShot = carrier ? static_cast<CShot*>(createComponent(carrier, CShot::sTypeIndex)) : nullptr;
        if (mpShot)
            mpShot->launchToLocation(0, mpOwner, mpLauncher, {0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, nullptr);
    }

    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        ASSERT_TRUE(mpOwner && mpLauncher && mpMate && mpFoe && mpLoner);
        ASSERT_NE(mpShot, nullptr);
    }

    CActor* spawnOfTeam(uint8_t team, const Vector3& at)
    {
        CActor* actor = mScene.spawnStandard("StActor", at);
        if (actor)
            actor->mTeam = team;
        return actor;
    }

    // Returns the trigger it was given, so the call can stand inside an array or another
    // expression. Without a script the probe answers 1 each time.
    template <class Trigger>
    Trigger* withProbe(Trigger* trigger, std::deque<uint32_t> results = {})
    {
        trigger->mBlocks.append(mBlocks.make<ProbeBlock>("probe", mSeen, std::move(results)));
        return trigger;
    }

    // Blocks and triggers linked to the shot outlive it, as its arena would.
    BlockMemory mBlocks;
    std::vector<Seen> mSeen;
    // Members are destroyed in reverse order, so the scene goes first, with the shot and its
    // linked triggers, while mSeen and the block memory still exist. Keep it declared after both.
    Kiv::Testing::ActorScene mScene{{actorNamed("StActor")}};
    CActor* mpOwner = nullptr;
    CActor* mpLauncher = nullptr;
    CActor* mpMate = nullptr;
    CActor* mpFoe = nullptr;
    CActor* mpLoner = nullptr;
    CShot* mpShot = nullptr;
};

} // namespace

TEST_F(ShotTriggersTest, HitFilter)
{
    struct Case {
        const char* name;
        std::function<void(ShotTrigger_Hit&)> configure;
        std::vector<CActor*> passing;
        std::vector<CActor*> ignored;
    };
    // By default the foe and the loner pass because they are not on the owner's team 1. The
    // launcher has a switch of its own: it is on team 1 too, yet "same team" still ignores it
    // until mbAllowLauncher is set.
    const std::vector<Case> cases = {
        {"defaults", [](ShotTrigger_Hit&) {}, {mpFoe, mpLoner}, {mpLauncher, mpOwner, mpMate}},
        {"same team", [](ShotTrigger_Hit& t) { t.mbSameTeam = 1; }, {mpOwner, mpMate}, {mpLauncher, mpFoe, mpLoner}},
        {"same team without owner",
         [](ShotTrigger_Hit& t) {
             t.mbSameTeam = 1;
             ShotTrigger::excludeOwner(&t);
         },
         {mpMate},
         {mpOwner, mpLauncher, mpFoe}},
        {"launcher allowed", [](ShotTrigger_Hit& t) { t.mbAllowLauncher = 1; t.mbSameTeam = 1; }, {mpLauncher}, {}},
        {"world id", [this](ShotTrigger_Hit& t) { t.mActorId = getWorldId(mpFoe); }, {mpFoe}, {mpLoner}},
        {"required flag", [](ShotTrigger_Hit& t) { t.mFlagMask = 0x400000; }, {mpFoe}, {mpLoner}},
        {"excluded flag", [](ShotTrigger_Hit& t) { t.mFlagMask = uint64_t(0x400000) << 32; }, {mpLoner}, {mpFoe}},
    };
    // The lower half of mFlagMask names flags an actor must have, the upper half flags it must not
    // have. With the flag on the foe alone, 0x400000 lets the foe pass and holds the loner back,
    // and the same bit shifted up by 32 does the reverse.
    changeWorldFlags(mpFoe, 0x400000, true);
    for (const Case& c : cases) {
        // A new trigger for each case, so that no setting carries over to the next.
        ShotTrigger_Hit trigger;
        withProbe(&trigger);
        c.configure(trigger);
        for (CActor* actor : c.passing) {
            mSeen.clear();
            trigger.onFirstHit(mpShot, actor, 0x77);
            // ASSERT, because the next lines read element 0.
            ASSERT_EQ(mSeen.size(), 1u) << c.name;
            EXPECT_EQ(mSeen[0].contextActor, actor) << c.name;
            EXPECT_EQ(mSeen[0].payload, 0x77u) << c.name;
            EXPECT_EQ(mSeen[0].payloadPresent, 1) << c.name;
        }
        for (CActor* actor : c.ignored) {
            mSeen.clear();
            trigger.onFirstHit(mpShot, actor, 0x77);
            EXPECT_TRUE(mSeen.empty()) << c.name;
        }
        // Later hits are not the hit trigger's.
        mSeen.clear();
        trigger.onHit(mpShot, mpFoe, 0);
        EXPECT_TRUE(mSeen.empty()) << c.name;
    }
}

TEST_F(ShotTriggersTest, OwnerWithoutTeamLetsEveryoneButTheLauncherPass)
{
    // The trigger has no team to compare with, so four of the five actors pass. The launcher is
    // still held back by its own rule; otherwise the count would be five.
    mpOwner->mTeam = CActor::kNoTeam;
    ShotTrigger_Hit trigger;
    withProbe(&trigger);
    for (CActor* actor : {mpOwner, mpMate, mpFoe, mpLoner})
        trigger.onFirstHit(mpShot, actor, 0);
    trigger.onFirstHit(mpShot, mpLauncher, 0);
    EXPECT_EQ(mSeen.size(), 4u);
    // Without an owner the shot's own team decides.
    mpShot->mOwner = {};
    // The mate is held back and the foe passes although the owner's mTeam was cleared above: the
    // shot had been launched in the fixture's constructor, before that change.
    mSeen.clear();
    trigger.onFirstHit(mpShot, mpMate, 0);
    trigger.onFirstHit(mpShot, mpFoe, 0);
    ASSERT_EQ(mSeen.size(), 1u);
    EXPECT_EQ(mSeen[0].contextActor, mpFoe);
}

TEST_F(ShotTriggersTest, EventTriggersFireOnTheirEventOnly)
{
    ShotTrigger_Start start;
    ShotTrigger_MotionStopped stopped;
    ShotTrigger_MotionFinished finished;
    ShotTrigger_Expire expire;
    ShotTrigger_Stop stop;
    ShotTrigger_WorldContact contact;
    ShotTrigger* all[] = {withProbe(&start), withProbe(&stopped), withProbe(&finished),
                          withProbe(&expire), withProbe(&stop),    withProbe(&contact)};
    // Listed in the same order as the triggers, one event for each.
    const std::vector<std::function<void(ShotTrigger&)>> events = {
        [this](ShotTrigger& t) { t.onStart(mpShot); },
        [this](ShotTrigger& t) { t.onMotionStopped(mpShot); },
        [this](ShotTrigger& t) { t.onMotionFinished(mpShot); },
        [this](ShotTrigger& t) { t.onExpire(mpShot); },
        [this](ShotTrigger& t) { t.onStop(mpShot, {1.0f, 0.0f, 0.0f}); },
        [this](ShotTrigger& t) { t.onWorldContact(mpShot, 0x55); },
    };
    // Every event goes to all six triggers, and just one of them may run its probe. The update,
    // hit and volume calls that follow must add nothing, so round e ends with e + 1 records.
    for (size_t e = 0; e < events.size(); ++e) {
        for (ShotTrigger* trigger : all) {
            events[e](*trigger);
            trigger->onUpdate(mpShot);
            trigger->onHit(mpShot, mpFoe, 1);
            trigger->onVolumeEnter(mpShot, mpFoe);
            trigger->onVolumeExit(mpShot, mpFoe);
        }
        ASSERT_EQ(mSeen.size(), e + 1) << e;
    }
    // Each round adds one record, so the index is the event's place in the list: 0 is the start, 5
    // the world contact.
    EXPECT_EQ(mSeen[0].payloadPresent, 0);
    EXPECT_EQ(mSeen[5].payload, 0x55u);
    EXPECT_EQ(mSeen[5].payloadPresent, 1);
    EXPECT_EQ(mSeen[5].contextActor, nullptr);
}

TEST_F(ShotTriggersTest, PeriodicFiresWhenTheGameTimeReachesThePeriod)
{
    // The period is left at its default. Four updates of 0.25 s fill it, so it is 1 s, and as 0.25
    // is exact in binary the sum reaches it without rounding.
    ShotTrigger_Periodic trigger;
    withProbe(&trigger);
    std::vector<int> firedAt;
    for (int update = 1; update <= 8; ++update) {
        // onUpdate takes no time argument; the trigger sees time pass because the scene's clock
        // has moved.
        mScene.advance(0.25f);
        const size_t before = mSeen.size();
        trigger.onUpdate(mpShot);
        if (mSeen.size() > before)
            firedAt.push_back(update);
    }
    EXPECT_EQ(firedAt, (std::vector<int>{4, 8}));
    EXPECT_EQ(trigger.mElapsed, 0.0f);
}

TEST_F(ShotTriggersTest, PeriodicCountsFramesThatSumToThePeriodAsReachingIt)
{
    // Frame deltas whose float sum falls just short of the period.
    const struct {
        float delta;
        float period;
        // The period divided by the frame delta, rounded up: 0.1 / 0.03 is 3.33, so the fourth
        // update fires.
        int every;
    } cases[] = {{0.02f, 0.1f, 5}, {1.0f / 60.0f, 0.1f, 6}, {1.0f / 60.0f, 1.0f, 60}, {0.03f, 0.1f, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delta);
        ShotTrigger_Periodic trigger;
        trigger.mPeriod = c.period;
        withProbe(&trigger);
        mSeen.clear();
        std::vector<int> firedAt;
        for (int update = 1; update <= 3 * c.every; ++update) {
            mScene.advance(c.delta);
            const size_t before = mSeen.size();
            trigger.onUpdate(mpShot);
            if (mSeen.size() > before)
                firedAt.push_back(update);
        }
        // Time beyond the period is dropped. At 0.03 s a frame the fourth update reaches 0.12; if
        // the extra 0.02 were carried over, the next firing would come at update 7 (0.02 + 0.09 =
        // 0.11) and not at 8.
        EXPECT_EQ(firedAt, (std::vector<int>{c.every, 2 * c.every, 3 * c.every}));
    }
}

TEST_F(ShotTriggersTest, ReachTargetWithoutAnAimedAtActor)
{
    ShotTrigger_ReachTarget trigger;
    withProbe(&trigger);
    mpShot->setPosition({9.75f, 0.0f, 0.0f}); // 0.25 from the point
    trigger.onUpdate(mpShot);
    EXPECT_TRUE(mSeen.empty());
    mpShot->setPosition({9.85f, 0.0f, 0.0f}); // within the 0.2 floor
    trigger.onUpdate(mpShot);
    ASSERT_EQ(mSeen.size(), 1u);
    // The shot was launched at the point (10, 0, 0), so reaching it names no actor.
    EXPECT_EQ(mSeen[0].contextActor, nullptr);
    trigger.onFirstHit(mpShot, mpFoe, 0); // not its target
    EXPECT_EQ(mSeen.size(), 1u);
}

TEST_F(ShotTriggersTest, ReachTargetTakesTheTargetsRadius)
{
    mpShot->launchAtActor(0, mpOwner, mpLauncher, {0.0f, 0.0f, 0.0f}, mpFoe, nullptr);
    ASSERT_EQ(mpShot->getTarget(), mpFoe);
    ShotTrigger_ReachTarget trigger;
    withProbe(&trigger);
    // Read from the shot, so the offsets below are measured from the point it really aims at,
    // whatever its height.
    const Vector3 aim = *mpShot->getTargetPosition();
    mpShot->setPosition({aim.x - 0.6f, aim.y, aim.z});
    trigger.onUpdate(mpShot);
    EXPECT_TRUE(mSeen.empty());
    // The radius is taken over during an update even if the shot is still too far away to fire.
    EXPECT_FLOAT_EQ(trigger.mRadius, mpFoe->getBodyRadius());
    mpShot->setPosition({aim.x - 0.4f, aim.y, aim.z});
    trigger.onUpdate(mpShot);
    // A first hit on the target fires the trigger too, this time with a payload, which makes the
    // second record.
    trigger.onFirstHit(mpShot, mpFoe, 9);
    ASSERT_EQ(mSeen.size(), 2u);
    EXPECT_EQ(mSeen[0].contextActor, mpFoe);
    EXPECT_EQ(mSeen[1].contextActor, mpFoe);
    EXPECT_EQ(mSeen[1].payload, 9u);
    // A given radius is kept.
    ShotTrigger_ReachTarget given;
    withProbe(&given);
    given.mRadius = 0.1f;
    // The shot still stands 0.4 from its aim. Without this flag the foe's 0.5 would replace the
    // 0.1 and a third record would appear.
    given.mbRadiusGiven = 1;
    given.onUpdate(mpShot);
    EXPECT_EQ(given.mRadius, 0.1f);
    EXPECT_EQ(mSeen.size(), 2u);
}

TEST_F(ShotTriggersTest, SuspendedListRestartsAtTheNextEvent)
{
    ShotTrigger_Periodic trigger;
    trigger.mPeriod = 0.0f; // every update
    // The first update stops at the probe's 0, so "second" does not run. The next one begins with
    // the probe again, gets 1 and goes on to "second": the list does not resume where it stopped.
    withProbe(&trigger, {0});
    trigger.mBlocks.append(mBlocks.make<ProbeBlock>("second", mSeen));
    trigger.onUpdate(mpShot);
    trigger.onUpdate(mpShot);
    std::vector<std::string> order;
    for (const Seen& seen : mSeen)
        order.push_back(seen.block);
    EXPECT_EQ(order, (std::vector<std::string>{"probe", "probe", "second"}));
}

TEST_F(ShotTriggersTest, CollectTargetsByKind)
{
    mpShot->launchAtActor(0, mpOwner, mpLauncher, {0.0f, 0.0f, 0.0f}, mpFoe, nullptr);
    ShotContext context;
    context.init(mpShot, 0.0f);
    // The mate, the loner, the owner, the launcher and the foe each stand for a different source,
    // so a kind that reads the wrong one is noticed.
    context.mpContextActor = mpMate;
    context.mSelection.add(mpLoner);
    ActorSelection scratch;
    struct Case {
        uint8_t kind;
        CActor* expected; // null: an empty selection
        // Kinds 0 and 6 give a null pointer, which callers must tell apart from an empty
        // selection.
        bool none;
    };
    const Case cases[] = {{1, mpMate, false}, {2, mpOwner, false}, {3, mpLauncher, false},
                          {4, mpFoe, false},  {0, nullptr, true},  {6, nullptr, true}};
    for (const Case& c : cases) {
        scratch.add(mpOwner); // cleared by every call
        ActorSelection* result = context.collectTargets(c.kind, scratch);
        if (c.none) {
            EXPECT_EQ(result, nullptr) << int(c.kind);
            continue;
        }
        ASSERT_EQ(result, &scratch) << int(c.kind);
        ASSERT_EQ(scratch.count(), 1u) << int(c.kind);
        EXPECT_EQ(scratch.actorAt(0), c.expected) << int(c.kind);
    }
    // Kind 5 hands back the context's own selection and not the scratch one, so callers have to
    // use the returned pointer.
    EXPECT_EQ(context.collectTargets(5, scratch), &context.mSelection);
    // Absent actors give an empty selection.
    context.mpContextActor = nullptr;
    EXPECT_EQ(context.collectTargets(1, scratch)->count(), 0u);
    // Aiming the shot at a point takes its target actor away, so kind 4 finds nobody.
    mpShot->setTargetPosition({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(context.collectTargets(4, scratch)->count(), 0u);
}

TEST_F(ShotTriggersTest, ContextDefaultsAndEffects)
{
    ShotContext context;
    context.init(mpShot, 2.0f);
    EXPECT_EQ(context.getShotActor(), findActor(mpShot));
    EXPECT_EQ(context.mFactor, 0.65f);
    EXPECT_EQ(context.mValue, 2.0f);
    EXPECT_EQ(context.getVariables(), &mpShot->mVariables);
    // Index 2 leads to the shot's own variables; an index with no variables behind it, such as 99,
    // gives null.
    EXPECT_EQ(context.resolveVariables(2), &mpShot->mVariables);
    EXPECT_EQ(context.resolveVariables(99), nullptr);

    // The roles are process-wide and other tests see them, so they are saved here and put back at
    // the end. The checks in between are EXPECTs, which cannot leave the function before that.
    const bool server = isServer();
    const bool client = isClient();
    setServer(false);
    setClient(true);
    setNetworkedSession(true);
    // Set up again so that the context starts out under the new roles: a client in a networked
    // session neither simulates nor applies effects.
    context.init(mpShot, 0.0f);
    EXPECT_FALSE(context.isSimulating());
    EXPECT_FALSE(context.shouldApplyEffects());
    setServer(true); // the host applies effects whatever it simulates
    // Forced to 0 so that the server role alone accounts for the result.
    context.mbSimulate = 0;
    EXPECT_TRUE(context.shouldApplyEffects());
    setNetworkedSession(false);
    setServer(server);
    setClient(client);
}

TEST_F(ShotTriggersTest, BindingAndLookup)
{
    ShotTrigger_Hit hit;
    // Returns the trigger passed in; the third argument ends up as its flag mask.
    EXPECT_EQ(ShotTrigger::bindComponent(&hit, mpShot, 0x8), &hit);
    EXPECT_EQ(hit.mFlagMask, 0x8u);
    Component* body = findChildOfType(mpShot, CPhysicsSimShot::sTypeIndex);
    EXPECT_NE(body, nullptr);
    ShotTrigger_Start start;
    EXPECT_EQ(ShotTrigger::bindComponent(&start, mpShot), &start);
    EXPECT_EQ(findChildOfType(mpShot, CPhysicsSimShot::sTypeIndex), body); // one body
    EXPECT_EQ(ShotTrigger::excludeOwner(&hit)->mbAllowOwner, 0);

    // Linked triggers go with the shot (destroyed with their blocks).
    auto* first = withProbe(mBlocks.make<ShotTrigger_Start>());
    auto* second = mBlocks.make<ShotTrigger_Expire>();
    mpShot->addTrigger(first);
    mpShot->addTrigger(second);
    // The hit and start triggers above were bound but not added, and they are not in the list.
    // Added triggers keep the order in which they were added.
    EXPECT_EQ(mpShot->getFirstTrigger(), first);
    EXPECT_EQ(first->mpNext, second);

    EXPECT_EQ(findShotById(getWorldId(mpShot)), mpShot);
    EXPECT_EQ(findShotById(0), nullptr);
    // The id is valid but belongs to an actor that is not a shot, so the lookup gives null, as it
    // does for id 0.
    EXPECT_EQ(findShotById(getWorldId(mpFoe)), nullptr);
}
