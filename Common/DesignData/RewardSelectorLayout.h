#pragma once
// Offsets of the design records that fill the main slots of a reward offer:
// the candidate list of a slot, the selector with its weighted entries and
// chance rules, and the slot-unlock group of a game-mode kind. Shared by the
// readers and the test fixtures that write them.
#include <cstdint>

namespace Kiv::Solvane {

// "RewardSlotSelector": a list of text entries, each naming a selector.
namespace RewardSlotCandidatesLayout {
constexpr uint32_t kSize = 8;
constexpr uint32_t kSelectors = 0; // list of StringEntry
} // namespace RewardSlotCandidatesLayout

// "PermaUpgradeSet": a list of text entries, each naming a record (the list
// of every reward names the rewards' symbols).
namespace NameSetLayout {
constexpr uint32_t kSize = 8;
constexpr uint32_t kEntries = 0; // list of StringEntry
} // namespace NameSetLayout

// "RewardBucketEntry": one weighted reward of a selector.
namespace RewardSelectorEntryLayout {
constexpr uint32_t kSize = 16;
constexpr uint32_t kWeight = 0; // float
constexpr uint32_t kRewardSymbol = 8; // text
} // namespace RewardSelectorEntryLayout

// "RewardBucket": the selector.
namespace RewardSelectorLayout {
constexpr uint32_t kSize = 64;
constexpr uint32_t kEntries = 0; // list of RewardBucketEntry
constexpr uint32_t kBaseChance = 8;
constexpr uint32_t kMissingHealthChance = 12;
constexpr uint32_t kHealthBelowAlways = 16;
constexpr uint32_t kHealthAboveAlways = 20;
constexpr uint32_t kMinPicksAlways = 24;
constexpr uint32_t kAlwaysInModeKind = 28;
constexpr uint32_t kNeverInModeKind = 32;
constexpr uint32_t kHealthAboveNever = 36;
constexpr uint32_t kEligibility = 40;
constexpr uint32_t kBalancerChance = 44; // 0..5
constexpr uint32_t kNeedsUpgradablePowers = 48; // bools from here on
constexpr uint32_t kAlwaysAfterKind7 = 49;
constexpr uint32_t kAlwaysBeforePowerPick = 50;
constexpr uint32_t kNotAsSecondAfterKind9 = 51;
constexpr uint32_t kNeverAtFullHealth = 52;
constexpr uint32_t kNeverAfterKind1 = 53;
constexpr uint32_t kNeverAfterKind4 = 54;
constexpr uint32_t kNeverAfterKind13 = 55;
constexpr uint32_t kNeverAfterKind3 = 56;
constexpr uint32_t kNeedsLightCoins = 57;
constexpr uint32_t kNeverInFirstAreaBeforeMirefang = 58;
} // namespace RewardSelectorLayout

// "RewardSlotUnlockGroup": five {threshold, material kind} pairs, one per
// slot type 0 to 4.
namespace RewardSlotUnlockLayout {
constexpr uint32_t kSize = 40;
constexpr uint32_t kEntryCount = 5;
constexpr uint32_t kEntrySize = 8;
constexpr uint32_t kThreshold = 0;
constexpr uint32_t kMaterialKind = 4;
} // namespace RewardSlotUnlockLayout

} // namespace Kiv::Solvane

namespace Kiv::Solvane {

// The game mode's switch that turns the bonus currency of room offers off
// (a 32-bit field).
namespace GameModeBonusLayout {
constexpr uint32_t kNoBonusRewards = 344;
} // namespace GameModeBonusLayout

// "BonusReward": the amount record of a bonus currency.
namespace BonusAmountLayout {
constexpr uint32_t kSize = 32;
constexpr uint32_t kBase = 4; // i32
constexpr uint32_t kSpread = 8; // float
} // namespace BonusAmountLayout

} // namespace Kiv::Solvane

namespace Kiv::Solvane {

// The purchase fields of permanent upgrades and artifacts; each level entry
// is a PermanentUpgradeLevel {cost, material kind, required amount}.
namespace PurchaseLayout {
constexpr uint32_t kPermaUpgradeLevels = 56; // list of PermanentUpgradeLevel
constexpr uint32_t kArtifactLevels = 64; // list of PermanentUpgradeLevel
constexpr uint32_t kLevelCost = 0; // i32
constexpr uint32_t kLevelMaterial = 4; // 21: no requirement
constexpr uint32_t kLevelRequired = 8; // i32
constexpr uint32_t kRewardMaxLevel = 32; // i32 of a Reward
} // namespace PurchaseLayout

} // namespace Kiv::Solvane
