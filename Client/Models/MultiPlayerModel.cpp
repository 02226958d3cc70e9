/*
 * Keeps two separate process-wide objects: a table of the lowest latency per region and the state
 * of online play. Each sits behind a global pointer that its create fills and its destroy resets,
 * and the static calls test that pointer before they touch state. The session record arrives
 * through the event bus; the match PIN comes from a caller, is copied to the settings and is read
 * back from the model to build the drop-in link.
 */
#include "Client/Models/MultiPlayerModel.h"

#include "Client/App/ClientEventKeys.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Models/SessionDriver.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Strings/Format.h"
#include "KivBase/Time/Clock.h"
#include "KivServices/DeviceServices.h"
#include "KivServices/Services.h"

#include <algorithm>

namespace Kiv::Solvane {

namespace {

RegionLatencyMap* gpLatencies = nullptr;
MultiPlayerModel* gpMultiPlayer = nullptr;

constexpr const char* kSubscriberName = "MultiPlayerModel";
constexpr const char* kSessionStartedName = "clientevent_onSessionStarted";

void share(const char* link)
{
    Kiv::Services::serviceShare(nullptr, link, Kiv::Base::getLocalizedText(MultiPlayerModel::kShareText));
}

} // namespace

void RegionLatencyMap::create()
{
    if (!gpLatencies)
        gpLatencies = new RegionLatencyMap();
}

void RegionLatencyMap::destroy()
{
    delete gpLatencies;
    gpLatencies = nullptr;
}

RegionLatencyMap* RegionLatencyMap::get() { return gpLatencies; }

// Folds one set of measurements into the table. With 80 stored for a region, 120 leaves 80 and 45
// replaces it; 10000 or a negative value is skipped, so it cannot create an entry either.
void RegionLatencyMap::mergeBest(const std::map<std::string, int>& latencies)
{
    if (!gpLatencies)
        return;
    for (const auto& [region, latency] : latencies) {
        if (latency < 0 || latency >= kNoLatencyMs)
            continue;
        // emplace leaves an existing entry untouched and returns it, so the smaller value has to
        // be written separately.
        const auto [entry, inserted] = gpLatencies->mLatencies.emplace(region, latency);
        if (!inserted)
            entry->second = std::min(entry->second, int32_t(latency));
    }
}

void MultiPlayerModel::create()
{
    if (gpMultiPlayer)
        return;
    gpMultiPlayer = new MultiPlayerModel();
    // The model itself is the subscriber key, which is what lets destroy drop the subscription
    // with unsubscribeAll.
    Kiv::Base::gClientEventBus.subscribe(gpMultiPlayer, kEventSessionStart, &onSessionStartedEvent, 0,
                                         kSubscriberName, kSessionStartedName);
}

void MultiPlayerModel::destroy()
{
    if (!gpMultiPlayer)
        return;
    // Comes before the delete so that the bus does not keep a pointer to a freed model.
    Kiv::Base::gClientEventBus.unsubscribeAll(gpMultiPlayer);
    delete gpMultiPlayer;
    gpMultiPlayer = nullptr;
}

bool MultiPlayerModel::exists() { return gpMultiPlayer != nullptr; }

MultiPlayerModel* MultiPlayerModel::get() { return gpMultiPlayer; }

// Ignores the subscriber pointer, because onSessionStarted goes through the global and checks it
// there.
void MultiPlayerModel::onSessionStartedEvent(void*, const ClientSessionInfo* session) { onSessionStarted(session); }

void MultiPlayerModel::onSessionStarted(const ClientSessionInfo* session)
{
    // Stores the bare pointer, so the record must outlive its use through getSession; a null
    // session replaces an earlier record.
    if (gpMultiPlayer)
        gpMultiPlayer->mpSession = session;
}

const ClientSessionInfo* MultiPlayerModel::getSession() { return gpMultiPlayer ? gpMultiPlayer->mpSession : nullptr; }

// Without the model the settings are not written either.
void MultiPlayerModel::setMatchPin(const std::string& pin)
{
    if (!gpMultiPlayer)
        return;
    gpMultiPlayer->mMatchPin = pin;
    ClientSettings::setStoredPin(pin.c_str(), Kiv::Base::timeNow());
}

void MultiPlayerModel::clearMatchPin()
{
    if (gpMultiPlayer)
        gpMultiPlayer->mMatchPin.clear();
}

std::string MultiPlayerModel::getMatchPin() { return gpMultiPlayer ? gpMultiPlayer->mMatchPin : std::string(); }

void MultiPlayerModel::setOnlineRunFlag(bool online)
{
    if (gpMultiPlayer)
        gpMultiPlayer->mbOnlineRun = online;
}

bool MultiPlayerModel::getOnlineRunFlag() { return gpMultiPlayer && gpMultiPlayer->mbOnlineRun; }

void MultiPlayerModel::addReportedPlayer(const std::string& playerId)
{
    if (gpMultiPlayer)
        gpMultiPlayer->mReportedPlayers.push_back(playerId);
}

bool MultiPlayerModel::isPlayerReported(const std::string& playerId)
{
    if (!gpMultiPlayer)
        return false;
    const std::vector<std::string>& reported = gpMultiPlayer->mReportedPlayers;
    // A linear search by whole string; the list lives in the model, so destroy forgets the
    // reports.
    return std::find(reported.begin(), reported.end(), playerId) != reported.end();
}

// A null base counts as empty: with PIN 1234 and timestamp 50 the result is
// dropin/?matchPIN=1234&timestamp=50.
std::string MultiPlayerModel::dropInLink(const char* baseUrl, const std::string& pin, unsigned long long timestamp)
{
    Kiv::Base::String link;
    Kiv::Base::formatString(link, "%sdropin/?matchPIN=%s&timestamp=%llu", baseUrl ? baseUrl : "", pin.c_str(),
                            timestamp);
    return link;
}

void MultiPlayerModel::shareDropInLink()
{
    if (!gpMultiPlayer || Kiv::Services::serviceShareInProgress())
        return;
    // The text stays in a local so that the pointer passed to share is valid for the whole call.
    const std::string link = dropInLink(Kiv::Base::gDeviceInfo.getDeepLinkUrl(), gpMultiPlayer->mMatchPin,
                                        static_cast<unsigned long long>(Kiv::Base::timeNow()));
    share(link.c_str());
}

void MultiPlayerModel::shareInviteLink()
{
    if (Kiv::Services::serviceShareInProgress())
        return;
    share(Kiv::Base::gDeviceInfo.getDeepLinkUrl());
}

bool MultiPlayerModel::isLocalPlayerHost() { return SessionHelpers::isLocalPlayerHost(); }

Kiv::Base::String MultiPlayerModel::getPlatformPlayerId()
{
    // The service is asked for an id only once the session driver reports a platform identity.
    if (!SessionDriver::hasPlatformIdentity())
        return Kiv::Base::String();
    return Kiv::Services::serviceGameConnectPlayerId();
}

Kiv::Base::WString MultiPlayerModel::getPlatformDisplayName() { return Kiv::Services::serviceGameConnectDisplayName(); }

// The result tells the caller whether anything changed: from 0, a call with 2 answers true and a
// second call with 2 answers false.
bool MultiPlayerModel::setOutOfGameState(uint32_t state)
{
    if (mOutOfGameState == state)
        return false;
    mOutOfGameState = state;
    return true;
}

} // namespace Kiv::Solvane
