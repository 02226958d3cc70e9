#pragma once
// The dedicated server's side of a match: its players, their heroes and the
// requests only the match's leader may make.
//
// A joined player's set-up ("PktInitializePlayer", 161) gives a player that
// has no actor yet its hero: the one its game-state record's run names (the
// first hero of the list when it names none that exists), on the player's
// team (1 when the packet names none), with its display name. The server
// makes it and every peer learns it: the actor's creation under the id the
// server bound the player to at its join, its name and loadout, the binding
// again ("PktPeerSetActor"), its spawn, its readiness and its revival. The
// heroes stand in the level of the server's game mode ([Server] game_mode)
// when the server plays one, else in a session and a bare level of the
// server's own, made with the first of them. A set-up shorter than its header or with an unreadable
// record spawns nothing, with one Warning; a player whose hero exists or an
// unknown peer changes nothing. Each hero spawned gives the status line
// "server: hero spawned peer=P hero=NAME".
//
// The leader is the player that joined first and is still there ("server:
// leader peer=P" whenever another player becomes it). Only the
// leader may kick (packet 196: the 37-byte text names the kicked player by
// the UUID its hello gave; its hero leaves and its connection closes,
// "server: kicked peer=P by=L") and give up the run (221, ActionGiveUpRun):
// the server's client policy drops the same packets from anyone else
// ("not-leader", in its summary line of drops). A leader's kick of itself
// or of nobody changes nothing. A player that leaves, however it goes,
// takes its hero with it ("server: hero removed peer=P").
//
// The leader's hero is the match's host player: player slot 0 on the
// server, and every peer is told ("PktNotifyBecomingHost") when the lead
// passes and whenever a hero is spawned, so a player that joins later
// learns it too. While the leader has no hero there is no host player.
//
// When the server plays the game's entry mode (the chapter loader, named by
// its settings) the leader's set-up also brings the match's saved game
// state: it is applied once ("server: run state of peer=P"), and the entry
// mode moves the match on to the mode of the leader's run.
//
// One match per process; its readers are the packet router's. Frame thread
// only.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class CGameSession;
class GameServer;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class ServerMatch {
public:
    // Adds the match's rows to the server's policy (before the server
    // starts), its leader check and its readers.
    explicit ServerMatch(Kiv::Gameplay::GameServer& server);
    ~ServerMatch();
    ServerMatch(const ServerMatch&) = delete;
    ServerMatch& operator=(const ServerMatch&) = delete;

    // The match plays the game's entry mode (the chapter loader), whose level
    // goes on to the run's mode once a saved game state is loaded: the
    // server has no save of its own, and the leader's set-up brings the
    // match's (once, as a local start loads its device's save once).
    void setLoadsLeaderState(bool loads) { mbLoadsLeaderState = loads; }

    // After each server pass: the players that joined and left since.
    void update();

    // The leader's UUID; empty while nobody has joined.
    std::string leader() const;
    // The world id of the peer's hero; 0 without one.
    uint64_t heroOf(int32_t peerId) const;

    // The session the match plays in: the live one, made when there is
    // none; null when it cannot be made.
    static Kiv::Gameplay::CGameSession* session();

    // The readers, for the running match (nothing without one); `peerId`
    // is the sending connection's peer.
    static void receivePlayerSetUp(int32_t peerId, const uint8_t* packet, uint32_t length);
    static void receiveKick(int32_t peerId, const uint8_t* packet, uint32_t length);

private:
    struct Player {
        int32_t mPeerId;
        std::string mUuid;
        uint64_t mHero = 0;
    };

    void spawnHero(int32_t peerId, const uint8_t* packet, uint32_t length);
    void kick(int32_t peerId, const uint8_t* packet);
    // Slot 0 takes the leader's hero and the peers are told; emptied while
    // the leader has none.
    void announceHost();
    Player* find(int32_t peerId);
    const Player* find(int32_t peerId) const;
    void say(const char* format, ...) __attribute__((format(printf, 2, 3)));
    static bool isLeader(void* self, const char* uuid);

    Kiv::Gameplay::GameServer& mServer;
    // In the order they joined.
    std::vector<Player> mPlayers;
    static constexpr int32_t kNoLeader = -1;
    // The leader the status lines named last.
    int32_t mLeaderPeer = kNoLeader;
    bool mbLoadsLeaderState = false;
};

} // namespace Kiv::Solvane
