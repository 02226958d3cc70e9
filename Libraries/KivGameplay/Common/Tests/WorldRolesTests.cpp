/*
 * Checks the world's role flags and the session functions that set them, make the services, tick
 * them and destroy them. The flags are process-wide state that outlives stopWorld, so tests that
 * touch them use a fixture that clears them. Truth tables cover the role queries and the choice of
 * which actors to simulate. The later tests place two overlapping circles in the collision world
 * and use listeners to see when a tick or a full frame steps the bodies.
 */
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ArenaBlockPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/CollisionListener.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Kiv::Gameplay;

namespace {

// Puts every role flag back to false.
class RolesTest : public ::testing::Test {
protected:
    // Needed because stopWorld leaves the flags as they are; without it one test's roles would
    // decide the answers in the next.
    void TearDown() override { clearRoles(); }
    static void clearRoles()
    {
        setServer(false);
        setClient(false);
        setLocalPlayerAuthority(false);
        setNetworkedSession(false);
    }
};

// Counts reports instead of storing them, as the tests only ask how often a contact is raised.
struct ContactCounter : CollisionListener {
    void onContact(const CollisionContactPoint*, uint64_t) override { ++mContacts; }
    int mContacts = 0;
};

// A placeholder whose address can be registered and looked up. The tests never need it to build an
// actor.
Component* makeActor(const uint32_t*, const void*) { return nullptr; }

} // namespace

TEST(WorldConfig, SetDefaultsWritesExactlyTheDefaults)
{
    WorldConfig config;
    // Fills the struct with a pattern that matches none of the defaults, so a field that
    // setDefaults forgot would fail its check.
    std::memset(&config, 0x5a, sizeof(config));
    config.setDefaults();
    EXPECT_EQ(config.startNetworking, 1);
    EXPECT_EQ(config.peerTimeoutSeconds, 5);
    EXPECT_EQ(config.maxPeers, -1);
    EXPECT_EQ(config.immediateActions, 0);
    EXPECT_EQ(config.localPlayerAuthority, 0);
    EXPECT_EQ(config.networkedSession, 0);
}

TEST_F(RolesTest, QueriesFollowTheFlags)
{
    // The first three fields are the input, the last two the expected answers.
    struct Case {
        bool server, client, networked;
        bool host, networkedNonHost;
    };
    // All eight combinations. A host is server and client together; a networked non-host is a
    // networked session without both. Server with networked gives false and true, and adding
    // client turns that into true and false.
    const Case cases[] = {
        {false, false, false, false, false}, {true, false, false, false, false}, {false, true, false, false, false},
        {true, true, false, true, false},    {false, false, true, false, true},  {true, false, true, false, true},
        {false, true, true, false, true},    {true, true, true, true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "server " << test.server << " client " << test.client << " networked "
                                        << test.networked);
        setServer(test.server);
        setClient(test.client);
        setNetworkedSession(test.networked);
        EXPECT_EQ(isServer(), test.server);
        EXPECT_EQ(isClient(), test.client);
        EXPECT_EQ(isHost(), test.host);
        EXPECT_EQ(isNotHost(), !test.host);
        EXPECT_EQ(isNetworkedNonHost(), test.networkedNonHost);
        // Holds in each of the eight rows, with local player authority left at false.
        EXPECT_FALSE(isRemoteAuthority());
    }
}

TEST_F(RolesTest, ShouldSimulateActorTable)
{
    // Both actors come from the same definition, so they differ only in which one is registered as
    // the local player's.
    Kiv::Testing::ActorScene scene({{"Hero", 0.5f, {}, {}, ""}});
    CActor* mine = scene.spawnStandard("Hero");
    CActor* theirs = scene.spawnStandard("Hero");
    ASSERT_TRUE(mine && theirs);
    // The local player list is global as well; a leftover entry could make the other actor count
    // as local.
    ActorHelpers::clearLocalPlayers();
    ActorHelpers::setLocalPlayerActor(mine, 0, ActorHelpers::kNoPlayerIndex);
    const uint64_t mineId = getWorldId(mine);
    const uint64_t theirsId = getWorldId(theirs);

    struct Case {
        bool server, client, networked;
        bool zero, local, other; // answers for id 0, the local player's actor, another actor
    };
    // The rows go from full authority to the ownership rule. For a networked client the answers
    // are false for id 0, true for the local player's actor and false for the other.
    const Case cases[] = {
        {true, true, false, true, true, true},     // the host simulates everything...
        {true, true, true, true, true, true},      // ...whatever the networked flag says
        {true, false, false, true, true, true},    // a lone server simulates every actor
        {false, true, false, false, false, false}, // a lone client simulates none
        {false, false, false, false, false, false},
        {false, true, true, false, true, false},   // a networked client: its local players' actors
        {true, false, true, false, true, false},   // a networked server that is not the host: the same rule
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "server " << test.server << " client " << test.client << " networked "
                                        << test.networked);
        setServer(test.server);
        setClient(test.client);
        setNetworkedSession(test.networked);
        EXPECT_EQ(shouldSimulateActor(0), test.zero);
        EXPECT_EQ(shouldSimulateActor(mineId), test.local);
        EXPECT_EQ(shouldSimulateActor(theirsId), test.other);
    }
    // The fixture resets only the role flags, so the player list is emptied here before the scene
    // and its actors go away.
    ActorHelpers::clearLocalPlayers();
}

