#pragma once
// What online play keeps beyond the matchmaking queue: the best latency
// seen per server region while the lobby is open, and the multiplayer
// model with the PIN of the match being played, the drop-in and invitation
// links a player shares, the backend session record of the signed-in
// player, the players already reported in this process and a few
// forwarding queries. Both are process-wide; their operations do nothing
// (or answer false, null or the empty text) without the instance. Frame
// thread only.
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Solvane {

class ClientSessionInfo;

class RegionLatencyMap {
public:
    // A latency at or above this is no measurement (the probe's empty slot).
    static constexpr int32_t kNoLatencyMs = 10000;

    // Makes the empty map; a second create keeps the first.
    static void create();
    static void destroy();
    // Null outside create .. destroy.
    static RegionLatencyMap* get();
    // Each region of the given map is inserted when new, or keeps the
    // smaller of its two latencies; a latency outside 0..9,999 ms is
    // skipped.
    static void mergeBest(const std::map<std::string, int>& latencies);

    const std::map<std::string, int32_t>& latencies() const { return mLatencies; }
    bool isEmpty() const { return mLatencies.empty(); }

private:
    std::map<std::string, int32_t> mLatencies;
};

class MultiPlayerModel {
public:
    // The localised text shared with the links.
    static constexpr uint32_t kShareText = 0x840027e9;

    // A second create keeps the first. The model takes the session record
    // published with "clientevent_onSessionStarted" (a const
    // ClientSessionInfo*, null after a light sign-in) until it is
    // destroyed.
    static void create();
    static void destroy();
    static bool exists();
    // Null outside create .. destroy.
    static MultiPlayerModel* get();

    // The session record the session driver holds (not owned), or null.
    static void onSessionStarted(const ClientSessionInfo* session);
    static const ClientSessionInfo* getSession();

    // Stores the PIN and keeps it in the player's settings ("pin_ip") with
    // the wall clock's seconds ("pin_ip_ts").
    static void setMatchPin(const std::string& pin);
    // Empties the PIN the model holds; the kept one stays.
    static void clearMatchPin();
    static std::string getMatchPin();

    // Set while an online run is played.
    static void setOnlineRunFlag(bool online);
    static bool getOnlineRunFlag();

    // Appended without a duplicate check; compared as whole ids.
    static void addReportedPlayer(const std::string& playerId);
    static bool isPlayerReported(const std::string& playerId);

    // "<base>dropin/?matchPIN=<pin>&timestamp=<seconds>": the base supplies
    // any separator before "dropin/".
    static std::string dropInLink(const char* baseUrl, const std::string& pin, unsigned long long timestamp);
    // Shares the drop-in link of the current match (the bundle's deep-link
    // base, the PIN, the wall clock) with the shared text; nothing without
    // the model or while a share sheet is up.
    static void shareDropInLink();
    // Shares the bare deep-link base with the same text; nothing while a
    // share sheet is up. Needs no model.
    static void shareInviteLink();

    // Whether the first local player hosts the online run.
    static bool isLocalPlayerHost();
    // The game service's player id while the player is signed in there;
    // empty otherwise.
    static Kiv::Base::String getPlatformPlayerId();
    // The game service's display name; empty without the service.
    static Kiv::Base::WString getPlatformDisplayName();

    // The match session text of the online run being played.
    void setSessionText(const std::string& text) { mSessionText = text; }
    const std::string& sessionText() const { return mSessionText; }
    // The out-of-game state word the menus set while they are up; changes
    // only when it differs, true when it changed.
    bool setOutOfGameState(uint32_t state);
    uint32_t outOfGameState() const { return mOutOfGameState; }

private:
    MultiPlayerModel() = default;
    ~MultiPlayerModel() = default;
    static void onSessionStartedEvent(void* self, const ClientSessionInfo* session);

    std::string mMatchPin;
    bool mbOnlineRun = false;
    const ClientSessionInfo* mpSession = nullptr;
    std::vector<std::string> mReportedPlayers;
    std::string mSessionText;
    uint32_t mOutOfGameState = 0;
};

} // namespace Kiv::Solvane
