/*
 * Sends the multiplayer requests and turns their replies into listener calls. The free functions
 * look up the one module through a shared atomic pointer and forward to its method of the same
 * name, or do nothing when there is no module. Each method builds a request through request(),
 * sets one deliver handler for both success and error, and sends it. The handler later sorts the
 * reply into failure, malformed or good, reads it with the functions of MultiplayerReplies and
 * passes the outcome to the listeners through notify. Nothing ties a reply to an earlier call, so
 * listeners must match ticket ids themselves.
 */
#include "KivPlatform2/Modules/TovanMultiplayer/PlatformModule_Multiplayer.h"

#include "KivPlatform2/BuildInfo.h"
#include "KivPlatform2/Modules/TovanMultiplayer/MultiplayerReplies.h"
#include "KivPlatform2/PlatformEndpoint.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace Kiv::Platform {

namespace {

// Set by the module's constructor and cleared by its destructor; the free functions below reach
// the module through it alone.
std::atomic<PlatformModule_Multiplayer*> gpMultiplayer{nullptr};

constexpr const char* kGameApi = "game_api";
constexpr const char* kServerApi = "server_api";
// The HTTP status for a conflict, which deliverLock reads as a resource that somebody already
// holds.
constexpr int32_t kConflict = 409;

const char* flagText(bool value) { return value ? "true" : "false"; }

// Resource locks go to "game_api" when it exists, else to "server_api".
const char* lockEndpoint() { return hasEndpoint(kGameApi) ? kGameApi : kServerApi; }

// [{"latency", "region"}, ...] in the map's order.
PlatformProperty* latencyArray(const LatencyMap& latencies)
{
    // Returns null when no property can be taken. Callers pass the result straight to
    // attachProperty.
    PlatformProperty* array = takeProperty();
    if (!array)
        return nullptr;
    array->mKind = kPropertyArray;
    // The child list has to start out empty before the first entry is attached.
    array->mValue.mpFirst = nullptr;
    for (const auto& [region, latency] : latencies) {
        PlatformProperty* entry = takeProperty();
        // Running out of properties ends the list early; the entries attached so far are still
        // returned and sent.
        if (!entry)
            break;
        PlatformProperty::setUInt32(entry, "latency", latency);
        PlatformProperty::setString(entry, "region", region);
        // Array elements carry no name, hence the empty one.
        PlatformProperty::attachMember(array, "", entry);
    }
    return array;
}

// Built the same way as latencyArray, but each entry is itself a string instead of an object. An
// empty vector gives an empty array, not null.
PlatformProperty* textArray(const std::vector<Kiv::Base::String>& texts)
{
    PlatformProperty* array = takeProperty();
    if (!array)
        return nullptr;
    array->mKind = kPropertyArray;
    array->mValue.mpFirst = nullptr;
    for (const Kiv::Base::String& text : texts) {
        PlatformProperty* entry = takeProperty();
        if (!entry)
            break;
        PlatformProperty::storeString(entry, text.data(), uint32_t(text.size()));
        PlatformProperty::attachMember(array, "", entry);
    }
    return array;
}

// One handler per row takes both outcomes of its request.
template <void (PlatformModule_Multiplayer::*Handler)(PlatformReply&)>
PlatformDelegate handlerOf(PlatformModule_Multiplayer* module)
{
    // The handler is fixed at compile time as a template argument, so the lambda captures just the
    // module pointer. That pointer is used when the reply arrives, not when the request is sent.
    return PlatformDelegate::forReply([module](PlatformReply& reply) { (module->*Handler)(reply); });
}

} // namespace

TovanMultiplayerListener::~TovanMultiplayerListener()
{
    // The link is null for a listener that was never added or whose module has ended, and then
    // there is no list to leave.
    if (mpModule)
        mpModule->removeListener(this);
}

