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

    StoreItemData() = default;
    StoreItemData(const StoreItemData& other);
    StoreItemData& operator=(const StoreItemData& other);
    StoreItemData(StoreItemData&& other) noexcept = default;
    StoreItemData& operator=(StoreItemData&& other) noexcept = default;
    ~StoreItemData() = default;

    // Resets the item and fills it from a "Reward" record (null leaves the
    // defaults): symbol, kinds, amount (1 for kind 5), the title key with
    // its localised title and its item id, the given name as the category
    // text and the record. The level is
    // the given one when above 0, else for kinds 5 and 7 the hero's stacks
    // of the symbol's buff, else 0. Mode 10 previews the next level in the
    // description.
    static void build(StoreItemData& item, const void* definition, const Kiv::Base::WString& displayName,
                      Kiv::Gameplay::CActor* hero, int32_t builderMode, int32_t level);
    // Replaces the children by a deep copy of the array; the old children
    // are destroyed. The item's own array is kept as it is.
    static void setChildren(StoreItemData& item, const Kiv::Base::Array<StoreItemData>& children);
    // Expands the description again for the level, without a preview.
    static void refreshDescription(StoreItemData& item, const void* definition, Kiv::Gameplay::CActor* hero,
                                   int32_t level);
    // Makes the destination a deep copy of the source (nothing when both
    // are the same array).
    static void assignList(Kiv::Base::Array<StoreItemData>& destination,
                           const Kiv::Base::Array<StoreItemData>& source);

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
