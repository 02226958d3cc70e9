// The navigation components (agent edge cases, automatic navigation, mesh
// loading) and the move-order contract: start, end report, flags,
// projection at the end, destruction.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAutoNav.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Movement/MovementState.h"
#include "KivGameplay/Common/Tests/FloorNavMesh.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivBase/Components/ComponentClass.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/LogCapture.h"
#include "Testing/NavMeshBuilder.h"
#include "Testing/TempDir.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

// Carries no state of its own. SetUp attaches one to the walker, so that the auto-navigation
// messages sent there have a receiver that writes them into gHeard.
class CNavProbe : public Component {
public:
    static uint32_t sTypeIndex;
};
uint32_t CNavProbe::sTypeIndex = kNoTypeIndex;
// Message hashes in order of arrival. It is a global because the handler is a plain function with
// no place for a test pointer, so SetUp has to empty it or one test would see the messages of the
// one before.
std::vector<uint32_t> gHeard;
// Keeps the hash and drops the sender and the variadic arguments, so tests can check which
// messages came and in what order, but not what they carried.
void hear(Component*, uint32_t hash, ...) { gHeard.push_back(hash); }

void registerNavScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerComponentClass<CNavProbe>(registry, "CNavProbe", 4);
    // Just these two hashes are hooked. The teleport message itself therefore leaves gHeard
    // untouched, and the teleport test relies on that when it expects a count of 0.
    registry.addMessageHandler(CAutoNav::kMsgAutoNavFinished, &hear);
    registry.addMessageHandler(CAutoNav::kMsgAutoNavCancelled, &hear);
}

class NavComponentsTest : public ::testing::Test {
protected:
    // The order matters: the manager has to exist before the floor mesh can be added to it, and
    // the mesh is in place before the walker spawns, whose agent is later expected to report that
    // mesh's slot. A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        gHeard.clear();
        mpNavigation = NavigationManager::create();
        ASSERT_NE(mpNavigation, nullptr);
        Component* level = spawnComponent(CLevel::sTypeIndex, nullptr);
        CNavMesh* mesh = nullptr;
        // The floor covers -10 to 10 on both ground axes at height 0, so the positions used by the
        // tests lie on it. Its name is the one in the Walker entry of mScene. The wrapper is
        // needed because a fatal failure inside a helper leaves just the helper; without it SetUp
        // would go on to dereference a null mesh.
        ASSERT_NO_FATAL_FAILURE(Kiv::Testing::addFloorNavMesh(mpNavigation, level, {-10.0f, -10.0f, 10.0f, 10.0f},
                                                              Kiv::Base::hashFnv1a("Floor"), &mesh));
        mSlot = mesh->getSlot();
        mpActor = mScene.spawnStandard("Walker", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        ASSERT_NE(mpActor, nullptr);
        ASSERT_NE(createComponent(mpActor, CNavProbe::sTypeIndex), nullptr);
        mpAgent = findChild<CNavAgent>(mpActor);
        ASSERT_NE(mpAgent, nullptr);
    }
    void TearDown() override
    {
        // The world goes first: a mesh component gives its slot back to the manager when it is
        // freed, so the manager has to outlive the components.
        resetWorld();
        NavigationManager::destroy();
    }

    // Built before SetUp runs. It is handed registerNavScene so that the probe class is registered
    // by the time SetUp creates a CNavProbe.
    Kiv::Testing::ActorScene mScene{{{"Walker", 0.5f, {}, {}, "Floor"}}, &registerNavScene};
    NavigationManager* mpNavigation = nullptr;
    int32_t mSlot = -1;
    CActor* mpActor = nullptr;
    CNavAgent* mpAgent = nullptr;
};

} // namespace

