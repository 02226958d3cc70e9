#pragma once
// Wendolvast, the second boss of the two-boss fight of the Streets: his
// persistent and friend-dead buffs, the damage marker his shots leave, the
// death, the power-bounce leap and slam, the minigun and its spread form,
// the airburst rocket, and the fire barrage and big-shot mortars. All 16
// definitions are linked at start-up in table order.
//
// The mortar's shell list is exported: the two-boss fight's barrage builds
// it with its own mover point and placement radius.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CAbility;
class CBuff;
class CShot;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::Wendolvast {

constexpr const char* kPersistent = "Buff_Boss_Wendolvast_Persistent";
constexpr const char* kFriendDead = "Buff_Boss_Wendolvast_FriendDead";
constexpr const char* kTriggerDamage = "Buff_Wendolvast_Trigger_Damage";
// The arena locators the power bounce leaps toward (A without the phase-3
// marker, B with it).
constexpr uint32_t kBounceLocatorA = 0xa6bf472a;
constexpr uint32_t kBounceLocatorB = 0xa4bf4404;
// The mortars' launch locator.
constexpr uint32_t kMortarLocator = 0x37cf5779;
// The death's level event, Boss_Wendolvast_Defeated (the key the two-boss
// room's encounter waits for, its WendolvastDied, which counts the death),
// and the tags of the death's and the shells' intangibility.
extern const uint32_t kDefeatedEvent;
extern const uint32_t kDeathIntangibilityTag;
extern const uint32_t kShellIntangibilityTag;

using PointFn = Kiv::Math::Vector3 (*)(Kiv::Gameplay::TimelineContext& context);

// The flight time of a shell: e + b + (d - b) x r / 2^31 for one rand()
// draw r, in single precision.
float shellFlightTime(float b, float d, float e, int32_t draw);

// One shell: the mover spawned at `point` (a random navigation-mesh point
// within `placement` of it; the fast mover in hard mode), made intangible,
// plaque-less and destroyed t + 0.1 s later, the shell lobbed at it
// (radius a, flight time t), its warning (radius 1.1 a, t scaled) and the
// selection cleared: seven elements. t is drawn now. The mover's
// intangibility carries the call site's tag (0: Wendolvast's own).
Kiv::Gameplay::TimelineElementList fireBarrageShellList(float a, float b, float d, float e, PointFn point,
                                                        float placement, uint32_t intangibilityTag = 0);

void buildPersistent(Kiv::Gameplay::CBuff* buff);
void buildDeath(Kiv::Gameplay::CAbility* ability);
void buildPowerBounce(Kiv::Gameplay::CAbility* ability, bool enraged);
void buildMinigun(Kiv::Gameplay::CAbility* ability, uint32_t volleys, bool spread);
void buildAirburst(Kiv::Gameplay::CAbility* ability);
void buildFireBarrage(Kiv::Gameplay::CAbility* ability);
void buildBigShot(Kiv::Gameplay::CAbility* ability);
void buildMinigunShot(Kiv::Gameplay::CShot* shot, void* presentation, bool hardMode);
void buildAirburstShot(Kiv::Gameplay::CShot* shot, void* presentation);
void buildFireBarrageShot(Kiv::Gameplay::CShot* shot, void* presentation);
void buildBigShotShot(Kiv::Gameplay::CShot* shot, void* presentation);

// Tests' views of the file's callbacks.
namespace Callbacks {
Kiv::Math::Vector3 dashPointNearLocatorA(Kiv::Gameplay::TimelineContext& context);
Kiv::Math::Vector3 dashPointNearLocatorB(Kiv::Gameplay::TimelineContext& context);
Kiv::Math::Vector3 randomPointNearTarget(Kiv::Gameplay::TimelineContext& context);
// The minigun shot's seven draws from its own seed, in order.
struct MinigunDraws {
    float mValues[7];
};
MinigunDraws minigunDraws(Kiv::Gameplay::CShot* shot);
} // namespace Callbacks

struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
};
UnitLinks links();

} // namespace Kiv::Solvane::Wendolvast
