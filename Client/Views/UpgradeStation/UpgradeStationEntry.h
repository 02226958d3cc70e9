#pragma once
// One permanent upgrade as the upgrade station shows it, computed once from
// its PermaUpgrade record (pool 0, by the FNV-1a of its name) and the
// player's state at that moment; rebuilt, not updated, when the state
// changes.
//
// The level is the stack count (low 8 bits) of the upgrade's buff on the
// player; the next cost that of the next level record (-1 past the last);
// the gate the next record's extra currency (21: none). Without a player
// the entry shows the record's texts only: level 0, next cost 0, no gate,
// both descriptions filled for level 1. A name the store holds no record
// for gives an entry with its name and id only (`isDefined` false); the
// station leaves such entries out. Frame thread only.
#include "Client/UI/Kit/WidgetElements.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Containers/Array.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

struct UpgradeStationTip {
    Kiv::Base::WString mTitle;
    Kiv::Base::WString mText;
};

class UpgradeStationEntry {
public:
    static constexpr uint32_t kNoGate = 21;
    static constexpr uint32_t kNoCategory = 6;

    UpgradeStationEntry(const Kiv::Base::String& name, Kiv::Gameplay::CActor* player);
    UpgradeStationEntry(const UpgradeStationEntry& other);
    UpgradeStationEntry& operator=(const UpgradeStationEntry& other);
    UpgradeStationEntry(UpgradeStationEntry&&) noexcept = default;
    UpgradeStationEntry& operator=(UpgradeStationEntry&&) noexcept = default;
    ~UpgradeStationEntry() = default;

    // Grows the tip array to at least the capacity (to the larger of twice
    // the count and the capacity), moving the tips.
    void reserveTips(uint32_t capacity);
    void addTip(const UpgradeStationTip& tip);
    bool isDefined() const { return mDefinition.isValid(); }

    // The record in the definition store, which outlives the entry.
    DesignRecord mDefinition;
    Kiv::Base::WString mTitle;
    Kiv::Base::WString mCurrentDescription;
    Kiv::Base::WString mNextDescription;
    // "atlas:name", or empty.
    Kiv::Base::String mIconSource;
    Kiv::Base::String mName;
    uint32_t mLevel = 0;
    uint32_t mLevelCount = 0;
    int32_t mNextCost = 0;
    uint32_t mGateAmount = 0;
    // Low 16 bits of lookup2 of the name with the initial value 0x1234: the
    // element id of the node whose button carries the name as its tag.
    uint16_t mId = 0;
    uint32_t mGateCurrency = kNoGate;
    // UpgradeStationWidgetCurrencyState: 0 dragon coins, 1 dreamer coins.
    uint32_t mCurrencyState = kNoGate;
    uint32_t mGroupIndex = kNoCategory;
    uint32_t mRequiredProgress = 0;
    bool mbHasGate = false;
    Kiv::Base::Array<UpgradeStationTip> mTips;
};

} // namespace Kiv::Solvane
