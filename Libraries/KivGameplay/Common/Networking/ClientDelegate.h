#pragma once
// The client connection's listener: registers the server connection with the
// packet router when it comes up, sends the hello, cuts received bytes into
// frames for the router (keeping a partial frame between reads) and tears
// the registration and the peer table down when the connection ends.
//
// The application derives from it and supplies the hello's contents.
#include "KivGameplay/Common/Networking/Connection.h"
#include "KivGameplay/Common/Networking/SessionKeys.h"

#include <cstdint>
#include <string>

namespace Kiv::Gameplay {

struct HelloContents {
    std::string mUuid;
    std::string mPlayerName; // UTF-8
    SecretBytes mSignature;
    std::string mVersion;
    std::string mHostName;
    uint16_t mPort = 0;
    // Accepted for the application's use; the hello has no field for it.
    std::string mSpare;
};

class ClientDelegate : public ConnectionDelegate {
public:
    // A frame can be at most this long, length included.
    static constexpr uint32_t kReceiveBufferSize = 32768;
    // Reads per readable event; the next event continues.
    static constexpr int kMaxReadsPerEvent = 8;

    // Clears the peer table's server connection and its peers.
    ClientDelegate();
    // As reset().
    ~ClientDelegate() override;
    ClientDelegate(const ClientDelegate&) = delete;
    ClientDelegate& operator=(const ClientDelegate&) = delete;

    // Registers the connection, makes it the server connection and sends
    // the hello. True.
    bool onConnect(ClientConnection& connection) override;
    void onDisconnect(ClientConnection& connection) override;
    void onConnectFailure(ClientConnection& connection) override;
    // Reads (at most kMaxReadsPerEvent times) and dispatches every complete
    // frame; a read failure or a frame that cannot fit the buffer ends the
    // connection through onException.
    void onReceive(ClientConnection& connection) override;
    void onWritable(ClientConnection& connection) override;
    void onException(ClientConnection& connection) override;

    // Leaves the router, clears the server connection, removes every peer and
    // empties the receive buffer.
    virtual void reset();
    // The hello's contents; the base supplies empty texts and port 0.
    virtual void fillHello(ClientConnection& connection, HelloContents& out);

    int32_t connectionId() const { return mConnectionId; }
    uint32_t fill() const { return mFill; }
    void setVerbose(bool verbose) { mbVerbose = verbose; }
    // The send-buffer size asked of the system at connect; -1 keeps its own.
    void setSendBufferSize(int32_t bytes) { mSendBufferSize = bytes; }

private:
    static void sendFrame(void* context, const uint8_t* frame, uint32_t length);

    uint8_t mReceiveBuffer[kReceiveBufferSize];
    uint32_t mFill = 0;
    int32_t mConnectionId = -1;
    bool mbVerbose = false;
    int32_t mSendBufferSize = -1;
};

} // namespace Kiv::Gameplay
