// Six minions on a floor mesh spread over two players by the game's
// surround point, on a small test tree (surround point, then move to it),
// frame by frame on the fake clocks. Each frame traces every minion's player
// slot, goal point and whether it is moving, and every frame the recording
// connection receives (the move orders go out as "PktMoveTo"). The replay
// feeds the recorded frames to a client world with the same actors, whose
// movement controllers take the same orders, and which sends nothing back.
#include "Common/Behaviors/AI/GameBehaviorNodes.h"
#include "Common/Components/CCombatManager.h"
#include "Common/Components/SolvaneComponents.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeBuilder.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeRegistry.h"
#include "KivGameplay/Common/Behavior/CompositeNodes.h"
#include "KivGameplay/Common/Behavior/MoveNodes.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBehaviorTreeController.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/NavMeshBuilder.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;
using Kiv::Solvane::CCombatManager;

// Runs six minions against two heroes and prints what changes from frame to frame. On the host
// each minion's behaviour tree picks a goal and starts a move, and the resulting packets are
// recorded; in the replay there are no trees, and movement comes from the fed frames alone.
// AiScene builds the world for both and fills gWatched, the shared record that checkpoint() reads,
// because the checkpoint hook is a plain function without a context argument. AiScene must
// therefore be built completely before the hook is installed, and its destructor takes both down
// again.
constexpr float kDelta = 0.1f;
// Must stay in step with kDelta, since the clock and the game delta are advanced separately.
// Twelve frames move the clock by 1,200,000,000 ticks and the game by 1.2 s.
constexpr uint64_t kTicksPerFrame = 100000000; // 0.1 s of the manual timebase
constexpr const char* kTreeName = "Scenario_AiNodes";
constexpr uint32_t kMinions = 6;

// "Floor" is the link between three places: this agent, the Minion definition and the name hash
// given to the mesh in build(). Changing one alone would leave the minions without their mesh.
const NavAgentDefinition kMinionAgent{"Floor", {4.0f, 5.0f, 0.0f, 0.0f}, {0, 1, 0}, {}};

// Surround point around the assigned player (ring 2, spacing 1.2), then
// the move there.
void buildTestTree(BehaviorTreeBuilder& builder, const char*)
{
    auto* sequence = builder.create<SequenceNode>();
    builder.add(sequence);
    // Nodes added between push and pop become children of the sequence, in the order added. The
    // pick must come before the move, because the move heads for the point of interest that the
    // pick leaves in the tree's context.
    builder.push(sequence);
    if (auto* pick = builder.create<Kiv::Solvane::BehaviorTreePickSurroundPoint>()) {
        pick->mRingDistance = 2.0f;
        pick->mSpacing = 1.2f;
        pick->mbIgnoreTarget = 1;
        builder.add(pick);
    }
    if (auto* move = builder.create<MoveToInterestNode>())
        builder.add(move);
    builder.pop();
}

std::vector<TestActor> definitions()
{
    return {{"Minion", 0.4f, {}, {}, "Floor"}, {"Hero", 0.5f, {}, {}, ""}};
}

// The lists run in parallel: index i is the same minion in mMinions, mControllers and mLast. In
// the replay mpManager stays null, and checkpoint() uses that to leave out the controllers.
struct Watched {
    ScenarioTrace* mpTrace = nullptr;
    RecordingConnection* mpConnection = nullptr;
    CCombatManager* mpManager = nullptr; // null in the replay
    std::vector<CActor*> mMinions;
    std::vector<CBehaviorTreeController*> mControllers; // empty in the replay
    std::vector<std::string> mLast;
    size_t mPackets = 0;
};
Watched gWatched;

