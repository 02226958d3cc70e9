#pragma once
// The application's networking object, one per process while online play is
// set up: the connection to the game server, its codec (installed in the
// packet router for as long as the object lives), the keep-alive ping, and
// the reconnect timer with its failure count.
//
// Frame thread only: update() once a frame after the update queue, pump()
// after the frame's actions are flushed.
#include "KivGameplay/Common/Networking/ClientDelegate.h"
#include "KivGameplay/Common/Networking/Connection.h"
#include "KivGameplay/Common/Networking/FrameCodec.h"
#include "KivGameplay/Common/Networking/SessionKeys.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kiv::Solvane {

class SolvaneClientNetworking;

// Who the player is, for the hello.
struct PlayerIdentity {
    std::string mUuid;
    std::string mName;
    std::string mBuildNumber; // decimal text
};

// The connection's listener as the game needs it.
class SolvaneClientDelegate : public Kiv::Gameplay::ClientDelegate {
public:
    explicit SolvaneClientDelegate(SolvaneClientNetworking& owner);

    // Closes the world gate (all bits but the world's), then registers and
    // says hello.
    bool onConnect(Kiv::Gameplay::ClientConnection& connection) override;
    void onDisconnect(Kiv::Gameplay::ClientConnection& connection) override;
    void onConnectFailure(Kiv::Gameplay::ClientConnection& connection) override;
    void fillHello(Kiv::Gameplay::ClientConnection& connection, Kiv::Gameplay::HelloContents& out) override;

private:
    SolvaneClientNetworking& mOwner;
};

class SolvaneClientNetworking {
public:
    static constexpr int32_t kSendBufferSize = 131072;
    static constexpr uint32_t kConnectTimeoutSeconds = 10;
    static constexpr float kReconnectDelaySeconds = 2.0f;
    // The failure count at which the match is given up for lost (it starts
    // at -1, so this is the sixth failure in a row), and the count that does
    // it while the socket layer is not set up.
    static constexpr int32_t kFailuresBeforeTimeout = 5;
    static constexpr int32_t kFailuresWithoutSockets = 3;

    // "gameEvent_onMatchDisconnectTimeOut" (no arguments).
    static const uint32_t kEventMatchDisconnectTimeOut;
    // "gameEvent_onDisconnected" (no arguments): a session that was up ended.
    static const uint32_t kEventDisconnected;

    using StatusSink = void (*)(void* context, const char* line);

    // The client game's object, one per process between create and destroy:
    // the built-in secrets and no identity until a session configures it. A
    // second create keeps the first. update does nothing without one.
    static SolvaneClientNetworking* create();
    static void destroy();
    static SolvaneClientNetworking* get();
    static void update(SolvaneClientNetworking* networking, float rawDeltaSeconds);

    // Installs the codec in the packet router.
    SolvaneClientNetworking(const Kiv::Gameplay::NetworkSecrets& secrets, PlayerIdentity identity);
    // Puts the router's plain codec back, then ends the connection silently.
    ~SolvaneClientNetworking();
    SolvaneClientNetworking(const SolvaneClientNetworking&) = delete;
    SolvaneClientNetworking& operator=(const SolvaneClientNetworking&) = delete;

    // A fresh delegate, the stored values, the ping restarted, the session
    // key in the codec, then a connect of at most 10 s: what it answers.
    bool connect(const std::string& host, uint16_t port, const std::string& session,
                 const std::string& secondSession);
    // Runs the reconnect timer, pumps a live connection, or publishes the
    // time-out once enough connects have failed.
    void update(float rawDeltaSeconds);
    // The keep-alive, then the connection's send buffer.
    void pump();
    // No reconnect; the connection closes.
    void disconnect();
    // disconnect and the ping stops.
    void stop();

    // From the delegate.
    void onConnected();
    void onDisconnected();
    void onConnectFailed();

    void setStatusSink(StatusSink sink, void* context);
    void setSocketsInitialised(bool initialised) { mbSocketsInitialised = initialised; }

    Kiv::Gameplay::ClientConnection& connection() { return mConnection; }
    Kiv::Gameplay::FrameCodec& codec() { return mCodec; }
    const PlayerIdentity& identity() const { return mIdentity; }
    const Kiv::Gameplay::NetworkSecrets& secrets() const { return mSecrets; }
    const std::string& host() const { return mHost; }
    uint16_t port() const { return mPort; }
    const std::string& session() const { return mSession; }
    float reconnectTimer() const { return mReconnectTimer; }
    int32_t failureCount() const { return mFailureCount; }
    bool timeoutPublished() const { return mbTimeoutPublished; }

private:
    void status(const char* format, ...) __attribute__((format(printf, 2, 3)));

    Kiv::Gameplay::NetworkSecrets mSecrets;
    PlayerIdentity mIdentity;
    Kiv::Gameplay::FrameCodec mCodec;
    Kiv::Gameplay::ClientConnection mConnection;
    std::unique_ptr<SolvaneClientDelegate> mpDelegate;
    std::string mHost;
    uint16_t mPort = 0;
    std::string mSession;
    std::string mSecondSession;
    float mReconnectTimer = -1.0f;
    int32_t mFailureCount = -1;
    bool mbTimeoutPublished = false;
    bool mbSocketsInitialised = true;
    StatusSink mpStatus = nullptr;
    void* mpStatusContext = nullptr;
};

} // namespace Kiv::Solvane
