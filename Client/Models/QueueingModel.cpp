/*
 * Turns requests to find, allocate or join a match into calls on the multiplayer module, and its
 * answers into model state and client events. A ticket becomes queued by its creation reply, is
 * polled from the scheduler while queued, and is dropped on a cancel, a failed poll or a status
 * other than queued. Allocations and pin lookups fill mMatch, whose hero hash decides whether an
 * allocation starts the game at once or is only announced. The static QueueingModel functions
 * forward to the single Model behind gpModel; without it they do nothing or answer null, false or
 * 0.
 */
#include "Client/Models/QueueingModel.h"

#include "Client/App/ClientEventKeys.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/SolvaneClientNetworkingPing.h"
#include "Client/Flows/FormatShort.h"
#include "Client/Models/MultiPlayerModel.h"
#include "Client/Models/OnlineActivity.h"
#include "Client/Models/TitleConfig.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivPlatform2/BuildInfo.h"
#include "KivPlatform2/Modules/TovanMultiplayer/PlatformModule_Multiplayer.h"
#include "KivServices/Services.h"

#include <rapidjson/document.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <string>

namespace Kiv::Solvane {

namespace {

namespace MP = Kiv::Platform::TovanMultiplayer;
using Kiv::Platform::PlatformError;

class Model;
Model* gpModel = nullptr;

// Lets callers leave the mode empty: an empty one becomes the chapter loader, so what is stored or
// sent has a mode.
std::string orChapterLoader(const std::string& mode)
{
    return mode.empty() ? std::string(QueueingModel::kChapterLoaderMode) : mode;
}

bool crossPlayFlag()
{
    // The privilege is asked first; without it the player's own setting has no say.
    if (!Kiv::Services::serviceGameConnectHasCrossPlayPrivileges())
        return false;
    return ClientSettings::crossPlatformEnabled();
}

Kiv::Platform::LatencyMap latencies()
{
    Kiv::Platform::LatencyMap out;
    const RegionLatencyMap* best = RegionLatencyMap::get();
    // The best map is used as a whole when it has entries, even if the test below drops some; the
    // current pings serve only when it is missing or empty. Negative values are left out because
    // the cast to unsigned would turn -1 into 4294967295 milliseconds.
    if (best && !best->isEmpty()) {
        for (const auto& [region, milliseconds] : best->latencies())
            if (milliseconds >= 0)
                out[region] = uint32_t(milliseconds);
        return out;
    }
    std::map<std::string, int> current;
    ClientNetworkPing::getLatencies(current);
    for (const auto& [region, milliseconds] : current)
        if (milliseconds >= 0)
            out[region] = uint32_t(milliseconds);
    return out;
}

// A JSON number as f32: out-of-range values saturate instead of overflowing
// the conversion.
float toFloat(const rapidjson::Value& value)
{
    // Strings, objects and other kinds read as 0, while a number such as 1e300 ends as FLT_MAX
    // below.
    if (!value.IsNumber())
        return 0.0f;
    const double number = value.GetDouble();
    if (std::isnan(number))
        return 0.0f;
    if (number > double(FLT_MAX))
        return FLT_MAX;
    if (number < -double(FLT_MAX))
        return -FLT_MAX;
    return float(number);
}

// Screen event first, then the analytics key.
void publishFailure(uint32_t screenEvent, const char* keyFormat, const PlatformError& error, bool withError)
{
    // Handlers must expect the payload chosen here: a PlatformError pointer with withError, which
    // the allocation failure uses, else the bare code as an int32_t.
    if (withError)
        Kiv::Base::gClientEventBus.publish(screenEvent, static_cast<const PlatformError*>(&error));
    else
        Kiv::Base::gClientEventBus.publish(screenEvent, int32_t(error.mErrorCode));
    char key[kShortTextSize];
    // The code is printed unsigned, so an error code of -1 ends the key with 4294967295.
    formatShort(key, keyFormat, error.mCode.c_str(), unsigned(uint32_t(error.mErrorCode)));
    Kiv::Base::gClientEventBus.publish(kEventAnalyticsRecoverableError, static_cast<const char*>(key));
}

// The state and the listener behind QueueingModel. The constructor and destructor set and clear
// gpModel themselves, and the static callbacks reach the object only through that pointer.
class Model : public Kiv::Platform::TovanMultiplayerListener {
public:
    Model()
    {
        // Set first: the title configuration may call back at once.
        gpModel = this;
        if (Kiv::Composite::Scheduler::exists())
            Kiv::Composite::Scheduler::schedule(pollCallable(), nullptr, true, 0.0f);
        if (MP::isAvailable()) {
            MP::addListener(this);
            mbListening = true;
        }
        if (TitleConfig::get()) {
            refreshConfig();
            TitleConfig::addLoadedCallback(loadedCallable());
        }
    }
    ~Model() override
    {
        // Cleared first, so a static callback that runs during the teardown finds null and does
        // nothing.
        gpModel = nullptr;
        if (mbListening && MP::isAvailable())
            MP::removeListener(this);
        TitleConfig::removeLoadedCallback(loadedCallable());
        Kiv::Composite::Scheduler::cancel(pollCallable());
    }

