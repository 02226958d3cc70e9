#pragma once
// The move from one room to the next: "RogueTransitions" counts and fades
// the heroes out, pauses the narration, sends every hero toward its exit
// and hands over to "RogueTransitions_RoomIntermission", which waits until
// every hero stands in the new room's bounds (the failsafe buff teleports
// stragglers) before the room's transition in; the transition in clears the
// old room's actors, spawns the new room's crates and boundary lines and
// fades the heroes back in. The fade, fade-to-black and boundary-line buffs
// give it its look. Frame thread only.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <span>
#include <cstdint>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class CActor;
class CBuff;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::RoomTransitions {

// Events.
constexpr uint32_t RogueBuffEvent_TransitionFadeOut = 0x32f928a8;
constexpr uint32_t RogueBuffEvent_TransitionFadeIn = 0xb50e787b;
constexpr uint32_t RogueBuffEvent_OnRoomBoundsEntered = 0x492dbbc7;
constexpr uint32_t RoomIntermission_End = 0x649d3eec;

// Level variables and actor groups.
constexpr uint32_t kRogueVar_ReliableAlliesTransitionValue = 0x6d5ae29e;
constexpr uint32_t kGroupRoomActors = 0x303f7eb2;
constexpr uint32_t kGroupLeftoverActors = 0x0e6e2f6c;

// A spawn callback: the spawned actor joins the room's tracked actors
// (cleared with the room); nothing without the set.
void joinRoomActors(Kiv::Gameplay::CActor* actor, float x, float y, float z, float fx, float fy, float fz);

// The locator every hero walks to through a portal of type 19, and the
// name an unset exit variable stands for.
constexpr uint32_t kFixedExitLocator = 0x00a87ebd;
constexpr uint32_t kDefaultExitLocator = 0x38162377;
constexpr int32_t kFixedExitPortalType = 19;
constexpr uint32_t kStatRoomTransitions = 218;

constexpr float kFadeSeconds = 0.24f;

// The black fade's strength: rising as p squared in state 4 and falling as
// (1 - p) squared in state 5, p being the part of the fade time since the
// state changed (held to [0, 1]); 0 in any other state.
float fadeAmount(int32_t state, float changedAt, float now);

// The exit line's look, by the stored room state and the two values the
// line was applied with (next-room value, next-room flag).
struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
Rgba exitColour(int32_t state, float nextValue, int32_t nextFlag);
// The glow: the same choice as fractions of 255, glow orange while closed.
Kiv::Math::Vector3 exitGlow(int32_t state, float nextValue, int32_t nextFlag);
float exitWall(int32_t state);

// Whether the lines are drawn in the game-mode kind's room.
bool entryLineDrawn(int32_t kind, int32_t roomId);
bool exitLineDrawn(int32_t kind, int32_t roomId);

// The values the boundary lines get from the next room's type.
int32_t nextRoomFlag(int32_t nextType);
float nextRoomValue(int32_t nextType);

// The failsafe's room check: no bounds set, or the hero last entered the
// current (non-zero) bounds.
bool inCurrentRoom(uint32_t currentBounds, uint32_t lastBounds);

// The intermission's selection: actors carrying the wrong-room marker,
// living and dead.
void wrongRoomActors(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

// The largest "Buff_PermaUpgrade_Vonnel_008_ReliableAllies" stack count of
// the run's selection times the tuning value.
Kiv::Gameplay::ValueWord reliableAlliesValue(Kiv::Gameplay::LevelLogicRunContext& context);

// Where the transition ability aims for the named locator (the value of an
// exit variable): the break room's first exit start when leaving one, the
// arena's exit in a hub; the locator's x and z are kept in the buff, and a
// missing locator keeps the position kept before (the origin at first).
Kiv::Math::Vector3 exitPointForAbility(Kiv::Gameplay::CBuff* buff, uint32_t locator);
// Where the failsafe teleports for the entry variable's value: the arena's
// entry in a hub; a missing locator gives the origin, a locator of 0 keeps
// the position kept before.
Kiv::Math::Vector3 entryPointForTeleport(Kiv::Gameplay::CBuff* buff, uint32_t locator);

// The position the buff keeps (x, 0, z); false before any was kept.
bool keptPosition(const Kiv::Gameplay::CBuff* buff, Kiv::Math::Vector3& out);

// The room state and the game time of its last change, as the buff keeps
// them (-1 and 0 before the first update).
void trackRoomState(Kiv::Gameplay::CBuff* buff, float now);
int32_t trackedRoomState(const Kiv::Gameplay::CBuff* buff);
float trackedChangeTime(const Kiv::Gameplay::CBuff* buff);

// The actor definitions the transitions spawn (boundary lines, crates).
std::span<const char* const> spawnedActors();

} // namespace Kiv::Solvane::RoomTransitions
