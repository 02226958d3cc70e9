// Movement on a floor mesh, frame by frame. "movement": a server world in
// which the authoritative controller follows a path, a blocker zone stops a
// head-on mover and lets a shallow one slide, a teleport moves without
// sweeping, a jump holds the actor against move orders but not automatic
// moves, and the navigation-lock and suspend counts come back exactly.
// "prediction": a client world in which the local player's requests are
// predicted, answered, blended and timed out, and the local-prediction
// option makes the orders that come back change nothing. Every packet is
// printed and checked against the bytes its layout gives. The server's
// frames replay in a client world, whose runner follows the orders to the
// server's end position.
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/HalfFloat.h"
#include "KivBase/World/WorldSetup.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionAimAt.h"
#include "KivGameplay/Common/Actions/ActionAimCancel.h"
#include "KivGameplay/Common/Actions/ActionAutoMoveTo.h"
#include "KivGameplay/Common/Actions/ActionJump.h"
#include "KivGameplay/Common/Actions/ActionLockNavigation.h"
#include "KivGameplay/Common/Actions/ActionMoveTo.h"
#include "KivGameplay/Common/Actions/ActionMoveToRequest.h"
#include "KivGameplay/Common/Actions/ActionStopAt.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Actions/MovementPacketReceivers.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBlockerZone.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/CPredictiveMovement.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/NavMeshBuilder.h"
#include "Testing/RecordingPacketSink.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TempDir.h"
#include "Testing/TimeHooks.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;
using Bytes = std::vector<uint8_t>;

// A quarter second is exact in binary, so frame times add up without rounding. At the runner's
// speed of 4 one frame covers 1 unit, which makes the printed positions easy to check by hand.
constexpr float kDelta = 0.25f;

// Little-endian packet bytes written field by field, from the layouts.
struct Layout {
    // Grows in call order. Each writer returns the same object, so a chain reads like the packet
    // from first byte to last, and `.bytes` at the end takes the result.
    Bytes bytes;
    Layout& u8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    // The low byte goes first: 18 becomes 12 00 in hex. The wider writers split their value in two
    // and build on this one, so the byte order is decided here alone.
    Layout& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
    Layout& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
    Layout& u64(uint64_t v) { return u32(uint32_t(v)).u32(uint32_t(v >> 32)); }
    // Takes raw half patterns, not numbers. For example 6 is 1.5 times 2 squared, so its biased
    // exponent is 17 and the pattern is 0x4600; -6 adds the sign bit and gives 0xC600. Passing a
    // plain 6 here would write a tiny fraction instead.
    Layout& half3(uint16_t x, uint16_t y, uint16_t z) { return u16(x).u16(y).u16(z); }
    // A vector known only at run time (an actor's position), truncated.
    Layout& half3(const Vector3& v)
    {
        return half3(Kiv::Base::halfFromFloat(v.x), Kiv::Base::halfFromFloat(v.y), Kiv::Base::halfFromFloat(v.z));
    }
};

// While the server run records its frames: the connection the packets the
// sink took are handed on to, as the router would have sent them.
RecordingConnection* gpFrames = nullptr;

// Prints every packet sent since the last call, each checked against the
// next expected array.
void tracePackets(ScenarioTrace& trace, RecordingPacketSink& sink, const std::vector<Bytes>& expected)
{
    // A copy, so both loops work on a fixed list whatever the sink takes while packets are being
    // sent on.
    const std::vector<SentPacket> packets = sink.packets();
    // Sending on comes before the comparison and does not depend on it: a packet that differs from
    // its layout is still recorded for the replay. An empty packet is not sent on, but it is
    // printed and compared below.
    for (const SentPacket& packet : packets)
        if (gpFrames && !packet.bytes.empty())
            PacketRouter::instance().send(packet.peer, packet.mode, packet.bytes.data(), uint32_t(packet.bytes.size()),
                                          packet.name.c_str());
    for (size_t i = 0; i < packets.size(); ++i) {
        // Packets are matched by position, so one extra packet at the front makes the later ones
        // differ too. The index test comes first and marks packets beyond the expected list as
        // DIFFERS instead of reading past its end.
        const bool ok = i < expected.size() && packets[i].bytes == expected[i];
        trace.line("packet %s to %d mode %d %s %s", packets[i].name.c_str(), packets[i].peer, packets[i].mode,
                   Kiv::Testing::hexPacked(packets[i].bytes).c_str(), ok ? "as laid out" : "DIFFERS");
    }
    // Expected packets that were never sent have no line of their own in the loop; this count is
    // what reveals them.
    if (packets.size() != expected.size())
        trace.line("packets: %zu sent, %zu expected", packets.size(), expected.size());
    // Without this the next check would see these packets again, and they would be sent on twice.
    sink.clear();
}

