// An online match as the client's session delegate lives it, on fake clocks.
// The host world gives the guest its actor, makes the match visible and
// sends the guest two saved states: one that spends more dark coins than it
// earned, then a sound one; what it sends the guest is recorded. The replay
// feeds those frames into a client world whose game session runs the
// game's online delegate: the local peer's actor becomes the player of
// slot 0 with the player flag and the client joins the session
// ("gameEvent_onGameSessionJoined"), the match turns visible, the refused
// state makes the local player leave with reason 8 on this machine only,
// the sound one is saved once; the client sends nothing back, and the
// session's end takes it offline.
#include "Client/App/GamePackets.h"
#include "Client/App/SolvaneClientGameSessionDelegates.h"
#include "Client/App/SolvaneClientNetworking.h"
#include "Client/Models/ProgressionModel.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionPeerSetActor.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;

constexpr double kStartSecond = 1700000000.0;
constexpr char kScenarioName[] = "online-session";
const char* const kHostUuid = "00000000-0000-4000-8000-0000000000a1";
const char* const kGuestUuid = "00000000-0000-4000-8000-0000000000a2";

// The two players' actors, made in the same order on both sides so that
// they get the same world ids.
struct Players {
    G::CActor* mpHost = nullptr;
    G::CActor* mpGuest = nullptr;

    bool spawn(ScenarioTrace& trace)
    {
        mpHost = G::componentAs<G::CActor>(G::spawnComponent(G::CActor::sTypeIndex, nullptr));
        mpGuest = G::componentAs<G::CActor>(G::spawnComponent(G::CActor::sTypeIndex, nullptr));
        if (!mpHost || !mpGuest) {
            trace.line("no player actors");
            return false;
        }
        trace.line("host actor %llu, guest actor %llu", static_cast<unsigned long long>(G::getWorldId(mpHost)),
                   static_cast<unsigned long long>(G::getWorldId(mpGuest)));
        return true;
    }
};

void addPeer(int32_t id, const char* uuid, uint64_t actor, bool local)
{
    G::PeerInfo peer;
    peer.mUuid = uuid;
    peer.mActor = actor;
    peer.mbIsLocal = local;
    G::PeerInfoManager::addPeer(id, peer);
}

// A state with the lifetime's dark coins earned and spent.
S::GameStateRecord stateWith(float earned, float spent)
{
    S::GameStateRecord state;
    state.setStat(2, 1, earned);
    state.setStat(3, 1, spent);
    state.setStat(16, 1, 60.0f);
    return state;
}

// The client's events as they come, one line each.
class ClientNotes {
public:
    explicit ClientNotes(ScenarioTrace& trace) : mTrace(trace)
    {
        auto& bus = Kiv::Base::gGameEventBus;
        bus.subscribe(this, G::SessionEvents::kOnPlayerConnect, &onPlayerConnect);
        bus.subscribe(this, G::CGameSession::kEventOnGameSessionJoined, &onJoined);
        bus.subscribe(this, G::SessionEvents::kOnPlayerLeave, &onLeave);
        Kiv::Base::gClientEventBus.subscribe(this, Kiv::Base::hashFnv1a("clientevent_onSaveGameState"), &onSave);
    }
    ~ClientNotes()
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
        Kiv::Base::gClientEventBus.unsubscribeAll(this);
    }
    ClientNotes(const ClientNotes&) = delete;
    ClientNotes& operator=(const ClientNotes&) = delete;

private:
    static ScenarioTrace& trace(void* self) { return static_cast<ClientNotes*>(self)->mTrace; }
    static void onPlayerConnect(void* self, const char* uuid, const uint64_t* actor, uint8_t first)
    {
        trace(self).line("  event gameEvent_onPlayerConnect %s actor %llu first %d", uuid ? uuid : "",
                         static_cast<unsigned long long>(actor ? *actor : 0), int(first));
    }
    static void onJoined(void* self, int32_t argument)
    {
        trace(self).line("  event gameEvent_onGameSessionJoined %d", argument);
    }
    static void onLeave(void* self, const char* uuid, const uint64_t* actor, uint8_t reason)
    {
        trace(self).line("  event gameEvent_onPlayerLeave \"%s\" actor %llu reason %d", uuid ? uuid : "",
                         static_cast<unsigned long long>(actor ? *actor : 0), int(reason));
    }
    static void onSave(void* self) { trace(self).line("  event clientevent_onSaveGameState"); }

    ScenarioTrace& mTrace;
};

} // namespace

