/*
 * Runs the bot strategy on each update and, in a session that is not local, checks once per second
 * for an empty match, inactive players and a missing host. The checks compare stamps in seconds
 * with limits from the session settings; in mEmptySince and mHostGoneSince a 0 means that no timer
 * is running. Bus events feed the same state: the host's disconnect and connect set and clear
 * mHostGoneSince, and level creation and saving carry it through the match host delegate. Leave
 * and pre-spawn events are passed to the bot strategy when one is installed. Kicks and the
 * shutdown are issued as actions.
 */
#include "Common/Components/CDidoStrategy.h"

#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/GameComponentHooks.h"
#include "Common/Helpers/LevelLoader.h"
#include "Common/Helpers/MatchHost.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Models/SessionSettings.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Time/Clock.h"
#include "KivGameplay/Common/Actions/ActionCloseGame.h"
#include "KivGameplay/Common/Actions/ActionMatchEnd.h"
#include "KivGameplay/Common/Actions/ActionPlayerLeave.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/GameSessionDelegate.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <new>
#include <vector>

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

uint32_t CDidoStrategy::sTypeIndex = kNoTypeIndex;

namespace {

constexpr uint32_t kOnActorPreSpawn = Kiv::Base::hashFnv1a("gameEvent_onActorPreSpawn");
constexpr const char* kSubscriber = "CDidoStrategy";

// The time limits; the built-in defaults without a settings record.
struct Limits {
    // The record's two idle limits play different parts here: A is measured against the last
    // activity, B against the disconnect time.
    uint64_t mEmptyMatch = SessionSettings::kDefaultEmptyGameShutdownSeconds;
    uint64_t mAfk = SessionSettings::kDefaultIdleLimitASeconds;
    uint64_t mDisconnect = SessionSettings::kDefaultIdleLimitBSeconds;
    uint64_t mHostAbsent = SessionSettings::kDefaultHostDisconnectGraceSeconds;
    uint64_t mHostAfk = SessionSettings::kDefaultLongLimitSeconds;
};

// Read anew by the checks, so a settings record that appears or changes takes effect at the next
// one.
Limits limits()
{
    Limits result;
    if (const SessionSettings* settings = SessionSettings::get()) {
        result.mEmptyMatch = settings->mEmptyGameShutdownSeconds;
        result.mAfk = settings->mIdleLimitASeconds;
        result.mDisconnect = settings->mIdleLimitBSeconds;
        result.mHostAbsent = settings->mHostDisconnectGraceSeconds;
        result.mHostAfk = settings->mLongLimitSeconds;
    }
    return result;
}

// Takes a snapshot of the live components of one type. An unregistered type gives an empty list,
// so callers can loop without a test of their own.
template <class T>
std::vector<T*> liveComponents()
{
    std::vector<T*> result;
    const ComponentType* type = T::sTypeIndex == kNoTypeIndex ? nullptr : getComponentType(T::sTypeIndex);
    if (!type)
        return result;
    // Sized to the pool's capacity to leave room for each component the enumeration can write,
    // then cut to the number it reports.
    std::vector<Component*> found(type->capacity());
    found.resize(enumerateComponents(found.data(), static_cast<uint32_t>(found.size()), T::sTypeIndex, false));
    for (Component* component : found)
        if (T* typed = componentAs<T>(component))
            result.push_back(typed);
    return result;
}

// Gives 0 when the player has no actor; kicks and log lines use that as the id of a player without
// an avatar.
uint64_t avatarIdOf(CPlayerInfo* info)
{
    CActor* avatar = findActor(info);
    return avatar ? getWorldId(avatar) : 0;
}

// Seconds from `since` to `now`; 0 for a stamp after now (a clock set
// back), which must not read as an age of centuries.
uint64_t secondsSince(uint64_t now, uint64_t since) { return now > since ? now - since : 0; }

// Looks at the actors' flags and not at the player records, so a player record without a flagged
// actor does not keep the match from counting as empty.
bool anyHuman()
{
    for (CActor* actor : liveComponents<CActor>())
        if (getWorldFlags(actor) & CDidoStrategy::kHumanFlag)
            return true;
    return false;
}

} // namespace

