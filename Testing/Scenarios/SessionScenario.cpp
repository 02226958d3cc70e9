// A game session on a host, frame by frame on fake clocks: the session with
// a recording delegate, a level with a level logic whose nodes print their
// events, peers of the peer table, the session and peer actions with the
// bytes of every packet the guest's router connection receives (checked
// against the peers' layouts), a match end aimed at the guest, an untargeted
// one and a second one, and a mode switch that tears the level down and
// restarts the session three updates later. The replay feeds the guest's
// frames into a client world, which rebuilds the actions and sends nothing.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionMatchEnd.h"
#include "KivGameplay/Common/Actions/ActionPeerLeft.h"
#include "KivGameplay/Common/Actions/ActionPeerSetActor.h"
#include "KivGameplay/Common/Actions/ActionPlayerLeave.h"
#include "KivGameplay/Common/Actions/ActionPlayerLeaveRequest.h"
#include "KivGameplay/Common/Actions/ActionPostMatchCelebration.h"
#include "KivGameplay/Common/Actions/ActionSignalFlowContinue.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Networking/Connection.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/RecordingSessionDelegate.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Bytes = std::vector<uint8_t>;

// Two entry points run the same session from its two ends. runSession plays the host: it executes
// actions, and what follows reaches the trace as packets on the recording links, as game events
// through EventWatch, as level events through PrintBlock and as delegate calls. All of these print
// through say(), so gpTrace must be set before SessionSide::setUp. Frames compares the guest's
// packets with layouts queued beforehand. replaySession builds the same SessionSide as a client,
// feeds it the recorded packets and prints through the same watchers, so the two traces can be
// compared.
constexpr float kDelta = 0.5f;
constexpr uint32_t kLogicDefinition = Kiv::Base::hashFnv1a("SessionScenarioLogic");
const char* const kHostUuid = "00000000-0000-4000-8000-000000000001";
const char* const kGuestUuid = "00000000-0000-4000-8000-000000000002";
const char* const kLateUuid = "00000000-0000-4000-8000-000000000003";

// Global because the event handlers, blocks and connections that print get no trace passed to
// them. Null outside a run, which makes say() silent.
ScenarioTrace* gpTrace = nullptr;

// Prefixes the text with the watch's current phase, so a line also tells in which part of a frame
// it was raised.
void say(const std::string& text)
{
    if (gpTrace)
        gpTrace->line("  %s %s", ScenarioWatch::phase(), text.c_str());
}

// Gives "-" for a handle that no longer resolves as well as for one that was never set.
std::string nameOf(WeakHandle handle)
{
    Component* component = handle.resolve();
    return component && gpTrace ? gpTrace->nameOf(component) : std::string("-");
}

// Prints the level event it runs for, with the run's actors A and C.
class PrintBlock : public LevelLogicBlock {
public:
    explicit PrintBlock(const char* event) : mpEvent(event) {}
    uint32_t execute(LevelLogicRunContext& context) override
    {
        say(std::string("logic ") + mpEvent + " A=" + nameOf(context.mArgs.mActorA) +
            " C=" + nameOf(context.mArgs.mActorC));
        return 1;
    }

private:
    // Kept as a bare pointer, so the name must outlive the block. The names passed in are string
    // literals from kPrinted.
    const char* mpEvent;
};

struct PrintedEvent {
    uint32_t mHash;
    const char* mpName;
};
// Only these events get a node in the logic; a level event that is not listed here leaves no
// "logic" line.
const PrintedEvent kPrinted[] = {
    {LevelEvents::kOnApply, "onApply"},
    {LevelEvents::kOnMatchStart, "onMatchStart"},
    {LevelEvents::kOnPlayerConnect, "onPlayerConnect"},
    {LevelEvents::kOnActorCreated, "onActorCreated"},
    {LevelEvents::kOnMatchEnd, "onMatchEnd"},
};