TEST_F(NavComponentsTest, AgentIgnoresCloseDestinationsAndShortDirections)
{
    mpAgent->setPosition({1.0f, 0.0f, 1.0f});
    // About 0.07 away, which is too close: the agent neither asks for a path nor starts to follow.
    // The 0.2 below is far enough, so the limit lies between the two.
    mpAgent->setDestination({1.05f, 0.0f, 1.05f});
    EXPECT_EQ(mpAgent->mFlags & (CNavAgent::kFlagPathRequested | CNavAgent::kFlagFollowing), 0);
    mpAgent->setDestination({1.2f, 0.0f, 1.0f});
    EXPECT_NE(mpAgent->mFlags & CNavAgent::kFlagFollowing, 0);
    const Vector3 before = mpAgent->getDirection();
    // The vector is about 0.007 long, too short to give a reliable heading, so the call has to
    // leave the old direction as it was.
    mpAgent->setDirection(true, {0.005f, 0.0f, 0.005f});
    EXPECT_EQ(mpAgent->getDirection().x, before.x);
    EXPECT_EQ(mpAgent->getDirection().z, before.z);
    EXPECT_EQ(mpAgent->getMeshSlot(), mSlot);
}

TEST_F(NavComponentsTest, TurningTakesTheShortWayRoundThroughZero)
{
    // Assigned whole rather than or-ed in, so no path or driven flag is left over to influence the
    // step.
    mpAgent->mFlags = CNavAgent::kFlagActive | CNavAgent::kFlagCycleTimer;
    mpAgent->mbSmoothTurn = 1;
    mpAgent->mTurnSpeed = 60.0f; // a delta of 0.1 turns a tenth of the way
    mpAgent->mYaw = 0.1f;
    // Yaw is the angle from +x toward +z, so this direction stands for a yaw of 6.2.
    mpAgent->mDirection = {std::cos(6.2f), 0.0f, std::sin(6.2f)};
    mpAgent->step(0.1f);
    // From 0.1 toward 6.2 - 2 pi (about -0.083): backwards through 0.
    const float target = 6.2f - 2.0f * std::numbers::pi_v<float>;
    // The short way is -0.083 - 0.1 = -0.183; a tenth of it brings the yaw to about 0.082. Going
    // the long way would add 0.61 and end near 0.71.
    EXPECT_NEAR(mpAgent->mYaw, 0.1f + (target - 0.1f) * 0.1f, 1e-4f);
    EXPECT_LT(mpAgent->mYaw, 0.1f);
}

TEST_F(NavComponentsTest, AutoNavRunsItsLineAndFinishes)
{
    auto* autoNav = componentAs<CAutoNav>(createComponent(mpActor, CAutoNav::sTypeIndex));
    ASSERT_NE(autoNav, nullptr);
    autoNav->mStart = {0.0f, 0.0f, 0.0f};
    autoNav->mEnd = {4.0f, 0.0f, 0.0f};
    autoNav->mDuration = 1.0f;
    // A quarter of the duration covers a quarter of the 4 m line, hence x = 1.
    autoNav->step(0.25f);
    EXPECT_NEAR(mpActor->getPosition().x, 1.0f, 1e-5f);
    // The total is now 1.25 s, past the duration. The actor has to land exactly on mEnd rather
    // than overshoot to 5, which is why the check below is an exact one.
    autoNav->step(1.0f);
    EXPECT_EQ(mpActor->getPosition().x, 4.0f);
    // The component marks itself for destruction instead of being freed inside its own step, so
    // the pointer can still be read here.
    EXPECT_TRUE(autoNav->isPendingDestroy());
    EXPECT_EQ(gHeard, std::vector<uint32_t>{CAutoNav::kMsgAutoNavFinished});
}