CDidoStrategy::CDidoStrategy()
{
    auto& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(this, SessionEvents::kOnPlayerLeave, &onPlayerLeave, 0, kSubscriber, "gameEvent_onPlayerLeave");
    bus.subscribe(this, kOnActorPreSpawn, &onActorPreSpawn, 0, kSubscriber, "gameEvent_onActorPreSpawn");
    bus.subscribe(this, SessionEvents::kOnPlayerDisconnect, &onPlayerDisconnect, 0, kSubscriber,
                  "gameEvent_onPlayerDisconnect");
    bus.subscribe(this, SessionEvents::kOnPlayerConnect, &onPlayerConnect, 0, kSubscriber,
                  "gameEvent_onPlayerConnect");
    bus.subscribe(this, LevelLoader::kEventOnLevelCreated, &onLevelCreated, 0, kSubscriber, "gameEvent_onLevelCreated");
    bus.subscribe(this, ProgressionStore::kSaveGameState, &onSaveGameState, 0, kSubscriber, "gameEvent_SaveGameState");
}

CDidoStrategy::~CDidoStrategy()
{
    // Comes first because the leave and pre-spawn handlers forward to the bot strategy and must
    // not be called once it is gone.
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    if (mpBotStrategy) {
        // The object was built by placement new in the keeper's own storage, so its destructor is
        // called directly; delete would try to free memory that never came from the heap.
        mpBotStrategy->~DidoBotStrategy();
        mpBotStrategy = nullptr;
    }
}

// Later calls return the strategy already built, since constructing over a live object would skip
// its destructor. The storage is a member, so the strategy cannot outlive the keeper.
DidoBotStrategy* CDidoStrategy::installBotStrategy()
{
    if (!mpBotStrategy)
        mpBotStrategy = new (mStrategyStorage) DidoBotStrategy(this);
    return mpBotStrategy;
}

CGameSession* CDidoStrategy::session() const
{
    if (auto* owner = componentAs<CGameSession>(parent()))
        return owner;
    // Without a session as parent, the first one enumerated is taken; room for one pointer is
    // enough because the limit passed is 1.
    Component* found = nullptr;
    if (CGameSession::sTypeIndex == kNoTypeIndex || enumerateComponents(&found, 1, CGameSession::sTypeIndex, false) == 0)
        return nullptr;
    return componentAs<CGameSession>(found);
}

std::string CDidoStrategy::hostPeerId() const
{
    const MatchHostDelegate* host = matchHostOf(session());
    return host ? host->hostPeerId() : std::string();
}

void CDidoStrategy::update(Component* component)
{
    auto* self = componentAs<CDidoStrategy>(component);
    if (!self)
        return;
    // Placed before the online test, so bots are also managed in a local session or when no
    // delegate exists.
    if (self->mpBotStrategy)
        self->mpBotStrategy->update();
    // Only an online session kicks; without a delegate the session counts
    // as a local one.
    CGameSession* session = self->session();
    const GameSessionDelegate* delegate = session ? session->getDelegate() : nullptr;
    if (!delegate || delegate->isLocalSession())
        return;
    const auto now = static_cast<uint64_t>(Kiv::Base::timeNow());
    // Many frames fall within one second and the first of them does the checks. The test is for a
    // different second, not a later one, so the checks keep running after the clock is set back.
    if (now == self->mLastTickSecond)
        return;
    self->mLastTickSecond = now;
    self->checkEmptyMatch(now);
    self->checkInactivePlayers(now);
    self->checkHostPresence(now);
}

// Ends the match first, then posts the closing of the game. The checks that call this set
// mEmptySince to the current second afterwards, which restarts the empty-match timer, so that
// check does not ask for a shutdown again on the next tick.
void CDidoStrategy::shutDown()
{
    ActionMatchEnd(-1, 1).execute(false);
    ActionCloseGame().post(false, false);
}

void CDidoStrategy::kick(CPlayerInfo* info, uint8_t reason)
{
    ActionPlayerLeave(info->mPeerId.c_str(), avatarIdOf(info), reason).execute(false);
}

