#pragma once
// What the store screens read of the design data: a store definition is a
// "Reward" record (its kind, its element as the category, its granted tags
// as the reward ids it answers to, and the fields below), and the name
// table is an "EnhancementCategoryManifest" whose entries carry the name
// keys of the categories. Shared by the readers and the test fixtures that
// write them.
#include <cstdint>

namespace Kiv::Solvane {

// The fields of a "Reward" record only the store reads. Its three ints are
// the amount granted (RewardLayout::kAmount), this base price and the
// maximum level (PurchaseLayout::kRewardMaxLevel), in that order.
namespace RewardLayout {
constexpr uint32_t kBasePrice = 28; // i32: the second of the record's three ints
constexpr uint32_t kTitleKey = 56; // text: the localisation key of the title
} // namespace RewardLayout

// "EnhancementCategoryManifest": the category names, indexed by category.
namespace StoreNameTableLayout {
constexpr uint32_t kSymbol = 0x5dccb834u;
constexpr uint32_t kSize = 8;
constexpr uint32_t kEntries = 0; // list of EnhancementCategoryInfo
} // namespace StoreNameTableLayout

// "EnhancementCategoryInfo": one entry of the name table.
namespace StoreNameEntryLayout {
constexpr uint32_t kSize = 40;
constexpr uint32_t kNameKey = 8; // text
} // namespace StoreNameEntryLayout

} // namespace Kiv::Solvane
