// The flying shot: expiry, the motion step, its body and contacts, the
// detonation and finish, its variables; the projectile actions and the
// visibility-volume, close-game and debug actions with their packets.
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionActorDebugString.h"
#include "KivGameplay/Common/Actions/ActionCloseGame.h"
#include "KivGameplay/Common/Actions/ActionDebugText.h"
#include "KivGameplay/Common/Actions/ActionDetonateProjectile.h"
#include "KivGameplay/Common/Actions/ActionEnterVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ActionFireProjectile.h"
#include "KivGameplay/Common/Actions/ActionLeaveVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ShotPacketReceivers.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/CPhysicsSimShot.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/CShotCollisionVolume.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <map>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

// Every hook a shot raises, as one word each.
std::string gHooks;

// All triggers write to the same string, so two of them on one shot show up as doubled words, and
// the order of the hooks can be read across both.
class RecordingTrigger : public ShotTrigger {
public:
    void onStart(CShot*) override { gHooks += "start;"; }
    void onUpdate(CShot*) override { gHooks += "update;"; }
    void onMotionStopped(CShot*) override { gHooks += "stopped;"; }
    void onMotionFinished(CShot*) override { gHooks += "finished;"; }
    void onFirstHit(CShot*, CActor*, uint64_t) override { gHooks += "firstHit;"; }
    void onHit(CShot*, CActor*, uint64_t) override { gHooks += "hit;"; }
    void onExpire(CShot*) override { gHooks += "expire;"; }
    void onVolumeEnter(CShot*, CActor*) override { gHooks += "volumeEnter;"; }
    void onVolumeExit(CShot*, CActor*) override { gHooks += "volumeExit;"; }
    void onWorldContact(CShot*, uint64_t) override { gHooks += "world;"; }
    void onStop(CShot*, const Vector3&) override { gHooks += "stop;"; }
};

// Moves 1 unit per second along +x; answers what it is told.
class StepMotion : public ShotMotion {
public:
    // The step is as long as the frame: a frame of 0.1 s moves the shot by 0.1. The tests below
    // work out positions from this.
    int32_t update(CShot* shot, float dt) override
    {
        ++sSteps;
        Vector3 position = shot->getPosition();
        position.x += dt;
        shot->setPosition(position);
        return sResult;
    }
    // Static, because the shot makes its motion itself from the definition and the tests do not
    // hold a pointer to it. SetUp puts both values back for each test.
    static int sSteps;
    static int32_t sResult;
};
int StepMotion::sSteps = 0;
int32_t StepMotion::sResult = kShotKeepFlying;

// The trigger lives in the shot's arena, so nothing here deletes it. When the arena has no room
// the result is null, which callers can check.
RecordingTrigger* addRecordingTrigger(CShot* shot)
{
    void* memory = shot->getArena().allocate(sizeof(RecordingTrigger), 8);
    auto* trigger = memory ? new (memory) RecordingTrigger() : nullptr;
    shot->addTrigger(trigger);
    return trigger;
}

// Two recording triggers, a body and the stepping motion.
void buildRecorded(CShot* shot, void*)
{
    // One second, or ten frames of 0.1. Tests that use this definition have to be through before
    // then, or an expiry mixes into the words they compare.
    shot->setLifetime(1.0f);
    createShotMotion<StepMotion>(shot);
    addRecordingTrigger(shot);
    addRecordingTrigger(shot);
    // The radius is still 0 at this point, so the shot gets a point body.
    shot->ensurePhysics();
}
// Without a motion or a body, nothing but age and detonation can end this shot, and its single
// trigger writes each hook once.
void buildStill(CShot* shot, void*)
{
    shot->setLifetime(1.0f);
    addRecordingTrigger(shot);
}
// Triggers that only have the base's update, which does nothing.
void buildIdle(CShot* shot, void*)
{
    shot->setLifetime(1.0f);
    for (int i = 0; i < 2; ++i) {
        void* memory = shot->getArena().allocate(sizeof(ShotTrigger), 8);
        shot->addTrigger(memory ? new (memory) ShotTrigger() : nullptr);
    }
}
// The name ties a builder to a shot: shoot() hashes the same text to ask for it, so both spellings
// have to match.
const ShotDefinitionLink kIdle{"FlightTest_Idle", &buildIdle};
const ShotDefinitionLink kRecorded{"FlightTest_Recorded", &buildRecorded};
const ShotDefinitionLink kStill{"FlightTest_Still", &buildStill};

// What the triggers of the paying shots delivered, one word a payment.
std::string gPaid;

// Stands for whatever a trigger delivers, such as damage. One word is added per execution, so a
// second delivery is visible as a repeated word.
class PayBlock : public ShotBlock {
public:
    explicit PayBlock(const char* word) : mpWord(word) {}
    uint32_t execute(ShotContext&) override
    {
        gPaid += mpWord;
        return 1;
    }
    // The pointer is kept and the text is not copied, so the word has to outlive the shot; the
    // builders pass string literals.
    const char* mpWord;
};

// Detonates its shot where it is: finally, or only for show as a machine
// that does not simulate the shot does.
class DetonateBlock : public ShotBlock {
public:
    explicit DetonateBlock(bool final) : mbFinal(final) {}
    uint32_t execute(ShotContext& context) override
    {
        // The end point is the place where the shot already is, so there is no distance left to
        // fly before it finishes.
        context.mpShot->detonate(0, context.mpShot->getPosition(), mbFinal);
        return 1;
    }
    bool mbFinal;
};

// Builds an object in the shot's arena, with null when there is no room. The arguments are taken
// by value, which suits the pointers and flags passed here.
template <class T, class... Args>
T* inArena(CShot* shot, Args... args)
{
    void* memory = shot->getArena().allocate(sizeof(T), 8);
    return memory ? new (memory) T(args...) : nullptr;
}