namespace TovanMultiplayer {

bool registerModule()
{
    // The second test keeps a single module: the constructor overwrites the shared pointer without
    // looking at it.
    if (!isUp() || gpMultiplayer.load())
        return false;
    auto* module = new PlatformModule_Multiplayer();
    // The constructor has already published the module by now. Deleting it also clears the shared
    // pointer through the destructor, so isAvailable() turns false again and a later call can try
    // anew.
    if (!module->isRegistered()) {
        delete module;
        return false;
    }
    return true;
}

bool isAvailable() { return gpMultiplayer.load() != nullptr; }

void addListener(TovanMultiplayerListener* listener)
{
    // The pointer is loaded once and kept in a local, so the test and the call use the same value.
    // The functions below follow the same pattern.
    if (PlatformModule_Multiplayer* module = gpMultiplayer.load())
        module->addListener(listener);
}

void removeListener(TovanMultiplayerListener* listener)
{
    if (PlatformModule_Multiplayer* module = gpMultiplayer.load())
        module->removeListener(listener);
}

void allocate(const Kiv::Base::String& gameServerVersion, bool assignShareablePin, const Kiv::Base::String& gameMode,
              const LatencyMap& latencies, bool crossPlay)
{
    if (PlatformModule_Multiplayer* module = gpMultiplayer.load())
        module->allocate(gameServerVersion, assignShareablePin, gameMode, latencies, crossPlay);
}

void createMatchTicket(const Kiv::Base::String& queueName, const Kiv::Base::String& gameMode,
                       const LatencyMap& latencies, const std::vector<Kiv::Base::String>& playerIds,
                       int32_t timeoutSeconds, bool crossPlay)
{
    if (PlatformModule_Multiplayer* module = gpMultiplayer.load())
        module->createMatchTicket(queueName, gameMode, latencies, playerIds, timeoutSeconds, crossPlay);
}

void getMatchTicket(const Kiv::Base::String& ticketId)
{
    if (PlatformModule_Multiplayer* module = gpMultiplayer.load())
        module->getMatchTicket(ticketId);
}

void deleteMatchTicket(const Kiv::Base::String& ticketId)
{
    if (PlatformModule_Multiplayer* module = gpMultiplayer.load())
        module->deleteMatchTicket(ticketId);
}

void getGameSessionByPin(const Kiv::Base::String& pin, int32_t startDelaySeconds, bool crossPlay)
{
    if (PlatformModule_Multiplayer* module = gpMultiplayer.load())
        module->getGameSessionByPin(pin, startDelaySeconds, crossPlay);
}

void lockResource(const Kiv::Base::String& gameSessionId, uint32_t resourceId)
{
    if (PlatformModule_Multiplayer* module = gpMultiplayer.load())
        module->lockResource(gameSessionId, resourceId);
}

void getLockedResources(const Kiv::Base::String& gameSessionId)
{
    if (PlatformModule_Multiplayer* module = gpMultiplayer.load())
        module->getLockedResources(gameSessionId);
}

} // namespace TovanMultiplayer

PlatformModule_Multiplayer::PlatformModule_Multiplayer() : PlatformModule(kName)
{
    // Published whether or not the base class managed to register; registerModule checks that
    // afterwards.
    gpMultiplayer.store(this);
}

PlatformModule_Multiplayer::~PlatformModule_Multiplayer()
{
    PlatformModule_Multiplayer* self = this;
    // Clears the pointer only if it still names this module, so ending one module cannot unpublish
    // another. The exchange needs a local it may overwrite when the comparison fails, which is why
    // self exists.
    gpMultiplayer.compare_exchange_strong(self, nullptr);
    // The listener list clears its listeners' links as it ends, calling
    // nobody: their destructors must not reach a module that is gone.
}

PlatformModule_Multiplayer* PlatformModule_Multiplayer::instance() { return gpMultiplayer.load(); }

// The module passes itself along so that the listener can be linked back to it; the listener's
// destructor uses that link to unregister.
void PlatformModule_Multiplayer::addListener(TovanMultiplayerListener* listener) { mListeners.add(listener, this); }

void PlatformModule_Multiplayer::removeListener(TovanMultiplayerListener* listener) { mListeners.remove(listener); }

uint32_t PlatformModule_Multiplayer::listenerCount() { return mListeners.count(); }

// Private and called only by the deliver handlers below, so the template can be defined here
// instead of in the header.
template <class Call>
void PlatformModule_Multiplayer::notify(Call call)
{
    mListeners.notify(call);
}

// Common start of every request. "data_version" supplies the <data_version> placeholder that each
// path contains, so with kDataVersion "0" the allocation path reads "/multiplayer/0/allocate". The
// other placeholders are set by the callers under the same names. The returned handle may be
// empty.
PlatformRequestHandle PlatformModule_Multiplayer::request(const char* method, const char* path, const char* endpoint)
{
    PlatformRequestHandle handle = makeRequest(this, path, endpoint);
    handle.setString("method", method).setString("data_version", kDataVersion);
    return handle;
}

