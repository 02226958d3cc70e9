#pragma once
// "RogueCombatDirector": rations the enemies' strong abilities. For each
// ability kind the chapter names a number of dispensers; each, at random
// intervals, gives the kind's token buff (for a limited time) to one random
// actor that carries the kind's marker buff. One director runs per room:
// the level flag below is 1 while it runs, a second one ends itself at
// once, and the players' leaving the room resets the flag and ends it.
#include <cstdint>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class CLevelLogic;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::CombatDirector {

// Level flag (not replicated): 1 while a director runs.
constexpr uint32_t kSingleton = 0xebf91daa;
// The players leave the room.
constexpr uint32_t kRoomTransitionOut = 0xa47d5245;
// The pacing portal makes every interval this much as long.
constexpr float kPacingFactor = 0.75f;

// The chapter map's token blocks, one per kind in kind order.
namespace TokenBlockLayout {
constexpr uint32_t kFirst = 12;
constexpr uint32_t kStride = 16;
constexpr uint32_t kCount = 0;    // i32
constexpr uint32_t kMinimum = 4;  // f32 seconds
constexpr uint32_t kMaximum = 8;  // f32 seconds
constexpr uint32_t kDuration = 12; // f32 seconds
} // namespace TokenBlockLayout

using Filter = void (*)(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

enum Kind : uint32_t { kUltimate, kAlly, kDash, kSpecialMelee, kSpecialRanged, kKindCount };

struct KindNames {
    const char* mpMarker;
    const char* mpToken;
    Filter mpFilter;
};
// The kinds in the order their dispensers are made.
const KindNames& kind(uint32_t index);

// Actor filters: the kind's marker buff is required (bit 29 set as well).
void requiredBuffFilterUltimate(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void requiredBuffFilterAlly(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void requiredBuffFilterDash(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void requiredBuffFilterSpecialMelee(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void requiredBuffFilterSpecialRanged(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

// `count` random-interval timers on the logic (none below 1), interval
// drawn in [factor x minimum, factor x maximum], dispenser i first waiting
// 1.0 + 0.4 x factor x minimum x i seconds more; each run selects at most
// one random marker bearer and gives it the token for `duration` seconds.
void addTokenDispensers(Kiv::Gameplay::CLevelLogic* logic, const char* tokenBuff, Filter filter, int32_t count,
                        float minimum, float maximum, float duration, float factor);

void buildDirector(Kiv::Gameplay::CLevelLogic* logic);

} // namespace Kiv::Solvane::CombatDirector