TEST_F(RolesTest, StartMakesTheServicesAndStopDestroysThem)
{
    WorldConfig config;
    config.setDefaults();
    // These three values are the opposite of the defaults, so the flags seen after the start must
    // have come from the config.
    config.immediateActions = 1;
    config.localPlayerAuthority = 1;
    config.networkedSession = 1;

    ArchetypeRegistry* registry = startWorld(config);
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(getArchetypeRegistry(), registry);
    EXPECT_NE(currentCollisionWorld(), nullptr);
    EXPECT_NE(ActionQueue::instance(), nullptr);
    EXPECT_NE(ArenaBlockPool::instance(), nullptr);
    EXPECT_TRUE(networkExists());
    EXPECT_TRUE(hasLocalPlayerAuthority());
    EXPECT_TRUE(isNetworkedNonHost());
    EXPECT_EQ(registry->findFactory(BareActorArchetype), nullptr); // empty until registration

    // Stopping must clear each global pointer, since code elsewhere finds the services through
    // them.
    stopWorld();
    EXPECT_EQ(getArchetypeRegistry(), nullptr);
    EXPECT_EQ(currentCollisionWorld(), nullptr);
    EXPECT_EQ(ActionQueue::instance(), nullptr);
    EXPECT_EQ(ArenaBlockPool::instance(), nullptr);
    EXPECT_FALSE(networkExists());
    // The flags stay until the next start.
    EXPECT_TRUE(hasLocalPlayerAuthority());
    EXPECT_TRUE(isNetworkedNonHost());

    // The second start shows that flags left over from the first are overwritten by the config,
    // not merged with it.
    config.setDefaults();
    config.startNetworking = 0;
    startWorld(config);
    EXPECT_FALSE(networkExists());
    EXPECT_FALSE(hasLocalPlayerAuthority());
    EXPECT_FALSE(isNetworkedNonHost());
    tickWorld(); // without a peer manager
    stopWorld();
}

TEST_F(RolesTest, StartReplacesAnExistingRegistryByAnEmptyOne)
{
    // Stands for code that registers factories before the world is started.
    ArchetypeRegistry* early = createArchetypeRegistry();
    early->registerFactory(0x1234, &makeActor);
    WorldConfig config;
    config.setDefaults();
    ArchetypeRegistry* registry = startWorld(config);
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(getArchetypeRegistry(), registry);
    // The content is tested and not the address, because a new registry may be allocated where the
    // old one was.
    EXPECT_EQ(registry->findFactory(0x1234), nullptr);
    stopWorld();
}

TEST_F(RolesTest, TickStepsTheCollisionWorld)
{
    WorldConfig config;
    config.setDefaults();
    startWorld(config);
    CollisionWorld2D* collision = currentCollisionWorld();
    ASSERT_NE(collision, nullptr);
    ContactCounter counter;
    // The circles lie only 0.5 apart, so they overlap from the first step without having to move.
    const uint32_t actor = collision->addCircle(1, 0, {0.0f, 0.0f}, 1, 1.0f);
    const uint32_t shot = collision->addCircle(2, 1, {0.5f, 0.0f}, 2, 1.0f);
    ASSERT_NE(actor, CollisionWorld2D::kNoBody);
    ASSERT_NE(shot, CollisionWorld2D::kNoBody);
    // The listener sits on one of the two bodies, so one step raises one report, not two.
    collision->setListener(actor, &counter);
    tickWorld();
    EXPECT_EQ(counter.mContacts, 1);
    tickWorld();
    // A lasting overlap is reported again in each step, not just when it begins.
    EXPECT_EQ(counter.mContacts, 2);
    // The collision world holds a pointer to the local counter, so it has to be destroyed while
    // the counter is still in scope.
    stopWorld();
}

namespace {

// Global because the phase callback takes no context pointer and its lambda captures nothing;
// every recorder appends here to give one shared order.
std::string gFrameSteps;

struct StepRecorder : CollisionListener {
    void onContact(const CollisionContactPoint*, uint64_t) override { gFrameSteps += "contact "; }
};

} // namespace

// The game and every harness run a frame through this one step: bodies
// touch before any phase sees them, and the send step comes after the
// phases and before the late phase.
TEST_F(RolesTest, FrameStepTouchesBodiesBeforeThePhasesAndSendsBeforeTheLatePhase)
{
    WorldConfig config;
    config.setDefaults();
    startWorld(config);
    CollisionWorld2D* collision = currentCollisionWorld();
    ASSERT_NE(collision, nullptr);
    StepRecorder recorder;
    const uint32_t actor = collision->addCircle(1, 0, {0.0f, 0.0f}, 1, 1.0f);
    ASSERT_NE(collision->addCircle(2, 1, {0.5f, 0.0f}, 2, 1.0f), CollisionWorld2D::kNoBody);
    collision->setListener(actor, &recorder);
    gFrameSteps.clear();
    // One phase is enough to mark where the phases run relative to the hooks and the contact.
    setPhaseCallback(0, [](uint32_t, float) { gFrameSteps += "phases "; });
    WorldFrameHooks hooks;
    hooks.afterSessionStep = [](void* context) { *static_cast<std::string*>(context) += "stepped "; };
    hooks.afterPhases = [](void* context) { *static_cast<std::string*>(context) += "pump "; };
    hooks.beforeLate = [](void* context) { *static_cast<std::string*>(context) += "late "; };
    // Each hook receives this pointer and casts it back to std::string, so it must point at
    // exactly that type.
    hooks.context = &gFrameSteps;
    runWorldFrame(hooks);
    // Reads as a timeline: bodies touch, the session step ends, phases run, the send step follows,
    // and the late phase is last.
    EXPECT_EQ(gFrameSteps, "contact stepped phases pump late ");
    // Without hooks the frame still steps the bodies.
    gFrameSteps.clear();
    runWorldFrame();
    EXPECT_EQ(gFrameSteps, "contact phases ");
    // The callback table is not tied to this test's world, so the lambda is removed before other
    // tests run frames.
    clearPhaseCallbacks();
    stopWorld();
}
