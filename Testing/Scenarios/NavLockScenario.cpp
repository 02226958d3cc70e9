// The navigation lock on the wire. On a host world the lock action is
// executed with the two recording connections listening: each frame's
// payload is printed and checked against the packet's layout, byte by byte;
// an action from peer 1 is passed on to connection 0 only, and an actor that
// does not resolve sends nothing. The replay runs in a second process as the
// client would: the recorded frames go through the router into the client's
// packet handlers, which rebuild and apply the actions and send nothing on.
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionLockNavigation.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;

using Payload = std::array<uint8_t, 21>;

// A world id none of the scene's actors has.
constexpr uint64_t kUnknownActor = 0x0000beefcafe;

unsigned long long hex(uint64_t value) { return static_cast<unsigned long long>(value); }

// The packet as its layout describes it, written byte by byte.
Payload expectedPayload(uint64_t actor, int32_t count, uint64_t source, uint8_t flags)
{
    Payload bytes{};
    bytes[0] = 63;
    bytes[1] = 0;
    for (int i = 0; i < 8; ++i)
        bytes[2 + i] = uint8_t(actor >> (8 * i));
    bytes[10] = uint8_t(count);
    bytes[11] = uint8_t(count >> 8);
    for (int i = 0; i < 8; ++i)
        bytes[12 + i] = uint8_t(source >> (8 * i));
    bytes[20] = flags;
    return bytes;
}

// Prints every action the queue applies.
class AppliedActions : public ActionDispatchObserver {
public:
    explicit AppliedActions(ScenarioTrace& trace) : mTrace(trace) { ActionQueue::setDispatchObserver(this); }
    ~AppliedActions() override { ActionQueue::setDispatchObserver(nullptr); }
    AppliedActions(const AppliedActions&) = delete;
    AppliedActions& operator=(const AppliedActions&) = delete;

    void onApplied(const GameplayAction& action) override
    {
        const auto* lock = dynamic_cast<const ActionLockNavigation*>(&action);
        if (!lock) {
            mTrace.line("  applied an action of another kind");
            return;
        }
        mTrace.line("  applied ActionLockNavigation actor %012llx lock %u navigation lock %u count %d source %012llx "
                    "replicate %u",
                    hex(lock->mpActor.guid()), unsigned(lock->mbLock), unsigned(lock->mbNavigationLock),
                    int(lock->mUnlockCount), hex(lock->mSourceActorGuid), unsigned(lock->mbReplicate));
    }

private:
    ScenarioTrace& mTrace;
};

// The scene both processes build: the same actors in the same order, so
// they get the same world ids; the hero has an authoritative controller.
struct NavLockScene {
    ActorScene scene{{actorNamed("Hero"), actorNamed("Caster")}, Kiv::Testing::SceneRole{}};
    CActor* hero = scene.spawnStandard("Hero");
    CActor* caster = scene.spawnStandard("Caster");
    MovementController* controller = hero ? static_cast<MovementController*>(createComponent(
                                                hero, CMovementControllerAuthoritative::sTypeIndex))
                                          : nullptr;

    static TestActor actorNamed(const char* name)
    {
        TestActor actor;
        actor.name = name;
        return actor;
    }

    bool ready(ScenarioTrace& trace) const
    {
        if (!scene.loaded() || !hero || !caster || !controller) {
            trace.line("scene could not be built");
            return false;
        }
        trace.line("Hero %012llx Caster %012llx", hex(getWorldId(hero)), hex(getWorldId(caster)));
        return true;
    }
    void traceCounts(ScenarioTrace& trace) const
    {
        trace.line("  Hero suspend count %d navigation lock count %d", int(controller->mSuspendCount),
                   int(controller->mNavLockCount));
    }
};

void traceFrames(ScenarioTrace& trace, RecordingConnection& connection)
{
    connection.setObserver([&trace](const RecordingConnection& self, const SentPacket& packet) {
        trace.line("  connection %d received packet %s of %zu bytes: %s", int(self.id()), packet.name.c_str(),
                   packet.bytes.size(), Kiv::Testing::hexSpaced(packet.bytes).c_str());
    });
}

} // namespace

void runNavLock(ScenarioTrace& trace)
{
    NavLockScene world;
    setServer(true);
    setClient(true);
    trace.line("host world");
    if (!world.ready(trace))
        return;
    AppliedActions applied(trace);
    RecordingConnection first;
    RecordingConnection second;
    first.recordFramesOf(trace, "navlock");
    traceFrames(trace, first);
    traceFrames(trace, second);

    const uint64_t hero = getWorldId(world.hero);
    const uint64_t caster = getWorldId(world.caster);
    struct Step {
        const char* what;
        bool lock;
        bool navigationLock;
        int32_t count;
        int32_t originPeer;
    };
    const Step steps[] = {
        {"release 70000 steps, no navigation lock", false, false, 70000, -1},
        {"lock with the navigation lock", true, true, 0, -1},
        {"lock from peer 1", true, false, 0, 1},
    };
    for (const Step& step : steps) {
        trace.line("execute: %s", step.what);
        const size_t before = first.count();
        ActionLockNavigation action(world.hero, step.lock, step.navigationLock, step.count);
        action.mSourceActorGuid = caster;
        action.mOriginPeer = step.originPeer;
        action.execute(false);
        world.traceCounts(trace);
        if (first.count() != before + 1) {
            trace.line("  connection 0 did not receive the packet");
            continue;
        }
        const Payload expected = expectedPayload(hero, step.count, caster, action.flags());
        const std::vector<uint8_t> sent = first.packets().back().bytes;
        const bool same = sent.size() == expected.size() && std::equal(expected.begin(), expected.end(), sent.begin());
        trace.line("  payload %s the layout", same ? "matches" : "DIFFERS FROM");
    }

    trace.line("execute: lock an actor that does not exist");
    ActionLockNavigation(ActorReference::fromGuid(kUnknownActor), true, true, 0).execute(false);
    trace.line("connection 0 received %zu packets, connection 1 %zu", first.count(), second.count());
}

void replayNavLock(ScenarioTrace& trace, const std::string& frames)
{
    NavLockScene world;
    becomeReplayClient();
    trace.line("client world");
    if (world.ready(trace)) {
        AppliedActions applied(trace);
        RecordingConnection own;
        traceFrames(trace, own);
        own.feed(trace, frames, [&] { world.traceCounts(trace); });
        ActionQueue::flush();
        trace.line("own connection received %zu packets", own.count());
    }
    PacketRouter::instance().unregisterAll();
}

} // namespace Kiv::Testing
