/*
 * Keeps a player's session data current from two inputs: game events subscribed on the bus, and
 * component messages routed through one handler. Both end in the PlayerInfo functions or write a
 * field directly. Excluded periods and the match end are stored relative to the join time, while
 * disconnect and activity times come from the wall clock. The attach step must run after
 * construction for bus events to arrive, and the destructor ends those subscriptions.
 */
#include "Common/Components/CPlayerInfo.h"

#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Time/Clock.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace Kiv::Solvane {

uint32_t CPlayerInfo::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;

constexpr const char* kSubscriber = "CPlayerInfo";
constexpr uint32_t kOnSetNarrativeDialogScene = hashFnv1a("gameEvent_onSetNarrativeDialogScene");
constexpr uint32_t kOnCloseNarrativeDialog = hashFnv1a("gameEvent_onCloseNarrativeDialog");
constexpr uint32_t kOnEndNarrativeSequence = hashFnv1a("gameEvent_onEndNarrativeSequence");
constexpr uint32_t kOnMatchStatePost = hashFnv1a("gameEvent_onMatchStatePost");
constexpr uint32_t kOnPauseSimulation = hashFnv1a("gameEvent_onPauseSimulation");
constexpr uint32_t kOnResumeSimulation = hashFnv1a("gameEvent_onResumeSimulation");
constexpr uint32_t kVisitsAttribute = 33;
// Being above zero, this floor also keeps mMatchEndTime recognisable as set, since 0 there means
// that no end has been recorded.
constexpr float kMinimumPlayTime = 0.01f;

// The cast relies on attach subscribing with the CPlayerInfo pointer itself; a subscription made
// with another type's pointer must not use these handlers.
CPlayerInfo& self(void* subscriber) { return *static_cast<CPlayerInfo*>(subscriber); }
uint64_t wallNow() { return static_cast<uint64_t>(Kiv::Base::timeNow()); }

CActor* ownActor(CPlayerInfo& info) { return Kiv::Gameplay::findActor(&info); }

// The other actor travels as its address widened to 64 bits. Without an actor or a buff set the
// event is dropped.
void fireOnBuffSet(CActor* actor, uint32_t event, CActor* value)
{
    if (Kiv::Gameplay::CBuffSet* buffs = actor ? Kiv::Gameplay::findBuffSet(actor) : nullptr)
        buffs->raiseOnAll(event, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(value)));
}

// Game-event handlers: each takes exactly what its event publishes.
void onPeerInfoChanged(void* subscriber, Kiv::Gameplay::PeerInfo* peer)
{
    CPlayerInfo& info = self(subscriber);
    CActor* actor = ownActor(info);
    // The event reaches the component of each player, so the world id picks out the one whose
    // actor this peer controls.
    if (!peer || !actor || peer->mActor != Kiv::Gameplay::getWorldId(actor))
        return;
    info.mPeerId = peer->mUuid.c_str();
    info.mDisconnectTime = 0;
    // Both flags must be set before the spawn is announced. The peer id is stored first, so
    // listeners to the published event already find it on the component.
    const uint64_t wanted = Kiv::Gameplay::kActorFlagSpawned | Kiv::Gameplay::kActorFlagLocalPlayer;
    if ((Kiv::Gameplay::getWorldFlags(actor) & wanted) == wanted)
        Kiv::Base::gGameEventBus.publish(Kiv::Gameplay::ActorLifecycle::kOnLocalPlayerActorSpawn, actor);
}

void onPeerLeftEvent(void* subscriber, const char* peerId) { PlayerInfo::onPeerLeft(self(subscriber), peerId); }

void onPlayerLeaveEvent(void* subscriber, const char*, const uint64_t* worldId, uint8_t)
{
    if (worldId)
        PlayerInfo::onPlayerLeave(self(subscriber), *worldId);
}

void onActorDeathEvent(void* subscriber, CActor* dead, CActor* killer, int32_t, float, const void*)
{
    PlayerInfo::onActorDeath(self(subscriber), dead, killer);
}

void onDialogScene(void* subscriber, uint32_t) { self(subscriber).mbInDialog = 1; }

void onDialogEnded(void* subscriber)
{
    // Closing a dialog and ending a sequence both land here and count as activity, so idle time is
    // measured from this moment.
    self(subscriber).mbInDialog = 0;
    self(subscriber).mLastActivityTime = wallNow();
}