TEST_F(NavComponentsTest, AutoNavDropsATargetThatRunsOff)
{
    CActor* target = mScene.spawnStandard("Walker", {4.0f, 0.0f, 0.0f});
    ASSERT_NE(target, nullptr);
    auto* autoNav = componentAs<CAutoNav>(createComponent(mpActor, CAutoNav::sTypeIndex));
    ASSERT_NE(autoNav, nullptr);
    autoNav->mEnd = {4.0f, 0.0f, 0.0f};
    // The three steps below add up to 3 s, so the line is still running at the end and finishing
    // cannot be what stops the following.
    autoNav->mDuration = 4.0f;
    autoNav->mTarget.set(target);
    target->setTransformFromFacing({4.0f, 0.0f, 3.0f}, {1.0f, 0.0f, 0.0f}); // 3 away: followed
    autoNav->step(1.0f);
    EXPECT_EQ(autoNav->mEnd.z, 3.0f);
    // The distance counts from the end as it was last moved, not from the first one: z = 9 against
    // 3 gives 6.
    target->setTransformFromFacing({4.0f, 0.0f, 9.0f}, {1.0f, 0.0f, 0.0f}); // 6 away: dropped
    autoNav->step(1.0f);
    EXPECT_EQ(autoNav->mEnd.z, 3.0f);
    EXPECT_EQ(autoNav->mTarget.target(), nullptr);
    target->setTransformFromFacing({4.0f, 0.0f, 3.5f}, {1.0f, 0.0f, 0.0f}); // close again: gone for good
    // The target is just 0.5 from mEnd and would be followed if it were still held. An unchanged z
    // shows that dropping it cleared the reference and did not merely skip a step.
    autoNav->step(1.0f);
    EXPECT_EQ(autoNav->mEnd.z, 3.0f);
}

TEST_F(NavComponentsTest, ATeleportCancelsAutoNavUnlessItIgnoresThem)
{
    struct Case {
        uint8_t flags;
        bool survives;
    };
    for (const Case& c : {Case{0, false}, Case{CAutoNav::kFlagIgnoreTeleport, true}}) {
        gHeard.clear();
        auto* autoNav = componentAs<CAutoNav>(createComponent(mpActor, CAutoNav::sTypeIndex));
        ASSERT_NE(autoNav, nullptr);
        // The component is never stepped, so it cannot finish; a message heard in this test comes
        // from the teleport.
        autoNav->mDuration = 5.0f;
        autoNav->mFlags = c.flags;
        sendToSubtree(mpActor, false, kMsgTeleport);
        EXPECT_EQ(autoNav->isPendingDestroy(), !c.survives);
        EXPECT_EQ(gHeard.size(), c.survives ? 0u : 1u);
        // The cancelled component is merely pending, so it is freed at once; otherwise the second
        // case would send its teleport to both.
        freeComponentNow(autoNav);
    }
}

// A teleport moves the actor and tells its subtree (as the teleport action
// does); the agent's next step must not put the actor back, unless a
// controller drives the agent (the controller places it then).
TEST_F(NavComponentsTest, ATeleportedActorStaysWhereItWasSent)
{
    struct Case {
        bool driven;
        // An agent that is not driven takes over the actor's new position; a driven one keeps its
        // own.
        Vector3 agentAfter;
    };
    const Vector3 start{0.0f, 0.0f, 0.0f};
    const Vector3 sent{4.0f, 0.0f, -3.0f};
    for (const Case& c : {Case{false, sent}, Case{true, start}}) {
        mpActor->setTransformFromFacing(start, {1.0f, 0.0f, 0.0f});
        mpAgent->setPosition(start);
        mpAgent->mFlags = CNavAgent::kFlagActive | CNavAgent::kFlagCycleTimer |
                          (c.driven ? CNavAgent::kFlagDriven : uint8_t(0));
        // The actor moves before the message goes out, because the message carries no position and
        // the agent has to read it from the actor.
        mpActor->setTransformFromFacing(sent, {0.0f, 0.0f, 1.0f});
        sendToSubtree(mpActor, false, kMsgTeleport);
        EXPECT_EQ(mpAgent->getPosition().x, c.agentAfter.x) << c.driven;
        EXPECT_EQ(mpAgent->getPosition().z, c.agentAfter.z) << c.driven;
        if (!c.driven) {
            // An agent that is not driven writes its position to the actor when it steps. Had it
            // kept the old one, this step would pull the actor back to the start.
            mpAgent->step(1.0f / 60.0f);
            EXPECT_EQ(mpActor->getPosition().x, sent.x);
            EXPECT_EQ(mpActor->getPosition().z, sent.z);
        }
    }
}