void PlatformModule_Multiplayer::allocate(const Kiv::Base::String& gameServerVersion, bool assignShareablePin,
                                          const Kiv::Base::String& gameMode, const LatencyMap& latencies,
                                          bool crossPlay)
{
    PlatformRequestHandle handle = request("POST", "/multiplayer/<data_version>/allocate", kGameApi);
    // Leaves before the latency array is built, since there would be no request to attach it to.
    if (handle.empty())
        return;
    handle.setString("header:X-CrossPlay-Enabled", flagText(crossPlay))
        .setString("gameServerVersion", gameServerVersion)
        .setBool("assignShareablePin", assignShareablePin)
        .setString("gameMode", gameMode);
    // Without measurements the member is left out altogether instead of being sent as an empty
    // array.
    if (!latencies.empty())
        handle.attachProperty("latencies", latencyArray(latencies));
    // Both outcomes go to the same handler, which tells them apart by reply.isFailed(). Setting
    // only one of the two would leave listeners without word of the other.
    handle.onComplete(handlerOf<&PlatformModule_Multiplayer::deliverAllocation>(this))
        .onError(handlerOf<&PlatformModule_Multiplayer::deliverAllocation>(this))
        .send();
}

void PlatformModule_Multiplayer::createMatchTicket(const Kiv::Base::String& queueName,
                                                   const Kiv::Base::String& gameMode, const LatencyMap& latencies,
                                                   const std::vector<Kiv::Base::String>& playerIds,
                                                   int32_t timeoutSeconds, bool crossPlay)
{
    PlatformRequestHandle handle = request("POST", "/multiplayer/<data_version>/matchmaking-ticket", kGameApi);
    // As in allocate, no arrays are built without a request to hold them.
    if (handle.empty())
        return;
    // Only a timeout of exactly 0 is replaced, by 60 seconds unless the default changes; other
    // values, negative ones included, pass unchanged. "playersToMatchWith" is attached even for an
    // empty list, unlike the latencies.
    handle.setString("header:X-CrossPlay-Enabled", flagText(crossPlay))
        .setString("clientVersion", std::to_string(kClientDataVersion))
        .setString("queueName", queueName)
        .setString("gameMode", gameMode)
        .setInt("timeoutInSeconds", timeoutSeconds == 0 ? mDefaultTicketTimeout : timeoutSeconds)
        .attachProperty("playersToMatchWith", textArray(playerIds));
    if (!latencies.empty())
        handle.attachProperty("latencies", latencyArray(latencies));
    handle.onComplete(handlerOf<&PlatformModule_Multiplayer::deliverTicketCreated>(this))
        .onError(handlerOf<&PlatformModule_Multiplayer::deliverTicketCreated>(this))
        .send();
}

// Asks once and does not repeat by itself: a caller waiting for a match has to call again while
// the ticket is queued. A found server comes back through onAllocateSuccess, not through
// onMatchTicketStatus.
void PlatformModule_Multiplayer::getMatchTicket(const Kiv::Base::String& ticketId)
{
    request("GET", "/multiplayer/<data_version>/matchmaking-ticket/<ticket_id>", kGameApi)
        .setString("ticket_id", ticketId)
        .onComplete(handlerOf<&PlatformModule_Multiplayer::deliverTicketStatus>(this))
        .onError(handlerOf<&PlatformModule_Multiplayer::deliverTicketStatus>(this))
        .send();
}

// Uses the same path as getMatchTicket; only the HTTP method tells the two apart.
void PlatformModule_Multiplayer::deleteMatchTicket(const Kiv::Base::String& ticketId)
{
    request("DELETE", "/multiplayer/<data_version>/matchmaking-ticket/<ticket_id>", kGameApi)
        .setString("ticket_id", ticketId)
        .onComplete(handlerOf<&PlatformModule_Multiplayer::deliverTicketDeleted>(this))
        .onError(handlerOf<&PlatformModule_Multiplayer::deliverTicketDeleted>(this))
        .send();
}

