#pragma once
// The GrimVelk polearm fighter: its leaping strike (a wind-up, a leap
// toward the target point and a circle strike warned where it lands) and
// its light and heavy cone swings. Three abilities, linked at start-up in
// that order.
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CAbility;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::GrimVelkPolearm {

constexpr const char* kLeapingStrike = "Polearm_LeapingStrike";
constexpr const char* kMeleeLight = "Polearm_MeleeLight";
constexpr const char* kMeleeHeavy = "Polearm_MeleeHeavy";

// The unit's effects, sounds and colours.
constexpr const char* kLeapCharge = "build://Effects/Prototyping/FromEmberwake/EnergyCharge/EnergyCharge.pfx";
constexpr const char* kLeapStreamer = "build://Effects/Prototyping/FromEmberwake/StreamerShot/StreamerShot.pfx";
constexpr const char* kStrikeGlow = "build://Effects/Common/Energy/Energy_Charging_Long/Energy_Charging_Long.pfx";
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr uint32_t kTint = 0xff6600ff;
constexpr uint32_t kSecondColour = 0xff33007f;

// The leaping strike's circle per tier (plain, first elite, second elite):
// radius and damage, warned 0.7 s where the fighter lands.
struct Strike {
    float mRadius;
    float mDamage;
};
constexpr Strike kStrikes[3] = {{3.5f, 6.0f}, {4.0f, 8.0f}, {4.5f, 10.0f}};
constexpr uint64_t kStrikeFlags = 0x4002000;
// The leap: 0.2 s toward the target point (stopping 1.125 short), 15 at most.
constexpr float kLeapDuration = 0.2f;
constexpr float kLeapShort = -1.125f;
constexpr float kLeapReach = 15.0f;

// A swing: its cone (range 5, 120 or 60 degrees by shape index 2 or 0),
// warning, timings, flash and effects; 6 to each actor of another team in
// the cone.
struct Swing {
    uint32_t mAnimation;
    float mFlash;
    const char* mpEffect;
    float mGlow;
    int32_t mConeIndex;
    float mConeAngle;
    float mWarning;
    float mOpacity;
    float mRecovery;
    bool mbWarnFirst; // the heavy swing warns before its sound and glow
};
constexpr float kSwingRange = 5.0f;
constexpr float kSwingDamage = 6.0f;
constexpr float kSwingWindup = 0.2f;
constexpr Swing kLight{0x19fa6ed0, 0.25f,
                       "build://Effects/Characters/Enemies/GrimVelk/GrimVelk_Polearm_Light/GrimVelk_Polearm_Light.pfx",
                       0.6f, 2, 120.0f, 0.3f, 0.55f, 1.1f, false};
constexpr Swing kHeavy{0xc0322153, 0.45f,
                       "build://Effects/Characters/Enemies/GrimVelk/GrimVelk_Polearm_Slash/GrimVelk_Polearm_Slash.pfx",
                       1.2f, 0, 60.0f, 0.6f, 0.75f, 1.5f, true};

void buildLeapingStrike(Kiv::Gameplay::CAbility* ability);
void buildSwing(Kiv::Gameplay::CAbility* ability, const Swing& swing);

std::span<const Kiv::Gameplay::AbilityDefinitionRecord> links();

} // namespace Kiv::Solvane::GrimVelkPolearm