    void refreshConfig()
    {
        // A negative value counts as not configured and the default takes its place, while 0 is
        // kept; the timeout below follows the same rule. A frequency of 1500 ms becomes an
        // interval of 1.5 seconds.
        int32_t polling = TitleConfig::getTicketPollingFrequencyMs();
        if (polling < 0)
            polling = QueueingModel::kDefaultPollingMs;
        mTicket.mPollInterval = float(double(polling) * 0.001);
        const Kiv::Base::String queue = TitleConfig::getQueueName();
        mQueueName = queue.empty() ? std::string(QueueingModel::kDefaultQueueName) : queue;
        const int32_t timeout = TitleConfig::getTicketTimeout();
        mTicketTimeout = timeout < 0 ? QueueingModel::kDefaultTicketTimeout : timeout;
    }

    void findRun(uint32_t heroHash, uint8_t matchVisible)
    {
        // Kept in mMatch because the later replies carry no hero: onAllocateSuccess reads the hash
        // from there.
        mMatch.mHeroHash = heroHash;
        mMatch.mMatchVisible = matchVisible;
        const Kiv::Platform::LatencyMap regions = latencies();
        const bool crossPlay = crossPlayFlag();
        OnlineActivity::set();
        MP::createMatchTicket(mQueueName, QueueingModel::kChapterLoaderMode, regions, {}, mTicketTimeout, crossPlay);
    }

    void cancelTicket()
    {
        // Before the creation reply there is no id to delete, and an allocated session is no
        // longer a queued ticket, so both are left alone.
        if (mTicket.mState != MatchTicket::kQueued)
            return;
        OnlineActivity::clear();
        // A poll still on its way would reach the backend after the delete
        // (the requests travel apart) and find no ticket: the delete waits
        // for the polls' replies.
        if (mPollsOnTheirWay > 0)
            mDeleteAfterPolls = mTicket.mId;
        else
            MP::deleteMatchTicket(mTicket.mId);
        // The ticket goes idle without waiting for the delete's reply, so pollTicket stops and
        // late status replies are ignored. The id is cleared only after it was sent or copied
        // above.
        mTicket.mId.clear();
        mTicket.mState = MatchTicket::kIdle;
    }

    void requestAllocation(const MatchInfo& info)
    {
        // The whole copy also replaces the host, port and pin of an earlier match. An empty mode
        // and the cross-play flag are then filled in here, whatever the caller put in the flag.
        mMatch = info;
        mMatch.mGameMode = orChapterLoader(info.mGameMode);
        mMatch.mCrossPlay = crossPlayFlag() ? 1 : 0;
        MP::allocate(std::to_string(Kiv::Platform::kClientDataVersion), true, mMatch.mGameMode, latencies(),
                     mMatch.mCrossPlay != 0);
    }

    void startMatch(const MatchInfo& info)
    {
        // Only these three fields are taken, so the host, port and session found earlier stay in
        // mMatch for the start event.
        mMatch.mHeroHash = info.mHeroHash;
        mMatch.mGameMode = orChapterLoader(info.mGameMode);
        mMatch.mMatchVisible = info.mMatchVisible;
        publishStart();
    }

