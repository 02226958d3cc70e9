// A game session on a host, frame by frame on fake clocks: the session with
// a recording delegate, a level with a level logic whose nodes print their
// events, peers of the peer table with recording connections, the session
// and peer actions with the bytes of every packet they send (checked against
// the peers' layouts), a targeted and an untargeted match end, and a mode
// switch that tears the level down and restarts the session three updates
// later.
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
#include "KivGameplay/Common/Actions/PacketSink.h"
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
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingSessionDelegate.h"
#include "Testing/Scenarios/ActorScene.h"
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

constexpr float kDelta = 0.5f;
constexpr uint32_t kLogicDefinition = Kiv::Base::hashFnv1a("SessionScenarioLogic");
const char* const kHostUuid = "00000000-0000-4000-8000-000000000001";
const char* const kGuestUuid = "00000000-0000-4000-8000-000000000002";
const char* const kLateUuid = "00000000-0000-4000-8000-000000000003";

ScenarioTrace* gpTrace = nullptr;

void say(const std::string& text)
{
    if (gpTrace)
        gpTrace->line("  %s %s", ScenarioWatch::phase(), text.c_str());
}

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
    const char* mpEvent;
};

struct PrintedEvent {
    uint32_t mHash;
    const char* mpName;
};
const PrintedEvent kPrinted[] = {
    {LevelEvents::kOnApply, "onApply"},
    {LevelEvents::kOnMatchStart, "onMatchStart"},
    {LevelEvents::kOnPlayerConnect, "onPlayerConnect"},
    {LevelEvents::kOnActorCreated, "onActorCreated"},
    {LevelEvents::kOnMatchEnd, "onMatchEnd"},
};

