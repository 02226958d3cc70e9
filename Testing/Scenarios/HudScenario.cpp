// The HUD actions on the wire. A host world with its own hero (a local
// player) and one remote player on a recording connection executes the six
// HUD and announcement actions: each raised event is printed with its
// arguments, each frame in hex beside the bytes its layout gives, with the
// peers it reached. The replay is the remote player's client: world packets
// before "PktStartWorldSync" pass without effect while the game-mode packet
// is taken, then the same events are raised and nothing is sent back.
#include "Client/App/GamePackets.h"
#include "Client/App/StartWorldSyncPacket.h"
#include "Common/Actions/HudActions.h"
#include "Common/Actions/MatchActions.h"
#include "Common/Components/SolvaneComponents.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

// Gives %llx exactly the type it expects, whatever type uint64_t is on the platform.
unsigned long long hex(uint64_t value) { return static_cast<unsigned long long>(value); }

// Prints the six events with their arguments.
class HudEvents {
public:
    // Each subscription hands the bus this object's address, which comes back to the static
    // handlers as self. A copy would have no subscriptions of its own, hence the deleted copy
    // operations.
    explicit HudEvents(ScenarioTrace& trace) : mTrace(trace)
    {
        Kiv::Base::gGameEventBus.subscribe(this, kOnAnnouncement, &onAnnouncement);
        Kiv::Base::gGameEventBus.subscribe(this, kOnCancelAnnouncement, &onCancel);
        Kiv::Base::gGameEventBus.subscribe(this, kOnCloseHUDElement, &onClose);
        Kiv::Base::gGameEventBus.subscribe(this, kOnHighlightHUDElement, &onHighlight);
        Kiv::Base::gGameEventBus.subscribe(this, kOnHUDTimer, &onTimer);
        Kiv::Base::gGameEventBus.subscribe(this, kOnEventScoreboard, &onScoreboard);
    }
    ~HudEvents() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    HudEvents(const HudEvents&) = delete;
    HudEvents& operator=(const HudEvents&) = delete;

private:
    // A null actor prints as "none", so events raised without actors can still be traced.
    const char* name(CActor* actor) { return actor ? mTrace.nameOf(actor).c_str() : "none"; }

    static void onAnnouncement(void* self, uint32_t id, CActor* a, CActor* b, int8_t p, uint32_t q, uint32_t r,
                               uint32_t s, uint8_t t)
    {
        auto* events = static_cast<HudEvents*>(self);
        // The casts to int32_t show large unsigned arguments as negative: 0xffffffff prints as -1.
        events->mTrace.line("  event onAnnouncement id %08x a %s b %s p %d q %d r %d s %d t %u", id, events->name(a),
                            events->name(b), int(p), int32_t(q), int32_t(r), int32_t(s), unsigned(t));
    }
    static void onCancel(void* self) { static_cast<HudEvents*>(self)->mTrace.line("  event onCancelAnnouncement"); }
    static void onClose(void* self, uint32_t element, CActor* actor)
    {
        auto* events = static_cast<HudEvents*>(self);
        events->mTrace.line("  event onCloseHUDElement element %u actor %s", element, events->name(actor));
    }
    static void onHighlight(void* self, uint8_t highlight, uint32_t element, uint32_t one)
    {
        static_cast<HudEvents*>(self)->mTrace.line("  event onHighlightHUDElement highlight %u element %d %u",
                                                   unsigned(highlight), int32_t(element), one);
    }
    static void onTimer(void* self, uint8_t a, uint8_t b, float time, uint8_t flag1, uint8_t flag2)
    {
        // Nine significant digits tell any two floats apart, so 1.00049 and the 1 left after its
        // trip through a half print differently.
        static_cast<HudEvents*>(self)->mTrace.line("  event onHUDTimer a %u b %u time %.9g flags %u %u", unsigned(a),
                                                   unsigned(b), double(time), unsigned(flag1), unsigned(flag2));
    }
    static void onScoreboard(void* self, float value, uint8_t flag1, uint8_t flag2)
    {
        static_cast<HudEvents*>(self)->mTrace.line("  event onEventScoreboard value %.9g flags %u %u", double(value),
                                                   unsigned(flag1), unsigned(flag2));
    }

