#pragma once
// The shuriken fighter of ThornKeep: homing stars by tier, burning stars
// that fly out and come back (the fire throw and the searing winds) and the
// twelve-star infernal vortex. Its 14 records link at start-up in the
// unit's table order, so "Shuriken_InfernalVortex_Shot" heads the shot list
// and "Shuriken_Infernal_Vortex" the ability list.
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CAbility;
class CShot;
struct ShootProjectileParams;
struct ShotContext;
struct ShotVisuals;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::ShurikenAbilities {

// The unit's effect paths.
constexpr const char* kStarCore = "build://Effects/Characters/Vonnels/Tools/Shuriken/Shuriken_Core/Shuriken_Core.pfx";
constexpr const char* kStarTrail =
    "build://Effects/Characters/Vonnels/Tools/Shuriken/Shuriken_Trail/Shuriken_Trail.pfx";
constexpr const char* kKunaiTrail = "build://Effects/Characters/Vonnels/Tools/Kunai/Kunai_Trail/Kunai_Trail.pfx";
constexpr const char* kImpact = "build://Effects/Common/Fire/Fire_Explosion_Small/Fire_Explosion_Small.pfx";
constexpr const char* kCharge = "build://Effects/Prototyping/FromEmberwake/EnergyCharge/EnergyCharge.pfx";
constexpr const char* kMuzzle = "build://Effects/Prototyping/FromEmberwake/ProjectileMuzzle/ProjectileMuzzle.pfx";
// Packed 0xAABBGGRR.
constexpr uint32_t kPlainColour = 0xff666666;
constexpr uint32_t kFireColour = 0xff267fff;

// The shots' presentation: the projectile effect, the trail (extra effect
// 0) and the impact (extra effect 1), the orientation flag (flag bit 0), two
// tints, the value handed to the projectile effect (effect value 0) and the
// impact size (effect value 1). Nothing for a null record.
enum class StarLook : uint32_t { kStar, kFire, kVortex };
void fillPresentation(Kiv::Gameplay::ShotVisuals* visuals, StarLook look);

// The shot builders (the presentation record may be null).
void buildStarShot(Kiv::Gameplay::CShot* shot, void* presentation, float turnRate);
void buildFireStarShot(Kiv::Gameplay::CShot* shot, void* presentation, float speed, float distance, float damage);
void buildVortexShot(Kiv::Gameplay::CShot* shot, void* presentation);

// The ability builders.
void buildThrow(Kiv::Gameplay::CAbility* ability);
void buildThrowFire(Kiv::Gameplay::CAbility* ability);
void buildSearingWinds(Kiv::Gameplay::CAbility* ability);
void buildInfernalVortex(Kiv::Gameplay::CAbility* ability);

// The condition of a fire star's world contact: raises the shot's turn-back
// counter by one and always holds (nothing without a shot).
bool countCondition(Kiv::Gameplay::ShotContext& context);

// Six or five AB_ShootProjectile, in argument order; the number appended.
uint32_t appendShots6(Kiv::Gameplay::Timeline& list, const Kiv::Gameplay::ShootProjectileParams& first,
                      const Kiv::Gameplay::ShootProjectileParams& second,
                      const Kiv::Gameplay::ShootProjectileParams& third,
                      const Kiv::Gameplay::ShootProjectileParams& fourth,
                      const Kiv::Gameplay::ShootProjectileParams& fifth,
                      const Kiv::Gameplay::ShootProjectileParams& sixth);
uint32_t appendShots5(Kiv::Gameplay::Timeline& list, const Kiv::Gameplay::ShootProjectileParams& first,
                      const Kiv::Gameplay::ShootProjectileParams& second,
                      const Kiv::Gameplay::ShootProjectileParams& third,
                      const Kiv::Gameplay::ShootProjectileParams& fourth,
                      const Kiv::Gameplay::ShootProjectileParams& fifth);

// The unit's records by kind, in link order.
struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
};
UnitLinks links();

} // namespace Kiv::Solvane::ShurikenAbilities
