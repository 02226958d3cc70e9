#pragma once
// The design-data records a hero's animation adds to the engine's animation
// graph: the tuning record of the hero's animation definition, and the
// alias records through which one hero graph plays weapon-specific clips.
// Their type records (each type, its pointer and its list) register before
// main and on the first call of registerHeroAnimTypes.
#include "Common/DesignData/HeroAnimationLayout.h"
#include "Common/DesignData/WeaponType.h"
#include "KivGameplay/Client/Presentation/CAnimGraph.h"
#include "KivRTTI/Schema/TypeRegistration.h"

#include <cstddef>
#include <cstdint>

namespace Kiv::Solvane {

// The graph's clip name and the hero data's node it plays for one weapon.
struct AnimAlias {
    const char* mpAliasName;
    const char* mpClipName;
};

// The aliases of one weapon type: a null-terminated array.
struct WeaponAlias {
    WeaponType mWeaponType;
    const AnimAlias* const* mpAliases;
};

// The hero's animation definition (pool 0, under FNV-1a of its name). The
// first two fields are the engine's tuning record, which the CAnimGraph
// reads; the weapon aliases follow.
struct HeroAnimGraphTuning {
    const Kiv::Gameplay::AnimGraphParam* const* mTuningValues;
    const Kiv::Gameplay::AnimGraphClip* const* mAnimations;
    const WeaponAlias* const* mWeaponAliases;
};

static_assert(sizeof(AnimAlias) == 16 && alignof(AnimAlias) == 8);
static_assert(offsetof(AnimAlias, mpAliasName) == 0 && offsetof(AnimAlias, mpClipName) == 8);
static_assert(sizeof(WeaponAlias) == 16 && alignof(WeaponAlias) == 8);
static_assert(offsetof(WeaponAlias, mWeaponType) == 0 && offsetof(WeaponAlias, mpAliases) == 8);
static_assert(sizeof(HeroAnimGraphTuning) == 24 && alignof(HeroAnimGraphTuning) == 8);
static_assert(offsetof(HeroAnimGraphTuning, mTuningValues) == 0 && offsetof(HeroAnimGraphTuning, mAnimations) == 8 &&
              offsetof(HeroAnimGraphTuning, mWeaponAliases) == 16);
// The definitions sources write the records through these offsets.
static_assert(offsetof(HeroAnimGraphTuning, mTuningValues) == HeroAnimGraphTuningLayout::kTuningValues &&
              offsetof(HeroAnimGraphTuning, mAnimations) == HeroAnimGraphTuningLayout::kAnimations &&
              offsetof(HeroAnimGraphTuning, mWeaponAliases) == HeroAnimGraphTuningLayout::kWeaponAliases);
static_assert(offsetof(WeaponAlias, mWeaponType) == WeaponAliasLayout::kWeaponType &&
              offsetof(WeaponAlias, mpAliases) == WeaponAliasLayout::kAliases);
static_assert(offsetof(AnimAlias, mpAliasName) == AnimAliasLayout::kAliasName &&
              offsetof(AnimAlias, mpClipName) == AnimAliasLayout::kClipName);
static_assert(offsetof(Kiv::Gameplay::AnimGraphParam, mpName) == AnimGraphParamLayout::kName &&
              offsetof(Kiv::Gameplay::AnimGraphParam, mValue) == AnimGraphParamLayout::kValue);
static_assert(offsetof(Kiv::Gameplay::AnimGraphClip, mpName) == AnimClipLayout::kName &&
              offsetof(Kiv::Gameplay::AnimGraphClip, mPlayMode) == AnimClipLayout::kLoops &&
              offsetof(Kiv::Gameplay::AnimGraphClip, mSyncGroup) == AnimClipLayout::kSyncGroup &&
              offsetof(Kiv::Gameplay::AnimGraphClip, mSpeedGroup) == AnimClipLayout::kSpeedGroup &&
              offsetof(Kiv::Gameplay::AnimGraphClip, mpClip) == AnimClipLayout::kClip &&
              offsetof(Kiv::Gameplay::AnimGraphClip, mSpeed) == AnimClipLayout::kSpeed &&
              offsetof(Kiv::Gameplay::AnimGraphClip, mStartTrim) == AnimClipLayout::kStartTrim &&
              offsetof(Kiv::Gameplay::AnimGraphClip, mEndTrim) == AnimClipLayout::kEndTrim &&
              offsetof(Kiv::Gameplay::AnimGraphClip, mWeight) == AnimClipLayout::kWeight);
// The head of the tuning record is the engine's record.
static_assert(sizeof(Kiv::Gameplay::AnimGraphTuning) == 16 &&
              offsetof(Kiv::Gameplay::AnimGraphTuning, mpParameters) == offsetof(HeroAnimGraphTuning, mTuningValues) &&
              offsetof(Kiv::Gameplay::AnimGraphTuning, mpNodes) == offsetof(HeroAnimGraphTuning, mAnimations));

extern Kiv::RTTI::StructType gAnimAliasType;
extern Kiv::RTTI::StructType gWeaponAliasType;
extern Kiv::RTTI::StructType gHeroAnimGraphTuningType;

// Registers the nine records (AnimAlias, WeaponAlias, HeroAnimGraphTuning,
// each with its pointer and list) once; later calls add nothing. The
// weapon type they name registers with the design types.
void registerHeroAnimTypes();

} // namespace Kiv::Solvane
