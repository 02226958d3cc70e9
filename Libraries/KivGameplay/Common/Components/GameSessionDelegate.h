#pragma once
// The game's side of a game session: it knows how the session is played
// (alone, local co-op or online). The session owns its delegate, deletes it
// with itself, and calls the named operations; the game's own operations
// (gameOperation1 to 12 and the named ones after onMatchStateChanged's
// hooks, in their places among them) are called by game code through
// CGameSession::getDelegate and do nothing unless the game gives them a
// meaning.
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CGameSession;

class GameSessionDelegate {
public:
    virtual ~GameSessionDelegate() = default;

    virtual void start(CGameSession* session, const char* modeName, const char* extra) = 0;
    virtual void stop(CGameSession* session) = 0;
    virtual void gameOperation1() {}
    virtual void gameOperation2() {}
    // Once per phase 4.
    virtual void update(CGameSession* session) = 0;
    virtual void gameOperation3() {}
    virtual void gameOperation4() {}
    virtual void gameOperation5() {}
    virtual void gameOperation6() {}
    virtual void gameOperation7() {}
    virtual void gameOperation8() {}
    virtual void onPeerJoined(CGameSession* session, uint32_t peerId) = 0;
    virtual void onPlayerLeft(CGameSession* session, uint32_t peerId) = 0;
    virtual void onLevelSet(CGameSession* session) = 0;
    virtual void onLevelDestroyed(CGameSession* session) = 0;
    virtual void onLevelSetAgain(CGameSession* session) = 0;
    virtual void onSwitchMode(CGameSession* session, const char* modeName) = 0;
    virtual void onWorldSyncComplete(CGameSession* session) = 0;
    virtual void onMatchStateChanged(CGameSession* session, uint32_t oldState, uint32_t newState) = 0;
    virtual void gameOperation9() {}
    virtual void gameOperation10() {}
    virtual void gameOperation11() {}
    virtual void gameOperation12() {}
    // The game's session operations that follow; the defaults do nothing.
    // Starts the session's match: the level on this device, or the
    // connection to the match server.
    virtual void startConnection() {}
    // The session's name, data and UUID of an online match ("" otherwise).
    virtual const char* sessionName() const { return ""; }
    virtual const char* sessionData() const { return ""; }
    virtual const char* sessionUuid() const { return ""; }
    // The level's name given at start.
    virtual const char* levelName() const { return ""; }
    virtual bool matchVisibility() const { return false; }
    // Sets the session's players up once the match is in progress; false,
    // with the reason the local player leaves for, when it failed.
    virtual bool initialisePlayers(uint8_t& leaveReason)
    {
        static_cast<void>(leaveReason);
        return true;
    }
    // After the first spawn of the local player's actor.
    virtual void afterFirstLocalSpawn() {}

    // The session object's authority query, asked with (1, the CGameSession
    // type index, 0): non-zero when this process has authority over the
    // session. Unless the game answers it, the server has authority.
    virtual int32_t hasAuthority(int32_t query, uint32_t typeIndex, uint32_t extra)
    {
        static_cast<void>(query);
        static_cast<void>(typeIndex);
        static_cast<void>(extra);
        return isServer() ? 1 : 0;
    }
    // The session object's flag that the game's authority callbacks read;
    // false unless the game sets one.
    virtual bool sessionFlag() const { return false; }
    // Whether the session is played on this device only (alone or local
    // co-op): the local delegates answer true, an online one false.
    virtual bool isLocalSession() const { return false; }
    // The session's boolean mode queries by index (query 1 keeps the HUD on
    // pad controls); false unless the game answers one.
    virtual bool modeQuery(uint32_t index) const
    {
        static_cast<void>(index);
        return false;
    }
};

} // namespace Kiv::Gameplay