// Prints a minion only when its text differs from the last one printed, and then the packets not
// yet shown. mLast starts as empty strings, so the first call prints every minion.
void checkpoint()
{
    ScenarioTrace& trace = *gWatched.mpTrace;
    for (size_t i = 0; i < gWatched.mMinions.size(); ++i) {
        CActor* minion = gWatched.mMinions[i];
        std::string state;
        char text[160];
        if (gWatched.mpManager) {
            const Kiv::Solvane::TrackedActor* record = gWatched.mpManager->findOrTrack(minion);
            const Vector3& goal = gWatched.mControllers[i]->mContext.mPointOfInterest;
            std::snprintf(text, sizeof(text), "slot %d goal %.3f %.3f", int(record->mPlayer), goal.x, goal.z);
            state = text;
        }
        const auto* movement = findChild<CMovementControllerAuthoritative>(minion);
        // On the host this is appended to the slot and goal, as in "slot 0 goal 1.000 2.000 moving
        // 1"; in the replay it stands alone, without the leading space. A minion with no movement
        // controller shows -1.
        std::snprintf(text, sizeof(text), "%smoving %d", state.empty() ? "" : " ", movement ? int(movement->mbMoving) : -1);
        state += text;
        if (state != gWatched.mLast[i]) {
            trace.line("  %s %s %s", ScenarioWatch::phase(), trace.nameOf(minion).c_str(), state.c_str());
            gWatched.mLast[i] = state;
        }
    }
    if (!gWatched.mpConnection)
        return;
    const std::vector<SentPacket> packets = gWatched.mpConnection->packets();
    // packets() returns all packets since the start, so mPackets marks how many were printed
    // before. Packets sent during setup are picked up by the first call.
    for (size_t i = gWatched.mPackets; i < packets.size(); ++i)
        trace.line("  %s connection %d received packet %s: %s", ScenarioWatch::phase(),
                   int(gWatched.mpConnection->id()), packets[i].name.c_str(), hexPacked(packets[i].bytes).c_str());
    gWatched.mPackets = packets.size();
}

// The world both processes build: the same actors in the same order, so
// the same world ids.
struct AiScene {
    // Comes first among the members so that the fake clock is in place before the scene is made
    // and goes away after it.
    ScopedTimebase timebase{1, 1, true};
    ActorScene scene{definitions(), Kiv::Testing::SceneRole{}};
    NavigationManager* navigation = nullptr;
    // The navigation manager is handed a pointer into this buffer. As a member it stays alive
    // until after the destructor body has destroyed the manager.
    std::vector<uint8_t> blob;
    CActor* heroes[2] = {};

    // Actors are spawned the same way for both sides; host adds only the tree controllers and the
    // manager pointer for the trace. A false return may leave the world half built, which the
    // destructor clears up.
    bool build(ScenarioTrace& trace, bool host)
    {
        navigation = NavigationManager::create();
        if (!scene.loaded() || !navigation) {
            trace.line("world not loaded");
            return false;
        }
        NavMeshBuilder builder;
        builder.addFloor(-12.0f, -12.0f, 12.0f, 12.0f);
        blob = builder.buildBlob();
        auto* mesh = componentAs<CNavMesh>(spawnComponent(CNavMesh::sTypeIndex, nullptr));
        if (!mesh) {
            trace.line("no mesh");
            return false;
        }
        mesh->mNameHash = Kiv::Base::hashFnv1a("Floor");
        mesh->mSlot = navigation->addNavMesh(NavigationManager::kAnySlot, blob.data(), uint32_t(blob.size()));
        auto* manager = componentAs<CCombatManager>(spawnComponent(CCombatManager::sTypeIndex, nullptr));
        // A negative slot means the mesh was not accepted, and neither the combat manager nor the
        // minions could use it.
        if (mesh->mSlot < 0 || !manager) {
            trace.line("no mesh slot or combat manager");
            return false;
        }
        // The level's mesh is the floor.
        manager->mNavMeshSlot = mesh->mSlot;
        const Vector3 heroAt[2] = {{-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}};
        for (int i = 0; i < 2; ++i) {
            heroes[i] = scene.spawnStandard("Hero", heroAt[i], {1.0f, 0.0f, 0.0f});
            if (!heroes[i]) {
                trace.line("spawn failed");
                return false;
            }
            changeWorldFlags(heroes[i], 0x1, true);
            trace.setName(heroes[i], std::string("hero") + char('1' + i));
            Kiv::Base::gGameEventBus.publish(ActorLifecycle::kOnHeroReady, heroes[i]);
        }
        // All starts lie on the floor, which spans -12 to 12 both ways. The spread gives clear and
        // unclear cases: the sixth minion is 4 from the first hero and 6 from the second, while
        // the third, at (0, 6), is about 7.81 from both.
        const Vector3 minionAt[kMinions] = {{-8, 0, 4}, {-7, 0, -5}, {0, 0, 6}, {1, 0, -6}, {7, 0, 5}, {-1, 0, 0}};
        for (uint32_t i = 0; i < kMinions; ++i) {
            CActor* minion = scene.spawnStandard("Minion", minionAt[i], {1.0f, 0.0f, 0.0f});
            auto* movement = minion ? componentAs<CMovementControllerAuthoritative>(
                                          createComponent(minion, CMovementControllerAuthoritative::sTypeIndex))
                                    : nullptr;
            if (!movement) {
                trace.line("minion spawn failed");
                return false;
            }
            movement->init(&kMinionAgent, nullptr, nullptr);
            changeWorldFlags(minion, 0x20000, true);
            minion->mTeam = 3;
            // Appends a single character, giving minion1 to minion6; this works for up to nine
            // minions.
            trace.setName(minion, std::string("minion") + char('1' + i));
            gWatched.mMinions.push_back(minion);
            gWatched.mLast.emplace_back();
            if (!host)
                continue;
            auto* controller = componentAs<CBehaviorTreeController>(
                createComponent(minion, CBehaviorTreeController::sTypeIndex));
            if (!controller) {
                trace.line("no tree controller");
                return false;
            }
            // The tree is found by name, so it must have been registered before build() runs, as
            // runAiNodes() does.
            controller->setBehavior(minion, kTreeName, nullptr);
            gWatched.mControllers.push_back(controller);
        }
        if (host)
            gWatched.mpManager = manager;
        trace.line("heroes %012llx %012llx, minions from %012llx", static_cast<unsigned long long>(getWorldId(heroes[0])),
                   static_cast<unsigned long long>(getWorldId(heroes[1])),
                   static_cast<unsigned long long>(getWorldId(gWatched.mMinions[0])));
        return true;
    }
    ~AiScene()
    {
        // The hook is removed before gWatched is emptied, since checkpoint() uses the trace
        // pointer without a test. The world is reset next, while the navigation manager still
        // exists for the components being freed.
        ScenarioWatch::setCheckpoint(nullptr);
        gWatched = Watched{};
        resetWorld();
        NavigationManager::destroy();
        BehaviorTreeRegistry::clear();
        CBehaviorTreeController::resetTickPass();
    }
};

} // namespace

