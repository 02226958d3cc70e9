#pragma once
// The client's end of an online match, one object per process between
// create and destroy (the client game makes it at start and on the return
// to the foreground, and drops it in the background and at shutdown): the
// connection to the game server, its codec (the packet router's for as
// long as the object lives), the keep-alive, the reconnect timer with its
// failure count, and the game events of a lost match.
//
// Frame thread only: update() once a frame from the client game, pump()
// after the world's phases; create, destroy, connectMatch and disconnect on
// the thread that drives the client game at the time.
#include "KivGameplay/Common/Networking/ClientDelegate.h"
#include "KivGameplay/Common/Networking/Connection.h"
#include "KivGameplay/Common/Networking/FrameCodec.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kiv::Solvane {

class SolvaneClientNetworking;

// The connection's listener as the game needs it.
class SolvaneClientDelegate : public Kiv::Gameplay::ClientDelegate {
public:
    explicit SolvaneClientDelegate(SolvaneClientNetworking* owner);

    // Closes the world gate (all bits but the world's), then registers and
    // says hello.
    bool onConnect(Kiv::Gameplay::ClientConnection& connection) override;
    void onDisconnect(Kiv::Gameplay::ClientConnection& connection) override;
    void onConnectFailure(Kiv::Gameplay::ClientConnection& connection) override;
    // The identifier (the process UUID while nobody is signed in), the
    // player name (see setPlayerName), the session's signature, the data
    // version, host and port.
    void fillHello(Kiv::Gameplay::ClientConnection& connection, Kiv::Gameplay::HelloContents& out) override;

private:
    SolvaneClientNetworking* mpOwner;
};

class SolvaneClientNetworking {
public:
    static constexpr int32_t kSendBufferSize = 0x20000;
    static constexpr uint32_t kConnectTimeoutSeconds = 10;
    static constexpr float kReconnectDelaySeconds = 2.0f;
    // The failure count at which the match is given up for lost (it starts
    // at -1, so this is the sixth failure in a row), and the count that does
    // it while the socket layer is stopped.
    static constexpr int32_t kFailuresBeforeTimeout = 5;
    static constexpr int32_t kFailuresWithoutSockets = 3;
    // The player identifier without a networking object.
    static constexpr const char* kLocalPlayerId = "local";

    // "gameEvent_onMatchDisconnectTimeOut" (game bus, no arguments): no
    // connect got through, retries have stopped.
    static const uint32_t kEventMatchDisconnectTimeOut;
    // "gameEvent_onMatchDisconnect" (game bus, no arguments): a connection
    // that was up is lost.
    static const uint32_t kEventDisconnected;
    // "onSessionStart" (client bus, no arguments).
    static const uint32_t kEventSessionStart;

    using StatusSink = void (*)(void* context, const char* line);

    // The process's object: a second create keeps the first.
    static SolvaneClientNetworking* create();
    // No retry, the connection closed (a connection that was up reports its
    // loss), the object gone; the online flag keeps its value.
    static void destroy();
    static SolvaneClientNetworking* get();

    // Through the process's object: false without one, and for a port
    // outside 1..65535 (nothing stored, one Warning). Otherwise connect and
    // the online flag set; the answer is whether the attempt started.
    static bool connectMatch(const char* host, uint32_t port, const std::string& sessionName,
                             const std::string& sessionData);
    // No retry, the connection closed and the keep-alive off; the online
    // flag cleared (also without an object).
    static void disconnect();
    // The process-wide online flag (OnlineActivity), set on a server
    // connect and cleared on the disconnect.
    static bool isOnline();
    static void setOnline();
    static void clearOnline();
    // Once a frame with the raw delta; nothing without an object.
    static void update(float rawDeltaSeconds);
    // The keep-alive, then the connection's send buffer; nothing without an
    // object.
    static void pump();
    // The object's player identifier, or "local" without one.
    static std::string getPlayerId();

    // The process's UUID, made on first use. `--player-uuid` replaces it
    // (and the object's identifier while it holds the old one).
    static const std::string& processUuid();
    static void setProcessUuid(const std::string& uuid);
    // The name the hello gives the server (`--player-name`; empty until
    // set). The hello carries at most its field's 127 bytes of it, never
    // part of a character.
    static const std::string& playerName();
    static void setPlayerName(const std::string& name);

    // The codec becomes the router's; the online session record's second
    // text is cleared, and again at every "onSessionStart".
    SolvaneClientNetworking();
    // Puts the router's plain codec back after the connection is closed.
    virtual ~SolvaneClientNetworking();
    SolvaneClientNetworking(const SolvaneClientNetworking&) = delete;
    SolvaneClientNetworking& operator=(const SolvaneClientNetworking&) = delete;

    // A fresh delegate, the stored values, the keep-alive restarted, the
    // session texts in the online session record, the session's key in the
    // codec, then a connect of at most 10 s: whether it started. A connect
    // that fails at once has already counted as a failure.
    bool connect(const char* host, uint32_t port, const std::string& sessionName, const std::string& sessionData);

    // From the delegate.
    virtual void onDisconnected();
    virtual void onConnectFailed();
    // "onSessionStart": the record's second text is cleared.
    virtual void onSessionStart();
    virtual void onUnused() {}

    // The session texts in the online session record (connect and hello).
    void writeSessionRecord() const;

    void setStatusSink(StatusSink sink, void* context);

    Kiv::Gameplay::ClientConnection& connection() { return mConnection; }
    Kiv::Gameplay::FrameCodec& codec() { return mFrameCodec; }
    SolvaneClientDelegate* delegate() const { return mpDelegate.get(); }
    const std::string& playerId() const { return mPlayerId; }
    void setPlayerId(const std::string& id) { mPlayerId = id; }
    const std::string& host() const { return mHost; }
    uint32_t port() const { return mPort; }
    const std::string& sessionName() const { return mSessionName; }
    const std::string& sessionData() const { return mSessionData; }
    float retryTimer() const { return mRetryTimer; }
    int32_t failureCount() const { return mFailureCount; }
    bool lostNotified() const { return mbLostNotified; }

private:
    void updateConnection(float rawDeltaSeconds);
    void pumpConnection();
    // No retry; closes a connection that is connecting or connected, and
    // reports one whose socket the close timer already shut.
    void closeConnection();
    void status(const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void sessionStarted(void* self);

    std::unique_ptr<SolvaneClientDelegate> mpDelegate;
    Kiv::Gameplay::ClientConnection mConnection;
    Kiv::Gameplay::FrameCodec mFrameCodec;
    std::string mPlayerId;
    std::string mHost;
    std::string mSessionName;
    std::string mSessionData;
    uint32_t mPort = 0;
    float mRetryTimer = -1.0f;
    int32_t mFailureCount = -1;
    bool mbLostNotified = false;
    StatusSink mpStatus = nullptr;
    void* mpStatusContext = nullptr;
};

} // namespace Kiv::Solvane
