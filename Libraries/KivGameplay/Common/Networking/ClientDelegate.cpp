/*
 * Ties a client connection to the packet router: connecting registers it and sends the hello,
 * received bytes are gathered and handed to the router, and disconnecting undoes the registration.
 * The router's id for the connection links these steps, with -1 meaning none. The receive buffer
 * holds an incomplete message at its front between events. Peer information is shared static
 * state, cleared on construction and on every reset.
 */
#include "KivGameplay/Common/Networking/ClientDelegate.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Networking/BufferedSocket.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"

#include <cstring>

namespace Kiv::Gameplay {

using Kiv::Base::Socket;

ClientDelegate::ClientDelegate()
{
    std::memset(mReceiveBuffer, 0, sizeof(mReceiveBuffer));
    PeerInfoManager::setServerConnection(nullptr);
    PeerInfoManager::removeAll();
}

// The qualified call fixes which reset runs, as any derived part is already gone here.
ClientDelegate::~ClientDelegate() { ClientDelegate::reset(); }

// The router calls this through a plain function pointer, with the connection as context, so the
// connection must outlive its registration. A send that is not done is passed on as an exceptional
// event.
void ClientDelegate::sendFrame(void* context, const uint8_t* frame, uint32_t length)
{
    auto* connection = static_cast<ClientConnection*>(context);
    if (connection->send(frame, length).mStatus != Socket::kIoDone)
        connection->onEvent(Connection::kExceptional);
}

bool ClientDelegate::onConnect(ClientConnection& connection)
{
    if (mbVerbose)
        KIV_LOG(Kiv::Base::kLogNotice, "ClientDelegate::onConnect");
    // Registration comes first because the hello below is sent through the id it returns.
    mConnectionId = PacketRouter::instance().addConnection(&ClientDelegate::sendFrame, &connection);
    if (mSendBufferSize != -1)
        connection.socket().setSendBufferSize(mSendBufferSize);
    PeerInfoManager::setServerConnection(&connection);

    HelloContents hello;
    fillHello(connection, hello);
    // The signature is the server's proof of a genuine client: it never
    // reaches the log.
    KIV_LOG(Kiv::Base::kLogNotice, "---------------------------");
    KIV_LOG(Kiv::Base::kLogNotice, " UUID:      %s", hello.mUuid.c_str());
    KIV_LOG(Kiv::Base::kLogNotice, " Signature: (redacted)");
    KIV_LOG(Kiv::Base::kLogNotice, " Version:   %s", hello.mVersion.c_str());
    KIV_LOG(Kiv::Base::kLogNotice, " Hostname:  %s", hello.mHostName.c_str());
    KIV_LOG(Kiv::Base::kLogNotice, " Port:      %d", int(hello.mPort));
    sendHello(mConnectionId, hello.mUuid.c_str(), hello.mPlayerName.c_str(), hello.mSignature, hello.mVersion.c_str(),
              hello.mHostName.c_str(), hello.mPort);
    return true;
}

void ClientDelegate::onDisconnect(ClientConnection&)
{
    if (mbVerbose)
        KIV_LOG(Kiv::Base::kLogNotice, "ClientDelegate::onDisconnect");
    reset();
}

void ClientDelegate::onConnectFailure(ClientConnection&)
{
    if (mbVerbose)
        KIV_LOG(Kiv::Base::kLogNotice, "ClientDelegate::onConnectFailure");
}

void ClientDelegate::onWritable(ClientConnection& connection)
{
    connection.setInterest(ClientConnection::kInterestRead);
}

void ClientDelegate::onException(ClientConnection& connection)
{
    if (mbVerbose)
        KIV_LOG(Kiv::Base::kLogDebug, "ClientDelegate::onException");
    connection.close();
}

void ClientDelegate::onReceive(ClientConnection& connection)
{
    PacketRouter& router = PacketRouter::instance();
    // The bound limits how much reading one event can do before control returns to the caller.
    for (int reads = 0; reads < kMaxReadsPerEvent; ++reads) {
        if (mFill == kReceiveBufferSize) {
            onException(connection);
            return;
        }
        const Socket::IoResult received = connection.receive(mReceiveBuffer + mFill, kReceiveBufferSize - mFill);
        // Nothing more to read for now; any partial message stays buffered for the next event.
        if (received.mStatus == Socket::kIoRetry)
            return;
        if (received.mStatus != Socket::kIoDone) {
            onException(connection);
            return;
        }
        mFill += received.mCount;
        if (mFill == 0)
            return;

        uint32_t consumed = 0;
        while (consumed < mFill) {
            // The router answers how many bytes it used, 0 when it can't go on with what is there.
            // With 100 bytes buffered and answers of 40, 40 and 0, consumed is 80 and the last 20
            // move to the front below.
            const uint32_t used = router.receive(mConnectionId, mReceiveBuffer + consumed, mFill - consumed);
            // A handler may have closed the connection: the rest is moot.
            if (connection.isClosed()) {
                mFill = 0;
                return;
            }
            if (used == 0)
                break;
            consumed += used;
        }
        if (consumed == 0) {
            // A full buffer of which nothing was used can't gain the missing bytes, so the
            // connection is given up. With room left, the return below just waits for more.
            if (mFill == kReceiveBufferSize) {
                if (mbVerbose)
                    KIV_LOG(Kiv::Base::kLogError, "ClientDelegate: incoming message exceeds max buffer");
                onException(connection);
            }
            return;
        }
        std::memmove(mReceiveBuffer, mReceiveBuffer + consumed, mFill - consumed);
        mFill -= consumed;
    }
}

void ClientDelegate::reset()
{
    // Reset can run twice, on disconnect and again in the destructor; the id set to -1 at the end
    // makes the second pass skip the removal.
    if (mConnectionId != -1) {
        PacketRouter::instance().removeConnection(mConnectionId);
        PeerInfoManager::removePeer(mConnectionId, false);
    }
    PeerInfoManager::setServerConnection(nullptr);
    PeerInfoManager::removeAll();
    std::memset(mReceiveBuffer, 0, sizeof(mReceiveBuffer));
    mFill = 0;
    mConnectionId = -1;
}

// Leaves each field at its default, so nothing from an earlier hello carries over.
void ClientDelegate::fillHello(ClientConnection&, HelloContents& out) { out = HelloContents(); }

} // namespace Kiv::Gameplay