// Runs when a level logic starts with kLogicDefinition. It makes one callback node for each listed
// event and puts a single PrintBlock in it.
void buildPrintingLogic(CLevelLogic* logic)
{
    // The scope directs ScratchArena::current() to the logic's own arena, so the blocks are placed
    // in the memory of the logic that runs them. Open and close must stay paired around the loop.
    ScratchArena scope;
    ScratchArena::open(&scope, logic->getArena());
    for (const PrintedEvent& event : kPrinted) {
        auto* node = createCallback<LevelLogicCallback_Custom>(logic, event.mHash);
        void* memory = ScratchArena::allocate(ScratchArena::current(), sizeof(PrintBlock), 8);
        if (node && memory)
            node->mBlocks.append(new (memory) PrintBlock(event.mpName));
    }
    ScratchArena::close(&scope);
}

// The connection of a peer record: says when it is closed.
class PeerConnection : public Connection {
public:
    explicit PeerConnection(const char* name) : mpName(name) {}
    void closeNow() override
    {
        // Marked closed before the line is printed; isOpen() stays false from here on, since
        // nothing opens the connection again.
        mbOpen = false;
        say(std::string("connection of ") + mpName + " closed");
    }
    void closeAfter(float) override {}
    void onEvent(uint32_t) override {}
    bool isOpen() const override { return mbOpen; }

private:
    const char* mpName;
    bool mbOpen = true;
};

// A packet by the peers' layouts: the u16 id, then fields at offsets.
class Layout {
public:
    // The buffer starts zeroed, so bytes no call fills are compared as 0. The id goes in low byte
    // first: 58 gives 58, 0 and 300 would give 44, 1. The size must be at least 2.
    Layout(uint16_t id, size_t size) : mBytes(size, 0)
    {
        mBytes[0] = uint8_t(id);
        mBytes[1] = uint8_t(id >> 8);
    }
    // Copies at most field - 1 characters, so the field keeps a closing zero. A 36-character uuid
    // just fits a field of 37, and "Duel" in a field of 64 leaves 60 zeros behind it.
    Layout& text(size_t offset, const char* text, size_t field)
    {
        const size_t length = std::strlen(text);
        std::memcpy(&mBytes[offset], text, length < field - 1 ? length : field - 1);
        return *this;
    }
    // Writes the value low byte first whatever the machine's own byte order: 0x0102 becomes 2, 1
    // and six zeros.
    Layout& u64(size_t offset, uint64_t value)
    {
        for (size_t i = 0; i < 8; ++i)
            mBytes[offset + i] = uint8_t(value >> (8 * i));
        return *this;
    }
    Layout& u8(size_t offset, uint8_t value)
    {
        mBytes[offset] = value;
        return *this;
    }
    operator Bytes() const { return mBytes; }

private:
    Bytes mBytes;
};

// What the guest's connection receives, each packet checked against the
// next expected frame; the other connection only says what it got.
class Frames {
public:
    Frames(RecordingConnection& guest, RecordingConnection& other)
    {
        // The observer keeps this, so the object has to stay in place while the guest's link can
        // still receive.
        guest.setObserver([this](const RecordingConnection&, const SentPacket& packet) {
            const char* verdict = "unexpected";
            if (!mExpected.empty()) {
                verdict = mExpected.front() == packet.bytes ? "as laid out" : "DIFFERS from the layout";
                // Each packet uses up one expected frame whether it matched or not. A packet that
                // never arrives leaves its frame at the front, and the packets after it are then
                // compared one frame late.
                mExpected.erase(mExpected.begin());
            }
            say("guest gets packet " + packet.name + " [" + std::to_string(packet.bytes.size()) + "] " +
                Kiv::Testing::hexPacked(packet.bytes) + " " + verdict);
        });
        other.setObserver([](const RecordingConnection&, const SentPacket& packet) {
            say("other gets packet " + packet.name);
        });
    }
    // Call this before the action is executed: a packet that arrives while the queue is empty is
    // reported as unexpected.
    void expect(const Bytes& frame) { mExpected.push_back(frame); }

private:
    std::vector<Bytes> mExpected;
};

