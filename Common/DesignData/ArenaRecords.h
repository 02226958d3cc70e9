#pragma once
// The arena's design records: their sizes and the offsets the arena manager
// reads (each checked against the registered field table by the tests), and
// the look-up of a record in definition pool 0 by its key with its type
// checked. A reference is a StringEntry: a record whose first field names
// another record, found by the FNV-1a hash of that name.
#include "Common/DesignData/DesignRecord.h"

#include <cstdint>

namespace Kiv::RTTI {
struct StructType;
}

namespace Kiv::Solvane {

namespace ArenaChallengeLayout {
constexpr uint32_t kSize = 112;
constexpr uint32_t kId = 0; // u32, the key it is found under
constexpr uint32_t kRoomSets = 72; // list of references to ArenaRoomSet
constexpr uint32_t kTitle = 8; // text: its FNV-1a is the title's text id
constexpr uint32_t kHasBoss = 32; // bool
constexpr uint32_t kCostCurrency = 48; // u32 player stat kind; 21 costs nothing
constexpr uint32_t kCost = 52; // i32
constexpr uint32_t kCompletionAttribute = 56; // u32 attribute counting completions
constexpr uint32_t kDifficulty = 60; // u32, 0 to 3
constexpr uint32_t kRulesName = 80; // text
constexpr uint32_t kBiome = 104; // u32: 1 docks, 2 city, 3 sewers
} // namespace ArenaChallengeLayout

namespace ArenaBiomeLayout {
constexpr uint32_t kSize = 32;
constexpr uint32_t kBiome = 0; // u32: 1 docks, 2 city, 3 sewers
constexpr uint32_t kThemeName = 8; // text: an ArenaBiomeTheme's name
constexpr uint32_t kGameMode = 16; // u32
constexpr uint32_t kChallenges = 24; // list of references to ArenaChallenge
} // namespace ArenaBiomeLayout

namespace ArenaBiomeThemeLayout {
constexpr uint32_t kSize = 80;
constexpr uint32_t kBiome = 0; // u32
// Nine texts from here; the first three are not read by the screens.
constexpr uint32_t kTexts = 8;
constexpr uint32_t kHeaderAtlas = 32;
constexpr uint32_t kHeaderImage = 40;
constexpr uint32_t kInnerAtlas = 48;
constexpr uint32_t kInnerImage = 56;
constexpr uint32_t kBackgroundAtlas = 64;
constexpr uint32_t kBackgroundImage = 72;
} // namespace ArenaBiomeThemeLayout

namespace ArenaRoomSetLayout {
constexpr uint32_t kSize = 216;
constexpr uint32_t kRandomCombatRooms = 0; // u32 flag
constexpr uint32_t kRandomSpecialRooms = 4; // u32 flag
constexpr uint32_t kShopRooms = 8; // list of references to ArenaRoomLayout
constexpr uint32_t kCombatRooms = 16;
constexpr uint32_t kSpecialRooms = 24;
constexpr uint32_t kConfig = 32; // ArenaConfig by value
constexpr uint32_t kSequence = 72; // list of ArenaSequenceStage
constexpr uint32_t kScaling = 80; // ArenaScaling by value
constexpr uint32_t kPools = 120; // four ArenaEncounterPool by value
constexpr uint32_t kPoolCount = 4;
} // namespace ArenaRoomSetLayout

namespace ArenaConfigLayout {
constexpr uint32_t kSize = 40;
constexpr uint32_t kStageCount = 0; // i32 each, up to kCountDriven
constexpr uint32_t kShopCount = 4;
constexpr uint32_t kPreferredCount = 8;
constexpr uint32_t kCombatCount = 12;
constexpr uint32_t kMinibossCount = 16;
constexpr uint32_t kBossCount = 20;
constexpr uint32_t kRunLength = 24;
constexpr uint32_t kLeadPreferred = 28;
constexpr uint32_t kShopSpacing = 32;
constexpr uint32_t kCountDriven = 36; // bool
} // namespace ArenaConfigLayout

namespace ArenaScalingLayout {
constexpr uint32_t kSize = 36;
constexpr uint32_t kBase = 0; // three f32 each: movement speed, health, damage
constexpr uint32_t kStep = 12;
constexpr uint32_t kCap = 24;
} // namespace ArenaScalingLayout

namespace ArenaEncounterPoolLayout {
constexpr uint32_t kSize = 24;
constexpr uint32_t kRandom = 8; // u32 flag
constexpr uint32_t kEntries = 16; // list of ArenaEncounterPoolEntry
} // namespace ArenaEncounterPoolLayout

namespace ArenaEncounterPoolEntryLayout {
constexpr uint32_t kSize = 24;
constexpr uint32_t kEncounter = 8; // text: an ArenaEncounterEntry's name
constexpr uint32_t kRooms = 16; // list of references: the rooms it may use
} // namespace ArenaEncounterPoolEntryLayout

namespace ArenaEncounterEntryLayout {
constexpr uint32_t kSize = 24;
constexpr uint32_t kName = 0; // text: a level-logic definition
constexpr uint32_t kHealth = 8; // f32
constexpr uint32_t kMovementSpeed = 12; // f32
constexpr uint32_t kDamage = 16; // f32
} // namespace ArenaEncounterEntryLayout

namespace ArenaSequenceStageLayout {
constexpr uint32_t kSize = 24;
constexpr uint32_t kType = 0; // u32 stage type
constexpr uint32_t kRoom = 8; // text
constexpr uint32_t kEncounter = 16; // text
} // namespace ArenaSequenceStageLayout

namespace ArenaRoomLayoutLayout {
constexpr uint32_t kSize = 32;
constexpr uint32_t kName = 0; // text
constexpr uint32_t kPortalLocator = 8; // text
constexpr uint32_t kBlockers = 16; // list of references to ArenaRoomBlocker
constexpr uint32_t kSpawnLocators = 24; // list of references naming locators
} // namespace ArenaRoomLayoutLayout

namespace ArenaRoomBlockerLayout {
constexpr uint32_t kSize = 16;
constexpr uint32_t kBuffs = 0; // list of references naming buff definitions
constexpr uint32_t kLocator = 8; // text
} // namespace ArenaRoomBlockerLayout

namespace ArenaRecords {

// The record of the type stored in definition pool 0 under the key; empty
// when the key is missing or names a record of another type.
DesignRecord find(uint32_t key, const Kiv::RTTI::StructType& type);
// The same by the FNV-1a hash of a name (null or empty: empty).
DesignRecord findNamed(const char* name, const Kiv::RTTI::StructType& type);
// The name of element `index` of a list of references; null past the end.
const char* referenceName(const DesignRecord& record, uint32_t listOffset, uint32_t index);
// Element `index` of a list of records of `size` bytes; empty past the end.
DesignRecord element(const DesignRecord& record, uint32_t listOffset, uint32_t index, uint32_t size);
// Element `index` of a list of records when it is a record of `type`; empty
// past the end, and empty when the element is not a registered record of
// that type (a list in the data may point at a record of any type).
DesignRecord elementOfType(const DesignRecord& record, uint32_t listOffset, uint32_t index,
                           const Kiv::RTTI::StructType& type);
// Whether element `index` of a list points at a record that is not of
// `type` (false past the end).
bool elementHasOtherType(const DesignRecord& record, uint32_t listOffset, uint32_t index,
                         const Kiv::RTTI::StructType& type);

} // namespace ArenaRecords

} // namespace Kiv::Solvane