void runOnlineSession(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    ScopedWallClock clock(kStartSecond);
    RoleWorld world(S::GameRole::kHost);
    Players players;
    if (!world.ready() || !players.spawn(trace)) {
        trace.line("the host world did not start");
        return;
    }
    {
        RecordingConnection guestLink;
        guestLink.recordFramesOf(trace, kScenarioName);
        guestLink.traceSentPackets(trace);
        addPeer(guestLink.id(), kGuestUuid, 0, false);

        trace.line("the guest takes its actor");
        G::ActionPeerSetActor(G::getWorldId(players.mpGuest), kGuestUuid, true).execute(false);
        trace.line("the match becomes visible");
        S::ActionUpdateMatchVisibility(1).execute(false);
        trace.line("the guest's saved state, spending more dark coins than it earned");
        S::ActionSaveGameState(S::ActorRef(players.mpGuest), stateWith(1.0f, 5.0f)).execute(false);
        trace.line("the guest's saved state, a sound one");
        S::ActionSaveGameState(S::ActorRef(players.mpGuest), stateWith(5.0f, 1.0f)).execute(false);
        G::ActionQueue::flush();
        trace.line("the guest was sent %zu packets", guestLink.count());
        G::PeerInfoManager::removeAll();
    }
    trace.line("end");
}

void replayOnlineSession(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    ScopedWallClock clock(kStartSecond);
    // The online client's start: the client role's world, then its game
    // session, whose delegate makes the role's session set-up; the client
    // coordinator's models with the progression model.
    RoleWorldOptions options;
    options.mbSession = false;
    RoleWorld world(S::GameRole::kClient, options);
    Players players;
    auto* session = world.ready() && players.spawn(trace)
        ? G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr))
        : nullptr;
    if (!session) {
        trace.line("the client world did not start");
        return;
    }
    becomeReplayClient();
    S::registerGamePackets();
    S::ProgressionModel::create();
    {
        ClientNotes notes(trace);
        RecordingConnection own;
        own.setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
            trace.line("  own connection sends %s", packet.name.c_str());
        });
        S::OnlineMatchParams params;
        params.mSessionName = "match-7";
        params.mSessionData = "pin 4417";
        params.mTeams = {2};
        params.mLocalSlots = {0, 1, 3};
        auto* delegate = new S::SolvaneClientGameSessionDelegateMP(params);
        session->start(delegate, "online", "");
        S::SolvaneClientNetworking::setOnline();
        // The peer table as the server's hello fills it: the host with its
        // actor, and this client, still without one.
        addPeer(10, kHostUuid, G::getWorldId(players.mpHost), false);
        addPeer(11, kGuestUuid, 0, true);
        trace.line("session \"%s\" \"%s\", team %d, co-op flags %u, visible %d", delegate->sessionName(),
                   delegate->sessionData(), delegate->team(), S::coopSlotFlags(params.mLocalSlots),
                   delegate->matchVisibility() ? 1 : 0);
        own.feed(trace, frames, [&]() {
            G::ActionQueue::flush();
            G::CActor* local = G::ActorHelpers::getLocalPlayerActor(0);
            const bool flagged =
                local && (G::getWorldFlags(local) & S::SolvaneClientGameSessionDelegate::kPlayerActorFlag) != 0;
            trace.line("  slot 0 %s%s, players %zu, visible %d, saves %u",
                       local == players.mpGuest ? "guest" : local ? "other" : "empty", flagged ? "+player" : "",
                       delegate->playerCount(), delegate->matchVisibility() ? 1 : 0,
                       S::ProgressionModel::saveCount());
        });
        trace.line("own connection sent %zu packets", own.count());
        session->destroy(0);
        G::processPendingDestroys(G::getComponentType(G::CGameSession::sTypeIndex));
        trace.line("after the session: online %d", S::SolvaneClientNetworking::isOnline() ? 1 : 0);
    }
    S::ProgressionModel::destroy();
    G::ActorHelpers::setLocalPlayerActor(nullptr, 0, G::ActorHelpers::kNoPlayerIndex);
    G::PeerInfoManager::removeAll();
    G::PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