// The game events of the session's life, as they are raised.
struct EventWatch {
    // The handlers are static and get no event name, so events with the same signature share a
    // template whose N picks the name. Each N here must match its place in that handler's names
    // array: text<1> prints gameEvent_onSwitchMode.
    EventWatch()
    {
        auto& bus = Kiv::Base::gGameEventBus;
        bus.subscribe(this, SessionEvents::kOnPeerInfoChanged, &peerInfo);
        bus.subscribe(this, SessionEvents::kOnPlayerConnect, &connect);
        bus.subscribe(this, SessionEvents::kOnPeerLeft, &text<0>);
        bus.subscribe(this, SessionEvents::kOnPlayerDisconnect, &string<0>);
        bus.subscribe(this, SessionEvents::kOnPostPeerLeft, &string<1>);
        bus.subscribe(this, SessionEvents::kOnPrePlayerLeave, &leave<0>);
        bus.subscribe(this, SessionEvents::kOnPlayerLeave, &leave<1>);
        bus.subscribe(this, SessionEvents::kOnPostMatchCelebration, &plain<0>);
        bus.subscribe(this, SessionEvents::kOnSignalFlowContinue, &plain<1>);
        bus.subscribe(this, ActionMatchEnd::kEventOnMatchEnd, &match<0>);
        bus.subscribe(this, ActionMatchEnd::kEventOnPostMatchEnd, &match<1>);
        bus.subscribe(this, CGameSession::kEventOnSwitchMode, &text<1>);
        bus.subscribe(this, CGameSession::kEventOnGameSessionJoined, &plain<2>);
        bus.subscribe(this, CGameSession::kEventOnGameSessionLeft, &plain<3>);
    }
    // The bus holds this object as the subscriber, so its subscriptions must end with it. For the
    // same reason copying is deleted: a copy would have no subscriptions of its own.
    ~EventWatch() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    EventWatch(const EventWatch&) = delete;
    EventWatch& operator=(const EventWatch&) = delete;

    static void peerInfo(void*, PeerInfo* peer)
    {
        say("event onPeerInfoChanged peer " + std::to_string(peer->mPeerId) + " actor " +
            std::to_string(peer->mActor));
    }
    static void connect(void*, const char* uuid, const uint64_t* actor, uint8_t flag)
    {
        say(std::string("event gameEvent_onPlayerConnect ") + uuid + " actor " + std::to_string(*actor) + " flag " +
            std::to_string(flag));
    }
    template <int N>
    static void text(void*, const char* value)
    {
        static const char* const names[] = {"gameEvent_onPeerLeft", "gameEvent_onSwitchMode"};
        say(std::string("event ") + names[N] + " " + value);
    }
    template <int N>
    static void string(void*, const Kiv::Base::String* value)
    {
        static const char* const names[] = {"gameEvent_onPlayerDisconnect", "gameEvent_onPostPeerLeft"};
        say(std::string("event ") + names[N] + " " + *value);
    }
    template <int N>
    static void leave(void*, const char* uuid, const uint64_t* actor, uint8_t flags)
    {
        static const char* const names[] = {"gameEvent_onPrePlayerLeave", "gameEvent_onPlayerLeave"};
        say(std::string("event ") + names[N] + " " + uuid + " actor " + std::to_string(*actor) + " flags " +
            std::to_string(flags));
    }
    template <int N>
    static void plain(void*)
    {
        static const char* const names[] = {"gameEvent_onPostMatchCelebration", "gameEvent_onSignalFlowContinue",
                                            "gameEvent_onGameSessionJoined", "gameEvent_onGameSessionLeft"};
        say(std::string("event ") + names[N]);
    }
    template <int N>
    static void match(void*, uint32_t team, uint32_t code)
    {
        static const char* const names[] = {"gameEvent_onMatchEnd", "gameEvent_onPostMatchEnd"};
        say(std::string("event ") + names[N] + " team " + std::to_string(team) + " code " + std::to_string(code));
    }
};

const char* stateName(uint32_t state)
{
    switch (state) {
    case CGameSession::kMatchStatePre:
        return "pre";
    case CGameSession::kMatchStateInProgress:
        return "in progress";
    case CGameSession::kMatchStatePost:
        return "post";
    default:
        return "?";
    }
}

// Sets the peer's uuid, actor, connection and local flag. An actor of 0 stands for a peer that has
// taken none yet, and a null connection for one that has no link in this scenario.
void addPeer(int32_t id, const char* uuid, uint64_t actor, Connection* connection, bool local)
{
    PeerInfo peer;
    peer.mUuid = uuid;
    peer.mActor = actor;
    peer.mpConnection = connection;
    peer.mbIsLocal = local;
    PeerInfoManager::addPeer(id, peer);
}

