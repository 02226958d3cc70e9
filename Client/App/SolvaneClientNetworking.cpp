/*
 * Drives one match connection from the first attempt to its loss. The static calls go through
 * gpNetworking to the object: connectMatch stores the target, puts the session key in the codec
 * and starts the attempt, update pumps the connection, counts down to a retry or gives up, and
 * pump flushes the send buffer. The delegate hands the connection's callbacks back to its owner,
 * which turns them into bus events, status lines and timer changes. They share mRetryTimer:
 * negative means retries are off, zero means they are allowed with none waiting, positive is the
 * countdown. Until create has run, connectMatch, update and pump do nothing.
 */
#include "Client/App/SolvaneClientNetworking.h"

#include "Client/App/OnlineSessionRecord.h"
#include "Client/Models/SessionDriver.h"
#include "Client/Models/OnlineActivity.h"
#include "KivBase/Codec/Uuid.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Net/Net.h"
#include "KivGameplay/Common/Networking/NetworkPing.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/SessionKeys.h"
#include "KivPlatform2/BuildInfo.h"
#include "KivPlatform2/SimpleHttpClient.h"

#include <cstdarg>
#include <cstdio>

namespace Kiv::Solvane {

using Kiv::Gameplay::ClientConnection;
using Kiv::Gameplay::PacketRouter;

// The event ids are hashes of these texts, so changing a letter changes the id and subscribers
// using the old text no longer match.
const uint32_t SolvaneClientNetworking::kEventMatchDisconnectTimeOut =
    Kiv::Base::hashFnv1a("gameEvent_onMatchDisconnectTimeOut");
const uint32_t SolvaneClientNetworking::kEventDisconnected = Kiv::Base::hashFnv1a("gameEvent_onMatchDisconnect");
const uint32_t SolvaneClientNetworking::kEventSessionStart = Kiv::Base::hashFnv1a("onSessionStart");

namespace {

// Null before create and after destroy; the static functions test it, so they may be called at
// either time.
SolvaneClientNetworking* gpNetworking = nullptr;

std::string& uuidCell()
{
    static std::string uuid;
    return uuid;
}

std::string& playerNameCell()
{
    static std::string name;
    return name;
}

// The name as the hello's field holds it: at most its size less one bytes,
// cut before a character's first byte so that no UTF-8 sequence is split,
// and ended at a NUL.
std::string helloPlayerName(const std::string& name)
{
    // Without a NUL, find returns npos and substr keeps the whole name.
    std::string text = name.substr(0, name.find('\0'));
    const size_t limit = Kiv::Gameplay::kHelloPlayerNameSize - 1;
    if (text.size() <= limit)
        return text;
    size_t cut = limit;
    // text[cut] is the first byte to be dropped. While it is a continuation byte (10xxxxxx), its
    // character began earlier and has to go whole. With a limit of 127 and a three-byte character
    // at 126 to 128, cut steps back to 126, the lead byte, and 126 bytes remain.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80)
        --cut;
    text.resize(cut);
    return text;
}

// The port is later narrowed to 16 bits, where 65616 would silently become 80, so the range is
// checked on the full value.
bool validPort(uint32_t port) { return port >= 1 && port <= 65535; }

} // namespace

SolvaneClientDelegate::SolvaneClientDelegate(SolvaneClientNetworking* owner) : mpOwner(owner)
{
    setSendBufferSize(SolvaneClientNetworking::kSendBufferSize);
}

bool SolvaneClientDelegate::onConnect(ClientConnection& connection)
{
    PacketRouter::instance().setAcceptMask(~uint32_t(PacketRouter::kRoleWorld));
    return ClientDelegate::onConnect(connection);
}

void SolvaneClientDelegate::onDisconnect(ClientConnection& connection)
{
    ClientDelegate::onDisconnect(connection);
    mpOwner->onDisconnected();
}

void SolvaneClientDelegate::onConnectFailure(ClientConnection& connection)
{
    ClientDelegate::onConnectFailure(connection);
    mpOwner->onConnectFailed();
}

void SolvaneClientDelegate::fillHello(ClientConnection&, Kiv::Gameplay::HelloContents& out)
{
    // An "onSessionStart" between connect and this hello clears the record's second text, so both
    // texts are written again before the signature is taken.
    mpOwner->writeSessionRecord();
    // Without a signed-in player every client would present the same empty
    // identity, which servers refuse: the process UUID stands in.
    std::string playerId = SessionDriver::getPlayerId();
    if (playerId.empty())
        playerId = SolvaneClientNetworking::processUuid();
    // From here getPlayerId answers with the same identity that the server receives.
    mpOwner->setPlayerId(playerId);

    out = Kiv::Gameplay::HelloContents();
    out.mUuid = playerId;
    out.mPlayerName = helloPlayerName(SolvaneClientNetworking::playerName());
    // The signature comes from the same source as the cipher key in connect: the record if there
    // is one, else the built-in secrets with the session name. Change both places together.
    if (const OnlineSessionRecord* record = getOnlineSessionRecord())
        out.mSignature = record->helloSignature();
    else
        out.mSignature =
            Kiv::Gameplay::deriveHelloSignature(Kiv::Gameplay::builtInNetworkSecrets(), mpOwner->sessionName());
    char version[16];
    std::snprintf(version, sizeof(version), "%d", int(Kiv::Platform::kClientDataVersion));
    out.mVersion = version;
    out.mHostName = mpOwner->host();
    out.mPort = uint16_t(mpOwner->port());
}

SolvaneClientNetworking* SolvaneClientNetworking::create()
{
    if (!gpNetworking)
        gpNetworking = new SolvaneClientNetworking();
    return gpNetworking;
}

void SolvaneClientNetworking::destroy()
{
    if (!gpNetworking)
        return;
    SolvaneClientNetworking* networking = gpNetworking;
    // Closing comes before the pointer is cleared and the object deleted. Handlers of the loss
    // event can still reach the object through get(), and a derived class's onDisconnected still
    // runs, which it would not from this class's destructor.
    networking->closeConnection();
    gpNetworking = nullptr;
    delete networking;
}

SolvaneClientNetworking* SolvaneClientNetworking::get() { return gpNetworking; }

bool SolvaneClientNetworking::connectMatch(const char* host, uint32_t port, const std::string& sessionName,
                                           const std::string& sessionData)
{
    if (!gpNetworking)
        return false;
    // connect makes the same check, but refusing here also leaves the online flag untouched.
    if (!validPort(port)) {
        KIV_LOG(Kiv::Base::kLogWarning, "SolvaneClientNetworking: a match port of %u is refused", unsigned(port));
        return false;
    }
    const bool started = gpNetworking->connect(host, port, sessionName, sessionData);
    // Set whatever connect answered, since an attempt that failed at once may still be retried by
    // update.
    setOnline();
    return started;
}

void SolvaneClientNetworking::disconnect()
{
    if (gpNetworking) {
        // A connection that was up publishes its loss in here, so handlers of that event still see
        // isOnline() as true.
        gpNetworking->closeConnection();
        Kiv::Gameplay::NetworkPing::stop();
    }
    clearOnline();
}

bool SolvaneClientNetworking::isOnline() { return OnlineActivity::isActive(); }

void SolvaneClientNetworking::setOnline() { OnlineActivity::set(); }

void SolvaneClientNetworking::clearOnline() { OnlineActivity::clear(); }

void SolvaneClientNetworking::update(float rawDeltaSeconds)
{
    if (gpNetworking)
        gpNetworking->updateConnection(rawDeltaSeconds);
}

void SolvaneClientNetworking::pump()
{
    if (gpNetworking)
        gpNetworking->pumpConnection();
}

std::string SolvaneClientNetworking::getPlayerId() { return gpNetworking ? gpNetworking->mPlayerId : kLocalPlayerId; }

const std::string& SolvaneClientNetworking::processUuid()
{
    std::string& uuid = uuidCell();
    if (uuid.empty())
        uuid = Kiv::Base::makeUuid().c_str();
    return uuid;
}

void SolvaneClientNetworking::setProcessUuid(const std::string& uuid)
{
    // An empty cell means "not made yet" to processUuid, which would then generate a new UUID.
    if (uuid.empty())
        return;
    std::string& cell = uuidCell();
    // Compared before the cell is overwritten. An identifier that a hello took from a signed-in
    // player differs from the cell and is kept.
    if (gpNetworking && gpNetworking->mPlayerId == cell)
        gpNetworking->mPlayerId = uuid;
    cell = uuid;
}

const std::string& SolvaneClientNetworking::playerName() { return playerNameCell(); }

void SolvaneClientNetworking::setPlayerName(const std::string& name) { playerNameCell() = name; }

SolvaneClientNetworking::SolvaneClientNetworking() : mPlayerId(processUuid())
{
    if (OnlineSessionRecord* record = getOnlineSessionRecord())
        record->setSecondText("");
    Kiv::Base::gClientEventBus.subscribe(this, kEventSessionStart, &SolvaneClientNetworking::sessionStarted);
    // The router is given the address of a member, so the destructor has to take it back.
    PacketRouter::instance().setCodec(&mFrameCodec);
}

SolvaneClientNetworking::~SolvaneClientNetworking()
{
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    closeConnection();
    // The connection was given a raw pointer, so it lets go of the delegate before reset frees it.
    mConnection.detach();
    mpDelegate.reset();
    // A codec that someone else has installed since then is left in place.
    if (&PacketRouter::instance().codec() == &mFrameCodec)
        PacketRouter::instance().setCodec(nullptr);
}

void SolvaneClientNetworking::sessionStarted(void* self) { static_cast<SolvaneClientNetworking*>(self)->onSessionStart(); }

void SolvaneClientNetworking::onSessionStart()
{
    if (OnlineSessionRecord* record = getOnlineSessionRecord())
        record->setSecondText("");
}

void SolvaneClientNetworking::writeSessionRecord() const
{
    if (OnlineSessionRecord* record = getOnlineSessionRecord()) {
        record->setSessionText(mSessionName);
        record->setSecondText(mSessionData);
    }
}

void SolvaneClientNetworking::setStatusSink(StatusSink sink, void* context)
{
    mpStatus = sink;
    mpStatusContext = context;
}

void SolvaneClientNetworking::status(const char* format, ...)
{
    if (!mpStatus)
        return;
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    // Longer lines are cut to 255 characters and still end in a NUL.
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    mpStatus(mpStatusContext, line);
}

bool SolvaneClientNetworking::connect(const char* host, uint32_t port, const std::string& sessionName,
                                      const std::string& sessionData)
{
    if (!validPort(port)) {
        KIV_LOG(Kiv::Base::kLogWarning, "SolvaneClientNetworking: a match port of %u is refused", unsigned(port));
        return false;
    }
    auto delegate = std::make_unique<SolvaneClientDelegate>(this);
    // The connection gets the new delegate before mpDelegate takes it over, because that
    // assignment frees the old one. On a refusal the old delegate, the stored target and the timer
    // stay as they were.
    if (!mConnection.setDelegate(delegate.get()))
        return false;
    mpDelegate = std::move(delegate);
    // Copies first: the stored texts may be the arguments of a retry.
    std::string hostText = host ? host : "";
    std::string name = sessionName;
    std::string data = sessionData;
    mHost = std::move(hostText);
    mPort = port;
    mSessionName = std::move(name);
    mSessionData = std::move(data);
    // Zero allows retries again after a close left -1. It has to come before the connect below,
    // which can fail at once and then set the delay through onConnectFailed.
    mRetryTimer = 0.0f;
    Kiv::Gameplay::NetworkPing::stop();
    Kiv::Gameplay::NetworkPing::start();
    writeSessionRecord();
    if (const OnlineSessionRecord* record = getOnlineSessionRecord()) {
        const Kiv::Gameplay::SecretBytes key = record->cipherKey();
        mFrameCodec.setCipher(true, key.text());
    } else {
        const Kiv::Gameplay::SecretBytes key =
            Kiv::Gameplay::deriveSessionKey(Kiv::Gameplay::builtInNetworkSecrets(), mSessionName);
        mFrameCodec.setCipher(true, key.text());
    }
    return mConnection.connect(mHost.c_str(), uint16_t(mPort), kConnectTimeoutSeconds, 0);
}

void SolvaneClientNetworking::updateConnection(float rawDeltaSeconds)
{
    // The simple HTTP client's answers (the connectivity probe) arrive here.
    Kiv::Platform::SimpleHttpClient::poll();
    // Once the loss has been announced, a countdown still running is frozen and no further attempt
    // starts from here.
    if (!mbLostNotified && mRetryTimer > 0.0f) {
        // With frames of 0.25 s, the delay of 2 s runs out on the eighth update.
        mRetryTimer -= rawDeltaSeconds;
        if (mRetryTimer <= 0.0f) {
            mRetryTimer = 0.0f;
            connect(mHost.c_str(), mPort, mSessionName, mSessionData);
        }
    }
    if (mConnection.isConnecting() || mConnection.isConnected()) {
        mConnection.pump(0.0f, 0.0f);
        mFailureCount = -1;
        mbLostNotified = false;
        return;
    }
    if (mbLostNotified)
        return;
    // This follows the retry above, so an attempt that fails at once can lead to giving up in the
    // same update.
    const bool givenUp = mFailureCount >= kFailuresBeforeTimeout
        || (mFailureCount == kFailuresWithoutSockets && !Kiv::Base::Net::isStarted());
    if (givenUp) {
        // The flag set above keeps later updates from publishing this event again.
        mbLostNotified = true;
        status("net: match-disconnect-timeout");
        Kiv::Base::gGameEventBus.publish(kEventMatchDisconnectTimeOut);
    }
}

void SolvaneClientNetworking::pumpConnection()
{
    Kiv::Gameplay::NetworkPing::update();
    mConnection.flushNow();
}

void SolvaneClientNetworking::closeConnection()
{
    // Turned off first, so that a failure reported during the close finds a negative timer and
    // cannot schedule a retry.
    mRetryTimer = -1.0f;
    // A socket the close timer shut still counts as up until finishClose
    // tells the delegate, which reports the loss and drops the route.
    mConnection.finishClose();
    if (!mConnection.isClosed())
        mConnection.close();
}

void SolvaneClientNetworking::onDisconnected()
{
    // A match that was up and is lost is not retried.
    mRetryTimer = -1.0f;
    Kiv::Gameplay::NetworkPing::stop();
    status("net: disconnected");
    Kiv::Base::gGameEventBus.publish(kEventDisconnected);
}

void SolvaneClientNetworking::onConnectFailed()
{
    // A negative timer means the connection was closed or lost on purpose or for good, and it
    // stays off.
    if (mRetryTimer >= 0.0f)
        mRetryTimer = kReconnectDelaySeconds;
    // From -1 the first failure gives 0 and prints count=1; reaching 5 prints count=6.
    ++mFailureCount;
    status("net: connect-failed count=%d", int(mFailureCount + 1));
}

} // namespace Kiv::Solvane
