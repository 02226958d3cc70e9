#pragma once
// The client's item record: the base of the items the player owns. It
// holds the item's texts (its id among them) and a list of texts; its JSON
// operations do nothing here and are the derived items'. Header only, so
// the game's common models can derive from it.
#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Solvane {

class KeyedItemReader;

class InventoryItem {
public:
    InventoryItem() = default;
    virtual ~InventoryItem() = default;
    InventoryItem(const InventoryItem&) = default;
    InventoryItem& operator=(const InventoryItem&) = default;

    // Adds the item's members to the object; the base adds none and answers 0.
    virtual int32_t toJson(rapidjson::Value& object, rapidjson::MemoryPoolAllocator<>& allocator) const
    {
        static_cast<void>(object);
        static_cast<void>(allocator);
        return 0;
    }
    // Reads the item; the base reads nothing.
    virtual void fromJson(const KeyedItemReader& reader) { static_cast<void>(reader); }

    std::string mId;
    std::vector<std::string> mTexts;
};

} // namespace Kiv::Solvane