// The first empty second just starts the timer. With a limit of 300 and a start at 1000, second
// 1300 gives 300, which is not above the limit; second 1301 shuts down and restamps the timer with
// 1301. A human seen in between sets it back to 0.
void CDidoStrategy::checkEmptyMatch(uint64_t now)
{
    if (anyHuman()) {
        mEmptySince = 0;
        return;
    }
    const bool wasEmpty = mEmptySince != 0;
    bool shutdown = false;
    if (wasEmpty && secondsSince(now, mEmptySince) > limits().mEmptyMatch) {
        KIV_LOG(Kiv::Base::kLogInfo, "Shutting down game becuase it has been empty for %d s.",
                static_cast<int>(limits().mEmptyMatch));
        shutDown();
        shutdown = true;
    }
    if (!wasEmpty || shutdown)
        mEmptySince = now;
}

// Judges players one by one, then ends the whole match if the host turned out inactive. The host
// has its own limit for inactivity and is not tested for disconnection here, because
// checkHostPresence watches for that.
void CDidoStrategy::checkInactivePlayers(uint64_t now)
{
    const std::string host = hostPeerId();
    const Limits limit = limits();
    bool hostInactive = false;
    for (CPlayerInfo* info : liveComponents<CPlayerInfo>()) {
        if (info->mPeerId.empty())
            continue;
        CActor* avatar = findActor(info);
        // A player whose avatar is dead is passed over for both timeouts, the host included. A
        // player without an avatar is still checked.
        if (avatar && (getWorldFlags(avatar) & kDeadFlag))
            continue;
        // Without a known host nobody is the host: a player without a peer
        // id would otherwise match the empty id.
        if (!host.empty() && info->mPeerId == host) {
            if (!info->mbInDialog && secondsSince(now, info->mLastActivityTime) > limit.mHostAfk) {
                hostInactive = true;
                // The loop can stop here because the second loop below kicks the players that
                // remain.
                break;
            }
            continue;
        }
        // A disconnect time of 0 means connected. Being in a dialog suspends the inactivity test
        // but not this one, and if both limits are exceeded the log names the disconnect.
        const bool disconnected =
            info->mDisconnectTime != 0 && secondsSince(now, info->mDisconnectTime) > limit.mDisconnect;
        const bool inactive = !info->mbInDialog && secondsSince(now, info->mLastActivityTime) > limit.mAfk;
        if (disconnected || inactive) {
            KIV_LOG(Kiv::Base::kLogInfo, "Kicking player %s (avatar %llu) because of %s timeout.",
                    info->mPeerId.c_str(), static_cast<unsigned long long>(avatarIdOf(info)),
                    disconnected ? "disconnect" : "afk");
            kick(info, kReasonInactive);
        }
    }
    if (!hostInactive)
        return;
    KIV_LOG(Kiv::Base::kLogInfo, "Kicking all players and killing match, because of host afk timeout.");
    for (CPlayerInfo* info : liveComponents<CPlayerInfo>()) {
        if (info->mPeerId.empty())
            continue;
        KIV_LOG(Kiv::Base::kLogInfo, "  Kicking player %s (avatar %llu).", info->mPeerId.c_str(),
                static_cast<unsigned long long>(avatarIdOf(info)));
        // The host leaves for its own inactivity, the others because the host is lost. The host id
        // cannot be empty here, since hostInactive is set only after a match with a known host.
        kick(info, info->mPeerId == host ? kReasonInactive : kReasonHostLeft);
    }
    KIV_LOG(Kiv::Base::kLogInfo, "Shutting down game because host is not in match anymore");
    shutDown();
    mEmptySince = now;
}

// Tests a timer that is already running before it looks for the host, so the tick that starts the
// timer never ends the match. With a limit of 120 and a stamp of 1000, second 1121 is the first to
// do so.
void CDidoStrategy::checkHostPresence(uint64_t now)
{
    const std::string host = hostPeerId();
    // Without a known host there is nothing to watch for.
    if (host.empty())
        return;
    if (mHostGoneSince != 0) {
        const uint64_t elapsed = secondsSince(now, mHostGoneSince);
        KIV_LOG(Kiv::Base::kLogInfo, "DIDO: host disconnected time : %llu", static_cast<unsigned long long>(elapsed));
        if (elapsed > limits().mHostAbsent) {
            for (CPlayerInfo* info : liveComponents<CPlayerInfo>()) {
                if (info->mPeerId.empty())
                    continue;
                KIV_LOG(Kiv::Base::kLogInfo, "Kicking player %s (avatar %llu) because of host not exist",
                        info->mPeerId.c_str(), static_cast<unsigned long long>(avatarIdOf(info)));
                kick(info, kReasonHostLeft);
            }
            KIV_LOG(Kiv::Base::kLogInfo, "Shutting down game because host is not in match with time: %llu s.",
                    static_cast<unsigned long long>(elapsed));
            shutDown();
            mEmptySince = now;
        }
    }
    // Finding the host's record prevents a new timer but does not stop a running one: after a
    // disconnect the record may still be listed. The stamp is cleared by onPlayerConnect or
    // replaced by onLevelCreated.
    for (CPlayerInfo* info : liveComponents<CPlayerInfo>())
        if (info->mPeerId == host)
            return;
    if (mHostGoneSince == 0)
        mHostGoneSince = now;
}

