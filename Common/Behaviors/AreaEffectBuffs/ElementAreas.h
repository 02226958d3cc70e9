#pragma once
// The element area buffs (flame, shadow flame, ooze, water, frost, toxin,
// lightning, mortar, self-destruct): each one row of settings over the
// element-suite machinery, and the lightning spawners.
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Solvane::AreaEffectBuffs {

enum class Emitter : uint8_t { kNone, kPulse, kStream };
// The rain of shadow fire is followed by the impact sound at the strike.
enum class Extra : uint8_t {
    kNone,
    kImpactSoundAtStrike,
    kSlamSoundOnApply,
    kOozeSoundAtStrike,
    kMechZone,
    kRainOfFire,
    kRainOfShadowFire
};

struct ElementMember {
    const char* mpName;
    int32_t mTeamMode;
    const char* mpSuite;
    bool mbZone;
    uint64_t mDamageFlags;
    float mFadeOutTime;
    float mExtraTickDelay;
    uint8_t mbRingOnly;
    Emitter mEmitter;
    const char* mpIgnition;
    Extra mExtra;
};

// Every member, in the order the unit links them.
std::span<const ElementMember> elementMembers();
// The member's builder, by its index in elementMembers().
Kiv::Gameplay::BuffBuilder elementBuilder(uint32_t index);
// Builds the named member on the buff (for tests and the dump); false for
// a name that is no member.
bool buildElement(Kiv::Gameplay::CBuff* buff, const char* name);

// The lightning spawners.
void buildLightningJitter(Kiv::Gameplay::CBuff* buff);
void buildLightningNearLowChance(Kiv::Gameplay::CBuff* buff);
void buildLightningFar(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::AreaEffectBuffs