void buildPrintingLogic(CLevelLogic* logic)
{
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

// The connection of a peer: says when it is closed.
class RecordingConnection : public Connection {
public:
    explicit RecordingConnection(const char* name) : mpName(name) {}
    void closeNow() override
    {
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
    Layout(uint16_t id, size_t size) : mBytes(size, 0)
    {
        mBytes[0] = uint8_t(id);
        mBytes[1] = uint8_t(id >> 8);
    }
    Layout& text(size_t offset, const char* text, size_t field)
    {
        const size_t length = std::strlen(text);
        std::memcpy(&mBytes[offset], text, length < field - 1 ? length : field - 1);
        return *this;
    }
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

// Every packet sent, its target and its bytes, each checked against the
// next expected frame.
class TracingSink : public PacketSink {
public:
    TracingSink() : mpPrevious(getPacketSink()) { setPacketSink(this); }
    ~TracingSink() override { setPacketSink(mpPrevious); }
    TracingSink(const TracingSink&) = delete;
    TracingSink& operator=(const TracingSink&) = delete;

    void expect(const Bytes& frame) { mExpected.push_back(frame); }

    void send(int32_t peer, int32_t mode, const uint8_t* packet, uint32_t length, const char* name) override
    {
        std::string hex;
        char digits[4];
        for (uint32_t i = 0; i < length; ++i) {
            std::snprintf(digits, sizeof(digits), "%02x", packet[i]);
            hex += digits;
        }
        std::string target = peer < 0 ? "all" : (mode == kAllButPeer ? "all but " : "peer ") + std::to_string(peer);
        const Bytes bytes(packet, packet + length);
        const char* verdict = "unexpected";
        if (!mExpected.empty()) {
            verdict = mExpected.front() == bytes ? "as laid out" : "DIFFERS from the layout";
            mExpected.erase(mExpected.begin());
        }
        say(std::string("send ") + name + " to " + target + " [" + std::to_string(length) + "] " + hex + " " + verdict);
    }

private:
    PacketSink* mpPrevious;
    std::vector<Bytes> mExpected;
};

// The game events of the session's life, as they are raised.
struct EventWatch {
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

void addPeer(int32_t id, const char* uuid, uint64_t actor, Connection* connection, bool local)
{
    PeerInfo peer;
    peer.mUuid = uuid;
    peer.mActor = actor;
    peer.mpConnection = connection;
    peer.mbIsLocal = local;
    PeerInfoManager::addPeer(id, peer);
}

} // namespace

void runSession(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    ScopedWallClock wallClock(1700000000.0);
    ActorScene scene({{"Knight", 0.5f, {}, {}, ""}}, &registerScenarioComponents);
    if (!scene.loaded()) {
        trace.line("world not loaded");
        return;
    }
    setServer(true);
    setClient(true);
    gpTrace = &trace;
    ScenarioWatch watch(trace);
    TracingSink sink;
    EventWatch events;
    LevelLogicDefinitionRegistry::registerDefinition(kLogicDefinition, &buildPrintingLogic);
    uint32_t frame = 0;

    trace.line("start the session");
    auto* session = componentAs<CGameSession>(spawnComponent(CGameSession::sTypeIndex, nullptr));
    if (!session) {
        trace.line("no session");
        return;
    }
    session->start(new RecordingSessionDelegate([](const std::string& call) { say("delegate " + call); }), "Arena",
                   "casual");
    auto* team = componentAs<CTeam>(createComponent(session, CTeam::sTypeIndex));
    team->setTeam(1);
    trace.setName(team, "team1");

    trace.line("a peer joins before any level");
    RecordingConnection guestConnection("guest");
    RecordingConnection lateConnection("late");
    addPeer(2, kGuestUuid, 0, &guestConnection, false);
    session->onPeerJoined(2);
    trace.line("  %u peer waits", session->mPendingCount);

    trace.line("set the level root and start its logic");
    auto* level = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
    session->setLevel(level);
    session->setLevel(level);
    auto* logic = componentAs<CLevelLogic>(createComponent(level, CLevelLogic::sTypeIndex));
    logic->start(nullptr, kLogicDefinition);
    trace.line("the level loader's match start");
    sendToSubtree(level, true, CLevelLogic::kMsgMatchStart);
    session->setMatchState(CGameSession::kMatchStateInProgress);

    trace.line("spawn the players' actors");
    CActor* hero = scene.spawnStandard("Knight", {0.0f, 0.0f, 0.0f});
    CActor* guest = scene.spawnStandard("Knight", {2.0f, 0.0f, 0.0f});
    trace.setName(hero, "hero");
    trace.setName(guest, "guest");
    hero->mTeam = 1;
    guest->mTeam = 1;
    Kiv::Base::gGameEventBus.publish(CLevelLogic::kEventOnActorCreated, hero);
    const uint64_t heroId = getWorldId(hero);
    const uint64_t guestId = getWorldId(guest);
    trace.line("  hero is %llu, guest is %llu", static_cast<unsigned long long>(heroId),
               static_cast<unsigned long long>(guestId));
    watch.runFrame(scene, ++frame, kDelta);

    trace.line("the host's player takes the hero");
    addPeer(1, kHostUuid, 0, nullptr, true);
    sink.expect(Layout(4, 48).text(2, kHostUuid, 37).u64(39, heroId).u8(47, 1));
    ActionPeerSetActor(heroId, kHostUuid, true).execute(false);
    trace.line("the guest takes its actor");
    sink.expect(Layout(4, 48).text(2, kGuestUuid, 37).u64(39, guestId).u8(47, 1));
    ActionPeerSetActor(guestId, kGuestUuid, true).execute(false);
    trace.line("the guest's actor again: no new connect");
    sink.expect(Layout(4, 48).text(2, kGuestUuid, 37).u64(39, guestId).u8(47, 1));
    ActionPeerSetActor(guestId, kGuestUuid, true).execute(false);

    trace.line("a match end aimed at the guest's actor");
    sink.expect(Bytes{58, 0, 1, 4});
    ActionMatchEnd(ActorReference(guest), 1, 4).execute(false);
    trace.line("  match state %s", stateName(session->getMatchState()));

    trace.line("the match ends for everyone");
    sink.expect(Bytes{58, 0, 2, 0});
    ActionMatchEnd(2, 0).execute(false);
    trace.line("  match state %s", stateName(session->getMatchState()));
    trace.line("a second match end");
    sink.expect(Bytes{58, 0, 255, 1});
    ActionMatchEnd(-1, 1).execute(false);

    trace.line("celebration and the flow signal");
    sink.expect(Layout(59, 2));
    ActionPostMatchCelebration().execute(false);
    sink.expect(Layout(38, 2));
    ActionSignalFlowContinue().execute(false);
    watch.runFrame(scene, ++frame, kDelta);

    trace.line("the guest asks to leave; the server lets it go");
    sink.expect(Layout(5, 2));
    sink.expect(Layout(6, 48).text(2, kGuestUuid, 37).u64(39, guestId).u8(47, 1));
    ActionPlayerLeaveRequest(kGuestUuid, guestId).execute(false);
    trace.line("  %u peers in the table", PeerInfoManager::peerCount());

    trace.line("a late peer joins and leaves");
    addPeer(3, kLateUuid, 0, &lateConnection, false);
    session->onPeerJoined(3);
    sink.expect(Layout(2, 39).text(2, kLateUuid, 37));
    ActionPeerLeft(kLateUuid).execute(false);
    trace.line("  %u peers in the table", PeerInfoManager::peerCount());
    trace.line("an empty peer left sends nothing");
    ActionPeerLeft("").execute(false);

    trace.line("a switch while the local player's actor lives is refused here");
    ActorHelpers::setLocalPlayerActor(hero, 0, 0);
    sink.expect(Layout(31, 66).text(2, "Duel", 64));
    ActionSwitchGameMode("Duel").execute(false);
    trace.line("  mode %s, switch pending %d", session->mModeName.c_str(), session->mbSwitchPending);
    ActorHelpers::clearLocalPlayers();

    trace.line("switch the game mode");
    sink.expect(Layout(31, 66).text(2, "Siege", 64));
    ActionSwitchGameMode("Siege").execute(false);
    watch.runFrame(scene, ++frame, kDelta);
    trace.line("  %d players awaited", session->mReconnectCount);
    trace.line("a peer joins during the switch");
    session->onPeerJoined(5);
    for (int i = 0; i < 4; ++i)
        watch.runFrame(scene, ++frame, kDelta);
    trace.line("  level %s, match state %s, first start %d", session->getLevel() ? "set" : "none",
               stateName(session->getMatchState()), session->isFirstStart() ? 1 : 0);

    trace.line("the wait for reconnections runs out");
    wallClock.advance(31.0);
    watch.runFrame(scene, ++frame, kDelta);
    trace.line("  %d players awaited", session->mReconnectCount);

    trace.line("end the session");
    session->destroy(0);
    watch.runFrame(scene, ++frame, kDelta);
    gpTrace = nullptr;
    trace.line("end");
}

} // namespace Kiv::Testing