    void lookUpPin()
    {
        // Worked out again for each lookup, since the privilege or the setting may have changed
        // since the last one.
        mMatch.mCrossPlay = crossPlayFlag() ? 1 : 0;
        MP::getGameSessionByPin(mMatch.mGameSessionPin, -1, mMatch.mCrossPlay != 0);
    }

    void requestMatchInfoByPin(const std::string& pin)
    {
        // The old server is forgotten before the lookup, so hasGameServer answers false until a
        // reply names a new one.
        mMatch.mGameMode.clear();
        mMatch.mHost.clear();
        mMatch.mGameSessionId.clear();
        mMatch.mPort = 0;
        mMatch.mGameSessionPin = pin;
        lookUpPin();
    }

    void refreshMatchInfo()
    {
        if (mMatch.mGameSessionPin.empty())
            return;
        // Unlike a lookup of a new pin, a refresh leaves the known host and port in place while
        // the request runs.
        lookUpPin();
    }

    void attemptLockResource(uint32_t resourceId)
    {
        for (uint32_t held : mLocked) {
            if (held == resourceId) {
                KIV_LOG(Kiv::Base::kLogError,
                        "[QueueingModel::attemptLockResource] Attempted to lock a locked resource!");
                return;
            }
        }
        // Entered before the service answers, so a second attempt at the same resource stops in
        // the loop above. The list is provisional until onGetLockedResourcesSuccess replaces it
        // with the service's own.
        mLocked.add(resourceId);
        MP::getLockedResources(mMatch.mGameSessionId);
        MP::lockResource(mMatch.mGameSessionId, resourceId);
    }

    // The match's own fields, as a reset and the failures clear them.
    void clearMatch()
    {
        mMatch.mGameMode.clear();
        mMatch.mHost.clear();
        mMatch.mGameSessionId.clear();
        mMatch.mGameSessionPin.clear();
        mMatch.mShortExternalId.clear();
        // 0 stands for no hero chosen, which onAllocateSuccess takes as a reason to announce the
        // session and not start it.
        mMatch.mHeroHash = 0;
        mMatch.mPort = 0;
        mMatch.mCrossPlay = 1;
    }

    void reset()
    {
        // The ticket, the queue name and the timeout are not touched: a queued ticket goes on
        // being polled until cancelTicket drops it.
        clearMatch();
        mPlayers.clear();
        mLocked.clear();
    }

    void pollTicket(float seconds)
    {
        if (mTicket.mState != MatchTicket::kQueued)
            return;
        mTicket.mElapsed += seconds;
        // Strictly greater: with an interval of 1.5 and frames of 0.5 seconds, the sum 1.5 does
        // not poll yet and 2.0 does. The sum then restarts from 0, so the excess 0.5 is not
        // carried over.
        if (!(mTicket.mElapsed > mTicket.mPollInterval))
            return;
        MP::getMatchTicket(mTicket.mId);
        ++mPollsOnTheirWay;
        mTicket.mElapsed = 0.0f;
    }

    // A poll's reply has come back; the last one sends a delete the player's
    // cancel held back.
    void pollAnswered()
    {
        // The guard keeps a reply that was not counted from wrapping the unsigned count to
        // 4294967295, which would hold back a waiting delete.
        if (mPollsOnTheirWay > 0)
            --mPollsOnTheirWay;
        // If two polls are out when the player cancels, the first reply lowers the count to 1 and
        // sends nothing; the second reaches 0 and sends the delete. Clearing the held id makes
        // that happen once.
        if (mPollsOnTheirWay == 0 && !mDeleteAfterPolls.empty()) {
            MP::deleteMatchTicket(mDeleteAfterPolls);
            mDeleteAfterPolls.clear();
        }
    }