void tracePosition(ScenarioTrace& trace, const char* what, CActor* actor)
{
    const Vector3 p = actor->getPosition();
    trace.line("%s %s at %.3f %.3f %.3f", what, trace.nameOf(actor).c_str(), p.x, p.y, p.z);
}

// The recording runs and the replays all step through here, so their frames have the same length
// and their positions can be compared.
void runFrame(ActorScene& scene)
{
    scene.advance(kDelta);
    runWorldFrame();
}

// Frames until `busy` says no (at most `limit`), printing the actor's
// position each frame.
template <class Busy>
void follow(ScenarioTrace& trace, ActorScene& scene, CActor* actor, int limit, Busy busy)
{
    // `busy` is asked after the frame, so at least one frame runs and the frame in which the order
    // ends is still printed. Reaching the limit prints nothing special: 40 frames are 10 seconds,
    // or 40 units at speed 4.
    for (int frame = 0; frame < limit; ++frame) {
        runFrame(scene);
        tracePosition(trace, "  frame", actor);
        if (!busy())
            break;
    }
}

// The floor: 24 x 24 around the origin with a wall from (7, -12) to
// (8, 2), written to a file and loaded through the file system as "Floor".
bool addFloor(const TempDir& dir)
{
    NavMeshBuilder builder;
    builder.addFloorWithWall(-12.0f, -12.0f, 12.0f, 12.0f, 7.0f, -12.0f, 8.0f, 2.0f);
    const std::vector<uint8_t> blob = builder.buildBlob();
    Kiv::Base::String hashed;
    if (blob.empty() || !Kiv::VFS::hashedPath("scenario://floor.navmesh", hashed))
        return false;
    const std::filesystem::path file = std::filesystem::path(dir.path()) / hashed.substr(std::strlen("scenario://"));
    // An output stream does not create missing directories, so the parent has to exist before the
    // write.
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the whole blob is
    // written out before the directory is mounted and the mesh is loaded from it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(blob.data()),
                                                static_cast<std::streamsize>(blob.size()));
    Kiv::VFS::createFileSystem(false);
    if (!Kiv::VFS::mount("scenario", dir.path().c_str(), false))
        return false;
    auto* mesh = static_cast<CNavMesh*>(spawnComponent(CNavMesh::sTypeIndex, nullptr));
    return mesh && mesh->load({"Floor", "scenario://floor.navmesh"});
}

// "Floor" has to match the name under which `addFloor` loads the mesh. The controllers are given
// this object's address, and as a constant at namespace scope it outlives them.
const NavAgentDefinition kRunner{"Floor", {4.0f, 5.0f, 0.0f, 0.0f}, {0, 1, 0}, {}};

// Halves used by the expected packets.
constexpr uint16_t kH0 = 0x0000, kH1 = 0x3C00, kH2 = 0x4000, kH4 = 0x4400, kH5 = 0x4500, kH6 = 0x4600,
                   kHm4 = 0xC400, kHm6 = 0xC600;