TEST_F(NavComponentsTest, AMeshThatCannotBeReadLeavesNoSlotAndNoName)
{
    Kiv::Testing::LogCapture log;
    auto* mesh = componentAs<CNavMesh>(spawnComponent(CNavMesh::sTypeIndex, nullptr));
    ASSERT_NE(mesh, nullptr);
    // Three ways to fail: a URL that leads to no file, an empty one and a null one. One component
    // takes all three in turn, so each failure has to leave it without slot or name.
    for (const NavMeshRecord& record : {NavMeshRecord{"Lost", "data://nowhere/lost.navmesh"},
                                        NavMeshRecord{"Empty", ""}, NavMeshRecord{"Null", nullptr}}) {
        EXPECT_FALSE(mesh->load(record));
        EXPECT_EQ(mesh->getSlot(), -1);
        EXPECT_EQ(mesh->getNameHash(), 0u);
    }
    EXPECT_EQ(CNavMesh::findByName(Kiv::Base::hashFnv1a("Lost")), nullptr);
    NavPath path;
    EXPECT_FALSE(mesh->bindQuery(path));
}

TEST_F(NavComponentsTest, MeshesLoadThroughTheFileSystem)
{
    Kiv::Testing::TempDir dir;
    Kiv::Testing::NavMeshBuilder builder;
    builder.addFloor(0.0f, 0.0f, 4.0f, 4.0f);
    const std::vector<uint8_t> blob = builder.buildBlob();
    ASSERT_FALSE(blob.empty());
    // Files lie at the hashed form of their URL.
    const auto place = [&dir](const char* url, const std::string& bytes) {
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
        // The hashed path keeps its scheme. It is cut off here because the mount below maps that
        // scheme to the temporary directory.
        const std::string relative = hashed.substr(std::strlen("navtest://"));
        const std::filesystem::path file = std::filesystem::path(dir.path()) / relative;
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps the blob's bytes unchanged. The stream is a temporary and closes at
        // the end of the statement, so the file is complete before a mesh loads it.
        std::ofstream(file, std::ios::binary) << bytes;
    };
    place("navtest://yard.navmesh", std::string(blob.begin(), blob.end()));
    place("navtest://junk.navmesh", "not a navigation mesh");
    // Has to be read before createFileSystem, since afterwards one exists either way. It decides
    // whether this test tears the file system down at the end.
    const bool ownFileSystem = !Kiv::VFS::fileSystemExists();
    Kiv::VFS::createFileSystem(false);
    ASSERT_TRUE(Kiv::VFS::mount("navtest", dir.path().c_str(), false));

    Kiv::Testing::LogCapture log;
    auto* yard = componentAs<CNavMesh>(spawnComponent(CNavMesh::sTypeIndex, nullptr));
    auto* junk = componentAs<CNavMesh>(spawnComponent(CNavMesh::sTypeIndex, nullptr));
    ASSERT_TRUE(yard && junk);
    EXPECT_TRUE(yard->load({"Yard", "navtest://yard.navmesh"}));
    EXPECT_NE(yard->getSlot(), -1);
    EXPECT_EQ(yard->getNameHash(), Kiv::Base::hashFnv1a("Yard"));
    EXPECT_EQ(CNavMesh::findByName(Kiv::Base::hashFnv1a("Yard")), yard);
    NavPath path;
    EXPECT_TRUE(yard->bindQuery(path));
    EXPECT_TRUE(mpNavigation->isOnNavMesh(yard->getSlot(), {2.0f, 0.0f, 2.0f}));
    EXPECT_FALSE(junk->load({"Junk", "navtest://junk.navmesh"}));
    EXPECT_EQ(junk->getSlot(), -1);
    EXPECT_EQ(junk->getNameHash(), 0u);
    // Copied out first, because yard is gone once it is freed.
    const int32_t slot = yard->getSlot();
    freeComponentNow(yard); // gives the slot back
    EXPECT_EQ(mpNavigation->mesh(slot), nullptr);
    freeComponentNow(junk);
    if (ownFileSystem)
        Kiv::VFS::destroyFileSystem();
}

