#pragma once
// The run of a boss room's flow for the encounter scenarios: a listener
// level logic that tracks the living heroes as the run's players at its
// start (as the chapter flow does when the run starts) and notes the
// flow's events as they are heard, and a clock that plays the world's
// frames and prints, in the frame they happen, each event heard, each
// boss bar shown or closed, each change of the simulation speed, what the
// level-logic watch sees (actors, level logics, level variables, the local
// hero's buffs, HUD elements, announcements) and each frame the peer is
// sent (in hex), and a state line whenever the caller's state text
// changed. `await` plays until an event is heard; when the game did not
// raise it in time, the driver raises it as its raiser would, and the line
// says so.
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "Testing/Scenarios/LevelLogicWatch.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace Kiv::Gameplay {
class CActor;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::Testing {
class RogueFlowWorld;
}

namespace Kiv::Testing {

class RecordingConnection;
class ScenarioTrace;

namespace BossFlow {

struct NamedEvent {
    uint32_t mEvent;
    const char* mpName;
};

// Starts the listener of the events (a table that outlives the run) on the
// world's level; the times each event was heard start at 0.
void listen(Kiv::Solvane::Testing::RogueFlowWorld& flow, std::span<const NamedEvent> events);
// How often the event was heard since `listen`.
size_t heardCount(uint32_t event);

// The host's side of a room shared with one remote peer: `local` is this
// machine's player, the peer's connection controls `remote`, so what is
// addressed to a hero reaches that hero's machine.
void hostForPeer(Kiv::Gameplay::CActor* local, Kiv::Gameplay::CActor* remote, const RecordingConnection& peer);
// The replaying client's side: `own` is this machine's player.
void playAsClient(Kiv::Gameplay::CActor* own);
// On a client the heroes come with the host's frames: once the live actor
// of the hero's symbol stands in the world, this machine plays it (kept in
// `own`; nothing while it has not arrived or once it is played).
void playOnArrival(Kiv::Gameplay::WeakHandle& own, const char* symbol);

// Raises the event on every level logic with the actor as the event's actor.
void raiseFrom(uint32_t event, Kiv::Gameplay::CActor* actor);

// A hero of the heroes' team as a session makes a player's hero: the player
// archetype's actor of the hero (its attributes, abilities, body and combat
// part), named, with a loadout of the mode's (or the hero's) list, the local
// players' flags and the mode's start buffs, announced ready and spawned;
// then respawned, revived, at the spot, as the chapter answers a hero's
// ready (its spawn buffs take hold). The actions run through the queue and
// replicate. Null when no actor could be made.
Kiv::Gameplay::CActor* spawnHero(const char* symbol, const Kiv::Math::Vector3& at, const Kiv::Math::Vector3& facing);

class Clock {
public:
    static constexpr float kDelta = 0.05f;

    // `state` gives the text of the flow's state; it is printed when it
    // changed, checked every frame.
    // `names` names what the watch sees; a boss bar's actor is named from
    // its actors.
    Clock(ScenarioTrace& trace, Kiv::Solvane::Testing::RogueFlowWorld& flow, const RecordingConnection& peer,
          const LevelLogicNames& names, std::function<std::string()> state);
    ~Clock();
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    void run(float seconds);
    // Plays until `event` has been heard `times` times since `listen` (at
    // most `seconds`); else raises it from the actor, naming `raiser`. True
    // when the game raised it.
    bool await(uint32_t event, float seconds, const char* raiser, Kiv::Gameplay::CActor* actor, size_t times = 1);
    double now() const { return double(float(mFrames) * kDelta); }

private:
    static void onBossBar(void* self, Kiv::Gameplay::CActor* boss);
    static void onBossBarClosed(void* self);
    void frame();
    void report();

    ScenarioTrace& mTrace;
    Kiv::Solvane::Testing::RogueFlowWorld& mFlow;
    const RecordingConnection& mPeer;
    LevelLogicNames mNames;
    LevelLogicWatch mWatch;
    std::function<std::string()> mState;
    int mFrames = 0;
    size_t mEvents = 0;
    size_t mPackets = 0;
    double mSpeed = 1.0;
    std::string mLastState;
};

} // namespace BossFlow

} // namespace Kiv::Testing