// A missing avatar id becomes 0, which skips the actor lookup and logs team -1; the bot strategy
// still receives the call with that 0.
void CDidoStrategy::onPlayerLeave(void* self, const char* peerId, const uint64_t* avatarId, uint8_t reason)
{
    auto* keeper = static_cast<CDidoStrategy*>(self);
    const uint64_t avatar = avatarId ? *avatarId : 0;
    // The team is read before the strategy removes the avatar.
    CActor* actor = avatar ? Kiv::Gameplay::findActorByGuid(avatar) : nullptr;
    const int team = actor ? actor->getTeam() : -1;
    if (keeper->mpBotStrategy)
        keeper->mpBotStrategy->onPlayerLeave(peerId, avatar);
    KIV_LOG(Kiv::Base::kLogInfo, "DIDO: onPlayerLeave player uuid: %s, avatar guid: %llu, team: % d, reason : % d",
            peerId ? peerId : "", static_cast<unsigned long long>(avatar), team, static_cast<int>(reason));
}

void CDidoStrategy::onActorPreSpawn(void* self, CActor* actor, uint8_t flag)
{
    auto* keeper = static_cast<CDidoStrategy*>(self);
    if (keeper->mpBotStrategy)
        keeper->mpBotStrategy->onActorPreSpawn(actor, flag);
}

// Starts the absence timer at the moment of the event, without waiting for a check to miss the
// host's record. Another disconnect of the host starts the count again.
void CDidoStrategy::onPlayerDisconnect(void* self, const std::string* peerId)
{
    auto* keeper = static_cast<CDidoStrategy*>(self);
    const std::string host = keeper->hostPeerId();
    if (peerId && !host.empty() && *peerId == host)
        keeper->mHostGoneSince = static_cast<uint64_t>(Kiv::Base::timeNow());
}

// Stops the absence timer when the host comes back. A connect event with a nonzero flag is
// ignored, so it leaves a running timer alone.
void CDidoStrategy::onPlayerConnect(void* self, const char* peerId, const uint64_t*, uint8_t flag)
{
    auto* keeper = static_cast<CDidoStrategy*>(self);
    if (flag != 0 || !peerId)
        return;
    const std::string host = keeper->hostPeerId();
    if (!host.empty() && host == peerId)
        keeper->mHostGoneSince = 0;
}

// Brings back the stamp that onSaveGameState stored. It is a point in time and not a duration, so
// the time between saving and loading counts towards the host's limit. Without a match host
// delegate the current stamp stays.
void CDidoStrategy::onLevelCreated(void* self, const uint32_t*)
{
    auto* keeper = static_cast<CDidoStrategy*>(self);
    if (const MatchHostDelegate* host = matchHostOf(keeper->session()))
        keeper->mHostGoneSince = host->loadHostGoneSince();
}

// The stamp goes through the delegate and not into the record that comes with the event, so it
// must be read back the same way. A 0 is saved too, which restores as no timer running.
void CDidoStrategy::onSaveGameState(void* self, GameStateRecord*, int32_t, uint32_t)
{
    auto* keeper = static_cast<CDidoStrategy*>(self);
    if (MatchHostDelegate* host = matchHostOf(keeper->session()))
        host->saveHostGoneSince(keeper->mHostGoneSince);
}

void registerDidoStrategy(ComponentRegistry& registry)
{
    // Phase 4 drives both the bot strategy and the timed checks; without this handler just the
    // event callbacks would run.
    registry.setHandler(4, &CDidoStrategy::update, false);
}

} // namespace Kiv::Solvane