// A trigger that pays its word, then detonates (finally, for show, or not).
enum class Ends { kFinally, kForShow, kNever };
template <class Trigger>
void addPayingTrigger(CShot* shot, const char* word, Ends ends)
{
    auto* trigger = inArena<Trigger>(shot);
    // The payment comes before the detonation in the list, so the word is on record by the time
    // the shot is ended.
    trigger->mBlocks.append(inArena<PayBlock>(shot, word));
    if (ends != Ends::kNever)
        trigger->mBlocks.append(inArena<DetonateBlock>(shot, ends == Ends::kFinally));
    shot->addTrigger(trigger);
}

// No motion, half a second to live.
void buildReachThenExpire(CShot* shot, void*)
{
    // Five frames of 0.1 make up the lifetime, so the case that runs 8 frames goes well past it,
    // and those with 3 or 4 stop short.
    shot->setLifetime(0.5f);
    addPayingTrigger<ShotTrigger_ReachTarget>(shot, "reach;", Ends::kFinally);
    addPayingTrigger<ShotTrigger_Expire>(shot, "expire;", Ends::kFinally);
}
// The same two triggers the other way round: which one pays must depend on what happens to the
// shot and not on the order in which they were added.
void buildExpireThenReach(CShot* shot, void*)
{
    shot->setLifetime(0.5f);
    addPayingTrigger<ShotTrigger_Expire>(shot, "expire;", Ends::kFinally);
    addPayingTrigger<ShotTrigger_ReachTarget>(shot, "reach;", Ends::kFinally);
}
// The reach trigger detonates without ending the shot, so it lives until its lifetime runs out.
// The expire trigger is there to show that it then pays nothing.
void buildReachForShow(CShot* shot, void*)
{
    shot->setLifetime(0.5f);
    addPayingTrigger<ShotTrigger_ReachTarget>(shot, "reach;", Ends::kForShow);
    addPayingTrigger<ShotTrigger_Expire>(shot, "expire;", Ends::kFinally);
}
// With nothing to detonate the shot, the reach trigger pays again at each update for as long as
// the target is within reach.
void buildReachNeverEnds(CShot* shot, void*)
{
    shot->setLifetime(0.5f);
    addPayingTrigger<ShotTrigger_ReachTarget>(shot, "reach;", Ends::kNever);
    addPayingTrigger<ShotTrigger_Expire>(shot, "expire;", Ends::kFinally);
}
const ShotDefinitionLink kReachThenExpire{"FlightTest_ReachThenExpire", &buildReachThenExpire};
const ShotDefinitionLink kExpireThenReach{"FlightTest_ExpireThenReach", &buildExpireThenReach};
const ShotDefinitionLink kReachForShow{"FlightTest_ReachForShow", &buildReachForShow};
const ShotDefinitionLink kReachNeverEnds{"FlightTest_ReachNeverEnds", &buildReachNeverEnds};

// A probe child of shots that counts the shot messages.
class CShotProbe : public Component {
public:
    // Holds no index until registerProbeScene has run, so a probe can be created only in a scene
    // set up with it.
    static uint32_t sTypeIndex;
};
uint32_t CShotProbe::sTypeIndex = kNoTypeIndex;
std::vector<uint32_t> gMessages;
std::vector<int> gFinalFlags;
// Notes each message by its hash, and for the detonations also whether they were final.
void recordShotMessage(Component*, uint32_t hash, ...)
{
    gMessages.push_back(hash);
    // Only these two messages are read as a pointer followed by a flag. Reading arguments that
    // another message did not pass, or passed with other types, would be undefined.
    if (hash == CShot::kMsgShotDetonated || hash == CShot::kMsgShotDetonatedFlagged) {
        va_list arguments;
        va_start(arguments, hash);
        (void)va_arg(arguments, const void*);
        // Small integers and bools are widened to int when passed through an ellipsis, so the flag
        // has to be read as an int.
        gFinalFlags.push_back(va_arg(arguments, int));
        va_end(arguments);
    }
}
void registerProbeScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerComponentClass<CShotProbe>(registry, "CShotProbe", 8);
    // The hashes in this list are the ones that count() can see. For a message that is not in it
    // the count stays 0 whether or not it was sent.
    for (uint32_t hash : {CShot::kMsgShotDetonated, CShot::kMsgShotDetonatedFlagged, CShot::kMsgShotFinished,
                          ActionEnterVisibilityVolume::kMessage, ActionLeaveVisibilityVolume::kMessage,
                          ActionActorDebugString::kMsgShowDebugString})
        registry.addMessageHandler(hash, &recordShotMessage);
}

// The locator sits 1 up and 2 ahead on z. A Gunner at (2, 0, 0) therefore launches from (2, 1, 2),
// which the fire action test expects.
Kiv::Testing::TestActor definition(const char* name, bool withLocator)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    if (withLocator)
        actor.locators.push_back({"Muzzle", {}, {0.0f, 1.0f, 2.0f}, {0.0f, 0.0f, 0.0f}});
    return actor;
}

