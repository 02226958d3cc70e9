#pragma once
// The GrimVelk crossbow fighter: its nine bolts (aimed shot, split shot and
// rapid fire, each per elite tier) and its four abilities, linked at
// start-up in the unit's table order, and the steps the abilities share.
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CAbility;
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
// The jump's landing zone.
constexpr const char* kOozeNova = "*AOE_Ooze_Nova*";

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

// The four abilities.
void buildAimedShot(Kiv::Gameplay::CAbility* ability);
void buildSplitShot(Kiv::Gameplay::CAbility* ability);
void buildRapidFire(Kiv::Gameplay::CAbility* ability);
void buildJump(Kiv::Gameplay::CAbility* ability);

// ---- steps the abilities share (only while a definition builds) ----------------

// The crossbow's launch points: the centre slot and the four side slots.
constexpr uint32_t kShotDefault = 0xb352f3a3; // "Shot_Default"
constexpr uint32_t kPairLeft = 0xcff71b1b;
constexpr uint32_t kPairRight = 0x43cab219;
constexpr uint32_t kOuterLeft = 0xd0f71cae;
constexpr uint32_t kOuterRight = 0x40caad60;
// spawnLine's angle that draws the line straight ahead.
constexpr float kStraightAhead = -500.0f;

// The charge glowing on the right hand for `seconds`, following it.
Kiv::Gameplay::PfxParams chargeEffect(float seconds);
// An FMOD event on the fighter that stops when the ability ends.
Kiv::Gameplay::SoundParams heldSound(const char* path);
// The muzzle flash at the crossbow's "Muzzle".
Kiv::Gameplay::PfxParams muzzleFlash();
// One bolt of the named definition along the facing from the locator; the
// speed offset and the yaw pair {yaw, 0} only when not 0.
Kiv::Gameplay::ShootProjectileParams boltLaunch(const char* shot, uint32_t locator, float speedOffset = 0.0f,
                                                float yaw = 0.0f);
// A line 75 long of style 3, `seconds` times the attack-time scale; on the
// fighter itself, or carried by its own locator turned by `angle`.
Kiv::Gameplay::TimelineElementList lineWarning(float halfWidth, float seconds, float opacity, bool onOwner,
                                               float angle);
// The split shot's slowing of a bolt `yaw` degrees off the facing.
float splitSpeedOffset(float yaw);
// One AB_BehaviorList holding the list (null when not created).
Kiv::Gameplay::TimelineElement* sequenceOf(Kiv::Gameplay::TimelineElementList list);

struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
};
UnitLinks links();

} // namespace Kiv::Solvane::GrimVelkCrossbow
