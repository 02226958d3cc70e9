#pragma once
// The rats in their three tiers (Feral, Rabid, Carrier): how they come up
// out of the ground, leave play and die, and their bite. Fourteen
// abilities and five shots, linked at start-up in the unit's table order;
// the definitions this unit does not script yet are linked with empty
// builders, so every name the data uses is found.
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CAbility;
class CShot;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::RatAbilities {

constexpr const char* kSpawn = "Rat_Spawn";
constexpr const char* kDespawn = "GracefulDespawn_Rat";
constexpr const char* kDeath = "Rat_Death";
constexpr const char* kBiteFeral = "Rat_Attack_Melee_Feral";
constexpr const char* kBiteRabid = "Rat_Attack_Melee_Rabid";
constexpr const char* kBiteCarrier = "Rat_Attack_Melee_Carrier";
constexpr const char* kLungeFeral = "Rat_Attack_Lunge_Feral";
constexpr const char* kLungeRabid = "Rat_Lunge_Lunge_Rabid";
constexpr const char* kLungeCarrier = "Rat_Lunge_Lunge_Carrier";
constexpr const char* kSummon = "Rat_Summon";

// The unit's shared effects.
constexpr const char* kSummonEffect = "build://Effects/Characters/Enemies/RabidRat/Rat_Call/Rat_Call.pfx";
constexpr const char* kSpitCoreEffect =
    "build://Effects/Characters/Enemies/RabidRat/Rat_Projectile_Core_Toxic/Rat_Projectile_Core_Toxic.pfx";
constexpr const char* kSpitTrailEffect =
    "build://Effects/Characters/Enemies/RabidRat/Rat_Projectile_Trail_Toxic/Rat_Projectile_Trail_Toxic.pfx";
constexpr const char* kVolleyChargeEffect = "build://Effects/Prototyping/FromEmberwake/EnergyCharge/EnergyCharge.pfx";
constexpr const char* kVolleyMuzzleEffect = "build://Effects/Common/Fire/Muzzle_Flash/MuzzleFlash_02.pfx";
// The toxin's green, packed 0xAABBGGRR.
constexpr uint32_t kToxinColour = 0xff009966;

// The bite of one tier: damage, cone range and hop distance (the hop runs
// at distance x 10/3 per second, times the attack-time scale).
struct Bite {
    float mDamage;
    float mRange;
    float mHop;
};
constexpr Bite kFeralBite{2.0f, 2.2f, 1.0f};
constexpr Bite kRabidBite{4.0f, 3.2f, 1.5f};
constexpr Bite kCarrierBite{8.0f, 4.2f, 2.5f};
constexpr float kBiteConeAngle = 60.0f;

void buildSpawn(Kiv::Gameplay::CAbility* ability);
void buildDespawn(Kiv::Gameplay::CAbility* ability);
// The death's wait is drawn once per build: 2.3 + 0.4 x U(0, 1).
void buildDeath(Kiv::Gameplay::CAbility* ability);
void buildBite(Kiv::Gameplay::CAbility* ability, const Bite& bite);

// The lunge of one tier: its riding shot, whether the dash probes beside
// its destination (the Carrier), whether it shakes the camera (all but the
// Feral), the headbutt's damage, the hit radius of shot and headbutt, and
// the dash length (covered at 2 x length per second, times the
// attack-time scale; the warning line is length + 2 long).
struct Lunge {
    const char* mpShot;
    uint32_t mCarrier;
    uint32_t mTier;
    float mDamage;
    float mRadius;
    float mLength;
};
constexpr Lunge kFeralLunge{"Rat_Lunge_Shot_Feral", 0, 0, 2.0f, 0.45f, 7.0f};
constexpr Lunge kRabidLunge{"Rat_Lunge_Shot_Rabid", 0, 1, 4.0f, 0.6f, 9.5f};
constexpr Lunge kCarrierLunge{"Rat_Lunge_Shot_Carrier", 1, 2, 8.0f, 1.3f, 12.5f};

void buildLunge(Kiv::Gameplay::CAbility* ability, const Lunge& lunge);
// The hitbox riding on the rat's "CenterBody" for 0.6 s (times the
// attack-time scale), dealing the lunge's damage to each actor it touches.
void buildLungeShot(Kiv::Gameplay::CShot* shot, void* presentation, const Lunge& lunge);
// The spit glob of size x (collision radius and effect size): an arc to
// the shot's target point in the flight time it was launched with,
// bursting at its end or against level geometry; 3 s at most.
constexpr const char* kSpitRabid = "Rat_SpitShot_Rabid";
constexpr const char* kSpitCarrier = "Rat_SpitShot_Carrier";
constexpr float kSpitRabidSize = 0.4f;
constexpr float kSpitCarrierSize = 0.55f;
void buildSpitShot(Kiv::Gameplay::CShot* shot, void* presentation, float size);
// Two waves of three 0.4 s beats, each wave raising the summon triggers.
void buildSummon(Kiv::Gameplay::CAbility* ability);

struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
};
UnitLinks links();

} // namespace Kiv::Solvane::RatAbilities
