#pragma once
// One offer of the store screens: a reward of the design data as display
// texts, image sources, numbers and state flags for the current player.
// The record owns its texts and its children (the entries of a pack): a
// copy is deep, destruction recursive. Frame thread only.
#include "KivBase/Containers/Array.h"
#include "KivBase/Text/WString.h"

#include <cstdint>
#include <string>

namespace Kiv::Gameplay {
class CActor;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

struct StoreItemData {
    // The builder mode whose descriptions preview the next level.
    static constexpr int32_t kPreviewMode = 10;
    static constexpr const char* kPreviewTemplate = "[PRV] -> [NXT]";
    // The seed of the item id's hash of the title id.
    static constexpr uint32_t kIdSeed = 0x1234;
    // The store of currency icon entries in definition pool 0: a record
    // whose first member lists, by currency index, the atlas and image names.
    static constexpr uint32_t kCurrencyDefinitionsKey = 0x5e869746u;

    StoreItemData() = default;
    // Fills the record from a "Reward" record (null leaves the defaults):
    // symbol, kinds, amount (1 for kind 5), the title and its item id, the
    // description expanded for the player (none without one; mode 10
    // previews the next level), the category text, the icons, the value (the
    // carry capacity for kind 12), kind 1's title as a percentage of the
    // player's maximum health, and the level: the override when above 0,
    // else for kinds 5 and 7 the player's stacks of the symbol's buff.
    StoreItemData(const void* reward, const Kiv::Base::WString& categoryText, Kiv::Gameplay::CActor* player,
                  int32_t mode, int32_t levelOverride);
    StoreItemData(const StoreItemData& other);
    StoreItemData& operator=(const StoreItemData& other);
    StoreItemData(StoreItemData&& other) noexcept = default;
    StoreItemData& operator=(StoreItemData&& other) noexcept = default;
    ~StoreItemData() = default;

    void setListFlag(uint8_t flag) { mbListFlag = flag; }
    void setEnabled(uint8_t enabled) { mbEnabled = enabled; }
    void setPurchased(uint8_t purchased) { mbPurchased = purchased; }
    void setGated(uint8_t gated) { mbGated = gated; }
    void setLevel(int32_t level) { mLevel = level; }
    void setPrice(int32_t price) { mPrice = price; }
    void setKind(int32_t kind) { mKind = kind; }
    void setLinkedEntry(const void* entry) { mpLinkedEntry = entry; }
    void setGateInfo(const Kiv::Base::WString& text, const std::string& icon);
    // The first child (children only, in order) with the id gets the flag;
    // false when none has it.
    bool setChildEnabledById(uint16_t id, uint8_t enabled);
    // Expands the description again for the level, without a preview.
    void rebuildDescription(const void* reward, Kiv::Gameplay::CActor* player, int32_t level);

    // Makes the destination a deep copy of the source (nothing when both
    // are the same array). The source may lie inside the destination's
    // records.
    static void assignList(Kiv::Base::Array<StoreItemData>& destination,
                           const Kiv::Base::Array<StoreItemData>& source);
    // Appends a deep copy of each record of [first, last), a range outside
    // the destination; false when the storage could not grow.
    static bool copyRange(Kiv::Base::Array<StoreItemData>& destination, const StoreItemData* first,
                          const StoreItemData* last);
    // Room for `count` records in all; false when it could not be had.
    static bool reserveList(Kiv::Base::Array<StoreItemData>& list, uint32_t count);

    Kiv::Base::Array<StoreItemData> mChildren;
    std::string mTitleId;
    Kiv::Base::WString mTitle;
    Kiv::Base::WString mDescription;
    Kiv::Base::WString mCategoryText;
    Kiv::Base::WString mGateText;
    std::string mGateIcon;
    std::string mCurrencyIcon; // "atlas:image"
    std::string mIcon;         // "atlas:image"
    std::string mSymbol;
    const void* mpReward = nullptr;
    const void* mpLinkedEntry = nullptr;
    int32_t mKind = 0;
    int32_t mSubKind = 5;
    int32_t mLevel = 0;
    int32_t mAmount = 0;
    int32_t mPrice = 0;
    int32_t mValue = 0;
    uint16_t mId = 0;
    uint8_t mbEnabled = 1;
    uint8_t mbPurchased = 0;
    uint8_t mbGated = 0;
    uint8_t mbListFlag = 0;
};

} // namespace Kiv::Solvane