class FlightTest : public ::testing::Test {
protected:
    // Two kinds of actor are enough: Gunner has the launch locator and Plain has none, so Plain
    // shows what a launcher without one does.
    FlightTest() : mScene({definition("Gunner", true), definition("Plain", false)}, &registerProbeScene) {}

    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        // Makes the definitions above known by name before any test launches a shot. TearDown
        // clears them again, so the next test starts from the same state.
        foldShotDefinitions();
        // The records are globals and would otherwise carry the words of the test before into this
        // one.
        gHooks.clear();
        gMessages.clear();
        gFinalFlags.clear();
        gPaid.clear();
        StepMotion::sSteps = 0;
        StepMotion::sResult = kShotKeepFlying;
        // Both roles are on, so this machine simulates the shots and also shows them. They are not
        // members of the fixture, which is why TearDown switches them off.
        setServer(true);
        setClient(true);
        if (mbClockRuns)
            frame(0.1f); // the clock runs: launches happen after time 0
    }
    void TearDown() override
    {
        clearShotDefinitions();
        setServer(false);
        setClient(false);
    }

    // The order matters: the clock moves first, then the collision step finds contacts, then the
    // update phase and the late phase run. Contacts are thus heard ahead of the same frame's
    // update. Tests that stop after updateWorld() look at a shot before the late phase.
    void frame(float dt)
    {
        mScene.advance(dt);
        if (CollisionWorld2D* world = currentCollisionWorld())
            world->step();
        updateWorld();
        lateUpdateWorld();
    }
    // A negative radius leaves out the body, for an actor that shots should not collide with.
    CActor* actor(const char* name, const Vector3& position, float radius = 0.5f)
    {
        CActor* spawned = mScene.spawnStandard(name, position);
        if (spawned && radius >= 0.0f)
            static_cast<CPhysicsSimActor*>(createComponent(spawned, CPhysicsSimActor::sTypeIndex))->init(radius, 1.0f);
        return spawned;
    }
    // Launches through the archetype, with the owner as launcher too and a point as the aim. The
    // start is given directly, so no locator plays a part.
    CShot* shoot(const char* definitionName, CActor* owner, const Vector3& start, const Vector3& point)
    {
        ShotSpawnParams params;
        params.mMotionKind = CShot::kToLocation;
        params.mpOwner = owner;
        params.mpLauncher = owner;
        params.mStart = start;
        params.mTarget = point;
        params.mShotDefinitionId = Kiv::Base::hashFnv1a(definitionName);
        auto* shot = componentAs<CShot>(getArchetypeRegistry()->spawn(ShotArchetype, &params, nullptr));
        if (shot) {
            // The probe hangs below the shot, where it hears the messages sent to it.
            createComponent(shot, CShotProbe::sTypeIndex);
            // Taken while the shot surely exists. If a later shot is given the address of a freed
            // one, this assignment replaces the old id.
            mIds[shot] = getWorldId(shot);
        }
        return shot;
    }
    // Looked up by the world id taken at launch: a destroyed shot is freed
    // by the sweep after its phase.
    bool alive(CShot* shot)
    {
        auto found = mIds.find(shot);
        // The pointer serves as a key and for comparison and is not followed, so it may belong to
        // a freed shot. The comparison also rules out an id that leads to another object.
        return found != mIds.end() && findShotById(found->second) == shot;
    }
    static int count(uint32_t hash)
    {
        int n = 0;
        for (uint32_t seen : gMessages)
            n += seen == hash ? 1 : 0;
        return n;
    }

    Kiv::Testing::ActorScene mScene;
    std::map<CShot*, uint64_t> mIds;
    // Read in SetUp, so a derived fixture has to change it in its constructor; a change in a test
    // body would come too late.
    bool mbClockRuns = true;
};

// Launches in the world's first moment, at world time 0 (a client that
// takes a burst of frames before its clock first runs).
class FirstMomentFlightTest : public FlightTest {
protected:
    FirstMomentFlightTest() { mbClockRuns = false; }
};

TEST_F(FirstMomentFlightTest, AShotLaunchedAtTimeZeroStillExpires)
{
    CActor* gunner = actor("Gunner", {0, 0, 50});
    CShot* shot = shoot("FlightTest_Still", gunner, {0, 0, 0}, {5, 0, 0});
    ASSERT_NE(shot, nullptr);
    // The case stands on this value: 0 is a real launch time here and must not be taken for a shot
    // that was not launched.
    ASSERT_EQ(shot->mSpawnTime, 0.0f);
    frame(0.5f);
    frame(0.5f); // age 1.0: equal, not expired
    EXPECT_TRUE(alive(shot));
    gHooks.clear();
    // Only the clock and the update phase run, which shows that the expiry belongs to this phase
    // and does not wait for the late one.
    mScene.advance(0.25f);
    updateWorld(); // age 1.25
    EXPECT_EQ(gHooks, "expire;");
    EXPECT_FALSE(alive(shot));
}

TEST_F(FlightTest, AShotNeverLaunchedDoesNotAge)
{
    // Created as a bare component, without the archetype and its launch. Its world id is therefore
    // noted by hand below, as shoot() would do.
    auto* shot = static_cast<CShot*>(spawnComponent(CShot::sTypeIndex, nullptr));
    ASSERT_NE(shot, nullptr);
    mIds[shot] = getWorldId(shot);
    shot->mLifetime = 1.0f;
    // Three seconds pass, three times the lifetime set above.
    for (int i = 0; i < 6; ++i)
        frame(0.5f);
    EXPECT_TRUE(alive(shot)) << "no launch, no age";
    // Nothing else would end this shot, so the test frees it itself.
    freeComponent(shot->type(), shot);
}

TEST_F(FlightTest, ExpiresOnlyOnceItsAgeExceedsTheLifetime)
{
    CActor* gunner = actor("Gunner", {0, 0, 50});
    CShot* shot = shoot("FlightTest_Still", gunner, {0, 0, 0}, {5, 0, 0});
    ASSERT_NE(shot, nullptr);
    frame(0.5f);
    frame(0.5f); // age 1.0: equal, not expired
    EXPECT_TRUE(alive(shot));
    // The start hook comes once, after the first update and not before it.
    EXPECT_EQ(gHooks, "update;start;update;");
    gHooks.clear();
    mScene.advance(0.25f);
    updateWorld(); // age 1.25
    // In the frame in which the shot expires it gets no update any more, just the expiry.
    EXPECT_EQ(gHooks, "expire;");
    EXPECT_FALSE(alive(shot));
}