void onMatchStatePostEvent(void* subscriber, int32_t) { PlayerInfo::onMatchStatePost(self(subscriber)); }
void onPause(void* subscriber) { PlayerInfo::openExcluded(self(subscriber)); }
void onResume(void* subscriber) { PlayerInfo::closeExcluded(self(subscriber)); }

} // namespace

CPlayerInfo::CPlayerInfo()
    : mLastActivityTime(wallNow()), mJoinTime(PlayerInfo::realTime())
{
    // Each queue gets its full list of kinds at amount 0 here, because setQueuedAmount changes
    // existing entries and never adds one.
    for (uint32_t kind : kQueuedCurrencyKinds)
        mQueuedCurrencies.add(QueuedAmount{kind, 0});
    for (uint32_t kind : kQueuedMaterialKinds)
        mQueuedMaterials.add(QueuedAmount{kind, 0});
}

// The bus holds this object's address as subscriber, so the subscriptions must end before the
// memory is released.
CPlayerInfo::~CPlayerInfo() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }

// The pointer leads into the component's own array: it sees later writes to that field and must
// not outlive the component. Key 0 gives null even though empty fields carry it.
const int32_t* CPlayerInfo::keyedField(uint32_t key) const
{
    for (const PlayerInfoKeyedField& field : mKeyedInfo)
        if (field.mKey == key && key != 0)
            return &field.mValue;
    return nullptr;
}

bool CPlayerInfo::setKeyedField(uint32_t key, int32_t value)
{
    if (key == 0)
        return false;
    // The first empty field is only remembered while the scan goes on, since the key may sit
    // further back and storing at once would duplicate it. With keys 5, 0, 7, storing key 7
    // overwrites the third field and storing key 9 fills the second.
    PlayerInfoKeyedField* empty = nullptr;
    for (PlayerInfoKeyedField& field : mKeyedInfo) {
        if (field.mKey == key) {
            field.mValue = value;
            return true;
        }
        if (field.mKey == 0 && !empty)
            empty = &field;
    }
    if (!empty)
        return false;
    empty->mKey = key;
    empty->mValue = value;
    return true;
}

namespace {

void onMessage(Kiv::Gameplay::Component* component, uint32_t hash, ...)
{
    auto* info = static_cast<CPlayerInfo*>(component);
    if (!info)
        return;
    va_list args;
    va_start(args, hash);
    // The hash decides which argument is read, if any. The type in each va_arg must match what the
    // sender passes, or the read is undefined.
    switch (hash) {
    case CPlayerInfo::kMsgActorSpawned:
        PlayerInfo::onActorSpawned(*info, va_arg(args, uint32_t));
        break;
    case Kiv::Gameplay::ActorLifecycle::kMsgHeroReady:
        PlayerInfo::onHeroReady(*info);
        break;
    case CPlayerInfo::kMsgMoveTo:
    case CPlayerInfo::kMsgPlayerActivity:
        info->mLastActivityTime = wallNow();
        break;
    case CPlayerInfo::kMsgLinkPlayerActor:
        PlayerInfo::linkActor(*info, va_arg(args, CActor*));
        break;
    default:
        break;
    }
    va_end(args);
}

} // namespace

// A message needs both an entry here and a case in onMessage; with only one of the two it has no
// effect.
void CPlayerInfo::registerMessages(Kiv::Gameplay::ComponentRegistry& registry)
{
    registry.addMessageHandler(kMsgActorSpawned, &onMessage);
    registry.addMessageHandler(Kiv::Gameplay::ActorLifecycle::kMsgHeroReady, &onMessage);
    registry.addMessageHandler(kMsgMoveTo, &onMessage);
    registry.addMessageHandler(kMsgPlayerActivity, &onMessage);
    registry.addMessageHandler(kMsgLinkPlayerActor, &onMessage);
}