// One side of the session: the same session, team, level, logic and actors
// on the host and in the client's replay, made in the same order so that
// the actors get the same world ids.
struct SessionSide {
    CGameSession* mpSession = nullptr;
    CActor* mpHero = nullptr;
    CActor* mpGuest = nullptr;

    // Registers the logic definition first, because setLevel later starts the logic by that hash.
    // Returns false when no session could be spawned, and the caller must then not use mpSession.
    bool setUp(ScenarioTrace& trace)
    {
        LevelLogicDefinitionRegistry::registerDefinition(kLogicDefinition, &buildPrintingLogic);
        trace.line("start the session");
        mpSession = componentAs<CGameSession>(spawnComponent(CGameSession::sTypeIndex, nullptr));
        if (!mpSession) {
            trace.line("no session");
            return false;
        }
        mpSession->start(new RecordingSessionDelegate([](const std::string& call) { say("delegate " + call); }),
                         "Arena", "casual");
        auto* team = componentAs<CTeam>(createComponent(mpSession, CTeam::sTypeIndex));
        team->setTeam(1);
        trace.setName(team, "team1");
        return true;
    }

    // Needs the session from setUp. The level is set before its logic starts, and the match start
    // message goes out before the state becomes in progress.
    void setLevel(ScenarioTrace& trace)
    {
        trace.line("set the level root and start its logic");
        auto* level = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
        mpSession->setLevel(level);
        // The same level is set a second time, so the trace also covers a repeated call.
        mpSession->setLevel(level);
        auto* logic = componentAs<CLevelLogic>(createComponent(level, CLevelLogic::sTypeIndex));
        logic->start(nullptr, kLogicDefinition);
        trace.line("the level loader's match start");
        sendToSubtree(level, true, CLevelLogic::kMsgMatchStart);
        mpSession->setMatchState(CGameSession::kMatchStateInProgress);
    }

    // The hero must be spawned before the guest on both sides: the recorded packets name actors by
    // world id, and the replay finds them only if it hands out the ids in the same order.
    void spawnActors(ScenarioTrace& trace, ActorScene& scene)
    {
        trace.line("spawn the players' actors");
        mpHero = scene.spawnStandard("Knight", {0.0f, 0.0f, 0.0f});
        mpGuest = scene.spawnStandard("Knight", {2.0f, 0.0f, 0.0f});
        trace.setName(mpHero, "hero");
        trace.setName(mpGuest, "guest");
        // Matches the number given to the team in setUp.
        mpHero->mTeam = 1;
        mpGuest->mTeam = 1;
        // Published for the hero alone, and only after its name and team are set, so the printed
        // line can name it.
        Kiv::Base::gGameEventBus.publish(CLevelLogic::kEventOnActorCreated, mpHero);
        trace.line("  hero is %llu, guest is %llu", static_cast<unsigned long long>(getWorldId(mpHero)),
                   static_cast<unsigned long long>(getWorldId(mpGuest)));
    }
};

} // namespace

