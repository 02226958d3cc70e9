// The arena blockers and bearer control buffs on a host with one remote
// peer, on the fake clock: a rectangle blocker without arguments and a sized
// arena blocker hold their bodies exactly while they last; the blocking zone
// marks an actor standing behind its bearer for ejection (direction and the
// distance to leave) and raises the ejection event, and a zone whose point
// behind lies far from the actor marks nothing; a radar marker sets and
// clears its bits; the kill buff kills its bearer when it times out and
// when it is cancelled. Every packet the peer receives is traced in hex. The
// replay feeds the frames to the peer's client, whose buffs and bodies
// follow the host's, and nothing is sent back.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/SharedBuffs/BlockerControlBuffs.h"
#include "Common/Components/SolvaneComponents.h"
#include "Common/Helpers/ActorSetup.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBlockerZone.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/MatchSetup.h"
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

// The step of each frame in seconds, and the scale of the buff durations below: a buff of 0.3 s
// spans about three frames, and frame 10 is printed as t 1.0.
constexpr float kDelta = 0.1f;

void registerArenaComponents(ComponentRegistry& registry)
{
    registerScenarioProbe(registry);
}

TestActor named(const char* name)
{
    TestActor actor;
    actor.name = name;
    return actor;
}

// Buffs are looked up by the hash of their name, so a buff that this scenario applies or counts
// needs its exact spelling here. Buff_BlockerEjection_Marker is never applied by the scenario
// itself; it is only looked for on the imp after a blocking zone has been put on another actor.
const char* const kBuffs[] = {
    "Arena_Blocker_Buff_Rect", "Buff_CityArenaBlocker_Medium", "Buff_AddBlockingZone", "Buff_BlockerEjection_Marker",
    "Buff_Radar_DreamerStation", "Buff_KillBearerOnEnd", "Buff_Immovable", "Buff_Undying", "Buff_Undying_Internal",
};

std::vector<TestBuff> descriptors()
{
    std::vector<TestBuff> buffs;
    for (const char* name : kBuffs)
        buffs.push_back({name, 0, 1, true});
    return buffs;
}

// The id is the packet's first two bytes, low byte first: 2C 01 gives 44 + 256 = 300. Fewer than
// two bytes count as id 0. An id that none of the listed layouts carries is still traced, by its
// number, as "packet 300".
std::string packetName(const std::vector<uint8_t>& bytes)
{
    const uint16_t id = bytes.size() >= 2 ? uint16_t(bytes[0] | bytes[1] << 8) : 0;
    const PacketLayout* layouts[] = {&Packets::kApplyBuffBasic, &Packets::kApplyBuff,   &Packets::kCancelBuff,
                                     &Packets::kCancelBuffByName, &Packets::kTimeoutBuff, &Packets::kActorDestroy,
                                     &Packets::kPostReceiveDamage, &Packets::kModifyActorScriptInt};
    for (const PacketLayout* layout : layouts)
        if (layout->mId == id)
            return layout->mpName;
    return "packet " + std::to_string(id);
}

// Host run and replay both build this same world, with the same three actors spawned in the same
// order, so their state lines can be compared. Building it never stops at a failure; ready() has
// to be asked before the actors are used.
struct ArenaWorld {
    explicit ArenaWorld(ScenarioTrace& trace, bool host)
        : scene({named("Wall"), named("Zone"), named("Imp")}, Kiv::Testing::SceneRole{&registerArenaComponents, hostOrClient(host)}),
          described(scene.loaded() && loadBuffDescriptors(descriptors()))
    {
        foldBuffDefinitions();
        // All three are given the direction +x. The imp stands 2 lower in x than the zone actor
        // and 0.5 aside in z, so close to the point behind it, but 18 from the wall. Moving any of
        // them changes which blocking zone marks the imp.
        wall = spawn(trace, "Wall", {0.0f, 0.0f, 0.0f});
        zone = spawn(trace, "Zone", {20.0f, 0.0f, 0.0f});
        imp = spawn(trace, "Imp", {18.0f, 0.0f, 0.5f});
    }
    // The registries cleared here are global and would otherwise carry over into the next
    // scenario. The body of a destructor runs before its members are destroyed, so the scene still
    // exists during this clearing.
    ~ArenaWorld()
    {
        Kiv::Solvane::ActorSetup::removeReleaseHook();
        ActorHelpers::clearLocalPlayers();
        clearBuffDefinitions();
        clearTimelineElementFactories();
        clearBuildingBlockFactories();
        LevelLogicBlockRegistry::clear();
        ShotBlockRegistry::clear();
    }
    ArenaWorld(const ArenaWorld&) = delete;
    ArenaWorld& operator=(const ArenaWorld&) = delete;