TEST_F(FlightTest, ALifetimeOfWholeFramesLastsThoseFramesWhereverTheWorldClockStands)
{
    // The world clock sums float frame deltas, so away from 0 an age of n
    // frames reads a little more (or less) than n deltas: near 100 s a 3 s
    // shot at 60 frames a second reads 3.00064 after its 180th frame.
    struct Case {
        float clock; // the world time at the launch
        float delta;
        float lifetime;
        int framesLived; // the frames it lives through; it expires in the next
    };
    const Case cases[] = {
        {0.0f, 1.0f / 60.0f, 3.0f, 180},
        {100.0f, 1.0f / 60.0f, 3.0f, 180}, // the clock runs fast here
        {100.0f, 1.0f / 60.0f, 1.0f, 60},
        {200.0f, 1.0f / 60.0f, 3.0f, 180}, // and slow here
        {1500.0f, 1.0f / 60.0f, 3.0f, 180},
        {35.0f, 0.05f, 3.0f, 60},
        // Not whole frames: the first frame beyond the lifetime ends it.
        {100.0f, 1.0f / 60.0f, 1.01f, 60},
        {100.0f, 1.0f / 60.0f, 0.99f, 59},
        {0.0f, 0.25f, 1.1f, 4},
    };
    CActor* gunner = actor("Gunner", {0, 0, 50});
    for (const Case& c : cases) {
        // Each case starts from a clock at 0. One long frame then takes it to the launch time, so
        // the rounding comes from the short frames that follow.
        resetWorldFrame();
        if (c.clock > 0.0f)
            frame(c.clock);
        CShot* shot = shoot("FlightTest_Still", gunner, {0, 0, 0}, {5, 0, 0});
        ASSERT_NE(shot, nullptr);
        // Replaces the one second that the definition has set.
        shot->setLifetime(c.lifetime);
        int lived = 0;
        // The margin lets a shot that lives too long show up as a wrong count, and one that does
        // not expire at all still ends the loop.
        while (lived <= c.framesLived + 2) {
            frame(c.delta);
            // Left before counting, so the frame of the expiry is not a lived one. With a delta of
            // 0.25 and a lifetime of 1.1, four frames reach 1.0 and the fifth, at 1.25, ends it:
            // 4.
            if (!alive(shot))
                break;
            ++lived;
        }
        EXPECT_EQ(lived, c.framesLived) << "launched at " << c.clock << " s, lifetime " << c.lifetime << " s, delta "
                                        << c.delta;
    }
}

TEST(ShotExpiry, AnAgeWithinTheClocksRoundingIsTheLifetime)
{
    struct Case {
        float age;
        float lifetime;
        // The clock's reading and the frame delta decide how much rounding is forgiven: a later
        // clock rounds more coarsely, and a shorter delta means more additions within the same
        // lifetime.
        float now;
        float delta;
        bool outlived;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, 0.5f, false},            // equal
        {1.25f, 1.0f, 1.25f, 0.25f, true},          // a frame beyond
        {3.00064f, 3.0f, 103.0f, 1.0f / 60.0f, false}, // 180 frames near 100 s
        {3.0173f, 3.0f, 103.0f, 1.0f / 60.0f, true},   // 181 frames near 100 s
        {2.9f, 3.0f, 103.0f, 1.0f / 60.0f, false},
        {3.0001f, 3.0f, 3.0f, 1.0f / 60.0f, true}, // beyond the rounding of a clock near 3 s
        {3.001f, 3.0f, 103.0f, 0.0f, true},        // no frame delta: two frames' rounding
    };
    for (const Case& c : cases)
        EXPECT_EQ(CShot::hasOutlived(c.age, c.lifetime, c.now, c.delta), c.outlived)
            << "age " << c.age << " lifetime " << c.lifetime << " at " << c.now;
}

TEST_F(FlightTest, ATriggerAddedAfterIdleOnesGetsEveryUpdate)
{
    // Once the shot knows its triggers' updates do nothing it leaves them
    // out, but a trigger that does something still hears every update.
    CActor* gunner = actor("Gunner", {0, 0, 0});
    CShot* shot = shoot("FlightTest_Idle", gunner, {0, 0, 0}, {5, 0, 0});
    ASSERT_NE(shot, nullptr);
    // These frames give the shot time to find out that its two triggers do nothing, before one
    // that does is added.
    for (int i = 0; i < 3; ++i)
        frame(0.1f);
    ASSERT_TRUE(alive(shot));
    ASSERT_NE(addRecordingTrigger(shot), nullptr);
    frame(0.1f);
    // The new trigger is heard in the very next frame. There is no start word, since the shot had
    // started before the trigger came.
    EXPECT_EQ(gHooks, "update;");
    frame(0.1f);
    EXPECT_EQ(gHooks, "update;update;");
}

TEST_F(FlightTest, NoMotionStepInTheLaunchFrame)
{
    CActor* gunner = actor("Gunner", {0, 0, 50});
    CShot* shot = shoot("FlightTest_Recorded", gunner, {0, 0, 0}, {5, 0, 0});
    ASSERT_NE(shot, nullptr);
    // The clock has not moved since the launch, so the motion must not step, although the update
    // phase runs again.
    updateWorld(); // still the frame of the launch
    EXPECT_EQ(StepMotion::sSteps, 0);
    frame(0.1f);
    EXPECT_EQ(StepMotion::sSteps, 1);
    // The first step covers the frame after the launch, 0.1 s, and nothing from before it.
    EXPECT_NEAR(shot->getPosition().x, 0.1f, 1e-6f);
}

