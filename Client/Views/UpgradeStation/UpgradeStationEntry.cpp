/*
 * Builds a snapshot of one permanent upgrade: the constructor finds the record by the hash of the
 * name, reads the level from the player's buff stacks, and derives the cost, gate and both
 * descriptions from that level. The tips come last, expanded with the same player. Nothing is
 * refreshed afterwards, so a new level needs a new entry. Copying is written out by hand and
 * rebuilds the tip array.
 */
#include "Client/Views/UpgradeStation/UpgradeStationEntry.h"

#include "Client/Helpers/TextTokens.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/World/DefinitionPools.h"

#include <cstring>

namespace Kiv::Solvane {

namespace {

// The view finds a clicked entry by comparing this hash with the node's element id, so the seed
// must stay the one element tags are hashed with.
constexpr uint32_t kIdSeed = 0x1234u;

DesignRecord findUpgrade(const Kiv::Base::String& name)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, Kiv::Base::hashFnv1a(name.c_str()), &type) : nullptr;
    return DesignRecord::ofType(data, type, DesignTypes::gPermaUpgrade.value);
}

// The localised text of a record's key field; a missing or empty key reads
// the text of id 0.
const Kiv::Base::WString& textOf(const DesignRecord& record, uint32_t offset)
{
    return Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(record.readText(offset)));
}

Kiv::Base::WString describe(const DesignRecord& definition, int32_t level)
{
    // Taken as a copy, because the variables are expanded in place and textOf returns a reference
    // to the localised text itself.
    Kiv::Base::WString text = textOf(definition, PermaUpgradeLayout::kDescriptionKey);
    expandUpgradeVariables(text, definition.data(), level);
    return text;
}

} // namespace

UpgradeStationEntry::UpgradeStationEntry(const Kiv::Base::String& name, Kiv::Gameplay::CActor* player)
    : mDefinition(findUpgrade(name)), mName(name),
      mId(uint16_t(Kiv::Base::hashLookup2(name.data(), uint32_t(name.size()), kIdSeed) & 0xffffu))
{
    // Without a record the name and id are kept and the fields set below stay at their defaults.
    if (!mDefinition.isValid())
        return;
    const DesignRecord& definition = mDefinition;
    const char* atlas = definition.readText(PermaUpgradeLayout::kIconAtlas);
    const char* icon = definition.readText(PermaUpgradeLayout::kIconName);
    if (atlas && *atlas && icon && *icon)
        mIconSource = Kiv::Base::String(atlas) + ":" + icon;
    const char* buffName = definition.readText(PermaUpgradeLayout::kBuffName);
    if (player) {
        // The mask keeps the low byte: 3 stacks read as level 3, 256 would read as 0.
        mLevel = uint32_t(UpgradeValues::stacksOf(player, Kiv::Base::hashFnv1a(buffName))) & 0xffu;
        // At level 2 the cost is asked for level 3, while the gate call below takes the current
        // level, 2.
        mNextCost = UpgradeValues::getLevelCost(definition, int32_t(mLevel) + 1);
        mbHasGate = UpgradeValues::getLevelGate(definition, int32_t(mLevel), mGateCurrency, mGateAmount);
    }
    mTitle = textOf(definition, PermaUpgradeLayout::kTitleKey);
    mLevelCount = definition.listCount(PurchaseLayout::kPermaUpgradeLevels);
    mCurrencyState = definition.readU32(PermaUpgradeLayout::kCurrencyState);
    mGroupIndex = definition.readU32(PermaUpgradeLayout::kGroupIndex);
    mRequiredProgress = definition.readU32(PermaUpgradeLayout::kRequiredProgress);
    mNextDescription = describe(definition, int32_t(mLevel) + 1);
    // Level 0 has no current effect to describe, so both texts show level 1; at level 3 they show
    // 3 and 4.
    mCurrentDescription = describe(definition, mLevel <= 1 ? 1 : int32_t(mLevel));

    const uint32_t tipCount = definition.listCount(PermaUpgradeLayout::kTips);
    for (uint32_t i = 0; i < tipCount; ++i) {
        const DesignRecord tip(definition.listAt(PermaUpgradeLayout::kTips, i), PermaUpgradeTooltipLayout::kSize);
        // The list of display variables, read in place (null-terminated).
        const void* const* variables = nullptr;
        if (tip.isValid() && tip.listCount(PermaUpgradeTooltipLayout::kVariables) > 0) {
            const void* list = nullptr;
            // The field holds a pointer to the list; memcpy reads it from the raw record bytes
            // without assuming their type or alignment.
            std::memcpy(&list, tip.data() + PermaUpgradeTooltipLayout::kVariables, sizeof list);
            variables = static_cast<const void* const*>(list);
        }
        addTip({textOf(tip, PermaUpgradeTooltipLayout::kTitleKey),
                expandTextTokens(textOf(tip, PermaUpgradeTooltipLayout::kBodyKey), variables, player, buffName, 0, 0,
                                 Kiv::Base::WString(), 0)});
    }
}

UpgradeStationEntry::UpgradeStationEntry(const UpgradeStationEntry& other)
{
    *this = other;
}

// A field added to the class must be added here too, since the copy constructor also goes through
// this operator; the defaulted moves pick it up themselves.
UpgradeStationEntry& UpgradeStationEntry::operator=(const UpgradeStationEntry& other)
{
    // Without this check the reset of mTips below would empty the very array the tips are copied
    // from.
    if (this == &other)
        return *this;
    mDefinition = other.mDefinition;
    mTitle = other.mTitle;
    mCurrentDescription = other.mCurrentDescription;
    mNextDescription = other.mNextDescription;
    mIconSource = other.mIconSource;
    mName = other.mName;
    mLevel = other.mLevel;
    mLevelCount = other.mLevelCount;
    mNextCost = other.mNextCost;
    mGateAmount = other.mGateAmount;
    mId = other.mId;
    mGateCurrency = other.mGateCurrency;
    mCurrencyState = other.mCurrencyState;
    mGroupIndex = other.mGroupIndex;
    mRequiredProgress = other.mRequiredProgress;
    mbHasGate = other.mbHasGate;
    mTips = Kiv::Base::Array<UpgradeStationTip>();
    reserveTips(other.mTips.count());
    for (const UpgradeStationTip& tip : other.mTips)
        addTip(tip);
    return *this;
}

void UpgradeStationEntry::reserveTips(uint32_t capacity)
{
    mTips.reserve(capacity);
}

void UpgradeStationEntry::addTip(const UpgradeStationTip& tip)
{
    mTips.add(tip);
}

} // namespace Kiv::Solvane
