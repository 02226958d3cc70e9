#include "Client/App/SolvaneClientNetworking.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Networking/NetworkPing.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"

#include <cstdarg>
#include <cstdio>

namespace Kiv::Solvane {

using Kiv::Gameplay::ClientConnection;
using Kiv::Gameplay::PacketRouter;

const uint32_t SolvaneClientNetworking::kEventMatchDisconnectTimeOut =
    Kiv::Base::hashFnv1a("gameEvent_onMatchDisconnectTimeOut");
const uint32_t SolvaneClientNetworking::kEventDisconnected = Kiv::Base::hashFnv1a("gameEvent_onDisconnected");

SolvaneClientDelegate::SolvaneClientDelegate(SolvaneClientNetworking& owner) : mOwner(owner)
{
    setSendBufferSize(SolvaneClientNetworking::kSendBufferSize);
}

bool SolvaneClientDelegate::onConnect(ClientConnection& connection)
{
    PacketRouter::instance().setAcceptMask(~uint32_t(PacketRouter::kRoleWorld));
    mOwner.onConnected();
    return ClientDelegate::onConnect(connection);
}

void SolvaneClientDelegate::onDisconnect(ClientConnection& connection)
{
    ClientDelegate::onDisconnect(connection);
    mOwner.onDisconnected();
    Kiv::Base::gGameEventBus.publish(SolvaneClientNetworking::kEventDisconnected);
}

void SolvaneClientDelegate::onConnectFailure(ClientConnection& connection)
{
    ClientDelegate::onConnectFailure(connection);
    mOwner.onConnectFailed();
}

void SolvaneClientDelegate::fillHello(ClientConnection&, Kiv::Gameplay::HelloContents& out)
{
    out = Kiv::Gameplay::HelloContents();
    out.mUuid = mOwner.identity().mUuid;
    out.mPlayerName = mOwner.identity().mName;
    out.mSignature = Kiv::Gameplay::deriveHelloSignature(mOwner.secrets(), mOwner.session());
    out.mVersion = mOwner.identity().mBuildNumber;
    out.mHostName = mOwner.host();
    out.mPort = mOwner.port();
}

SolvaneClientNetworking::SolvaneClientNetworking(const Kiv::Gameplay::NetworkSecrets& secrets, PlayerIdentity identity)
    : mSecrets(secrets), mIdentity(std::move(identity))
{
    PacketRouter::instance().setCodec(&mCodec);
}

namespace {

SolvaneClientNetworking* gpNetworking = nullptr;

} // namespace

SolvaneClientNetworking* SolvaneClientNetworking::create()
{
    if (!gpNetworking)
        gpNetworking = new SolvaneClientNetworking(Kiv::Gameplay::builtInNetworkSecrets(), PlayerIdentity());
    return gpNetworking;
}

void SolvaneClientNetworking::destroy()
{
    delete gpNetworking;
    gpNetworking = nullptr;
}

SolvaneClientNetworking* SolvaneClientNetworking::get() { return gpNetworking; }

void SolvaneClientNetworking::update(SolvaneClientNetworking* networking, float rawDeltaSeconds)
{
    if (networking)
        networking->update(rawDeltaSeconds);
}

SolvaneClientNetworking::~SolvaneClientNetworking()
{
    if (&PacketRouter::instance().codec() == &mCodec)
        PacketRouter::instance().setCodec(nullptr);
    mConnection.detach();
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
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    mpStatus(mpStatusContext, line);
}

bool SolvaneClientNetworking::connect(const std::string& host, uint16_t port, const std::string& session,
                                      const std::string& secondSession)
{
    auto delegate = std::make_unique<SolvaneClientDelegate>(*this);
    mConnection.setDelegate(delegate.get());
    mpDelegate = std::move(delegate);
    mHost = host;
    mPort = port;
    mSession = session;
    mSecondSession = secondSession;
    mReconnectTimer = 0.0f;
    Kiv::Gameplay::NetworkPing::stop();
    Kiv::Gameplay::NetworkPing::start();
    const Kiv::Gameplay::SecretBytes key = Kiv::Gameplay::deriveSessionKey(mSecrets, mSession);
    mCodec.setCipher(true, key.text());
    return mConnection.connect(mHost.c_str(), mPort, kConnectTimeoutSeconds, 0);
}

void SolvaneClientNetworking::update(float rawDeltaSeconds)
{
    if (mReconnectTimer > 0.0f) {
        mReconnectTimer -= rawDeltaSeconds;
        if (mReconnectTimer <= 0.0f) {
            mReconnectTimer = 0.0f;
            connect(mHost, mPort, mSession, mSecondSession);
        }
    }
    if (mConnection.isConnecting() || mConnection.isConnected()) {
        mConnection.pump(0.0f, 0.0f);
        return;
    }
    const bool givenUp = mFailureCount >= kFailuresBeforeTimeout
        || (!mbSocketsInitialised && mFailureCount == kFailuresWithoutSockets);
    if (givenUp && !mbTimeoutPublished) {
        mbTimeoutPublished = true;
        status("net: match-disconnect-timeout");
        Kiv::Base::gGameEventBus.publish(kEventMatchDisconnectTimeOut);
    }
}

void SolvaneClientNetworking::pump()
{
    Kiv::Gameplay::NetworkPing::update();
    mConnection.flushNow();
}

void SolvaneClientNetworking::disconnect()
{
    mReconnectTimer = -1.0f;
    mConnection.finishClose();
    if (!mConnection.isClosed())
        mConnection.close();
}

void SolvaneClientNetworking::stop()
{
    disconnect();
    Kiv::Gameplay::NetworkPing::stop();
}

void SolvaneClientNetworking::onConnected()
{
    mFailureCount = -1;
    mbTimeoutPublished = false;
}

void SolvaneClientNetworking::onDisconnected()
{
    // A session that ended is not retried.
    mReconnectTimer = -1.0f;
    status("net: disconnected");
}

void SolvaneClientNetworking::onConnectFailed()
{
    if (mReconnectTimer >= 0.0f)
        mReconnectTimer = kReconnectDelaySeconds;
    ++mFailureCount;
    status("net: connect-failed count=%d", int(mFailureCount + 1));
}

} // namespace Kiv::Solvane