// Both cases start at (1, 2, 3). An aim point at the start gives no direction, so the shot takes
// (1, 0, 0). A direction of length 2 is brought to length 1, and its target lies at z = 3 +
// 10,000.
TEST_F(FlightTest, LaunchGeometry)
{
    CActor* gunner = actor("Gunner", {0, 0, 50});
    struct Case {
        const char* what;
        uint32_t kind;
        Vector3 target;
        Vector3 direction;
        Vector3 targetPosition;
    };
    const Case cases[] = {
        {"aim point at the start", CShot::kToLocation, {1, 2, 3}, {1, 0, 0}, {1, 2, 3}},
        {"a direction aims 10,000 ahead", CShot::kInDirection, {0, 0, 2}, {0, 0, 1}, {1, 2, 10003}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ShotSpawnParams params;
        params.mMotionKind = test.kind;
        params.mpOwner = gunner;
        params.mpLauncher = gunner;
        params.mStart = {1, 2, 3};
        params.mTarget = test.target;
        // No definition is named here: the geometry has to come from the launch itself and not
        // from a builder.
        auto* shot = componentAs<CShot>(getArchetypeRegistry()->spawn(ShotArchetype, &params, nullptr));
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->getDirection().x, test.direction.x);
        EXPECT_EQ(shot->getDirection().z, test.direction.z);
        EXPECT_EQ(shot->getTargetPosition()->z, test.targetPosition.z);
        EXPECT_EQ(shot->getTeam(), -1); // the owner has no team
    }
    // Straight up: the heading takes (0, 0, 1) as up; right = z x up.
    CShot* shot = shoot("", gunner, {0, 0, 0}, {1, 0, 0});
    // The heading is given with length 5, and the matrix must still hold a unit vector. Straight
    // up is the special case, because the usual up axis would be parallel to it and give no right
    // axis.
    shot->setHeading({0, 5, 0});
    // The axes lie four floats apart: right begins at 0, up at 4 and forward at 8.
    const float* m = shot->getTransform().m;
    EXPECT_FLOAT_EQ(m[8 + 1], 1.0f); // forward
    EXPECT_FLOAT_EQ(m[0 + 0], -1.0f); // right = cross((0,0,1), (0,1,0))
    EXPECT_FLOAT_EQ(m[4 + 2], 1.0f); // up = forward x right = (0, 0, 1)
}

TEST_F(FlightTest, BodiesAndContacts)
{
    CActor* gunner = actor("Gunner", {0, 0, 50});
    // The circle reaches from x = -0.2 to 0.8, so the shot starts inside it and stays inside for
    // all the frames below. The gunner stands 50 away and takes no part.
    CActor* victim = actor("Plain", {0.3f, 0, 0}, 0.5f);
    ASSERT_TRUE(gunner && victim);
    CShot* shot = shoot("FlightTest_Recorded", gunner, {0, 0, 0}, {5, 0, 0});
    ASSERT_NE(shot, nullptr);
    CPhysicsSimShot* body = findChild<CPhysicsSimShot>(shot);
    ASSERT_NE(body, nullptr);
    CollisionWorld2D::Bounds bounds{};
    ASSERT_TRUE(currentCollisionWorld()->getBounds(body->getBody(), bounds));
    EXPECT_EQ(bounds.mRadius, 0.0f); // radius 0: a point body

    gHooks.clear();
    frame(0.1f); // the point is inside the victim's circle
    frame(0.1f);
    // Each word is doubled because the shot has two triggers. The first frame brings first hit,
    // hit, update and start, the second just hit and update.
    EXPECT_EQ(gHooks, "firstHit;firstHit;hit;hit;update;update;start;start;hit;hit;update;update;")
        << "first hit once per actor, a hit every contact frame";
    // One actor was hit, over two frames and heard by two triggers; the count is of actors.
    EXPECT_EQ(shot->getHitCount(), 1);
    // Forgetting the actors makes the next contact with the same victim a first hit again.
    shot->clearHitActors();
    EXPECT_EQ(shot->getHitCount(), 0);
    gHooks.clear();
    frame(0.1f);
    // Just the first word is compared, which is nine characters long.
    EXPECT_EQ(gHooks.substr(0, 9), "firstHit;");

    // A shot volume's body has no owner record: an obstacle, never an
    // occupancy event.
    const Vector2 points[3] = {{0.45f, -1.0f}, {0.45f, 1.0f}, {1.5f, 0.0f}}; // across the shot's path
    // The list of points ends with a null pointer instead of carrying a count.
    const Vector2* list[4] = {&points[0], &points[1], &points[2], nullptr};
    TriggerVolumeRecord record{nullptr, list, {0, 0}, 0.0f};
    auto* obstacle = static_cast<CShotCollisionVolume*>(createComponent(gunner, CShotCollisionVolume::sTypeIndex));
    obstacle->init(record);
    shot->removePhysics();
    EXPECT_EQ(findChild<CPhysicsSimShot>(shot), nullptr);
    // The shot is still inside the victim's circle, so the victim has to go, or its hits would mix
    // with the contact that is looked for here.
    detachAndFree(victim);
    // The body is made anew at x = 0.3. As the collision step runs before the motion, the move
    // from 0.4 to 0.5, which passes the edge at 0.45, is seen by the third step.
    shot->ensurePhysics();
    gHooks.clear();
    for (int i = 0; i < 3; ++i) // the body's path crosses the edge in the third step
        frame(0.1f);
    EXPECT_NE(gHooks.find("world;"), std::string::npos) << gHooks;
    // This part of the word covers both entering and leaving a volume.
    EXPECT_EQ(gHooks.find("volume"), std::string::npos) << gHooks;
    EXPECT_EQ(gHooks.find("hit"), std::string::npos) << gHooks;
}