    ScenarioTrace& mTrace;
};

// Prints what the queue applies, by kind.
class AppliedKinds : public ActionDispatchObserver {
public:
    // The queue is given one observer pointer. The destructor sets it to null and does not restore
    // an earlier observer, so two of these must not overlap in time.
    explicit AppliedKinds(ScenarioTrace& trace) : mTrace(trace) { ActionQueue::setDispatchObserver(this); }
    ~AppliedKinds() override { ActionQueue::setDispatchObserver(nullptr); }
    AppliedKinds(const AppliedKinds&) = delete;
    AppliedKinds& operator=(const AppliedKinds&) = delete;

    void onApplied(const GameplayAction& action) override
    {
        // The last branch takes whatever is neither of the two tested kinds, so any other action
        // also prints as "a HUD action".
        const char* kind = dynamic_cast<const ActionGameModeCreate*>(&action) ? "ActionGameModeCreate"
                           : dynamic_cast<const ActionAnnounce*>(&action)    ? "ActionAnnounce"
                                                                              : "a HUD action";
        mTrace.line("  applied %s replicate %u", kind, unsigned(action.mbReplicate));
    }

private:
    ScenarioTrace& mTrace;
};

// The scene both processes build, so the actors get the same world ids.
struct HudScene {
    // Members are initialised in the order they are declared: the scene has to come before the two
    // actors spawned from it, and Hero before Guest in both processes if their world ids are to
    // agree.
    ActorScene scene{{actorNamed("Hero"), actorNamed("Guest")}, Kiv::Testing::SceneRole{}};
    CActor* hero = scene.spawnStandard("Hero");
    CActor* guest = scene.spawnStandard("Guest");

    static TestActor actorNamed(const char* name)
    {
        TestActor actor;
        actor.name = name;
        return actor;
    }
    bool ready(ScenarioTrace& trace) const
    {
        // Callers must stop when this returns false, since either actor may be null then. The ids
        // are printed so that the host's and the client's traces can be compared.
        if (!scene.loaded() || !hero || !guest) {
            trace.line("scene could not be built");
            return false;
        }
        trace.setName(hero, "Hero");
        trace.setName(guest, "Guest");
        trace.line("Hero %012llx Guest %012llx", hex(getWorldId(hero)), hex(getWorldId(guest)));
        return true;
    }
    // The player of this machine.
    void makeLocal(CActor* actor) const
    {
        // Being local is recorded twice, in slot 0 of the helper and as a flag on the actor, and
        // both are set here.
        ActorHelpers::setLocalPlayerActor(actor, 0, ActorHelpers::kNoPlayerIndex);
        changeWorldFlags(actor, kActorFlagLocalPlayer, true);
    }
};

// The bytes a layout gives, field by field.
struct Layout {
    std::vector<uint8_t> bytes;
    // The buffer starts zeroed, so a field that is not written is expected to be zero. Offsets
    // count from the start of the packet: the id takes bytes 0 and 1, and the first field sits at
    // 2. The setters do not check bounds, so offset plus width must fit the given size.
    explicit Layout(uint16_t id, uint32_t size) : bytes(size, 0) { Kiv::Base::writeU16(bytes.data(), id); }
    Layout& u8(uint32_t at, uint8_t v) { bytes[at] = v; return *this; }
    Layout& u16(uint32_t at, uint16_t v) { Kiv::Base::writeU16(&bytes[at], v); return *this; }
    Layout& u32(uint32_t at, uint32_t v) { Kiv::Base::writeU32(&bytes[at], v); return *this; }
    Layout& u64(uint32_t at, uint64_t v) { Kiv::Base::writeU64(&bytes[at], v); return *this; }
};

} // namespace