    // Gives null when the scene cannot spawn the name, which ready() reports later.
    CActor* spawn(ScenarioTrace& trace, const char* name, const Kiv::Math::Vector3& at)
    {
        CActor* actor = scene.spawnStandard(name, at, {1.0f, 0.0f, 0.0f});
        if (!actor)
            return nullptr;
        trace.setName(actor, name);
        equipFighter(actor);
        // Added only where the steps before left none, so that an actor does not end up with two
        // buff sets.
        if (!findChild<CBuffSet>(actor))
            createComponent(actor, CBuffSet::sTypeIndex);
        Kiv::Solvane::ActorSetup::setUp(actor, Kiv::Solvane::ActorSetupDefinition());
        // Live, spawned and selectable, as a level's actors are.
        changeWorldFlags(actor, ActorQuery::kStateFlag0 | ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17, true);
        return actor;
    }

    // False when the descriptors did not load or an actor is missing. state() and apply() use the
    // actors without a check of their own, so both runs call this first.
    bool ready(ScenarioTrace& trace) const
    {
        if (!described || !wall || !zone || !imp) {
            trace.line("world not loaded");
            return false;
        }
        return true;
    }

    // A negative answer is shown as 0, so the state line reads it as a buff not held.
    static int stacks(CActor* actor, const char* buff)
    {
        const int32_t count = getBuffStacks(actor, Kiv::Base::hashFnv1a(buff));
        return count < 0 ? 0 : count;
    }

    // The replay compares this text to find changes, so a value left out here would change unseen.
    // "bodies" counts the blocker zones of the whole world, while each buff is read on one fixed
    // actor: a blocking zone put on the wall does not show under "zone", which reads the zone
    // actor.
    std::string state() const
    {
        const uint64_t flags = getWorldFlags(zone);
        char line[240];
        std::snprintf(line, sizeof line,
                      "bodies %u rect %d medium %d zone %d marker %d radar bits %d%d wall dead %d zone dead %d",
                      unsigned(CBlockerZone::zoneCount()), stacks(wall, "Arena_Blocker_Buff_Rect"),
                      stacks(wall, "Buff_CityArenaBlocker_Medium"), stacks(zone, "Buff_AddBlockingZone"),
                      stacks(imp, "Buff_BlockerEjection_Marker"), int((flags & ActorStateFlags::RadarDreamer) != 0),
                      int((flags & ActorStateFlags::OnRadar) != 0),
                      int((getWorldFlags(wall) & ActorStateFlags::Dead) != 0),
                      int((getWorldFlags(zone) & ActorStateFlags::Dead) != 0));
        return line;
    }

    // Declared before described, because members are initialised in this order and described asks
    // the scene whether it has loaded.
    ActorScene scene;
    bool described;
    CActor* wall = nullptr;
    CActor* zone = nullptr;
    CActor* imp = nullptr;
};

// The target is its own source. The buff is found again through its net id, and null comes back
// when the target has no buff set or no such buff. The pointer is only good while the buff exists,
// so callers use it within the next frame.
CBuff* apply(ScenarioTrace& trace, CActor* target, const char* buff, float duration)
{
    trace.line("  -- apply %s for %g s", buff, double(duration));
    ActionApplyBuff action(target, target, Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, duration, 1, 0.0f, 0.0f, 0.0f, 0,
                           0);
    action.execute(false);
    CBuffSet* set = findBuffSet(target);
    const uint64_t id = set ? set->getNetId(Kiv::Base::hashFnv1a(buff)) : 0;
    return id ? set->findByNetId(id) : nullptr;
}

// The counter belongs to the caller and runs on through all steps, so the printed times do too:
// the host's run ends with frame 30 at t 3.0. The scene advances before the world runs its frame,
// and the state is read after both.
void frame(ScenarioTrace& trace, ArenaWorld& world, uint32_t& number)
{
    ++number;
    world.scene.advance(kDelta);
    runWorldFrame();
    trace.line("frame %u t %.1f: %s", unsigned(number), double(number * kDelta), world.state().c_str());
}

// Reads the imp only; it prints the marker's arguments as they are at the moment of the call.
void traceMarker(ScenarioTrace& trace, ArenaWorld& world)
{
    CBuffSet* set = findBuffSet(world.imp);
    const uint64_t id = set ? set->getNetId(Kiv::Base::hashFnv1a("Buff_BlockerEjection_Marker")) : 0;
    CBuff* marker = id ? set->findByNetId(id) : nullptr;
    if (!marker) {
        trace.line("  no marker on the imp");
        return;
    }
    trace.line("  marker argInt1 %d direction %.3f %.3f leave by %.3f", int(marker->getIntParam1()),
               double(marker->getFloatParam1()), double(marker->getFloatParam2()), double(marker->getFloatParam3()));
}

} // namespace

