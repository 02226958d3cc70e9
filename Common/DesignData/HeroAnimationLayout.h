#pragma once
// Field offsets of the hero animation records (Client/Components/
// HeroAnimTypes.h, whose structs check them) and of the two engine records
// a hero's animation definition lists: the named tuning values and the
// animation entries its CAnimGraph builds nodes from.
#include <cstdint>

namespace Kiv::Solvane {

namespace HeroAnimGraphTuningLayout {
constexpr uint32_t kTuningValues = 0;  // list of AnimGraphParam (read by offset)
constexpr uint32_t kAnimations = 8;    // list of AnimClip (read by offset)
constexpr uint32_t kWeaponAliases = 16; // list of WeaponAlias
} // namespace HeroAnimGraphTuningLayout

namespace WeaponAliasLayout {
constexpr uint32_t kWeaponType = 0; // WeaponType
constexpr uint32_t kAliases = 8;    // list of AnimAlias
} // namespace WeaponAliasLayout

namespace AnimAliasLayout {
constexpr uint32_t kAliasName = 0; // text: the clip name the hero graph plays
constexpr uint32_t kClipName = 8;  // text: the animation entry played for it
} // namespace AnimAliasLayout

// A named tuning value: the graph stores it under FNV-1a of the name.
namespace AnimGraphParamLayout {
constexpr uint32_t kName = 0;  // text
constexpr uint32_t kValue = 8; // f32
} // namespace AnimGraphParamLayout

// An animation entry: a node of the graph under FNV-1a of its name.
namespace AnimClipLayout {
constexpr uint32_t kName = 0;       // text
constexpr uint32_t kLoops = 8;      // bool: the clip loops (else plays once)
constexpr uint32_t kSyncGroup = 12; // i32: 0 to 3, others none
constexpr uint32_t kSpeedGroup = 16; // i32: likewise
constexpr uint32_t kClip = 24;      // text: the clip's URL
constexpr uint32_t kSpeed = 32;     // f32
constexpr uint32_t kStartTrim = 36; // f32, seconds
constexpr uint32_t kEndTrim = 40;   // f32, seconds
constexpr uint32_t kWeight = 44;    // f32
} // namespace AnimClipLayout

} // namespace Kiv::Solvane