    // The listener.
    void onAllocateSuccess(const Kiv::Base::String& host, uint32_t port, const Kiv::Base::String& gameSessionId,
                           const Kiv::Base::String& pin, const Kiv::Base::String& shortExternalId,
                           const Kiv::Base::String& externalId) override
    {
        mMatch.mGameMode = QueueingModel::kChapterLoaderMode;
        mMatch.mHost = host;
        // A port the service could not give as a TCP port reads as none.
        mMatch.mPort = port <= 65535 ? int32_t(port) : 0;
        mMatch.mGameSessionId = gameSessionId;
        mMatch.mGameSessionPin = pin;
        mMatch.mShortExternalId = shortExternalId;
        mMatch.mExternalId = externalId;
        // With a hero already chosen the ticket ends and the game starts without a further step.
        // With hash 0 the session id becomes the ticket's id in state kAllocated, on which neither
        // pollTicket nor cancelTicket acts.
        if (mMatch.mHeroHash != 0) {
            mTicket.mId.clear();
            mTicket.mState = MatchTicket::kIdle;
            publishStart();
            return;
        }
        mTicket.mId = gameSessionId;
        mTicket.mState = MatchTicket::kAllocated;
        Kiv::Base::gClientEventBus.publish(kEventMatchAllocated);
    }
    void onAllocateFailure(const PlatformError& error) override
    {
        clearMatch();
        publishFailure(kEventMatchAllocateFailed, "platform_allocate_failed_%s_%u", error, true);
    }
    void onCreateMatchTicketSuccess(const Kiv::Base::String& ticketId) override
    {
        mTicket.mId = ticketId;
        // From this state on, pollTicket sends polls for the ticket and cancelTicket can delete
        // it.
        mTicket.mState = MatchTicket::kQueued;
        Kiv::Base::gClientEventBus.publish(kEventMatchTicketCreated, mTicket.mId.c_str());
    }
    void onCreateMatchTicketFailure(const PlatformError& error) override
    {
        mTicket.mId.clear();
        mTicket.mState = MatchTicket::kIdle;
        publishFailure(kEventMatchTicketCreateFailed, "platform_create_matchticket_failed_%s_%u", error, false);
    }
    void onDeleteMatchTicketSuccess(const Kiv::Base::String&) override
    {
        // Published while mTicket still holds its values; they are cleared only afterwards.
        Kiv::Base::gClientEventBus.publish(kEventMatchTicketDeleted);
        mTicket.mId.clear();
        mTicket.mState = MatchTicket::kIdle;
    }
    void onDeleteMatchTicketFailure(const PlatformError& error) override
    {
        publishFailure(kEventMatchTicketDeleteFailed, "platform_delete_matchticket_failed_%s_%u", error, false);
    }
    void onMatchTicketStatus(const Kiv::Base::String& ticketId, Kiv::Platform::TicketState state) override
    {
        // Counted before the test below, so that a delete held back by a cancel goes out even when
        // the reply itself is ignored.
        pollAnswered();
        // The reply of a poll sent before the ticket was cancelled (or of
        // another ticket) tells nothing of the one the model holds: taken,
        // it would queue a deleted ticket again and poll it.
        if (mTicket.mState != MatchTicket::kQueued || !(ticketId == mTicket.mId))
            return;
        if (state == Kiv::Platform::TicketState::kQueued) {
            mTicket.mId = ticketId;
            mTicket.mState = MatchTicket::kQueued;
            Kiv::Base::gClientEventBus.publish(kEventMatchTicketStatus, static_cast<const MatchTicket*>(&mTicket));
            return;
        }
        // A state other than queued ends the polling here, and no event tells of it.
        mTicket.mId.clear();
        mTicket.mState = MatchTicket::kIdle;
    }
    void onGetMatchTicketFailure(const PlatformError& error) override
    {
        pollAnswered();
        // Still queued means the player has not cancelled, so the model gives the ticket up and
        // asks for its deletion itself. After a cancel the delete is left to pollAnswered.
        if (mTicket.mState == MatchTicket::kQueued) {
            OnlineActivity::clear();
            MP::deleteMatchTicket(mTicket.mId);
        }
        mTicket.mId.clear();
        mTicket.mState = MatchTicket::kIdle;
        publishFailure(kEventMatchTicketPollFailed, "platform_get_matchticket_failed_%s_%u", error, false);
    }
    void onGameSessionInfo(const Kiv::Platform::GameSessionInfo& session) override
    {
        mMatch.mHost = session.mHost;
        mMatch.mPort = session.mPort <= 65535 ? int32_t(session.mPort) : 0;
        mMatch.mGameSessionId = session.mId;
        mMatch.mExternalId = session.mExternalId;
        mMatch.mGameMode = orChapterLoader(session.mGameMode);
        mMatch.mShortExternalId = session.mShortExternalId;
        mMatch.mQueueName = session.mQueueName;
        mMatch.mCrossPlay = session.mbCrossPlayEnabled ? 1 : 0;
        // Replaces all players with those in the session's JSON text, and leaves none when that
        // text is no valid array.
        QueueingModel::readSessionState(session.mState, mPlayers);
        // Uses the id stored just above. The answer brings its own event, so mLocked may still be
        // the earlier list when kEventMatchStateUpdated goes out.
        MP::getLockedResources(mMatch.mGameSessionId);
        Kiv::Base::gClientEventBus.publish(kEventMatchStateUpdated);
    }
    void onGameSessionInfoFailure(const PlatformError& error) override
    {
        clearMatch();
        publishFailure(kEventMatchStateFailed, "platform_sessioninfo_failed_%s_%u", error, false);
    }
    void onLockResourceSuccess() override { Kiv::Base::gClientEventBus.publish(kEventLockResourceSuccess); }
    void onLockResourceFailure(const PlatformError&) override
    {
        Kiv::Base::gClientEventBus.publish(kEventLockResourceFailure);
    }
    void onResourceAlreadyLocked() override { Kiv::Base::gClientEventBus.publish(kEventResourceAlreadyLocked); }
    void onGetLockedResourcesSuccess(const Kiv::Base::Array<uint32_t>& resourceIds) override
    {
        // The service's list replaces the local one whole, including entries that
        // attemptLockResource added ahead of the answer.
        mLocked.clear();
        for (uint32_t id : resourceIds)
            mLocked.add(id);
        Kiv::Base::gClientEventBus.publish(kEventGetLockedResourcesSuccess,
                                           static_cast<const Kiv::Base::Array<uint32_t>*>(&mLocked));
    }
    void onGetLockedResourcesFailure(const PlatformError&) override
    {
        Kiv::Base::gClientEventBus.publish(kEventGetLockedResourcesFailure);
    }