void runArenaBlockers(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    // A fixed seed makes std::rand give the same sequence on each run, so that traces can be
    // compared.
    std::srand(5);
    setServer(true);
    setClient(true);
    {
        // The inner block ends the world while the timebase and the role flags are still set.
        ArenaWorld world(trace, true);
        if (world.ready(trace)) {
            // Made after the world, so nothing from the spawning is recorded.
            RecordingConnection peer;
            peer.recordFramesOf(trace, "blockers");
            peer.setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
                trace.line("  -> peer %d: %s %s", int(packet.peer), packetName(packet.bytes).c_str(),
                           hexPacked(packet.bytes).c_str());
            });
            PeerInfo info;
            info.mUuid = "guest-player";
            info.mActor = getWorldId(world.imp);
            // The peer is entered before the first buff is applied, with the imp as its actor.
            PeerInfoManager::addPeer(peer.id(), info);
            uint32_t number = 0;
            trace.line("host world: %s", world.state().c_str());

            trace.line("a rectangle blocker without arguments, for 0.3 s");
            CBuff* rect = apply(trace, world.wall, "Arena_Blocker_Buff_Rect", 0.3f);
            frame(trace, world, number);
            // The body is a child of the buff, not of the wall. It is read after one frame, at 0.1
            // of 0.3 s, while the buff still lasts.
            if (CBlockerZone* body = rect ? findChild<CBlockerZone>(rect) : nullptr)
                trace.line("  body size %.1f x %.1f", double(body->mSize.x), double(body->mSize.y));
            // Three more frames reach 0.4 s, past the end of the buff, so the trace also shows its
            // removal.
            for (int i = 0; i < 3; ++i)
                frame(trace, world, number);

            trace.line("a medium arena blocker, for 0.2 s");
            apply(trace, world.wall, "Buff_CityArenaBlocker_Medium", 0.2f);
            for (int i = 0; i < 3; ++i)
                frame(trace, world, number);

            trace.line("a blocking zone on the wall, the imp far from the point behind it");
            apply(trace, world.wall, "Buff_AddBlockingZone", 0.5f);
            for (int i = 0; i < 6; ++i)
                frame(trace, world, number);
            // By now the six frames have outlasted the zone's 0.5 s; the marker count in each
            // frame's state line covers the time between.
            traceMarker(trace, world);

            trace.line("a blocking zone with the imp 2 behind its bearer");
            apply(trace, world.zone, "Buff_AddBlockingZone", 0.5f);
            frame(trace, world, number);
            // Read after a single frame, while the zone still lasts, unlike the check after the
            // wall's zone.
            traceMarker(trace, world);
            for (int i = 0; i < 6; ++i)
                frame(trace, world, number);

            trace.line("a radar marker on the zone actor, for 0.2 s");
            apply(trace, world.zone, "Buff_Radar_DreamerStation", 0.2f);
            for (int i = 0; i < 3; ++i)
                frame(trace, world, number);

            trace.line("the kill buff times out on the wall");
            // The kills come last because the wall and the zone actor bear the buffs of the
            // earlier steps.
            apply(trace, world.wall, "Buff_KillBearerOnEnd", 0.2f);
            for (int i = 0; i < 4; ++i)
                frame(trace, world, number);
            trace.line("the kill buff cancelled on the zone actor");
            CBuff* kill = apply(trace, world.zone, "Buff_KillBearerOnEnd", -1.0f);
            frame(trace, world, number);
            if (kill)
                kill->cancel();
            for (int i = 0; i < 2; ++i)
                frame(trace, world, number);
            trace.line("the peer received %zu packets", peer.count());
            // Removed before the connection goes out of scope, so no peer record is left naming
            // it.
            PeerInfoManager::removePeer(peer.id());
        }
    }
    setServer(false);
    setClient(false);
    trace.line("end");
}

void replayArenaBlockers(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    setServer(false);
    setClient(true);
    {
        ArenaWorld world(trace, false);
        setNetworkedSession(true);
        becomeReplayClient();
        RecordingConnection own;
        trace.line("client world");
        if (world.ready(trace)) {
            // The starting state is printed once; after that a line appears only when the text
            // differs from the last one.
            std::string last = world.state();
            trace.line("  %s", last.c_str());
            own.feed(trace, frames, [&] {
                // Runs the actions still queued before the state is read, so their effects show in
                // this line and not a later one.
                ActionQueue::flush();
                const std::string now = world.state();
                if (now != last) {
                    last = now;
                    trace.line("  %s", now.c_str());
                }
            });
            trace.line("the client's own clock runs on for 1 s");
            // Counts from zero again: these ten frames print t 0.1 to 1.0 on the client's own
            // count, not the host's times.
            uint32_t number = 0;
            for (int i = 0; i < 10; ++i)
                frame(trace, world, number);
            trace.line("own connection received %zu packets", own.count());
        }
    }
    // The router is a single shared instance that outlives this world, so its registrations are
    // dropped by hand.
    PacketRouter::instance().unregisterAll();
    setNetworkedSession(false);
    setClient(false);
    trace.line("end");
}

} // namespace Kiv::Testing
