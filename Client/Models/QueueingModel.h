#pragma once
// Online matchmaking's model: it finds a run through a matchmaking ticket
// it polls until a game server is assigned, hosts one through an
// allocation, joins one by its PIN, keeps the players of the game session
// and the resources (heroes) locked in it, and tells the screens and
// analytics of every outcome on the client bus. A ready match is published
// with "clientevent_startMPGameRequested" and its MatchInfo; the client
// coordinator starts the online session from it. Every reply comes from the
// multiplayer module as a listener call. One model between create and
// destroy; every operation does nothing (false, null) without it. Frame
// thread only.
#include "KivBase/Containers/Array.h"
#include "KivBase/Strings/String.h"
#include "KivPlatform2/Modules/TovanMultiplayer/TovanMultiplayerListener.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace Kiv::Solvane {

// The current online match: what the model fills and the client
// coordinator starts from, copied by value in and out.
struct MatchInfo {
    // The game mode's data symbol; never left empty by the model.
    std::string mGameMode;
    // FNV-1a of the local player's chosen hero definition; 0 while none.
    uint32_t mHeroHash = 0;
    std::string mHost;
    int32_t mPort = 0;
    std::string mGameSessionId;
    std::string mGameSessionPin;
    std::string mShortExternalId;
    std::string mQueueName;
    std::string mExternalId;
    // Passed on to the online session unchanged.
    uint8_t mMatchVisible = 0;
    uint8_t mCrossPlay = 1;
};

struct MatchPlayerState {
    float mHealth = 0.0f;
    float mMaxHealth = 0.0f;
    std::string mAlias;
};

// The game session's players by hero symbol.
using MatchPlayers = std::unordered_map<uint32_t, MatchPlayerState>;

// The matchmaking ticket being polled.
struct MatchTicket {
    enum State : uint32_t { kIdle = 0, kQueued = 1, kAllocated = 2 };
    float mPollInterval = 1.5f;
    // Seconds since the last poll; grows only while queued.
    float mElapsed = 0.0f;
    uint32_t mState = kIdle;
    // The ticket id while queued; the game session id while an assigned
    // server waits for a hero.
    std::string mId;
};

namespace QueueingModel {
// The game mode every match of this client runs.
inline constexpr const char* kChapterLoaderMode = "*GameMode_Rogue_ChapterLoader*";
// A game session's "state" gives at most this many players.
inline constexpr uint32_t kMaxStatePlayers = 64;
// Configuration defaults, until the title configuration says otherwise.
inline constexpr int32_t kDefaultPollingMs = 1500;
inline constexpr const char* kDefaultQueueName = "krvo_mm_queue";
inline constexpr int32_t kDefaultTicketTimeout = 30;

void create();
void destroy();
bool exists();

// Creates a matchmaking ticket for the chosen hero (0: none yet; a server
// found then waits for startMatch) and the match's visibility; online play
// is marked active.
void findRun(uint32_t heroHash, uint8_t matchVisible = 1);
// Only while queued: online play cleared, the ticket deleted, state idle.
void cancelTicket();
// Hosts a run: the record is stored and a game server allocated.
void requestAllocation(const MatchInfo& info);
// Starts on the server already held with the record's hero, game mode and
// visibility.
void startMatch(const MatchInfo& info);
// Drop-in: looks the PIN's game session up (the hero is kept).
void requestMatchInfoByPin(const std::string& pin);
// The stored PIN's game session again; nothing without a PIN.
void refreshMatchInfo();
void attemptLockResource(uint32_t resourceId);
// Forgets the match, its players and its locks; the queue name, the
// external id, the visibility and the ticket stay.
void reset();
void clearLockedResources();
bool hasGameServer();
bool hasSessionPin();
const MatchInfo* getMatchInfo();
const MatchPlayers* getPlayers();
const Kiv::Base::Array<uint32_t>* getLockedResources();
const MatchTicket* getTicket();
const std::string* getQueueName();
int32_t getTicketTimeout();
// Reads the polling interval, the queue name and the ticket time-out from
// the title configuration (the defaults without it).
void refreshConfig();
// The scheduler's repeating call: one poll per interval while queued.
void pollTicket(float seconds);
// The model as the multiplayer module's listener (null without it), for
// whoever hands it replies the module did not send.
Kiv::Platform::TovanMultiplayerListener* listener();

// A game session's "state": a JSON array of {"HeroSymbol", "Health",
// "MaxHealth", "PlayerAlias"}; the first element of a symbol wins and at
// most kMaxStatePlayers elements are read. Anything else reads as no
// players.
void readSessionState(const std::string& text, MatchPlayers& players);
} // namespace QueueingModel

} // namespace Kiv::Solvane
