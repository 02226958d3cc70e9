/*
 * Moves gear items and the three-slot loadout in and out of save records, and compares them field
 * by field. A loadout saves just the item of each slot; the texts, the value and the block beside
 * it live in memory alone. Reading an item also settles its definition symbol, which is derived
 * again on each load and is not written by itself.
 */
#include "Common/Models/GearItem.h"

#include "Common/Models/SaveFile.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"

#include <cstdlib>
#include <cstring>

namespace Kiv::Solvane {

namespace {

// The item id comes from received item data: it is printed cut to 64 bytes,
// with control bytes shown as '?'.
std::string printableItemId(const std::string& itemId)
{
    constexpr size_t kMaxShown = 64;
    std::string shown = itemId.substr(0, kMaxShown);
    for (char& c : shown) {
        // Compared as unsigned: where char is signed, bytes from 0x80 up would be negative, fall
        // below 0x20 and turn into '?'.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            c = '?';
    }
    return shown;
}

} // namespace

void GearItem::toJson(SaveFile& file) const
{
    file.writeInt("xp", mXp);
    file.writeInt("level", mLevel);
    if (mDebugDefinitionSymbol != 0)
        file.writeInt("definition_id_debug", int32_t(mDebugDefinitionSymbol));
    file.writeString("definition_id", mDefinitionId);
}

void GearItem::fromJson(SaveFileReader& reader)
{
    reader.readInt("xp", mXp);
    reader.readInt("level", mLevel);
    int32_t hash = 0;
    int32_t debug = 0;
    reader.readInt("def_hash", hash);
    reader.readInt("definition_id_debug", debug);
    // The cast restores the bits of a symbol stored as a signed number, so -1 becomes 0xffffffff.
    // Returning here leaves the debug symbol and the id text as they were.
    if (hash != 0) {
        mDefinitionSymbol = uint32_t(hash);
        return;
    }
    if (debug != 0) {
        mDebugDefinitionSymbol = uint32_t(debug);
        mDefinitionSymbol = uint32_t(debug);
        return;
    }
    reader.readString("definition_id", mDefinitionId);
    mDefinitionSymbol = Kiv::Base::hashFnv1a(mDefinitionId.c_str());
    if (mDefinitionSymbol == 0)
        KIV_LOG(Kiv::Base::kLogError, "No Definition Id on item id (\"%s\")", printableItemId(mItemId).c_str());
}

bool GearItem::operator==(const GearItem& other) const
{
    // Also covers what toJson leaves out, such as the item id and the tags, so two items with the
    // same saved form can still differ.
    return mItemId == other.mItemId && mTags == other.mTags && mDefinitionId == other.mDefinitionId &&
           mDebugDefinitionSymbol == other.mDebugDefinitionSymbol && mDefinitionSymbol == other.mDefinitionSymbol &&
           mSecondText == other.mSecondText && mLevel == other.mLevel && mXp == other.mXp;
}

GearSlot& GearSlot::operator=(const GearSlot& other)
{
    if (this != &other) {
        mItem = other.mItem;
        mText = other.mText;
        mText2 = other.mText2;
    }
    mValue = other.mValue;
    // memmove, because in a self-assignment both ranges are the same, which memcpy does not allow.
    std::memmove(mBlock, other.mBlock, sizeof(mBlock));
    return *this;
}

bool GearSlot::operator==(const GearSlot& other) const
{
    return mItem == other.mItem && mText == other.mText && mValue == other.mValue && mText2 == other.mText2 &&
           std::memcmp(mBlock, other.mBlock, sizeof(mBlock)) == 0;
}

void LoadoutRecord::toJson(SaveFile& file) const
{
    file.writeString("id", std::to_string(mId));
    file.beginArray("items", true);
    for (const GearSlot& slot : mSlots)
        file.appendRecord(slot.mItem);
    file.endArray();
}

void LoadoutRecord::fromJson(SaveFileReader& reader)
{
    std::string id;
    reader.readString("id", id);
    // Text without leading digits gives 0, and a number too large for 64 bits gives the largest
    // value.
    mId = std::strtoull(id.c_str(), nullptr, 10);
    const uint32_t count = reader.beginArray("items");
    // Bounded on both sides: with 5 saved items slots 0 to 2 are read, and with 2 slot 2 keeps its
    // old item.
    for (uint32_t i = 0; i < count && i < kSlotCount; ++i)
        reader.readRecordAt(int32_t(i), mSlots[i].mItem);
    reader.endArray();
}

bool LoadoutRecord::operator==(const LoadoutRecord& other) const
{
    for (uint32_t i = 0; i < kSlotCount; ++i)
        if (!(mSlots[i] == other.mSlots[i]))
            return false;
    return mId == other.mId;
}

} // namespace Kiv::Solvane