void runSession(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    ScopedWallClock wallClock(1700000000.0);
    ActorScene scene({{"Knight", 0.5f, {}, {}, ""}}, Kiv::Testing::SceneRole{&registerScenarioProbe});
    if (!scene.loaded()) {
        trace.line("world not loaded");
        return;
    }
    // Both roles are on, which makes this world a host: it decides as the server and also has a
    // player of its own.
    setServer(true);
    setClient(true);
    gpTrace = &trace;
    ScenarioWatch watch(trace);
    RecordingConnection guestLink;
    RecordingConnection otherLink;
    guestLink.recordFramesOf(trace, "session");
    Frames frames(guestLink, otherLink);
    EventWatch events;
    SessionSide side;
    if (!side.setUp(trace))
        return;
    CGameSession* session = side.mpSession;
    uint32_t frame = 0;

    trace.line("a peer joins before any level");
    PeerConnection guestConnection("guest");
    PeerConnection otherConnection("other");
    const int32_t guestPeer = guestLink.id();
    const int32_t otherPeer = otherLink.id();
    addPeer(guestPeer, kGuestUuid, 0, &guestConnection, false);
    // The session has no level at this point. The peer's record is already in the table when the
    // session hears of it, and the count printed next shows it waiting.
    session->onPeerJoined(uint32_t(guestPeer));
    trace.line("  %u peer waits", session->mPendingCount);

    side.setLevel(trace);
    side.spawnActors(trace, scene);
    CActor* hero = side.mpHero;
    const uint64_t heroId = getWorldId(side.mpHero);
    const uint64_t guestId = getWorldId(side.mpGuest);
    watch.runFrame(scene, ++frame, kDelta);

    trace.line("the host's player takes the hero");
    addPeer(100, kHostUuid, 0, nullptr, true);
    // The 48 bytes are the id (2), the uuid field (37, up to offset 39), the actor's world id (8,
    // up to offset 47) and one flag byte.
    frames.expect(Layout(4, 48).text(2, kHostUuid, 37).u64(39, heroId).u8(47, 1));
    ActionPeerSetActor(heroId, kHostUuid, true).execute(false);
    trace.line("the guest takes its actor");
    frames.expect(Layout(4, 48).text(2, kGuestUuid, 37).u64(39, guestId).u8(47, 1));
    ActionPeerSetActor(guestId, kGuestUuid, true).execute(false);
    trace.line("the guest's actor again: no new connect");
    // The repeated action is still expected to send its full packet; what should be missing from
    // the trace this time is the connect event.
    frames.expect(Layout(4, 48).text(2, kGuestUuid, 37).u64(39, guestId).u8(47, 1));
    ActionPeerSetActor(guestId, kGuestUuid, true).execute(false);

    trace.line("a match end aimed at the guest's actor");
    // Id 58 low byte first, then one byte each for the team and the code passed to the action.
    frames.expect(Bytes{58, 0, 1, 4});
    ActionMatchEnd(ActorReference(side.mpGuest), 1, 4).execute(false);
    trace.line("  match state %s", stateName(session->getMatchState()));

    trace.line("the match ends for everyone");
    frames.expect(Bytes{58, 0, 2, 0});
    ActionMatchEnd(2, 0).execute(false);
    trace.line("  match state %s", stateName(session->getMatchState()));
    trace.line("a second match end");
    // Team -1 travels as one byte and so reads 255.
    frames.expect(Bytes{58, 0, 255, 1});
    ActionMatchEnd(-1, 1).execute(false);

    trace.line("celebration and the flow signal");
    // Two bytes are the id alone: this packet and the next carry no fields.
    frames.expect(Layout(59, 2));
    ActionPostMatchCelebration().execute(false);
    frames.expect(Layout(38, 2));
    ActionSignalFlowContinue().execute(false);
    watch.runFrame(scene, ++frame, kDelta);

    trace.line("the other peer joins");
    addPeer(otherPeer, kLateUuid, 0, &otherConnection, false);
    session->onPeerJoined(uint32_t(otherPeer));

    trace.line("the other peer's connection drops");
    frames.expect(Layout(2, 39).text(2, kLateUuid, 37));
    ActionPeerLeft(kLateUuid).execute(false);
    trace.line("  %u peers in the table", PeerInfoManager::peerCount());
    trace.line("an empty peer left sends nothing");
    // No frame is queued here, so a packet sent for the empty uuid would show up as unexpected.
    ActionPeerLeft("").execute(false);

    trace.line("a switch while the local player's actor lives is refused here");
    ActorHelpers::setLocalPlayerActor(hero, 0, 0);
    // The packet is expected even though the switch is refused on this side; the mode and the
    // pending flag printed below show the local result.
    frames.expect(Layout(31, 66).text(2, "Duel", 64));
    ActionSwitchGameMode("Duel").execute(false);
    trace.line("  mode %s, switch pending %d", session->mModeName.c_str(), session->mbSwitchPending);
    // With a local player's actor still set, the switch to "Siege" further down would meet the
    // same refusal.
    ActorHelpers::clearLocalPlayers();

    trace.line("the guest asks to leave; the server lets it go");
    // One request gives two packets, first the bare id 5 and then the leave itself with uuid,
    // actor and flag. They must be queued in that order.
    frames.expect(Layout(5, 2));
    frames.expect(Layout(6, 48).text(2, kGuestUuid, 37).u64(39, guestId).u8(47, 1));
    ActionPlayerLeaveRequest(kGuestUuid, guestId).execute(false);
    trace.line("  %u peers in the table", PeerInfoManager::peerCount());

    trace.line("switch the game mode");
    // The guest's link is still expected to receive this, although its player has just left.
    frames.expect(Layout(31, 66).text(2, "Siege", 64));
    ActionSwitchGameMode("Siege").execute(false);
    watch.runFrame(scene, ++frame, kDelta);
    trace.line("  %d players awaited", session->mReconnectCount);
    trace.line("a peer joins during the switch");
    // Peer id 5 was not added to the table by this scenario; the call is there to come in while
    // the switch is under way.
    session->onPeerJoined(5);
    // Enough updates to take the switch past its restart, so the line after the loop shows the
    // session in its new state. The session object itself stays the same throughout.
    for (int i = 0; i < 4; ++i)
        watch.runFrame(scene, ++frame, kDelta);
    trace.line("  level %s, match state %s, first start %d", session->getLevel() ? "set" : "none",
               stateName(session->getMatchState()), session->isFirstStart() ? 1 : 0);

    trace.line("the wait for reconnections runs out");
    // Only the wall clock jumps, by 31 seconds, and the single frame after it sees all of that
    // time at once.
    wallClock.advance(31.0);
    watch.runFrame(scene, ++frame, kDelta);
    trace.line("  %d players awaited", session->mReconnectCount);

    trace.line("end the session");
    session->destroy(0);
    // One more frame after the destroy, so that work left for an update still reaches the trace.
    watch.runFrame(scene, ++frame, kDelta);
    trace.line("guest connection got %zu packets, other %zu", guestLink.count(), otherLink.count());
    // Cleared while the watchers and the scene still exist, so whatever their destruction raises
    // prints nothing.
    gpTrace = nullptr;
    trace.line("end");
}

