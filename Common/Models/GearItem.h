#pragma once
// One piece of a player's equipped gear, and the loadout of three that a
// player carries: the records the loadout action embeds and the join packet
// names by their item ids. Copies are deep and independent of their source.
#include "Common/Models/SaveRecord.h"
#include "Common/Models/ValueArray.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

class GearItem : public SaveRecord {
public:
    // "xp", "level", "definition_id_debug" (only when that symbol is not 0)
    // and "definition_id", in this order.
    void toJson(SaveFile& file) const override;
    // xp and level; then the definition symbol from "def_hash", else both
    // symbols from "definition_id_debug", else the hash of "definition_id"
    // (an error is logged with the item id when that leaves it 0).
    void fromJson(SaveFileReader& reader) override;

    bool operator==(const GearItem& other) const;

    // The client's item fields.
    std::string mItemId;
    ValueArray<std::string> mTags;
    // The gear's own fields.
    std::string mDefinitionId;
    uint32_t mDebugDefinitionSymbol = 0;
    uint32_t mDefinitionSymbol = 0;
    std::string mSecondText;
    int32_t mLevel = 1;
    int32_t mXp = 0;
};

// A gear item with what the loadout keeps beside it.
struct GearSlot {
    GearSlot() = default;
    GearSlot(const GearSlot&) = default;
    // Texts and lists are assigned into the destination's own storage; a
    // slot assigned to itself only takes its plain values again.
    GearSlot& operator=(const GearSlot& other);

    bool operator==(const GearSlot& other) const;

    GearItem mItem;
    std::string mText;
    uint64_t mValue = 0;
    std::string mText2;
    uint8_t mBlock[16] = {};
};

class LoadoutRecord : public SaveRecord {
public:
    static constexpr uint32_t kSlotCount = 3;

    // "id" as decimal text and "items", the three gear items in order.
    void toJson(SaveFile& file) const override;
    void fromJson(SaveFileReader& reader) override;

    bool operator==(const LoadoutRecord& other) const;

    uint64_t mId = 0;
    GearSlot mSlots[kSlotCount];
};

} // namespace Kiv::Solvane
