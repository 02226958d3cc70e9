#pragma once
// What the six common tools share: the tool level (the stacks of the tool's
// marker on the hero), the words of the tools' tuning entries, the order in
// which the heroes are told apart, the six markers that rebind the hero's
// "tool" slot, and the empty tool.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CAbility;
class CActor;
class CBuff;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::Tools {

// Keys of the tuning entries.
namespace TuningKey {
constexpr uint32_t kShuriken = 0x8f5b8c31;
constexpr uint32_t kHook = 0x358f2cb6;
constexpr uint32_t kBarrier = 0xac3929ad;
constexpr uint32_t kTaunt = 0x5fe0fc4b;
constexpr uint32_t kHeckle = 0x1308b91c;
constexpr uint32_t kLandmines = 0x8d12dc50;
} // namespace TuningKey

namespace Marker {
constexpr uint32_t kShuriken = Kiv::Base::hashFnv1a("BuffMarker_Ability_Common_001_Shuriken");
constexpr uint32_t kHook = Kiv::Base::hashFnv1a("BuffMarker_Ability_Common_002_Hook");
constexpr uint32_t kBarrier = Kiv::Base::hashFnv1a("BuffMarker_Ability_Common_003_Invulnerability");
constexpr uint32_t kTaunt = Kiv::Base::hashFnv1a("BuffMarker_Ability_Common_004_Taunt");
constexpr uint32_t kHeckle = Kiv::Base::hashFnv1a("BuffMarker_Ability_Common_005_Heckle");
constexpr uint32_t kLandmines = Kiv::Base::hashFnv1a("BuffMarker_Ability_Common_006_Landmines");
} // namespace Marker

// The heroes' lifetime buffs, in the order the tools test them.
extern const char* const kHeroLifetimeBuffs[6];

// A 32-bit word of the entry by position, as a float (or as an integer);
// 0 for a missing entry (one Error line) or a word beyond it.
float tuningWord(uint32_t key, uint32_t word);
int32_t tuningInt(uint32_t key, uint32_t word);

// The actor's stacks of the buff through its buff set (the buff set's
// component type is looked up once); 0 without either.
int32_t markerStacks(Kiv::Gameplay::CActor* actor, uint32_t marker);
// Levels 1, 2 and 3 pick their value; any other level 0.
float perLevel(int32_t level, float first, float second, float third);
// The word of the level: words first, first + 1, first + 2 of the entry
// for levels 1 to 3; 0 for any other level.
float levelWord(uint32_t key, uint32_t firstWord, int32_t level);
// The marker a data entry names by its first word's text; 0 without one.
uint32_t markerOfEntry(uint32_t entryKey);

// The running ability's owner and its tool level.
Kiv::Gameplay::CActor* ownerOf(Kiv::Gameplay::TimelineContext& context);
int32_t toolLevel(Kiv::Gameplay::TimelineContext& context, uint32_t marker);

// Builders.
template <int Tool>
void buildMarker(Kiv::Gameplay::CBuff* buff);
void buildEmpty(Kiv::Gameplay::CAbility* ability);

} // namespace Kiv::Solvane::Tools