// The world, the mesh and the roles of one scenario; torn down in order.
struct MovementWorld {
    MovementWorld(bool server, bool client)
        : mScene({{"Runner", 0.5f, {{"CenterBody", {}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}}, {{"Strike", ""}},
                   "Floor"},
                  {"Pillar", 1.0f, {}, {}, ""}},
                 Kiv::Testing::SceneRole{})
    {
        // The roles are process-wide state and are set before the navigation manager, the mesh and
        // any controller are made, so those are created under the role the scenario asks for.
        setServer(server);
        setClient(client);
        setLocalPlayerAuthority(false);
        mpNavigation = NavigationManager::create();
        // Has to be asked before `addFloor`, which creates a file system. Asked afterwards the
        // answer would no longer tell whether this world has one to destroy.
        mbOwnFileSystem = !Kiv::VFS::fileSystemExists();
        // Stops at the first failure. The object still exists when this is false, so callers test
        // `mbReady` before they spawn anything, and the destructor runs either way.
        mbReady = mScene.loaded() && mpNavigation && addFloor(mDir);
    }
    ~MovementWorld()
    {
        ActorHelpers::clearLocalPlayers();
        // The world's components go while the navigation manager still exists; the manager is
        // destroyed next.
        resetWorld();
        NavigationManager::destroy();
        // A file system that was already up is left alone. An own one goes in the destructor body,
        // so it is gone before the member `mDir`, the directory it has mounted, is destroyed.
        if (mbOwnFileSystem)
            Kiv::VFS::destroyFileSystem();
        // Clears the roles whatever they are by now: `runPrediction` turns the server role on near
        // its end and relies on this to turn it off.
        setServer(false);
        setClient(false);
        setLocalPlayerAuthority(false);
    }
    template <class Controller>
    Controller* runner(ScenarioTrace& trace, const char* name, const Vector3& at)
    {
        CActor* actor = mScene.spawnStandard("Runner", at, {1.0f, 0.0f, 0.0f});
        if (!actor)
            return nullptr;
        changeWorldFlags(actor, 0x20000, true);
        trace.setName(actor, name);
        // The result may be null, as it is when the spawn fails, so callers need a single null
        // check for both cases. `init` gives the controller its agent definition and has to come
        // before any order.
        auto* controller = componentAs<Controller>(createComponent(actor, Controller::sTypeIndex));
        if (controller)
            controller->init(&kRunner, nullptr, nullptr);
        return controller;
    }

    // Declared first, so the fake clock is in place before the scene is built and is the last
    // member to go.
    ScopedTimebase mTimebase{1, 1, true};
    TempDir mDir;
    ActorScene mScene;
    NavigationManager* mpNavigation = nullptr;
    RecordingPacketSink mSink;
    bool mbReady = false;
    bool mbOwnFileSystem = false;
};

} // namespace