TEST_F(FlightTest, DetonationsAndTheFinish)
{
    CActor* gunner = actor("Gunner", {0, 0, 50});
    CShot* shot = shoot("FlightTest_Recorded", gunner, {0, 0, 0}, {5, 0, 0});
    ASSERT_NE(shot, nullptr);
    frame(0.1f);
    gHooks.clear();

    // Not final: the finish message once (next frame at the latest), the shot
    // lives on.
    shot->detonate(0, {3, 0, 0}, false);
    // The first argument of detonate chooses the message: 0 sends this one, and 1, further down,
    // sends the flagged one.
    EXPECT_EQ(count(CShot::kMsgShotDetonated), 1);
    // A detonation that is not final does not raise the stop hook; the final one below does.
    EXPECT_EQ(gHooks, "");
    frame(0.1f);
    frame(0.1f);
    EXPECT_EQ(count(CShot::kMsgShotFinished), 1);
    EXPECT_TRUE(alive(shot));
    EXPECT_EQ(gHooks, "") << "a finished shot raises no trigger, its first one included";
    // A final detonation after the finish was told: gone in the late phase.
    shot->detonate(0, {9, 0, 0}, true);
    // The point is far ahead, yet the shot does not fly there. Its finish has been told, so one
    // frame is enough to end it.
    frame(0.1f);
    EXPECT_FALSE(alive(shot));

    // Final, ahead of the moving shot: it flies on, then settles there.
    shot = shoot("FlightTest_Recorded", gunner, {0, 0, 0}, {5, 0, 0});
    // Two frames bring the shot to x = 0.2, so the end point below lies at 0.35. The next frame
    // reaches 0.3, short of it. The one after would reach 0.4, so the shot is set back to 0.35.
    frame(0.1f);
    frame(0.1f);
    gHooks.clear();
    gMessages.clear();
    shot->detonate(1, {shot->getPosition().x + 0.15f, 0, 0}, true);
    EXPECT_EQ(gHooks, "stop;stop;") << "onStop reaches every trigger";
    EXPECT_EQ(count(CShot::kMsgShotDetonatedFlagged), 1);
    // The probe also receives the flag, which marks this detonation as final.
    EXPECT_EQ(gFinalFlags.back(), 1);
    // The first final detonation fixes the end. This one must neither move the end point to the
    // origin nor send its message.
    shot->detonate(0, {0, 0, 0}, true); // after a final one: nothing
    EXPECT_EQ(count(CShot::kMsgShotDetonated), 0);
    frame(0.1f); // not reached yet
    EXPECT_TRUE(alive(shot));
    frame(0.1f); // reached: snapped, settled
    EXPECT_FLOAT_EQ(shot->getPosition().x, shot->mEndPosition.x);
    // Arriving and finishing are separate frames: the shot rests at its end point for one frame
    // before the message goes out and it is removed.
    EXPECT_EQ(count(CShot::kMsgShotFinished), 0);
    frame(0.1f); // the frame after it settled: finished and gone
    EXPECT_FALSE(alive(shot));
    EXPECT_EQ(count(CShot::kMsgShotFinished), 1);
}

TEST_F(FlightTest, AFinalDetonationOfAShotThatNeverArrivesEndsAfterTheWait)
{
    CActor* gunner = actor("Gunner", {0, 0, 50});
    CShot* shot = shoot("FlightTest_Recorded", gunner, {0, 0, 0}, {5, 0, 0});
    frame(0.05f);
    shot->detonate(0, {-5, 0, 0}, true); // behind: reached at once
    // An end point behind the shot counts as passed, so it does not have to turn around and is
    // gone after this frame.
    frame(0.05f);
    EXPECT_FALSE(alive(shot));

    CShot* second = shoot("FlightTest_Recorded", gunner, {0, 0, 0}, {5, 0, 0});
    frame(0.05f);
    // At one unit per second the shot would need well over a minute to get there, so only the
    // limit on the wait can end it.
    second->detonate(0, {100, 0, 0}, true);
    frame(0.1f);
    EXPECT_TRUE(alive(second));
    // 0.1 + 0.125 makes 0.225 s since the detonation. The shot is 0.275 s old by then, far from
    // its lifetime of one second, so it is not the age that ends it.
    frame(0.125f); // past 0.2 s after the detonation
    EXPECT_FALSE(alive(second));
}

// The rule is that a detonated shot pays no more, whether it is removed at once or stays for show.
// The table pairs the trigger orders with near and far aims. A far aim is not reached because
// these shots do not move, so expiry pays there.
TEST_F(FlightTest, ADetonatedShotDeliversNothingTwice)
{
    struct Case {
        const char* definition;
        Vector3 aim; // from the origin: 0.1 is within reach at once
        // Frames of 0.1 s against a lifetime of 0.5 s: 3 and 4 end before the expiry, 8 ends after
        // it.
        int frames;
        const char* paid;
        bool alive;
    };
    const Case cases[] = {
        {"FlightTest_ReachThenExpire", {0.1f, 0, 0}, 4, "reach;", false},
        {"FlightTest_ExpireThenReach", {0.1f, 0, 0}, 4, "reach;", false},
        {"FlightTest_ReachThenExpire", {50, 0, 0}, 8, "expire;", false},
        // Detonated for show only, it waits for its lifetime's end silently.
        {"FlightTest_ReachForShow", {0.1f, 0, 0}, 3, "reach;", true},
        {"FlightTest_ReachForShow", {0.1f, 0, 0}, 8, "reach;", false},
        // Never detonated: its triggers are tested at every update.
        {"FlightTest_ReachNeverEnds", {0.1f, 0, 0}, 3, "reach;reach;reach;", true},
    };
    CActor* gunner = actor("Gunner", {0, 0, 50});
    for (const Case& c : cases) {
        gPaid.clear();
        CShot* shot = shoot(c.definition, gunner, {0, 0, 0}, c.aim);
        ASSERT_NE(shot, nullptr) << c.definition;
        for (int i = 0; i < c.frames; ++i)
            frame(0.1f);
        EXPECT_EQ(gPaid, c.paid) << c.definition << " over " << c.frames << " frames";
        EXPECT_EQ(alive(shot), c.alive) << c.definition << " over " << c.frames << " frames";
        // A shot that is still alive would go on paying into the next case. The extra frame lets
        // its removal take effect.
        if (alive(shot)) {
            shot->destroy(0);
            frame(0.1f);
        }
    }
}

