#pragma once
// What a local session does each time it starts a game mode on this device:
// the mode itself, then the device's saved state applied to the new world
// (unless the mode's own level logic applied it at its start), then local
// player 0 joins with the saved hero (the hero list's first hero when the
// save names none): a player actor on the players' team, driven by this
// device through its player controller, set up with the local player's
// flags, announced ready and connected, and spawned where it was made.
//
// While it lives it also follows switches of game mode: the session keeps
// its level while a local player has an actor, so on a switch the local
// player leaves the level (its slot is emptied) and the session goes on to
// the named mode, whose start joins the player again. When it goes, the
// player's slot is emptied.
#include <cstdint>

namespace Kiv::Base {
class WString;
}
namespace Kiv::Gameplay {
class CActor;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

// Makes the actor local player 0's: the actor of slot 0, driven by this
// device through a player controller, flagged as the local player's (the
// offers and screens of that player reach this device). On a host it is the
// host's player as well (announceHostPlayer).
void setUpLocalPlayerActor(Kiv::Gameplay::CActor* actor);
// A local player's actor takes its player's movement and ability requests
// on this side, whichever slot it plays (it gets the authoritative player
// controller once, and the local player's flag); nothing for null.
void takeLocalRequests(Kiv::Gameplay::CActor* actor);
// On a host (server and client in one process) local player 0 is the
// session's host player: player slot 0 takes the actor and the connected
// peers learn it ("PktNotifyBecomingHost"). Elsewhere, and for null,
// nothing: a client learns the host from its server.
void announceHostPlayer(Kiv::Gameplay::CActor* actor);
// Local player 0 leaves this device's session: its local slot is emptied,
// and player slot 0 when it holds the same actor.
void releaseLocalPlayerActor();

class LocalSessionStart {
public:
    LocalSessionStart();
    ~LocalSessionStart();
    LocalSessionStart(const LocalSessionStart&) = delete;
    LocalSessionStart& operator=(const LocalSessionStart&) = delete;

    // The mode, then local player 0 joins and is announced ready.
    void startMode(const char* modeName);
    // The mode and the saved state only (the mode's symbol hashed; an empty
    // name gives the key 0).
    void createMode(const char* modeName);

    // The hero local player 0 plays: the save's hero when the hero list has
    // it, else the list's first; 0 without a list.
    static uint32_t localHero();
    // Local player 0's actor of the hero; null when it could not be made.
    static Kiv::Gameplay::CActor* joinLocalPlayer(uint32_t heroId);
    // The same for the local player slot (0 to 3), its player named `name`.
    static Kiv::Gameplay::CActor* joinLocalPlayer(uint32_t heroId, uint32_t slot, const Kiv::Base::WString& name);

private:
    static void onSwitchMode(void* self, const char* modeName);

    bool mbJoined = false;
};

} // namespace Kiv::Solvane