void runMovement(ScenarioTrace& trace)
{
    MovementWorld world(true, false);
    if (!world.mbReady) {
        trace.line("world not loaded");
        return;
    }
    RecordingConnection frames;
    frames.recordFramesOf(trace, "movement");
    // Set after the connection exists. `Stop` is declared after `frames` and so is destroyed
    // before it, which clears the pointer on every return path while the connection is still
    // alive.
    gpFrames = &frames;
    struct Stop {
        ~Stop() { gpFrames = nullptr; }
    } stop;
    auto* controller = world.runner<CMovementControllerAuthoritative>(trace, "runner", {-6.0f, 0.0f, 0.0f});
    if (!controller) {
        trace.line("spawn failed");
        return;
    }
    CActor* runner = findActor(controller);
    const uint64_t guid = getWorldId(runner);
    // A controller without an order is idle. `follow` asks this after each frame to decide when a
    // move has ended.
    const auto busy = [controller] { return controller->mState.order() != nullptr; };

    trace.line("move to 6 0 4 along the floor (speed 4)");
    ActionMoveTo(runner, runner->getPosition(), {6.0f, 0.0f, 4.0f}, -1).execute(false);
    // The layout is 2 + 8 + 6 + 6 + 4 = 26 bytes: type, world id, start, target and sequence. The
    // sequence -1 appears as 0xFFFFFFFF. The start is the spawn position -6 0 0.
    tracePackets(trace, world.mSink,
                 {Layout{}.u16(18).u64(guid).half3(kHm6, kH0, kH0).half3(kH6, kH0, kH4).u32(0xFFFFFFFFu).bytes});
    follow(trace, world.mScene, runner, 40, busy);
    trace.line("idle %d moving %d", controller->mState.order() == nullptr, controller->isMoving());

    trace.line("round the wall (x 7 to 8, z up to 2) to 10 0 -4");
    // The straight line from 6 0 4 passes x 7 at z 2 and x 8 at z 0, so it would cut the wall's
    // end and the path has to bend. With `execute(true)` no packet is expected: the teleport check
    // further down allows one packet in all since the last clear.
    ActionMoveTo(runner, runner->getPosition(), {10.0f, 0.0f, -4.0f}, -1).execute(true);
    follow(trace, world.mScene, runner, 40, busy);

    trace.line("a pillar of radius 1.5 at the origin");
    CActor* pillar = world.mScene.spawnStandard("Pillar", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    auto* zone = pillar ? componentAs<CBlockerZone>(createComponent(pillar, CBlockerZone::sTypeIndex)) : nullptr;
    // The zone's centre is the origin, which is why the distances below can be taken as the plain
    // length of the runner's x and z.
    if (!zone || !zone->initCircle(pillar, 4, 1, 1.5f, 0.0f, 0.0f)) {
        trace.line("no zone");
        return;
    }
    ActionTeleport(runner, {-6.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, -1, 0.0f).execute(true);
    trace.line("head-on toward 6 0 0");
    ActionMoveTo(runner, runner->getPosition(), {6.0f, 0.0f, 0.0f}, -1).execute(true);
    follow(trace, world.mScene, runner, 40, busy);
    // Head-on there is no side to slide to. A runner kept 0.45 from the surface stands 1.95 from
    // the centre, and subtracting the radius 1.5 leaves that 0.45.
    trace.line("stopped %.3f from the surface (radius 0.35 + 0.1)", std::hypot(runner->getPosition().x,
                                                                               runner->getPosition().z) - 1.5f);
    trace.line("shallow from -1.2 0 1.6 toward 0.6 0 1.7");
    // The start is 2.0 from the centre, just outside the 1.95 the runner needs. The target is
    // about 1.80 from it: outside the pillar itself but inside that margin, so the move cannot end
    // where it was asked to.
    ActionTeleport(runner, {-1.2f, 0.0f, 1.6f}, {1.0f, 0.0f, 0.0f}, -1, 0.0f).execute(true);
    ActionMoveTo(runner, runner->getPosition(), {0.6f, 0.0f, 1.7f}, -1).execute(true);
    // Read before any frame runs, so it shows the target as it stands once the order is taken, not
    // where the runner has got to.
    trace.line("slides to %.3f %.3f", controller->getOrderInfo().x, controller->getOrderInfo().z);
    follow(trace, world.mScene, runner, 40, busy);
    trace.line("%.3f from the pillar's centre", std::hypot(runner->getPosition().x, runner->getPosition().z));
    zone->destroy(0);
    runFrame(world.mScene);

    trace.line("teleport to 5 0 -4");
    tracePosition(trace, "before", runner);
    ActionTeleport(runner, {5.0f, 0.0f, -4.0f}, {0.0f, 0.0f, 1.0f}, -1, 0.0f).execute(false);
    // No frame runs between the order and this line, so the new position is due to the teleport
    // itself and not to movement.
    tracePosition(trace, "after", runner);
    tracePackets(trace, world.mSink,
                 {Layout{}.u16(22).u64(guid).half3(kH5, kH0, kHm4).half3(kH0, kH0, kH1).u32(0).bytes});
    trace.line("idle %d", controller->mState.order() == nullptr);

    trace.line("jump to 5 0 -2 with height 2");
    ActionJump(runner, runner->getPosition(), {5.0f, 0.0f, -2.0f}, 2.0f).execute(false);
    // Positions travel as halves, with 0xC000 for -2, but the height is a full 32-bit float:
    // 0x40000000 is 2.0.
    tracePackets(trace, world.mSink,
                 {Layout{}.u16(23).u64(guid).half3(kH5, kH0, kHm4).half3(kH5, kH0, 0xC000).u32(0x40000000u).bytes});
    runFrame(world.mScene);
    tracePosition(trace, "  frame", runner);
    trace.line("holding %d", controller->isHolding());
    // Sent while the jump is under way. The heading printed next should still be the jump's target
    // 5 -2, not -5 0.
    ActionMoveTo(runner, runner->getPosition(), {-5.0f, 0.0f, 0.0f}, -1).execute(true);
    trace.line("after MsgMoveTo: holding %d heading %.3f %.3f", controller->isHolding(),
               controller->getOrderInfo().x, controller->getOrderInfo().z);
    // The position in the middle of a jump is not known beforehand, so it is read here for the
    // expected packet. No frame may run between this line and the send, or the two would differ.
    const Vector3 inFlight = runner->getPosition();
    ActionAutoMoveTo(runner, {}, {}, 0, kAutoMoveHold, ActorReference(), 0.5f).execute(false);
    // The hold time is a half as well: 0x3800 is 0.5, which is two frames.
    tracePackets(trace, world.mSink,
                 {Layout{}.u16(21).u64(guid).half3(inFlight).half3(kH0, kH0, kH0).half3(kH0, kH0, kH0)
                      .u16(0x3800).u8(0).u8(0).u64(0).bytes});
    trace.line("after MsgAutoMoveTo (hold 0.5 s): holding %d heading %.3f %.3f", controller->isHolding(),
               controller->getOrderInfo().x, controller->getOrderInfo().z);
    follow(trace, world.mScene, runner, 10, busy);

    trace.line("navigation locks");
    // Two locks are taken and only the second also asks for the navigation lock, so the two counts
    // can be told apart. The single release with count 2 stands against both.
    ActionLockNavigation(runner, true, false, 0).execute(true);
    trace.line("lock: suspend %d nav %d", controller->mSuspendCount, controller->mNavLockCount);
    ActionLockNavigation(runner, true, true, 0).execute(true);
    trace.line("lock with navigation lock: suspend %d nav %d", controller->mSuspendCount, controller->mNavLockCount);
    ActionLockNavigation(runner, false, true, 2).execute(true);
    trace.line("release 2: suspend %d nav %d", controller->mSuspendCount, controller->mNavLockCount);
    // Drops whatever the lock actions may have sent, so it does not count in the next check.
    // Packets dropped here are not recorded for the replay either, since `tracePackets` does the
    // sending on.
    world.mSink.clear();

    trace.line("aim on the server at 1 0 3 with Strike, no peer controls the runner");
    const uint32_t strike = Kiv::Base::hashFnv1a("Strike");
    // Built ahead because the same order is given twice: first with no packet expected, then, once
    // a peer controls the runner, with exactly these 21 bytes.
    const Bytes aim = Layout{}.u16(24).u64(guid).half3(kH1, kH0, 0x4200).u32(strike).u8(1).bytes;
    ActionAimAt(runner, {1.0f, 0.0f, 3.0f}, strike, 1).execute(false);
    tracePackets(trace, world.mSink, {});
    PeerInfo peer;
    peer.mUuid = "peer-1";
    // The link is made by world id, and this is the one change between the two aim orders.
    peer.mActor = guid;
    trace.line("peer 1 controls the runner: %s", PeerInfoManager::addPeer(1, peer) ? "added" : "not added");
    ActionAimAt(runner, {1.0f, 0.0f, 3.0f}, strike, 1).execute(false);
    ActionAimCancel(runner).execute(false);
    tracePackets(trace, world.mSink, {aim, Layout{}.u16(25).u64(guid).bytes});
    // The peer list is shared by the whole process and `MovementWorld` does not clear it, so the
    // peer has to be removed before the next scenario.
    PeerInfoManager::removePeer(1);

    trace.line("suspend twice, resume once");
    // Suspending counts rather than switches: after two suspends and one resume the count is still
    // 1 and orders stay refused. The second resume below balances it.
    controller->suspend();
    controller->suspend();
    controller->resume();
    trace.line("suspended %d accepts orders %d", controller->mSuspendCount > 0, controller->canAcceptOrders());
    controller->resume();
    tracePosition(trace, "host state:", runner);
    trace.line("end");
}

// The server's frames in a client world: the runner, a remote actor here,
// takes one frame of each order as it arrives (the server ran one frame of
// the jump before the hold came), then follows the last one to its end.
void replayMovement(ScenarioTrace& trace, const std::string& recorded)
{
    MovementWorld world(false, true);
    if (!world.mbReady) {
        trace.line("world not loaded");
        return;
    }
    // Comes after the world is built, because the `MovementWorld` constructor sets the roles
    // itself.
    becomeReplayClient();
    // The recorded packets name the runner by its world id, so the replay depends on this runner
    // getting the same id as the host's. It also starts at the same place.
    auto* controller = world.runner<CMovementControllerAuthoritative>(trace, "runner", {-6.0f, 0.0f, 0.0f});
    if (!controller) {
        trace.line("spawn failed");
        return;
    }
    CActor* runner = findActor(controller);
    const auto busy = [controller] { return controller->mState.order() != nullptr; };
    // The host's pillar stands in this world too; only the host's movement
    // needed its blocker zone.
    if (!world.mScene.spawnStandard("Pillar", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f})) {
        trace.line("no pillar");
        return;
    }
    trace.line("client world");
    RecordingConnection own;
    // The recording holds what `tracePackets` sent on, so the moves round the wall and against the
    // pillar are not in it. The teleport puts the runner at 5 0 -4 wherever the first move had
    // brought it.
    own.feed(trace, recorded, [&] {
        // Flushed before the frame, so an action queued by the arriving packet takes effect in the
        // frame printed for it.
        ActionQueue::flush();
        runFrame(world.mScene);
        trace.line("  holding %d heading %.3f %.3f", controller->isHolding(), controller->getOrderInfo().x,
                   controller->getOrderInfo().z);
        tracePosition(trace, "  frame", runner);
    });
    follow(trace, world.mScene, runner, 40, busy);
    tracePosition(trace, "client state:", runner);
    trace.line("own connection received %zu packets", own.count());
    // The router is a singleton and outlives this world, so its registrations are removed before
    // another scenario uses it.
    PacketRouter::instance().unregisterAll();
}

void runPrediction(ScenarioTrace& trace)
{
    MovementWorld world(false, true);
    if (!world.mbReady) {
        trace.line("world not loaded");
        return;
    }
    RecordingConnection frames;
    frames.recordFramesOf(trace, "prediction");
    gpFrames = &frames;
    struct Stop {
        ~Stop() { gpFrames = nullptr; }
    } stop;
    auto* controller = world.runner<CMovementControllerPredictive>(trace, "player", {-4.0f, 0.0f, 0.0f});
    if (!controller) {
        trace.line("spawn failed");
        return;
    }
    CActor* player = findActor(controller);
    changeWorldFlags(player, 0x100000, true);
    ActorHelpers::setLocalPlayerActor(player, 0, ActorHelpers::kNoPlayerIndex);
    const uint64_t guid = getWorldId(player);
    // Prints the position the actor shows next to the one the controller holds. The two may part
    // while a correction is blended in, and the blend time tells how that is going.
    const auto show = [&](const char* what) {
        trace.line("%s: shown %.3f %.3f own %.3f %.3f predicting %d blend %.2f", what, player->getPosition().x,
                   player->getPosition().z, controller->mState.mPosition.x, controller->mState.mPosition.z,
                   controller->prediction() != nullptr, controller->mCorrectionTime);
    };

    trace.line("request a move to 4 0 0, sequence 1");
    ActionMoveToRequest(player, {4.0f, 0.0f, 0.0f}, 1).execute(false);
    tracePackets(trace, world.mSink,
                 {Layout{}.u16(18).u64(guid).half3(kHm4, kH0, kH0).half3(kH4, kH0, kH0).u32(1).bytes});
    for (int frame = 0; frame < 2; ++frame) {
        runFrame(world.mScene);
        show("  frame");
    }
    trace.line("the server answers with PktMoveTo, sequence 1");
    // The answer repeats the start -4 0 0 from the request, although two frames have passed
    // meanwhile, 2 units at speed 4. The controller therefore has to reconcile an order that
    // begins behind the player.
    const Bytes answer = Layout{}.u16(18).u64(guid).half3(kHm4, kH0, kH0).half3(kH4, kH0, kH0).u32(1).bytes;
    trace.line("received %s", Kiv::Testing::hexPacked(answer).c_str());
    // Handed straight to the receiver, not through `tracePackets`, so the answer is not part of
    // the recording.
    receiveMoveTo(0, answer.data(), uint32_t(answer.size()));
    show("answered");
    for (int frame = 0; frame < 5; ++frame) {
        runFrame(world.mScene);
        show("  frame");
    }
    // Nothing may be sent in reply to the answer or during the frames after it.
    tracePackets(trace, world.mSink, {});

    trace.line("request a move to 4 0 4, sequence 2, never answered");
    // Read before the request, because the packet carries the position at the moment of sending.
    const Vector3 here = player->getPosition();
    ActionMoveToRequest(player, {4.0f, 0.0f, 4.0f}, 2).execute(false);
    tracePackets(trace, world.mSink, {Layout{}.u16(18).u64(guid).half3(here).half3(kH4, kH0, kH4).u32(2).bytes});
    // Thirteen frames are 3.25 seconds, the span in which the unanswered prediction is left to run
    // out.
    for (int frame = 0; frame < 13; ++frame) {
        runFrame(world.mScene);
        show("  frame");
    }

    trace.line("world option 13 set: orders for the local player change nothing");
    setLocalPlayerAuthority(true);
    const Vector3 start = controller->mState.mPosition;
    const Vector3 far{-8.0f, 0.0f, -8.0f};
    const Vector3 facing{0.0f, 0.0f, 1.0f};
    // The temporary layout lives until the call returns, so its data pointer is valid for it. The
    // size 26 is written by hand and has to follow any change to the layout. 0xC800 is -8.
    receiveMoveTo(0, Layout{}.u16(18).u64(guid).half3(kH0, kH0, kH0).half3(0xC800, kH0, 0xC800).u32(0xFFFFFFFFu)
                         .bytes.data(), 26);
    sendToChildren(player, kMsgStopAt, &far, &facing, -1);
    sendToChildren(player, kMsgJump, &start, &far, 2.0);
    runFrame(world.mScene);
    show("after move, stop and jump");
    tracePackets(trace, world.mSink, {});
    // Turned off again so that the aim and correction checks below run without the option.
    setLocalPlayerAuthority(false);

    trace.line("aim on the client: to its one connection");
    // The same layout as on the server, but here no controlling peer has to be registered first.
    // The last byte is the final argument, 0 here and 1 there.
    ActionAimAt(player, {1.0f, 0.0f, 3.0f}, Kiv::Base::hashFnv1a("Strike"), 0).execute(false);
    tracePackets(trace, world.mSink,
                 {Layout{}.u16(24).u64(guid).half3(kH1, kH0, 0x4200).u32(Kiv::Base::hashFnv1a("Strike")).u8(0).bytes});

    trace.line("MsgSendMoveCorrection on the client");
    // Copied before the message is sent, so the expected bytes come from the state the correction
    // is made from. Note that it carries the displayed position, not the controller's own.
    const Vector3 shown = controller->mDisplayPosition;
    const Vector3 direction = controller->mDirection;
    sendToChildren(player, kMsgSendMoveCorrection);
    tracePackets(trace, world.mSink, {Layout{}.u16(20).u64(guid).half3(shown).half3(direction).bytes});
    trace.line("MsgSendMoveCorrection on a host");
    // The client role stays on, so this is a host with both roles, and it must send no correction.
    // The role is not reset here; `MovementWorld` does that when it is destroyed.
    setServer(true);
    sendToChildren(player, kMsgSendMoveCorrection);
    tracePackets(trace, world.mSink, {});
    trace.line("client state");
    tracePosition(trace, " ", player);
    trace.line("end");
}

// The predicting client's requests as another client sees them relayed: the
// player, a remote runner here, follows each order as it arrives and then
// the last one to its end, where the predicting client's player stands.
void replayPrediction(ScenarioTrace& trace, const std::string& recorded)
{
    MovementWorld world(false, true);
    if (!world.mbReady) {
        trace.line("world not loaded");
        return;
    }
    becomeReplayClient();
    // An authoritative controller, not the predictive one of the recording, because here the
    // player just follows the orders it receives. The start matches the recording's -4 0 0.
    auto* controller = world.runner<CMovementControllerAuthoritative>(trace, "player", {-4.0f, 0.0f, 0.0f});
    if (!controller) {
        trace.line("spawn failed");
        return;
    }
    CActor* player = findActor(controller);
    const auto busy = [controller] { return controller->mState.order() != nullptr; };
    trace.line("client world of another peer");
    RecordingConnection own;
    own.feed(trace, recorded, [&] {
        ActionQueue::flush();
        runFrame(world.mScene);
        tracePosition(trace, "  frame", player);
    });
    // The frames run during the feed need not finish the last order, so it is followed to its end
    // before the final position is printed.
    follow(trace, world.mScene, player, 40, busy);
    trace.line("client state");
    tracePosition(trace, " ", player);
    trace.line("own connection received %zu packets", own.count());
    PacketRouter::instance().unregisterAll();
}

} // namespace Kiv::Testing