TEST_F(FlightTest, GrowthTargetsAndVariables)
{
    CActor* gunner = actor("Gunner", {0, 0, 50});
    // Made without a body, as it is needed only as a target.
    CActor* other = actor("Plain", {7, 0, 7}, -1.0f);
    CShot* shot = shoot("FlightTest_Still", gunner, {0, 0, 0}, {5, 0, 0});
    ASSERT_NE(shot, nullptr);
    // The radius grows by 2 per second, so one frame of 0.1 s gives 0.2. The second would give 0.4
    // and is held at the maximum of 0.3.
    shot->mRadiusGrowth = 2.0f;
    shot->mMaxRadius = 0.3f;
    frame(0.1f);
    EXPECT_FLOAT_EQ(shot->getRadius(), 0.2f);
    frame(0.1f);
    EXPECT_FLOAT_EQ(shot->getRadius(), 0.3f); // capped

    // Replace-target: only a message naming the current target (or none for
    // a shot without one) changes it.
    sendMessage(shot, CShot::kMsgReplaceTarget, gunner, other);
    // The message named the gunner as the target to be replaced, but the shot has none, so nothing
    // changes.
    EXPECT_EQ(shot->getTarget(), nullptr);
    // The cast gives the null the type of an actor pointer, as the other arguments have.
    sendMessage(shot, CShot::kMsgReplaceTarget, static_cast<CActor*>(nullptr), other);
    EXPECT_EQ(shot->getTarget(), other);
    sendMessage(shot, CShot::kMsgReplaceTarget, gunner, gunner);
    // The shot now aims at the other actor, so a message that names the gunner as the old target
    // is again ignored.
    EXPECT_EQ(shot->getTarget(), other);

    ShotVariables& variables = shot->mVariables;
    bool added = false;
    // Looking up a missing key with true adds it. There is room for five, so the sixth gets null
    // and is not reported as added.
    for (uint32_t key = 1; key <= 5; ++key)
        ASSERT_NE(variables.find(key, true, &added), nullptr);
    EXPECT_EQ(variables.find(6, true, &added), nullptr);
    EXPECT_FALSE(added);
    EXPECT_EQ(variables.valueSize(), 16u);
    // The last entry moves into the gap, so 1 2 3 4 5 becomes 1 5 3 4. The order of the list is
    // not kept, and a loop that removes entries while it walks must allow for that.
    EXPECT_TRUE(variables.remove(2));
    const auto list = variables.list();
    std::vector<uint32_t> keys;
    for (uint32_t i = 0; i < list.mCount; ++i)
        keys.push_back(list.mEntries[i].mKey);
    EXPECT_EQ(keys, (std::vector<uint32_t>{1, 5, 3, 4}));
}

// ---- actions

class ActionFlightTest : public FlightTest {
protected:
    // Collects the packets that the actions send, so a test can read their name, receiver and
    // bytes. Tests clear it before they count anew.
    Kiv::Testing::RecordingPacketSink mSink;
};

