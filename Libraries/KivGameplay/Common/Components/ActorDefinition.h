#pragma once
// The design-data records an actor is built from, as they lie in a loaded
// definition blob: "SimpleActor" with its locators, navigation-agent
// settings and abilities. Only the fields the components read are named;
// the others keep their place as raw bytes. Lists are null-terminated arrays
// of pointers to records.
#include <cstddef>
#include <cstdint>

namespace Kiv::Gameplay {

// "Locator": a named point of an actor in the actor's own space.
struct LocatorDefinition {
    const char* mpName; // null or empty: an unnamed locator
    const char* mpAliases[5]; // each may be null
    float mPosition[3];
    float mRotation[3]; // degrees about x, y and z
    float mScale[3]; // not read by the locator set
    uint8_t mbFollowAim;
};

// "NavAgent": the navigation-agent settings of an actor.
struct NavAgentDefinition {
    const char* mpNavMeshName; // the navigation mesh the agent walks on
    float mSettingsA[4];
    uint8_t mFlags[3];
    float mSettingsB[5];
};

// The charge settings embedded in an ability entry: how many charges the
// ability holds and how they come back. Abilities of one actor that name the
// same charge share it; an empty name gives the ability a charge of its own.
struct AbilityChargeDefinition {
    const char* mpName; // null or empty: a private charge
    float mMaxCharges;
    float mRefillAmount; // charges per refill
    float mRechargeDuration; // seconds per charge of gradual recharge; negative: none
    float mRefillCooldown; // seconds until every charge comes back at once
    float mUseCooldown; // seconds the ability is unavailable after each use
    uint8_t mbStartsEmpty;
    uint8_t mbConsumeWhole; // a use drops the count to the whole part of count - 1
    int32_t mRoundingMode; // of the maximum: 1 up, 2 down, 3 nearest (halves away from 0); else none
};

// "Ability": one ability entry of an actor.
struct AbilityDefinition {
    const char* mpName; // FNV-1a: the ability's id; lookup2: its builder
    const char* mpDefaultKeyName; // FNV-1a: the key bound to the ability; may be null
    const char* mpDataName; // the ability's data record in definition pool 0; may be null
    const char* mpTexts[5];
    AbilityChargeDefinition mCharge;
    uint8_t mUnnamed[4]; // not read
    float mBaseRange;
    uint8_t mSettings[8];
    // How long the player's request waits for the ability to be ready
    // (seconds); 0 or less: the waiting queue's own window.
    float mInputBufferTime;
    // How the player's aim point is formed: 0 and 2 at the chosen target,
    // 1 toward it at the range, 3 along the movement or facing, 4 at the
    // caster; any other value along the aim direction.
    int32_t mAimMode;
    float mAimConeAngle; // degrees: half-angle of the wide aim-assist cone
    float mAimPriorityConeAngle; // degrees: the preferred cone; outside (0, 180) the wide one
    uint8_t mSettingsMid[4];
    uint8_t mbExclusive; // running exclusive abilities end when another one starts
    uint8_t mbIgnoresSetBlock;
    uint8_t mbUsableWhileDisabled; // also while its actor is dead or disabled
    uint8_t mbPlayOnSpawn; // the actor plays the ability each time it is spawned
    uint8_t mbPlayOnDeath; // the actor plays the ability when it dies, once per life
    uint8_t mSettingsTail[55];
    // The aim indicator drawn while the player aims: 0 none, 1 circle, 2
    // line, 3 cone; the line's width, the cone's opening (degrees) and the
    // circle's radius.
    int32_t mAimIndicatorShape;
    float mAimIndicatorWidth;
    float mAimIndicatorAngle;
    float mAimIndicatorRadius;
    uint8_t mbRepeatWhileHeld; // a held input plays the ability again
    uint8_t mbChainDash; // such a replay also needs the player's chain-dash preference
    uint8_t mSettingsEnd[54];
};

// "AbilitySet": the abilities of an actor.
struct AbilitySetDefinition {
    const AbilityDefinition* const* mppAbilities;
};

// "SimpleActor": an actor definition.
struct ActorDefinition {
    float mRadius; // the actor's body radius
    alignas(8) uint8_t mRepresentation[80];
    const LocatorDefinition* const* mppLocators;
    NavAgentDefinition mNavAgent;
    AbilitySetDefinition mAbilitySet;
};

static_assert(sizeof(LocatorDefinition) == 88 && offsetof(LocatorDefinition, mPosition) == 48 &&
              offsetof(LocatorDefinition, mbFollowAim) == 84);
static_assert(sizeof(NavAgentDefinition) == 48 && offsetof(NavAgentDefinition, mFlags) == 24 &&
              offsetof(NavAgentDefinition, mSettingsB) == 28);
static_assert(sizeof(AbilityChargeDefinition) == 40 && offsetof(AbilityChargeDefinition, mbStartsEmpty) == 28 &&
              offsetof(AbilityChargeDefinition, mRoundingMode) == 32);
static_assert(sizeof(AbilityDefinition) == 272 && offsetof(AbilityDefinition, mCharge) == 64 &&
              offsetof(AbilityDefinition, mBaseRange) == 108 && offsetof(AbilityDefinition, mbExclusive) == 140 &&
              offsetof(AbilityDefinition, mbUsableWhileDisabled) == 142 &&
              offsetof(AbilityDefinition, mbPlayOnSpawn) == 143 && offsetof(AbilityDefinition, mbPlayOnDeath) == 144);
static_assert(offsetof(AbilityDefinition, mInputBufferTime) == 120 && offsetof(AbilityDefinition, mAimMode) == 124 &&
              offsetof(AbilityDefinition, mAimConeAngle) == 128 &&
              offsetof(AbilityDefinition, mAimPriorityConeAngle) == 132 &&
              offsetof(AbilityDefinition, mAimIndicatorShape) == 200 &&
              offsetof(AbilityDefinition, mAimIndicatorWidth) == 204 &&
              offsetof(AbilityDefinition, mAimIndicatorAngle) == 208 &&
              offsetof(AbilityDefinition, mAimIndicatorRadius) == 212 &&
              offsetof(AbilityDefinition, mbRepeatWhileHeld) == 216 && offsetof(AbilityDefinition, mbChainDash) == 217);
static_assert(sizeof(ActorDefinition) == 152 && offsetof(ActorDefinition, mRepresentation) == 8 &&
              offsetof(ActorDefinition, mppLocators) == 88 && offsetof(ActorDefinition, mNavAgent) == 96 &&
              offsetof(ActorDefinition, mAbilitySet) == 144);

} // namespace Kiv::Gameplay