    std::string mQueueName;
    int32_t mTicketTimeout = 0;
    Kiv::Base::Array<uint32_t> mLocked;
    MatchTicket mTicket;
    // Polls sent whose replies have not come back, and the ticket a cancel
    // deletes once they have.
    uint32_t mPollsOnTheirWay = 0;
    std::string mDeleteAfterPolls;
    MatchInfo mMatch;
    MatchPlayers mPlayers;

private:
    void publishStart()
    {
        // The pause comes before the event, so handlers start the game with the latency pings
        // already held.
        ClientNetworkPing::setPaused(true);
        Kiv::Base::gClientEventBus.publish(kEventStartOnlineGameRequested, static_cast<const MatchInfo*>(&mMatch));
    }

    static void onPoll(void*, void* argument)
    {
        // The scheduler's argument is read as a pointer to a double holding seconds; a null one is
        // skipped.
        if (gpModel && argument)
            gpModel->pollTicket(float(*static_cast<const double*>(argument)));
    }
    static void onConfigLoaded(void*, void*)
    {
        if (gpModel)
            gpModel->refreshConfig();
    }
    // Built each time from the same function and null context, so the destructor's cancel
    // describes the callback that the constructor scheduled.
    static Kiv::Composite::Callable pollCallable()
    {
        return Kiv::Composite::Callable::fromFunction(&Model::onPoll, nullptr);
    }
    static Kiv::Composite::Callable loadedCallable()
    {
        return Kiv::Composite::Callable::fromFunction(&Model::onConfigLoaded, nullptr);
    }