void replaySession(ScenarioTrace& trace, const std::string& recorded)
{
    ScopedTimebase timebase(1, 1, true);
    ScopedWallClock wallClock(1700000000.0);
    ActorScene scene({{"Knight", 0.5f, {}, {}, ""}}, Kiv::Testing::SceneRole{&registerScenarioProbe});
    if (!scene.loaded()) {
        trace.line("world not loaded");
        return;
    }
    // The role is set before the session is built, so everything in it is made as on a client. The
    // clocks and the scene above repeat the host's values.
    becomeReplayClient();
    trace.line("client world");
    gpTrace = &trace;
    {
        ScenarioWatch watch(trace);
        RecordingConnection own;
        // A replaying client should answer nothing, so a line from here points to an action that
        // sent instead of only being applied.
        own.setObserver([](const RecordingConnection&, const SentPacket& packet) {
            say("own connection sends packet " + packet.name);
        });
        EventWatch events;
        SessionSide side;
        PeerConnection serverConnection("server");
        if (side.setUp(trace)) {
            trace.line("the client's peer table: the host, itself and the other peer");
            // These peer ids differ from the host's, which does no harm because the packets name
            // players by uuid. Here the guest is the local peer, and it holds the connection to
            // the server.
            addPeer(10, kHostUuid, 0, nullptr, false);
            addPeer(11, kGuestUuid, 0, &serverConnection, true);
            addPeer(12, kLateUuid, 0, nullptr, false);
            // The level and both actors must exist before the feed, because the recorded actions
            // refer to them.
            side.setLevel(trace);
            side.spawnActors(trace, scene);
            own.feed(trace, recorded, nullptr);
            // Flushed before the table and the match state are printed, so that these lines
            // include actions the feed left in the queue.
            ActionQueue::flush();
            trace.line("  %u peers in the table, match state %s", PeerInfoManager::peerCount(),
                       stateName(side.mpSession->getMatchState()));
            for (uint32_t frame = 1; frame <= 4; ++frame)
                watch.runFrame(scene, frame, kDelta);
            trace.line("own connection sent %zu packets", own.count());
            side.mpSession->destroy(0);
            watch.runFrame(scene, 5, kDelta);
        }
    }
    gpTrace = nullptr;
    // Done after the inner block has ended, when the connection and the watchers are already gone,
    // so that the router keeps no registration for the next scenario.
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
