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

// "Ability": one ability entry of an actor.
struct AbilityDefinition {
    const char* mpName; // FNV-1a: the ability's id
    const char* mpDefaultKeyName; // FNV-1a: the key bound to the ability; may be null
    const char* mpDataName;
    const char* mpTexts[5];
    const char* mpChargeName; // first field of the embedded charge settings
    uint8_t mChargeSettings[32];
    uint8_t mSettings[168];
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
static_assert(sizeof(AbilityDefinition) == 272 && offsetof(AbilityDefinition, mpChargeName) == 64);
static_assert(sizeof(ActorDefinition) == 152 && offsetof(ActorDefinition, mRepresentation) == 8 &&
              offsetof(ActorDefinition, mppLocators) == 88 && offsetof(ActorDefinition, mNavAgent) == 96 &&
              offsetof(ActorDefinition, mAbilitySet) == 144);

} // namespace Kiv::Gameplay