void runHud(ScenarioTrace& trace)
{
    // Declared first and so destroyed last: the event handlers and the connection are gone before
    // the scene and its actors.
    HudScene world;
    setServer(true);
    setClient(true);
    trace.line("host world");
    // The peer and the local player are not registered yet, so this return skips none of the
    // clean-up they need at the end.
    if (!world.ready(trace))
        return;
    world.makeLocal(world.hero);
    RecordingConnection remote;
    remote.recordFramesOf(trace, "hud");
    PeerInfo peer;
    // Ties the connection's id to Guest's world id.
    peer.mActor = getWorldId(world.guest);
    PeerInfoManager::addPeer(remote.id(), peer);
    trace.line("remote player Guest on connection %d", int(remote.id()));
    HudEvents events(trace);
    const uint64_t hero = getWorldId(world.hero);
    const uint64_t guest = getWorldId(world.guest);

    // Index of the first packet not yet printed. It is captured by reference and moves on with
    // each call of sent, so a step sees just the packets that arrived since the previous call.
    size_t seen = 0;
    // Call this after every step that may send, or its packets are compared with the next step's
    // layout. Each new packet is held against the same layout, so an unexpected second one shows
    // up as a difference.
    auto sent = [&](const std::vector<uint8_t>& layout) {
        const std::vector<SentPacket> packets = remote.packets();
        if (packets.size() == seen) {
            trace.line("  nothing reached connection %d", int(remote.id()));
            return;
        }
        for (; seen < packets.size(); ++seen) {
            const SentPacket& packet = packets[seen];
            trace.line("  connection %d got %s: %s", int(remote.id()), packet.name.c_str(), Kiv::Testing::hexSpaced(packet.bytes).c_str());
            trace.line("  bytes %s the layout", packet.bytes == layout ? "match" : "DIFFER FROM");
        }
    };

    trace.line("before the world sync: an announcement to everybody");
    ActionAnnounce early(0xe0, ActorRef(), ActorRef(), 0, 0, 0, 0, 0);
    early.execute(false);
    // Without actors both id fields are expected to be zero, so the announcement id is the one
    // field to write.
    sent(Layout(169, 36).u32(2, 0xe0).bytes);

    trace.line("the game mode, then the world sync");
    {
        const std::vector<uint8_t> mode = Layout(160, 14).u32(10, 0).bytes;
        sendPacket(-1, mode.data(), uint32_t(mode.size()), "PktGameModeCreate");
        sent(mode);
        sendStartWorldSync(-1, 12.5f);
        // 0x41480000 is 12.5 as a 32-bit float: exponent 130 - 127 = 3 and fraction 1.5625, and
        // 1.5625 x 8 = 12.5.
        std::vector<uint8_t> sync = Layout(162, 6).u32(2, 0x41480000u).bytes;
        sent(sync);
    }

    struct Step {
        const char* what;
        ActorRef recipient;
    };
    const Step announcements[] = {
        {"announce to the remote player", ActorRef(world.guest)},
        {"announce to the local player", ActorRef(world.hero)},
        {"announce with no recipient", ActorRef()},
    };
    for (const Step& step : announcements) {
        trace.line("%s", step.what);
        ActionAnnounce announce(0xa11, ActorRef(world.hero), ActorRef(world.guest), -2, 0xffffffffu, 3, 4, 5);
        // The recipient has no field in the expected bytes, so all three cases share one layout.
        announce.mRecipient = step.recipient;
        announce.execute(false);
        // The fields are packed without padding, which puts 32-bit values at odd offsets such as
        // 23. The byte at 22 is -2 in two's complement, 256 - 2 = 0xfe, and the one at 35 is the
        // last of the 36.
        sent(Layout(169, 36).u32(2, 0xa11).u64(6, hero).u64(14, guest).u8(22, 0xfe).u32(23, 0xffffffffu).u32(27, 3)
                 .u32(31, 4).u8(35, 5).bytes);
    }

    trace.line("cancel the announcement");
    ActionCancelAnnouncement().execute(false);
    sent(Layout(170, 2).bytes);

    trace.line("close element 5 of the remote player on a machine without a local player");
    // Empties the local slot for this step. The expected bytes then carry the actor that was
    // passed in, Guest.
    ActorHelpers::setLocalPlayerActor(nullptr, 0, ActorHelpers::kNoPlayerIndex);
    ActionCloseHUDElement(5, ActorRef(world.guest)).execute(false);
    sent(Layout(185, 11).u8(2, 5).u64(3, guest).bytes);

    trace.line("close element 300 built with a stale actor on a machine with a local player");
    // The local player must be back before the action is built and executed: the expected bytes
    // carry Hero's id in place of the stale one.
    world.makeLocal(world.hero);
    ActionCloseHUDElement(300, ActorRef::fromGuid(0x0000beefcafe)).execute(false);
    // The element travels as one byte, so 300 (0x12c) arrives as 0x2c, which is 44.
    sent(Layout(185, 11).u8(2, 300 & 0xff).u64(3, hero).bytes);

    trace.line("highlight element 7");
    ActionHighlightHudElement(7, 1).execute(false);
    sent(Layout(186, 4).u8(2, 7).u8(3, 1).bytes);

    trace.line("HUD timer 1.00049 s (truncated to its half)");
    ActionHUDTimer(2, 3, 1, 0, 1.00049f).execute(false);
    // Halves just above 1 are 1/1024 apart, about 0.000977. 1.00049 lies slightly past the middle
    // of the first step, so rounding to nearest would give 0x3c01 while truncation gives 0x3c00.
    // The two flags share the last byte, the first in bit 0: 1 and 0 make 1.
    sent(Layout(183, 7).u8(2, 2).u8(3, 3).u16(4, 0x3c00).u8(6, 1).bytes);

    trace.line("event scoreboard 70000 (too large for a half)");
    ActionEventScoreboard(0, 1, 70000.0f).execute(false);
    // The largest finite half is 65504, so 70000 becomes infinity, 0x7c00. Flags 0 and 1 set bit 1
    // alone, which makes 2.
    sent(Layout(184, 5).u16(2, 0x7c00).u8(4, 2).bytes);

    trace.line("connection %d received %zu packets", int(remote.id()), remote.count());
    // Peers and local players are kept outside this function's objects, so they would outlive it
    // if they were not cleared here.
    PeerInfoManager::removeAll();
    ActorHelpers::clearLocalPlayers();
}