// ---------------------------------------------------------------- orders

TEST_F(NavComponentsTest, MoveOrdersKeepTheirContract)
{
    CActor* target = mScene.spawnStandard("Walker", {3.0f, 0.0f, 0.0f});
    ASSERT_NE(target, nullptr);
    // The agent is driven and applies nothing, so the orders' results are read from the
    // MovementState and not from the actor.
    mpAgent->mFlags |= CNavAgent::kFlagDriven;
    mpAgent->mApplyMode = CNavAgent::kApplyNothing;
    // One state serves all the orders below. Position and facing carry over from one to the next,
    // and begin replaces an order that is still running, as with the endless hold.
    MovementState state;
    state.init();

    // Hold: holds, not moving; below -0.5 never ends.
    ASSERT_TRUE(state.begin<HoldOrder>(Vector3{1.0f, 0.0f, 1.0f}, -1.0f));
    EXPECT_TRUE(state.isHolding());
    EXPECT_FALSE(state.isMoving());
    for (int i = 0; i < 100; ++i)
        ASSERT_FALSE(state.advance(mSlot, 1.0f));
    ASSERT_TRUE(state.begin<HoldOrder>(Vector3{1.0f, 0.0f, 1.0f}, 0.5f));
    EXPECT_FALSE(state.advance(mSlot, 0.25f));
    EXPECT_TRUE(state.advance(mSlot, 0.25f));
    EXPECT_EQ(state.order(), nullptr);

    // Stop-at: places position and facing and ends; flag 1 projects.
    struct StopCase {
        int32_t project;
        float expectedY;
    };
    for (const StopCase& c : {StopCase{0, 2.0f}, StopCase{1, 0.0f}}) {
        ASSERT_TRUE(state.begin<StopAtOrder>(Vector3{2.0f, 2.0f, 2.0f}, Vector3{0.0f, 0.0f, 1.0f}, mpAgent,
                                             c.project));
        EXPECT_FALSE(state.isMoving());
        // The projecting case reaches the floor although the slot passed is -1, so the mesh for it
        // does not come from this argument.
        EXPECT_TRUE(state.advance(-1, 0.1f));
        EXPECT_NEAR(state.mPosition.y, c.expectedY, 0.15f) << c.project;
        EXPECT_EQ(state.mFacing.z, 1.0f);
    }

    // Steer (the dash): from -> to at the speed, facing along the direction
    // it is given; a 6 m dash at speed 60 takes 0.1 s; no speed: at once.
    ASSERT_TRUE(state.begin<SteerOrder>(Vector3{0.0f, 0.0f, 0.0f}, Vector3{6.0f, 0.0f, 0.0f},
                                        Vector3{0.0f, 0.0f, 2.0f}, 60.0f));
    EXPECT_FALSE(state.advance(-1, 0.05f));
    EXPECT_NEAR(state.mPosition.x, 3.0f, 1e-4f);
    EXPECT_NEAR(state.mFacing.z, 1.0f, 1e-5f);
    EXPECT_TRUE(state.advance(-1, 0.05f));
    EXPECT_NEAR(state.mPosition.x, 6.0f, 1e-5f);
    ASSERT_TRUE(state.begin<SteerOrder>(Vector3{0.0f, 0.0f, 0.0f}, Vector3{2.0f, 0.0f, 0.0f},
                                        Vector3{0.0f, 0.0f, 0.0f}, 0.0f));
    EXPECT_TRUE(state.advance(-1, 0.01f));
    EXPECT_NEAR(state.mPosition.x, 2.0f, 1e-5f);
    EXPECT_NEAR(state.mFacing.z, 1.0f, 1e-5f); // a zero direction keeps the facing

    // Chase: toward the actor at the speed; refused without one.
    ASSERT_TRUE(state.begin<ChaseOrder>(Vector3{0.0f, 0.0f, 0.0f}, target, 0u, 2.0f));
    EXPECT_FALSE(state.advance(-1, 0.5f));
    EXPECT_NEAR(state.mPosition.x, 1.0f, 1e-5f);
    // 5 s at speed 2 would cover 10 m with 2 m left to go; the chase stops at the actor instead of
    // running past.
    EXPECT_TRUE(state.advance(-1, 5.0f));
    EXPECT_NEAR(state.mPosition.x, 3.0f, 1e-5f);
    // A refused begin also leaves the state without an order.
    EXPECT_FALSE(state.begin<ChaseOrder>(Vector3{0.0f, 0.0f, 0.0f}, nullptr, 0u, 2.0f));
    EXPECT_EQ(state.order(), nullptr);

    // Timed path: walks at the agent's own speed and stops where it is when
    // less than a frame of its time limit is left; without a limit it walks
    // to the end. The agent's speed is left as it was.
    const float speed = mpAgent->mSpeed;
    // These two guards make sure that two frames move the agent, but not as far as the 4 m end, so
    // that it is the time limit that stops the walk.
    ASSERT_GT(speed * 0.2f, 0.0f);
    ASSERT_LT(speed * 0.2f, 4.0f);
    ASSERT_TRUE(state.begin<PathOrder>(mpAgent, Vector3{0.0f, 0.0f, 0.0f}, Vector3{0.0f, 0.0f, 4.0f}, 0.35f));
    EXPECT_FALSE(state.advance(mSlot, 0.1f));
    EXPECT_FALSE(state.advance(mSlot, 0.1f)); // 0.15 s left is not below the frame
    EXPECT_NEAR(state.mPosition.z, speed * 0.2f, 0.05f);
    // The 0.35 s run down to 0.25, 0.15 and 0.05. The last is less than the frame of 0.1, so the
    // order ends without walking that frame and the position stays at two frames' worth.
    EXPECT_TRUE(state.advance(mSlot, 0.1f)); // 0.05 s left: the limit ends it
    EXPECT_EQ(state.order(), nullptr);
    EXPECT_NEAR(state.mPosition.z, speed * 0.2f, 0.05f);
    EXPECT_EQ(mpAgent->mSpeed, speed);
    ASSERT_TRUE(state.begin<PathOrder>(mpAgent, Vector3{0.0f, 0.0f, 0.0f}, Vector3{0.0f, 0.0f, 4.0f}, -1.0f));
    // The cap turns an order that fails to end into a failed check rather than a hang.
    for (int frames = 0; state.order() && frames < 1000; ++frames)
        state.advance(mSlot, 0.1f);
    EXPECT_EQ(state.order(), nullptr);
    EXPECT_NEAR(state.mPosition.z, 4.0f, 0.15f);

    // Follow: walks toward the actor at the order's speed (a chase at 2.0
    // covers 1.0 in 0.5 s), ends on reaching it and gives the agent its
    // speed back; an actor already reached starts nothing.
    ASSERT_TRUE(state.begin<FollowOrder>(mpAgent, Vector3{0.0f, 0.0f, 0.0f}, target, 1, 2.0f));
    EXPECT_FALSE(state.advance(mSlot, 0.5f));
    EXPECT_NEAR(std::hypot(state.mPosition.x, state.mPosition.z), 1.0f, 0.1f);
    int frames = 0;
    // About 2 m are left, some 10 frames at speed 2, so the cap of 100 leaves ample room.
    while (state.order() && frames < 100) {
        state.advance(mSlot, 0.1f);
        ++frames;
    }
    EXPECT_EQ(state.order(), nullptr);
    EXPECT_LE(std::hypot(state.mPosition.x - 3.0f, state.mPosition.z), 0.15f);
    // The order walked at 2.0, so this shows that the agent's own speed came back when it ended.
    EXPECT_EQ(mpAgent->mSpeed, speed);
    EXPECT_FALSE(state.begin<FollowOrder>(mpAgent, Vector3{3.0f, 0.0f, 0.0f}, target, 1, 2.0f)); // reached
}