// Executes the action for each kind of target and checks both results, the shot in this world and
// the packet. Without a kind neither is made.
TEST_F(ActionFlightTest, FireProjectileSpawnsAndSends)
{
    CActor* gunner = actor("Gunner", {2, 0, 0});
    CActor* plain = actor("Plain", {0, 0, 4});
    ASSERT_TRUE(gunner && plain);
    const uint64_t gunnerId = getWorldId(gunner);
    const uint64_t plainId = getWorldId(plain);
    const uint32_t muzzle = Kiv::Base::hashFnv1a("Muzzle");
    const uint32_t still = Kiv::Base::hashFnv1a("FlightTest_Still");

    struct Case {
        const char* what;
        uint64_t launcher;
        uint32_t kind; // 0 none, 2 location, 3 direction, 1 at the plain actor
        // -1 means that the action began here; any other value is the peer it came from.
        int32_t origin;
        bool spawns;
        const char* packet;
        Vector3 start;
    };
    const Case cases[] = {
        {"no target kind", gunnerId, 0, -1, false, "", {}},
        {"from the locator", gunnerId, 2, -1, true, "PktFireProjectileToLocation", {2, 1, 2}},
        {"a launcher without locators", plainId, 3, -1, true, "PktFireProjectileInDirection", {0, 0, 4}},
        {"origin peer 2", gunnerId, 1, 2, true, "PktFireProjectileAtActor", {2, 1, 2}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        mSink.clear();
        // The actor as target goes in through the longer constructor. The location and the
        // direction are set afterwards on an action that has no target yet.
        ActionFireProjectile action =
            test.kind == 1 ? ActionFireProjectile(gunnerId, test.launcher, plainId, still, muzzle, 7, 0, nullptr, 0,
                                                  30.0f, 4.0f, 2.0f)
                           : ActionFireProjectile(gunnerId, test.launcher, still, muzzle, 7, 0, nullptr, 0, 4.0f, 2.0f);
        if (test.kind == 2)
            action.setTargetLocation({9, 0, 9});
        if (test.kind == 3)
            action.setDirection({0, 0, 1});
        action.mOriginPeer = test.origin;
        action.execute(false);
        // The action holds the id of the shot it made, so it is read after the execution. For the
        // case without a target kind the lookup must find nothing.
        CShot* shot = findShotById(action.mShotGuid);
        EXPECT_EQ(shot != nullptr, test.spawns);
        if (shot) {
            // The Gunner at (2, 0, 0) launches from its locator at (2, 1, 2). Plain has no such
            // locator and launches from its own position, although the gunner is still the owner.
            EXPECT_FLOAT_EQ(shot->getPosition().x, test.start.x);
            EXPECT_FLOAT_EQ(shot->getPosition().y, test.start.y);
            EXPECT_FLOAT_EQ(shot->getPosition().z, test.start.z);
            EXPECT_EQ(shot->getLaunchSpeed(), 4.0f);
            EXPECT_EQ(shot->getSourceAbilityId(), 7u);
        }
        const auto packets = mSink.packets();
        ASSERT_EQ(packets.size(), test.packet[0] ? 1u : 0u);
        if (!packets.empty()) {
            EXPECT_EQ(packets[0].name, test.packet);
            EXPECT_EQ(packets[0].peer, test.origin);
            // An action that began here is addressed to peer -1. One that came from peer 2 goes to
            // the others, so that peer does not get its own shot back.
            EXPECT_EQ(packets[0].mode, test.origin < 0 ? int32_t(PacketSink::kToPeer) : int32_t(PacketSink::kAllButPeer));
            // The shot's id stands behind two leading bytes. It has to be the local one, so that a
            // later detonation by id means the same shot on both sides.
            EXPECT_EQ(Kiv::Base::readU64(packets[0].bytes.data() + 2), action.mShotGuid);
        }
    }
}

TEST_F(ActionFlightTest, GivenShotIdsAndDetonationByPacket)
{
    CActor* gunner = actor("Gunner", {0, 0, 0});
    // An id chosen by the caller: the shot must be found under it and not under a newly made one.
    const uint64_t wanted = 0x123456;
    ActionFireProjectile fire(getWorldId(gunner), getWorldId(gunner), Kiv::Base::hashFnv1a("FlightTest_Recorded"), 0,
                              0, 0, nullptr, wanted, 0.0f, 0.0f);
    fire.setTargetLocation({5, 0, 0});
    fire.execute(true);
    CShot* shot = findShotById(wanted);
    ASSERT_NE(shot, nullptr);
    frame(0.1f);

    // A detonation of an unknown shot is still sent; the packet detonates
    // with final set.
    mSink.clear();
    ActionDetonateProjectile(999, {1, 0, 0}, 0, false).execute(false);
    // An unknown id is no reason to keep the packet back: it goes out although no shot is found
    // here.
    ASSERT_EQ(mSink.count(), 1u);
    mSink.clear();
    ActionDetonateProjectile(wanted, {1, 0, 0}, 0, false).execute(false);
    // Copied out of the sink, because the bytes are fed to the receiver below as if they had come
    // from another peer.
    const std::vector<uint8_t> bytes = mSink.packets().at(0).bytes;
    ASSERT_EQ(bytes.size(), 25u);
    gMessages.clear();
    shot->mFinishTime = 0.0; // as if the non-final detonation had not happened
    receiveDetonateProjectile(1, bytes.data(), uint32_t(bytes.size()));
    // The receiver only queues its action; the shot is detonated when the queue is flushed.
    ActionQueue::flush();
    EXPECT_EQ(shot->mbDetonated, 1);
}

TEST_F(ActionFlightTest, SmallActions)
{
    CActor* gunner = actor("Gunner", {0, 0, 0});
    // The messages are sent below the actor, so the gunner needs a probe of its own to count them.
    createComponent(gunner, CShotProbe::sTypeIndex);
    CActor* gone = actor("Plain", {0, 0, 0});
    // The reference is taken while the actor lives and the actor is freed afterwards, so the
    // action has to notice by itself that it is gone.
    ActorReference goneReference(gone);
    freeComponentNow(gone);

    // Visibility volumes: the message below the actor and the packet; a gone
    // actor neither.
    ActionEnterVisibilityVolume(gunner).execute(false);
    ActionLeaveVisibilityVolume(gunner).execute(false);
    ActionEnterVisibilityVolume(goneReference).execute(false);
    ActionLeaveVisibilityVolume(goneReference).execute(false);
    // Four actions ran and two packets went out, both from the living actor. The counts below show
    // the same for the messages.
    EXPECT_EQ(mSink.names(), (std::vector<std::string>{"PktEnterVisibilityVolume", "PktLeaveVisibilityVolume"}));
    EXPECT_EQ(count(ActionEnterVisibilityVolume::kMessage), 1);
    EXPECT_EQ(count(ActionLeaveVisibilityVolume::kMessage), 1);

    // The actor debug string: text and seconds in the packet.
    mSink.clear();
    // The text is null here. The packet keeps its full size, and the message is still sent.
    ActionActorDebugString(gunner, nullptr, 2.5f).execute(false);
    ASSERT_EQ(mSink.count(), 1u);
    EXPECT_EQ(mSink.packets()[0].bytes.size(), 270u);
    EXPECT_EQ(count(ActionActorDebugString::kMsgShowDebugString), 1);

    // Debug texts are cut to 255 characters.
    struct Case {
        size_t length;
        size_t sent;
    };
    for (const Case& test : {Case{300, 255}, Case{3, 3}}) {
        mSink.clear();
        const std::string text(test.length, 'x');
        ActionDebugText(1, text.c_str(), 5.0f).execute(false);
        ASSERT_EQ(mSink.count(), 1u);
        const Kiv::Testing::SentPacket packet = mSink.packets()[0];
        // The size is fixed: two bytes for the packet's number, 256 for the text with its closing
        // zero, and one last byte at index 258.
        ASSERT_EQ(packet.bytes.size(), 259u);
        EXPECT_EQ(Kiv::Base::readU16(packet.bytes.data()), 104);
        // Read up to the closing zero, so this also shows that a text cut from 300 characters is
        // still ended properly.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(packet.bytes.data() + 2)).size(), test.sent);
        EXPECT_EQ(packet.bytes[258], 1);
        EXPECT_EQ(packet.name, "PktDebugText");
    }
}

int gCloseEvents = 0;
void onClose(void*) { ++gCloseEvents; }

TEST_F(ActionFlightTest, CloseGameIsRaisedOnceHereAndOnceByTheReceiver)
{
    gCloseEvents = 0;
    // Its address alone matters, as the key under which the bus keeps the subscription.
    int subscriber = 0;
    Kiv::Base::gGameEventBus.subscribe(&subscriber, ActionCloseGame::kEventOnCloseGame, &onClose);
    ActionCloseGame().execute(false);
    // Executing the action does both things at once: it raises the event here and sends one
    // packet.
    ASSERT_EQ(mSink.count(), 1u);
    EXPECT_EQ(gCloseEvents, 1);
    // Copied before the sink is cleared, since the receiver needs the bytes afterwards.
    const std::vector<uint8_t> bytes = mSink.packets()[0].bytes;
    mSink.clear();
    receiveCloseGame(1, bytes.data(), uint32_t(bytes.size()));
    // The event comes with the flush, when the queued action runs. It brings the count to 2 and
    // must not send a packet, or peers would pass the message round without end.
    ActionQueue::flush();
    EXPECT_EQ(gCloseEvents, 2);
    EXPECT_EQ(mSink.count(), 0u); // not sent on
    // The bus is global and outlives this test, so the subscription must not be left with the
    // address of a local variable.
    Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
}

} // namespace