void replayHud(ScenarioTrace& trace, const std::string& frames)
{
    HudScene world;
    becomeReplayClient();
    registerGamePackets();
    trace.line("client world of Guest");
    if (!world.ready(trace))
        return;
    // The roles are swapped against the host run: there Hero is the local player, here it is
    // Guest.
    world.makeLocal(world.guest);
    auto* session = spawnComponent(CGameSession::sTypeIndex, nullptr);
    trace.line("game session %s", session ? "made" : "MISSING");
    PacketRouter& router = PacketRouter::instance();
    // Clears the world bit alone and leaves every other role accepted, so the early announcement
    // meets a closed router.
    router.setAcceptMask(~uint32_t(PacketRouter::kRoleWorld)); // connected to the server
    // Both listeners have to exist before the frames are fed, or the first events and applied
    // actions would go unprinted.
    HudEvents events(trace);
    AppliedKinds applied(trace);
    RecordingConnection own;
    own.feed(trace, frames, [&] {
        // Reads the mask anew on each call, so the trace shows where world packets change from
        // closed to open.
        trace.line("  world packets %s", (router.acceptMask() & PacketRouter::kRoleWorld) ? "open" : "closed");
    });
    // Runs while both listeners are still alive, so actions applied by this flush are printed too.
    ActionQueue::flush();
    trace.line("own connection sent %zu packets", own.count());
    // The router is a shared instance, so the narrowed mask would otherwise stay in force after
    // the replay.
    router.setAcceptMask(~0u);
    ActorHelpers::clearLocalPlayers();
}

} // namespace Kiv::Testing