void runAiNodes(ScenarioTrace& trace)
{
    // A fixed seed makes std::rand draws repeat, so the trace stays the same from run to run.
    std::srand(7);
    gWatched = Watched{};
    gWatched.mpTrace = &trace;
    BehaviorTreeRegistry::add(kTreeName, &buildTestTree);
    CBehaviorTreeController::resetTickPass();
    AiScene world;
    setServer(true);
    setClient(true);
    RecordingConnection connection;
    connection.recordFramesOf(trace, "ai_nodes");
    ScenarioWatch watch(trace);
    trace.line("setup");
    if (world.build(trace, true)) {
        gWatched.mpConnection = &connection;
        ScenarioWatch::setCheckpoint(&checkpoint);
        for (uint32_t frame = 1; frame <= 12; ++frame) {
            // The clock moves before the frame runs, so code that reads the time in that frame
            // already sees the new value.
            world.timebase.advance(kTicksPerFrame);
            watch.runFrame(world.scene, frame, kDelta);
        }
        trace.line("connection received %zu packets", connection.count());
    }
    trace.line("end");
    setServer(false);
    setClient(false);
}

void replayAiNodes(ScenarioTrace& trace, const std::string& frames)
{
    gWatched = Watched{};
    gWatched.mpTrace = &trace;
    {
        // The inner block destroys this world before the packet handlers and the client role are
        // taken away below.
        AiScene world;
        becomeReplayClient();
        RecordingConnection own;
        ScenarioWatch watch(trace);
        trace.line("client world");
        if (world.build(trace, false)) {
            gWatched.mpConnection = &own;
            // Prints the minions before any frame is fed, so later lines show only what the
            // recorded orders changed.
            checkpoint();
            ScenarioWatch::setCheckpoint(&checkpoint);
            own.feed(trace, frames, [] {
                // Queued actions are applied before the state is printed, so a move order shows
                // with the frame that brought it.
                ActionQueue::flush();
                checkpoint();
            });
            // The orders taken start the moves in the next frames.
            for (uint32_t frame = 1; frame <= 2; ++frame) {
                world.timebase.advance(kTicksPerFrame);
                watch.runFrame(world.scene, frame, kDelta);
            }
            trace.line("own connection received %zu packets", own.count());
        }
    }
    PacketRouter::instance().unregisterAll();
    setClient(false);
}

} // namespace Kiv::Testing
