#pragma once
// The game backend's multiplayer service on a FakeBackend, behind the
// session service's bearer check: server allocation, matchmaking tickets,
// game sessions by PIN and resource locks under "/multiplayer/0/".
//
// A ticket answers "queued" until a second ticket of its queue exists or it
// has been polled more than the scripted count, then "success" with the one
// game session its queue's waiting tickets share; once its
// "timeoutInSeconds" have passed on the server's clock without a session it
// answers "failed". A game session keeps its PIN for its lifetime; PINs are
// looked up in any case. A resource of a session is held by the first
// bearer that locks it; another bearer gets 409.
#include "Tools/kivbackend/FakeBackend.h"
#include "Tools/kivbackend/GameApiAuth.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Backend {

class GameApiMultiplayer {
public:
    struct Settings {
        // The game server every session is placed on.
        std::string mHost = "127.0.0.1";
        uint16_t mPort = 7777;
        // PINs and short external ids in lower case (the client upper-cases them).
        bool mbLowerCaseIds = false;
        // A lone ticket is matched once polled more than this often; 0: never.
        uint32_t mPollsUntilMatch = 0;
        // The PIN of the first game session (a run's scripts type it);
        // generated when empty. Six characters of A-Z and 0-9.
        std::string mFirstPin;
        // The server's clock (Unix seconds); the system clock when empty.
        std::function<int64_t()> mClock;
    };

    GameApiMultiplayer(FakeBackend& backend, GameApiAuth& auth, Settings settings);
    GameApiMultiplayer(FakeBackend& backend, GameApiAuth& auth) : GameApiMultiplayer(backend, auth, Settings()) {}

    // Where later sessions are placed (a game server started after the backend).
    void setGameServer(const std::string& host, uint16_t port);
    void setPollsUntilMatch(uint32_t polls);
    // Whether the text can stand as a session's PIN (mFirstPin).
    static bool isPin(const std::string& text);

private:
    struct Session {
        std::string mId;
        std::string mPin;
        std::string mShortExternalId;
        std::string mExternalId;
        std::string mHost;
        uint16_t mPort = 0;
        std::string mGameMode;
        std::string mQueueName;
        bool mbCrossPlay = false;
        std::vector<std::string> mPlayers;
        std::map<uint32_t, std::string> mLocks; // resource id -> holding bearer
    };
    struct Ticket {
        std::string mQueueName;
        std::string mGameMode;
        std::string mPlayer;
        bool mbCrossPlay = false;
        int64_t mCreatedAt = 0;
        int64_t mTimeoutSeconds = 0;
        uint32_t mPolls = 0;
        bool mbFailed = false;
        std::string mSessionId;
    };

    int64_t now() const;
    Session& newSession(const std::string& gameMode, const std::string& queueName, bool crossPlay);
    std::string sessionJson(const Session& session) const;
    void allocate(const Exchange& exchange, Answer& answer);
    void createTicket(const Exchange& exchange, Answer& answer);
    void getTicket(const Exchange& exchange, Answer& answer);
    void deleteTicket(const Exchange& exchange, Answer& answer);
    void sessionByPin(const Exchange& exchange, Answer& answer);
    void lockResource(const Exchange& exchange, Answer& answer);
    void lockedResources(const Exchange& exchange, Answer& answer);

    GameApiAuth& mAuth;
    Settings mSettings;
    std::mutex mMutex;
    std::map<std::string, Ticket> mTickets;
    std::map<std::string, Session> mSessions;
    uint64_t mNextTicket = 1;
    uint64_t mNextSession = 1;
};

} // namespace Kiv::Backend