    // Set only when the constructor added the listener, so the destructor does not remove one that
    // was not registered.
    bool mbListening = false;
};

} // namespace

void QueueingModel::create()
{
    if (gpModel)
        return;
    // The result needs no variable: the constructor stores the object in gpModel, and destroy
    // deletes it through that pointer.
    new Model();
}

void QueueingModel::destroy()
{
    if (!gpModel)
        return;
    delete gpModel;
}

bool QueueingModel::exists() { return gpModel != nullptr; }

void QueueingModel::findRun(uint32_t heroHash, uint8_t matchVisible)
{
    if (gpModel)
        gpModel->findRun(heroHash, matchVisible);
}

void QueueingModel::cancelTicket()
{
    if (gpModel)
        gpModel->cancelTicket();
}

void QueueingModel::requestAllocation(const MatchInfo& info)
{
    if (gpModel)
        gpModel->requestAllocation(info);
}

void QueueingModel::startMatch(const MatchInfo& info)
{
    if (gpModel)
        gpModel->startMatch(info);
}

void QueueingModel::requestMatchInfoByPin(const std::string& pin)
{
    if (gpModel)
        gpModel->requestMatchInfoByPin(pin);
}

void QueueingModel::refreshMatchInfo()
{
    if (gpModel)
        gpModel->refreshMatchInfo();
}

void QueueingModel::attemptLockResource(uint32_t resourceId)
{
    if (gpModel)
        gpModel->attemptLockResource(resourceId);
}

void QueueingModel::reset()
{
    if (gpModel)
        gpModel->reset();
}

void QueueingModel::clearLockedResources()
{
    if (gpModel)
        gpModel->mLocked.clear();
}

// Both parts are needed. A port above 65535 was stored as 0, so a host that came with port 70000
// does not count as a server.
bool QueueingModel::hasGameServer() { return gpModel && !gpModel->mMatch.mHost.empty() && gpModel->mMatch.mPort > 0; }

bool QueueingModel::hasSessionPin() { return gpModel && !gpModel->mMatch.mGameSessionPin.empty(); }

// This and the getters below that return pointers point into the live model: later replies change
// what they show, and they must not be used after destroy.
const MatchInfo* QueueingModel::getMatchInfo() { return gpModel ? &gpModel->mMatch : nullptr; }

const MatchPlayers* QueueingModel::getPlayers() { return gpModel ? &gpModel->mPlayers : nullptr; }

const Kiv::Base::Array<uint32_t>* QueueingModel::getLockedResources() { return gpModel ? &gpModel->mLocked : nullptr; }

const MatchTicket* QueueingModel::getTicket() { return gpModel ? &gpModel->mTicket : nullptr; }

const std::string* QueueingModel::getQueueName() { return gpModel ? &gpModel->mQueueName : nullptr; }

int32_t QueueingModel::getTicketTimeout() { return gpModel ? gpModel->mTicketTimeout : 0; }

void QueueingModel::refreshConfig()
{
    if (gpModel)
        gpModel->refreshConfig();
}

void QueueingModel::pollTicket(float seconds)
{
    if (gpModel)
        gpModel->pollTicket(seconds);
}

Kiv::Platform::TovanMultiplayerListener* QueueingModel::listener() { return gpModel; }

void QueueingModel::readSessionState(const std::string& text, MatchPlayers& players)
{
    // Cleared before parsing, so text that cannot be read leaves no players of an earlier session
    // behind.
    players.clear();
    players.max_load_factor(1.0f);
    rapidjson::Document document;
    // Iterative: nesting depth costs no stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsArray())
        return;
    uint32_t read = 0;
    for (const rapidjson::Value& element : document.GetArray()) {
        // Counts each element whatever its kind, so a long array adds at most kMaxStatePlayers
        // entries.
        if (read++ >= kMaxStatePlayers)
            break;
        // Stays 0 when the element is no object or its HeroSymbol is missing, negative or
        // fractional; the element still goes to emplace below under that symbol.
        uint32_t symbol = 0;
        MatchPlayerState player;
        if (element.IsObject()) {
            const auto hero = element.FindMember("HeroSymbol");
            if (hero != element.MemberEnd() && hero->value.IsUint())
                symbol = hero->value.GetUint();
            const auto health = element.FindMember("Health");
            if (health != element.MemberEnd())
                player.mHealth = toFloat(health->value);
            const auto maxHealth = element.FindMember("MaxHealth");
            if (maxHealth != element.MemberEnd())
                player.mMaxHealth = toFloat(maxHealth->value);
            // The alias is taken with its length, so one with an embedded null character is kept
            // whole; a value that is no string leaves the default.
            const auto alias = element.FindMember("PlayerAlias");
            if (alias != element.MemberEnd() && alias->value.IsString())
                player.mAlias.assign(alias->value.GetString(), alias->value.GetStringLength());
        }
        players.emplace(symbol, std::move(player));
    }
}

} // namespace Kiv::Solvane