void PlatformModule_Multiplayer::getGameSessionByPin(const Kiv::Base::String& pin, int32_t startDelaySeconds,
                                                     bool crossPlay)
{
    // The PIN goes into the path as the caller typed it; only PINs read from replies are turned to
    // upper case.
    request("GET", "/multiplayer/<data_version>/game-sessions/pin/<pin>", kGameApi)
        .setString("header:X-CrossPlay-Enabled", flagText(crossPlay))
        .setString("pin", pin)
        .setStartDelay(startDelaySeconds)
        .onComplete(handlerOf<&PlatformModule_Multiplayer::deliverGameSession>(this))
        .onError(handlerOf<&PlatformModule_Multiplayer::deliverGameSession>(this))
        .send();
}

void PlatformModule_Multiplayer::lockResource(const Kiv::Base::String& gameSessionId, uint32_t resourceId)
{
    // The id travels as decimal text, the same form readLockedResources parses, so 42 is sent as
    // "42" and can be read back as 42.
    request("POST", "/multiplayer/<data_version>/game-sessions/<session_id>/resource-lock/<resource_id>",
            lockEndpoint())
        .setString("session_id", gameSessionId)
        .setString("resource_id", std::to_string(resourceId))
        .onComplete(handlerOf<&PlatformModule_Multiplayer::deliverLock>(this))
        .onError(handlerOf<&PlatformModule_Multiplayer::deliverLock>(this))
        .send();
}

void PlatformModule_Multiplayer::getLockedResources(const Kiv::Base::String& gameSessionId)
{
    // Chooses its endpoint by the same rule as lockResource, so that locks are read from where
    // they were placed. The choice is made anew on each call.
    request("GET", "/multiplayer/<data_version>/game-sessions/<session_id>/resource-lock", lockEndpoint())
        .setString("session_id", gameSessionId)
        .onComplete(handlerOf<&PlatformModule_Multiplayer::deliverLockedResources>(this))
        .onError(handlerOf<&PlatformModule_Multiplayer::deliverLockedResources>(this))
        .send();
}

// Listeners hear exactly one of success or failure. A failed request gives the error from the
// reply itself; a request that succeeded but has no "data" object gives a bad-data error. The
// other handlers that need a body sort their replies the same way.
void PlatformModule_Multiplayer::deliverAllocation(PlatformReply& reply)
{
    const PlatformProperty* body = reply.isFailed() ? nullptr : TovanMultiplayer::replyBody(reply);
    if (!body) {
        const PlatformError error = reply.isFailed() ? PlatformError::fromReply(reply) : PlatformError::badData(reply);
        notify([&error](TovanMultiplayerListener& listener) { listener.onAllocateFailure(error); });
        return;
    }
    // The values are read once, before any listener is called, and every listener gets the same
    // ones. The lambda holds a reference to this local, so notify must finish its calls before it
    // returns.
    const TovanMultiplayer::ServerAssignment server = TovanMultiplayer::readAllocation(body);
    notify([&server](TovanMultiplayerListener& listener) {
        listener.onAllocateSuccess(server.mHost, server.mPort, server.mGameSessionId, server.mPin,
                                   server.mShortExternalId, server.mExternalId);
    });
}

void PlatformModule_Multiplayer::deliverTicketCreated(PlatformReply& reply)
{
    const PlatformProperty* body = reply.isFailed() ? nullptr : TovanMultiplayer::replyBody(reply);
    if (!body) {
        const PlatformError error = reply.isFailed() ? PlatformError::fromReply(reply) : PlatformError::badData(reply);
        notify([&error](TovanMultiplayerListener& listener) { listener.onCreateMatchTicketFailure(error); });
        return;
    }
    // A body without "ticketID" still counts as success, and the listeners then receive an empty
    // id.
    const Kiv::Base::String ticketId = TovanMultiplayer::readTicketId(body);
    notify([&ticketId](TovanMultiplayerListener& listener) { listener.onCreateMatchTicketSuccess(ticketId); });
}

void PlatformModule_Multiplayer::deliverTicketDeleted(PlatformReply& reply)
{
    // Deletion needs a body too: a successful reply without a "data" object is reported as a
    // failure.
    const PlatformProperty* body = reply.isFailed() ? nullptr : TovanMultiplayer::replyBody(reply);
    if (!body) {
        const PlatformError error = reply.isFailed() ? PlatformError::fromReply(reply) : PlatformError::badData(reply);
        notify([&error](TovanMultiplayerListener& listener) { listener.onDeleteMatchTicketFailure(error); });
        return;
    }
    const Kiv::Base::String ticketId = TovanMultiplayer::readTicketId(body);
    notify([&ticketId](TovanMultiplayerListener& listener) { listener.onDeleteMatchTicketSuccess(ticketId); });
}

