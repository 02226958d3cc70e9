#pragma once
// The GrimVelk crossbow fighter: its nine bolts (aimed shot, split shot and
// rapid fire, each per elite tier) and its four abilities. Linked at
// start-up in the unit's table order; the abilities this unit does not
// script yet are linked with empty builders, so every name the data uses
// is found.
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CShot;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::GrimVelkCrossbow {

// The unit's effect table: the bolt's core and trail; per ability (aimed
// shot, rapid fire, split shot) the charge, its sound and the muzzle; the
// jump's streamer and sound.
constexpr const char* kBoltCore =
    "build://Effects/Characters/Enemies/GrimVelk/GrimVelk_CrossbowProjectile/GrimVelk_CrossbowProjectile_Arrow.pfx";
constexpr const char* kBoltTrail =
    "build://Effects/Characters/Enemies/GrimVelk/GrimVelk_CrossbowProjectile/GrimVelk_CrossbowProjectile_Trail.pfx";
constexpr const char* kCharging =
    "build://Effects/Characters/Enemies/GrimVelk/GrimVelk_CrossbowCharging/GrimVelk_CrossbowCharging.pfx";
constexpr const char* kMuzzleFlash =
    "build://Effects/Characters/Enemies/GrimVelk/GrimVelk_CrossbowMuzzleFlash/GrimVelk_CrossbowMuzzleFlash.pfx";
constexpr const char* kStreamer = "build://Effects/Common/Energy/Energy_Streamer/Energy_Streamer.pfx";
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";

// A bolt flies straight toward the point kBoltReach from its fighter on the
// line through its aim point, for at most kBoltLifetime s, and hits the
// first actor of another team it touches.
constexpr float kBoltReach = 75.0f;
constexpr float kBoltLifetime = 2.0f;
constexpr uint64_t kBoltDamageFlags = 0x400c000;

// One bolt definition: its name and the builder's three numbers.
struct Bolt {
    const char* mpName;
    float mDamage;
    float mRadius;
    float mSpeed;
};
constexpr Bolt kBolts[] = {
    {"Crossbow_AimedShot_Shot_Common", 6.0f, 0.3f, 45.0f},
    {"Crossbow_AimedShot_Shot_Veteran", 6.0f, 0.35f, 45.0f},
    {"Crossbow_AimedShot_Shot_Champion", 6.0f, 0.4f, 45.0f},
    {"Crossbow_SplitShot_Shot_Common", 6.0f, 0.35f, 35.0f},
    {"Crossbow_SplitShot_Shot_Veteran", 6.0f, 0.35f, 35.0f},
    {"Crossbow_SplitShot_Shot_Champion", 6.0f, 0.35f, 35.0f},
    {"Crossbow_RapidFire_Shot_Common", 6.0f, 0.35f, 35.0f},
    {"Crossbow_RapidFire_Shot_Veteran", 6.0f, 0.35f, 35.0f},
    {"Crossbow_RapidFire_Shot_Champion", 6.0f, 0.35f, 35.0f},
};

void buildBolt(Kiv::Gameplay::CShot* shot, void* presentation, float damage, float radius, float speed);

struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
};
UnitLinks links();

} // namespace Kiv::Solvane::GrimVelkCrossbow