namespace PlayerInfo {

float realTime() { return Kiv::Gameplay::getRawWorldTime(); }

void attach(CPlayerInfo& info)
{
    info.mpGameMode = GameModeHelpers::currentModeOrNull();
    auto& bus = Kiv::Base::gGameEventBus;
    // Dropping the old subscriptions first keeps a second attach from running each handler twice
    // per event.
    bus.unsubscribeAll(&info);
    using namespace Kiv::Gameplay;
    bus.subscribe(&info, SessionEvents::kOnPeerInfoChanged, &onPeerInfoChanged, 0, kSubscriber, "onPeerInfoChanged");
    bus.subscribe(&info, SessionEvents::kOnPeerLeft, &onPeerLeftEvent, 0, kSubscriber, "gameEvent_onPeerLeft");
    bus.subscribe(&info, SessionEvents::kOnPlayerLeave, &onPlayerLeaveEvent, 0, kSubscriber,
                  "gameEvent_onPlayerLeave");
    bus.subscribe(&info, ActorLifecycle::kOnActorDeath, &onActorDeathEvent, 0, kSubscriber, "gameEvent_onActorDeath");
    bus.subscribe(&info, kOnSetNarrativeDialogScene, &onDialogScene, 0, kSubscriber,
                  "gameEvent_onSetNarrativeDialogScene");
    bus.subscribe(&info, kOnCloseNarrativeDialog, &onDialogEnded, 0, kSubscriber, "gameEvent_onCloseNarrativeDialog");
    bus.subscribe(&info, kOnEndNarrativeSequence, &onDialogEnded, 0, kSubscriber, "gameEvent_onEndNarrativeSequence");
    bus.subscribe(&info, kOnMatchStatePost, &onMatchStatePostEvent, 0, kSubscriber, "onMatchStatePost");
    bus.subscribe(&info, kOnPauseSimulation, &onPause, 0, kSubscriber, "gameEvent_onPauseSimulation");
    bus.subscribe(&info, kOnResumeSimulation, &onResume, 0, kSubscriber, "gameEvent_onResumeSimulation");
    // A component attached after the match ended may have missed the post event. The positive end
    // time makes elapsedTime return a fixed 0.01 instead of a value that keeps growing.
    CGameSession* session = CGameSession::findLive();
    if (session && session->getMatchState() == CGameSession::kMatchStatePost)
        info.mMatchEndTime = kMinimumPlayTime;
}

void setPlatformFamily(CPlayerInfo& info, uint32_t family) { info.mPlatformFamily = family; }
const std::string& platformUserId(const CPlayerInfo& info) { return info.mPlatformUserId; }
// A null id is stored as an empty string, because assigning a null pointer to std::string is
// undefined.
void setPlatformUserId(CPlayerInfo& info, const char* id) { info.mPlatformUserId = id ? id : ""; }
const Kiv::Base::Array<uint32_t>& artifactIds(const CPlayerInfo& info) { return info.mArtifactIds; }
uint32_t artifactCount(const CPlayerInfo& info) { return info.mArtifactIds.count(); }

void setStat(CPlayerInfo& info, uint32_t attribute, uint32_t set, float value)
{
    if (set == 0)
        info.mRunStats.setValue(attribute, 0, value);
    else if (set == 1)
        info.mLifetimeStats.setValue(attribute, 0, value);
}

void openExcluded(CPlayerInfo& info)
{
    // An open period is added to the total before its start is overwritten; otherwise its seconds
    // would be lost.
    if (info.isExcludedOpen())
        closeExcluded(info);
    info.mExcludedSince = realTime() - info.mJoinTime;
}

void closeExcluded(CPlayerInfo& info)
{
    if (info.isExcludedOpen()) {
        // The start is relative to the join time, so that is added back first. Joined at 100 with
        // a start of 20, closing at 150 adds 150 - 120 = 30 seconds.
        info.mExcludedTime += realTime() - (info.mJoinTime + info.mExcludedSince);
        info.mExcludedSince = -1.0f;
    }
    // A mode of kind 0 never counts as play: the period opens again at once.
    if (GameModeHelpers::currentKind() == 0)
        info.mExcludedSince = realTime() - info.mJoinTime;
}

float excludedTime(CPlayerInfo& info)
{
    // Reading the total also moves the start of the open period to now, so a second call adds only
    // the seconds since the first. The period itself stays open.
    if (info.isExcludedOpen()) {
        info.mExcludedTime += realTime() - (info.mJoinTime + info.mExcludedSince);
        info.mExcludedSince = realTime() - info.mJoinTime;
    }
    return info.mExcludedTime;
}

float elapsedTime(const CPlayerInfo& info)
{
    if (info.mMatchEndTime > 0.0f)
        return info.mMatchEndTime;
    return std::max(realTime() - info.mJoinTime, kMinimumPlayTime);
}

void linkActor(CPlayerInfo& info, CActor* actor)
{
    if (!actor)
        return;
    const uint64_t id = Kiv::Gameplay::getWorldId(actor);
    bool linked = false;
    // Handles that no longer resolve to an actor are passed over and stay in the list.
    for (Kiv::Gameplay::WeakHandle& handle : info.mLinkedActors) {
        auto* other = Kiv::Gameplay::componentAs<CActor>(handle.resolve());
        if (other && Kiv::Gameplay::getWorldId(other) == id)
            linked = true;
    }
    if (!linked)
        info.mLinkedActors.add(Kiv::Gameplay::WeakHandle(actor));
    fireOnBuffSet(ownActor(info), CPlayerInfo::kBuffEventLinkStarted, actor);
}

void onPeerLeft(CPlayerInfo& info, const char* peerId)
{
    // Leaving the game empties mPeerId, so a later peer-left event carrying the old id no longer
    // matches and sets no disconnect time.
    if (peerId && info.mPeerId == peerId)
        info.mDisconnectTime = wallNow();
}

void onPlayerLeave(CPlayerInfo& info, uint64_t worldId)
{
    CActor* actor = ownActor(info);
    // The leaver may be this player or one linked to it. The first case clears the peer id and a
    // world flag here, the second is handled by the loop below.
    if (actor && Kiv::Gameplay::getWorldId(actor) == worldId) {
        info.mPeerId.clear();
        Kiv::Gameplay::changeWorldFlags(actor, 0x40000, false);
    }
    // Walking from the end leaves the indexes still to be visited untouched by a removal. A count
    // of 3 visits 2, 1, 0, and a count of 0 visits nothing.
    for (uint32_t i = info.mLinkedActors.count(); i-- > 0;) {
        auto* other = Kiv::Gameplay::componentAs<CActor>(info.mLinkedActors[i].resolve());
        if (!other || Kiv::Gameplay::getWorldId(other) != worldId)
            continue;
        fireOnBuffSet(actor, CPlayerInfo::kBuffEventLinkEnded, other);
        info.mLinkedActors.removeAt(i);
    }
}

void onActorSpawned(CPlayerInfo& info, uint32_t spawnFlags)
{
    // The wall-clock times are reset on the server alone, while the excluded time below is updated
    // on every machine that handles the message.
    if (Kiv::Gameplay::isServer()) {
        info.mDisconnectTime = 0;
        info.mLastActivityTime = wallNow();
    }
    // Spawning in a mode of another kind ends any open excluded period, and does nothing to the
    // total if none is open. In kind 0 a new period starts.
    if (GameModeHelpers::currentKind() != 0)
        closeExcluded(info);
    else
        openExcluded(info);
    // Only the low byte decides: 0x0101 gives 1 and counts the artifact, 0x0102 gives 2 and does
    // not.
    if ((spawnFlags & 0xff) == 1)
        countEquippedArtifact(info);
}

void onHeroReady(CPlayerInfo& info)
{
    CActor* actor = ownActor(info);
    if (!Kiv::Gameplay::isClient() || !actor || !Kiv::Gameplay::ActorHelpers::isLocalPlayerActor(actor))
        return;
    // The mode's name is the first text of its record.
    const char* name = info.mpGameMode ? info.mpGameMode->record().readText(0) : nullptr;
    // Without a mode, or with an empty name, the visit is counted under context key 0 instead of
    // the name's hash.
    const uint32_t key = name && *name ? hashFnv1a(name) : 0;
    GameStateRecord& store = *GameStateRecord::instance();
    // The visit goes into the game-state record's lifetime and run statistics, not into the sets
    // held by this component.
    store.mLifetime.mStats.addValue(kVisitsAttribute, 1.0f, key);
    store.mRun.mStats.addValue(kVisitsAttribute, 1.0f, key);
}

void onMatchStatePost(CPlayerInfo& info)
{
    // The first recorded end wins: a repeated post event, or one after attach has set 0.01,
    // changes nothing. A player who joined at 100 and sees the end at 100 gets 0.01, not 0.
    if (!(info.mMatchEndTime > 0.0f))
        info.mMatchEndTime = std::max(realTime() - info.mJoinTime, kMinimumPlayTime);
}

} // namespace PlayerInfo

// The amount replaces the old one and is not added to it. Kinds 3, 4 and 13 occur in both the
// currency and the material queue, so the queue passed in decides which is meant.
bool PlayerInfo::setQueuedAmount(Kiv::Base::Array<QueuedAmount>& queue, uint32_t kind, int32_t amount)
{
    for (QueuedAmount& entry : queue) {
        if (entry.mKind == kind) {
            entry.mAmount = amount;
            return true;
        }
    }
    return false;
}

} // namespace Kiv::Solvane