// Has four outcomes: a failure, silence, an assigned server or a plain status. Code that polls
// tickets must be ready for each of them, including no call at all.
void PlatformModule_Multiplayer::deliverTicketStatus(PlatformReply& reply)
{
    const PlatformProperty* body = reply.isFailed() ? nullptr : TovanMultiplayer::replyBody(reply);
    if (!body) {
        const PlatformError error = reply.isFailed() ? PlatformError::fromReply(reply) : PlatformError::badData(reply);
        notify([&error](TovanMultiplayerListener& listener) { listener.onGetMatchTicketFailure(error); });
        return;
    }
    const TovanMultiplayer::TicketReply ticket = TovanMultiplayer::readTicket(body);
    // A status of "success" without a "gameSession" object has no server to report, and passing it
    // on would show up as kOther. The listeners hear nothing for this reply.
    if (ticket.mbSuccessWithoutSession)
        return;
    if (ticket.mbAssigned) {
        // Reported as an allocation: the ticket has done its work.
        const TovanMultiplayer::ServerAssignment& server = ticket.mAssignment;
        notify([&server](TovanMultiplayerListener& listener) {
            listener.onAllocateSuccess(server.mHost, server.mPort, server.mGameSessionId, server.mPin,
                                       server.mShortExternalId, server.mExternalId);
        });
        return;
    }
    // Reached for every status other than "success": "queued" and "failed" have their own states,
    // while an unknown or missing status arrives as kOther.
    notify([&ticket](TovanMultiplayerListener& listener) { listener.onMatchTicketStatus(ticket.mTicketId, ticket.mState); });
}

void PlatformModule_Multiplayer::deliverGameSession(PlatformReply& reply)
{
    const PlatformProperty* body = reply.isFailed() ? nullptr : TovanMultiplayer::replyBody(reply);
    if (!body) {
        const PlatformError error = reply.isFailed() ? PlatformError::fromReply(reply) : PlatformError::badData(reply);
        notify([&error](TovanMultiplayerListener& listener) { listener.onGameSessionInfoFailure(error); });
        return;
    }
    // Missing members do not make this a failure; listeners may get a session with empty texts or
    // port 0.
    const GameSessionInfo info = TovanMultiplayer::readGameSessionInfo(body);
    notify([&info](TovanMultiplayerListener& listener) { listener.onGameSessionInfo(info); });
}

void PlatformModule_Multiplayer::deliverLock(PlatformReply& reply)
{
    // A lock's answer carries nothing the listeners need, so unlike the other handlers this one
    // accepts a success without looking for a body.
    if (!reply.isFailed()) {
        notify([](TovanMultiplayerListener& listener) { listener.onLockResourceSuccess(); });
        return;
    }
    // Must come before the general failure below, or a resource held already would be reported as
    // an error of the request. A 409 calls onResourceAlreadyLocked and nothing else; a 500, for
    // instance, goes on to onLockResourceFailure.
    if (reply.errorCode() == kConflict) {
        notify([](TovanMultiplayerListener& listener) { listener.onResourceAlreadyLocked(); });
        return;
    }
    const PlatformError error = PlatformError::fromReply(reply);
    notify([&error](TovanMultiplayerListener& listener) { listener.onLockResourceFailure(error); });
}

void PlatformModule_Multiplayer::deliverLockedResources(PlatformReply& reply)
{
    const PlatformProperty* body = reply.isFailed() ? nullptr : TovanMultiplayer::replyBody(reply);
    if (!body) {
        const PlatformError error = reply.isFailed() ? PlatformError::fromReply(reply) : PlatformError::badData(reply);
        notify([&error](TovanMultiplayerListener& listener) { listener.onGetLockedResourcesFailure(error); });
        return;
    }
    // A body whose "lockedResourceIds" is missing or not an array gives a success with no ids, the
    // same as a session without locks. Only a missing body is a failure.
    const Kiv::Base::Array<uint32_t> ids = TovanMultiplayer::readLockedResources(body);
    notify([&ids](TovanMultiplayerListener& listener) { listener.onGetLockedResourcesSuccess(ids); });
}

} // namespace Kiv::Platform
