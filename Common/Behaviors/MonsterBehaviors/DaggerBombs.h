#pragma once
// The dagger fighter's bombs: the fire bomb lobbed onto its target's
// position, where a burning zone starts as the bomb lands, and the shadow
// bomb's three bombs landing around the target, each starting an expanding
// shadow-flame zone. The bombs only time the zones; the zones deal the
// damage. Builders run while the instance's scratch scope is open.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CAbility;
class CShot;
class TimelineContext;
struct ShootProjectileParams;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::DaggerBombs {

using ElementList = Kiv::Gameplay::TimelineElementList;

constexpr const char* kFireBombShot = "Daggers_FireBomb_Shot";
constexpr const char* kShadowBombShot = "Daggers_ShadowBomb_Shot";
// The launch locator of both bombs ("FireBomb").
constexpr uint32_t kBombLocator = 0xf1d81fc5;
// The bombs' elevation angles (radians).
constexpr float kFireElevation = 0.89759797f;
constexpr float kShadowElevation = 0.69813174f;

// The area records the bombs' zones name.
std::span<const char* const> zoneRecords();

void buildFireBombShot(Kiv::Gameplay::CShot* shot, void* presentation);
void buildShadowBombShot(Kiv::Gameplay::CShot* shot, void* presentation);
void buildFireBomb(Kiv::Gameplay::CAbility* ability);
void buildShadowBomb(Kiv::Gameplay::CAbility* ability);

// The 18 elements of the bomb throw, one record per element in timeline
// order: both locks, the stance buff, the turn, the flash, the animation,
// the charge effect, the prep sound, the wind-up wait, the strike marker,
// the throw sound, the muzzle flash, the three tier branches, the closing
// wait and both releases. Answers the number appended.
uint32_t appendBombThrow(Kiv::Gameplay::Timeline& list, const void* const (&records)[18]);

// One bomb of the shadow salvo.
struct Bomb {
    ElementList* mpLocator = nullptr;
    ElementList* mpWarning = nullptr;
    const Kiv::Gameplay::ShootProjectileParams* mpShot = nullptr;
};
// Per bomb: AB_BehaviorList (locator), AB_BehaviorList (warning),
// AB_ShootProjectile and AB_ClearSelection, twelve elements. The lists are
// moved into their elements.
uint32_t appendThreeBombs(Kiv::Gameplay::Timeline& list, const Bomb (&bombs)[3]);

// The shadow bombs' landing point: the target T plus `distance` along the
// caster-to-target direction turned by `turn` radians (the caster's facing,
// then the world's forward, when the target stands on the caster), at T's
// height, plus the ground jitter of three unit draws (angle, u, length).
Kiv::Math::Vector3 shadowLandingPoint(const Kiv::Math::Vector3& caster, const Kiv::Math::Vector3& casterFacing,
                                      const Kiv::Math::Vector3& target, float distance, float turn,
                                      float drawAngle, float drawU, float drawLength);

// The nine shadow-bomb locators, one per tier (landing distance 1.8, 2.0,
// 2.2) and zone (straight, turned by +75 and by -75 degrees): one
// AB_SpawnActor of "*GenericEffectsLocator*" on the caster's team at its
// landing point (the jitter drawn as it spawns), added to the selection.
ElementList spawnShadowBombLocatorPlain1();
ElementList spawnShadowBombLocatorPlain2();
ElementList spawnShadowBombLocatorPlain3();
ElementList spawnShadowBombLocatorElite1A();
ElementList spawnShadowBombLocatorElite1B();
ElementList spawnShadowBombLocatorElite1C();
ElementList spawnShadowBombLocatorElite2A();
ElementList spawnShadowBombLocatorElite2B();
ElementList spawnShadowBombLocatorElite2C();

} // namespace Kiv::Solvane::DaggerBombs
