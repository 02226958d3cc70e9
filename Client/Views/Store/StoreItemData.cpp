/*
 * Turns a reward of the design data into a display record for the store screens. The constructor
 * reads the reward and fills the fields in a fixed order, since later steps use the symbol, kind,
 * title id and value set before them. Price, gate and purchase state are not derived here and keep
 * their defaults until set from outside. Copies are deep: the copy constructor hands the children
 * to copyList, which copies each child in the same way, so the recursion ends at records without
 * children.
 */
#include "Client/Views/Store/StoreItemData.h"

#include "Client/Helpers/TextTokens.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/GameplayHelpers.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Loc/Localization.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cmath>
#include <limits>
#include <utility>

namespace Kiv::Solvane {

namespace {

// "DEFAULT_ATTR_HEALTH_MAX" of the attribute set.
constexpr uint32_t kMaxHealthAttribute = 1;
constexpr int32_t kKindHealth = 1;
constexpr int32_t kKindPower = 5;
constexpr int32_t kKindUpgradeable = 7;
constexpr int32_t kKindCarry = 12;

// Only the low 16 bits of the hash are kept, so two title ids can share an item id;
// setChildEnabledById then changes the first match.
uint16_t itemIdOf(const std::string& titleId)
{
    return uint16_t(Kiv::Base::hashLookup2(titleId.data(), uint32_t(titleId.size()), StoreItemData::kIdSeed) &
                    0xffffu);
}

// A null or empty key gives 0 without being hashed.
uint32_t keyHash(const char* key) { return key && key[0] ? Kiv::Base::hashFnv1a(key) : 0u; }

// "atlas:image" when both names are there, else empty.
std::string imageSource(const char* atlas, const char* image)
{
    if (!atlas || !atlas[0] || !image || !image[0])
        return {};
    return std::string(atlas).append(":").append(image);
}

// A negative level is expanded as 0; cast directly, -1 would become 4294967295.
Kiv::Base::WString expandedDescription(const RewardDefinitionView& reward, Kiv::Gameplay::CActor* player,
                                       const std::string& symbol, const char* progression, int32_t level)
{
    const Kiv::Base::WString& text = Kiv::Base::getLocalizedText(keyHash(reward.descriptionId()));
    return expandTextTokens(text, reward.displayVariables(), player, symbol.c_str(), uint32_t(reward.element()), 0,
                            Kiv::Base::WString(progression), uint32_t(level > 0 ? level : 0));
}

// The integer part of the ratio in percent, saturated; false when the
// player has no usable maximum health (no attribute set, 0 or less, not a
// number).
bool percentOfMaxHealth(Kiv::Gameplay::CActor* player, int32_t value, int32_t& percent)
{
    auto* attributes = Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(player);
    if (!attributes)
        return false;
    const double maximum = attributes->getValue(kMaxHealthAttribute);
    if (!std::isfinite(maximum) || maximum <= 0.0)
        return false;
    // The product is formed in double, so a large value cannot overflow int32_t. A value of 50
    // with a maximum of 400 gives 12.5, cut to 12.
    const double ratio = std::trunc(double(value) * 100.0 / maximum);
    // Converting a double outside the int32_t range is undefined, so both ends are tested before
    // the cast. A very small maximum can push the ratio that far.
    if (!(ratio > double(std::numeric_limits<int32_t>::min())))
        percent = std::numeric_limits<int32_t>::min();
    else if (ratio >= double(std::numeric_limits<int32_t>::max()))
        percent = std::numeric_limits<int32_t>::max();
    else
        percent = int32_t(ratio);
    return true;
}

// Copies made before the destination lets its records go: the source may
// lie inside them.
void copyList(Kiv::Base::Array<StoreItemData>& destination, const Kiv::Base::Array<StoreItemData>& source)
{
    Kiv::Base::Array<StoreItemData> copy;
    // When the room cannot be had nothing is copied, and the destination ends up empty.
    if (StoreItemData::reserveList(copy, source.count()))
        StoreItemData::copyRange(copy, source.begin(), source.end());
    destination = std::move(copy);
}

} // namespace

StoreItemData::StoreItemData(const void* reward, const Kiv::Base::WString& categoryText,
                             Kiv::Gameplay::CActor* player, int32_t mode, int32_t levelOverride)
{
    if (!reward)
        return;
    const RewardDefinitionView view(reward);
    const DesignRecord& record = view.record();
    if (const char* symbol = view.name())
        mSymbol = symbol;
    mKind = view.kind();
    const int32_t amount = record.readI32(RewardLayout::kAmount);
    // For kind 5 only the shown amount is forced to 1. A record amount of 25 gives mAmount 1,
    // while mValue below still becomes 25.
    mAmount = mKind == kKindPower ? 1 : amount;
    if (const char* titleId = view.titleId())
        mTitleId = titleId;
    mTitle = Kiv::Base::getLocalizedText(keyHash(mTitleId.c_str()));
    // With no actor the carry capacity is the rule's plain value.
    mValue = mKind == kKindCarry ? UpgradeValues::carryCapacity(player) : amount;
    // Needs mSymbol from above. The text is expanded with levelOverride, not with mLevel, which is
    // settled only at the end.
    if (player)
        mDescription = expandedDescription(view, player, mSymbol, mode == kPreviewMode ? kPreviewTemplate : "",
                                           levelOverride);
    mCategoryText = categoryText;
    mIcon = imageSource(view.iconAtlas(), view.iconFrame());
    // Hashes the title id, not the localized title, so the id is the same in every language.
    mId = itemIdOf(mTitleId);
    // The pointer is kept, not owned: copies of the record share it and destruction leaves the
    // reward alone.
    mpReward = reward;
    mSubKind = view.secondaryKind();
    formatSymbolPair(record.readU32(RewardLayout::kCurrency), mCurrencyIcon, kCurrencyDefinitionsKey);
    int32_t percent = 0;
    // With a value of 50 and a maximum health of 400, the first "[VAR1]" in the title becomes
    // "12". When a condition fails the title stays as localized.
    if (mKind == kKindHealth && player && mValue > 0 && percentOfMaxHealth(player, mValue, percent)) {
        Kiv::Base::WString text;
        text.format("%d", percent);
        mTitle.replaceFirst(0, Kiv::Base::WString("[VAR1]"), text);
    }
    if (player && (mKind == kKindPower || mKind == kKindUpgradeable)) {
        const uint32_t buff = Kiv::Base::hashFnv1a(mSymbol.c_str());
        mLevel = int32_t(ActorHelpers::buffStackCountOrZero(player, &buff));
    }
    // Comes after the buff lookup so that an override above 0 wins; 0 or less keeps the stack
    // count, or 0 for other kinds.
    if (levelOverride > 0)
        mLevel = levelOverride;
}

// Members are listed by hand, so a new field must be added here too, or copies silently get its
// default.
StoreItemData::StoreItemData(const StoreItemData& other)
    : mTitleId(other.mTitleId), mTitle(other.mTitle), mDescription(other.mDescription),
      mCategoryText(other.mCategoryText), mGateText(other.mGateText), mGateIcon(other.mGateIcon),
      mCurrencyIcon(other.mCurrencyIcon), mIcon(other.mIcon), mSymbol(other.mSymbol), mpReward(other.mpReward),
      mpLinkedEntry(other.mpLinkedEntry), mKind(other.mKind), mSubKind(other.mSubKind), mLevel(other.mLevel),
      mAmount(other.mAmount), mPrice(other.mPrice), mValue(other.mValue), mId(other.mId),
      mbEnabled(other.mbEnabled), mbPurchased(other.mbPurchased), mbGated(other.mbGated),
      mbListFlag(other.mbListFlag)
{
    copyList(mChildren, other.mChildren);
}

StoreItemData& StoreItemData::operator=(const StoreItemData& other)
{
    if (this != &other) {
        // The source may be one of this record's own children, which the assignment destroys, so
        // it is copied in full first. The second step picks the defaulted move assignment and does
        // not come back here.
        StoreItemData copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void StoreItemData::setGateInfo(const Kiv::Base::WString& text, const std::string& icon)
{
    // Skips the copy when the caller passes this record's own gate text; std::string copes with
    // self-assignment, so the icon needs no check.
    if (&text != &mGateText)
        mGateText = text;
    mGateIcon = icon;
}

bool StoreItemData::setChildEnabledById(uint16_t id, uint8_t enabled)
{
    for (StoreItemData& child : mChildren) {
        if (child.mId == id) {
            child.mbEnabled = enabled;
            return true;
        }
    }
    return false;
}

// The level goes into the text only; mLevel stays as it was.
void StoreItemData::rebuildDescription(const void* reward, Kiv::Gameplay::CActor* player, int32_t level)
{
    mDescription = expandedDescription(RewardDefinitionView(reward), player, mSymbol, "", level);
}

void StoreItemData::assignList(Kiv::Base::Array<StoreItemData>& destination,
                               const Kiv::Base::Array<StoreItemData>& source)
{
    if (&destination == &source)
        return;
    copyList(destination, source);
}

bool StoreItemData::copyRange(Kiv::Base::Array<StoreItemData>& destination, const StoreItemData* first,
                              const StoreItemData* last)
{
    for (const StoreItemData* record = first; record != last; ++record)
        if (!destination.add(*record))
            return false;
    return true;
}

bool StoreItemData::reserveList(Kiv::Base::Array<StoreItemData>& list, uint32_t count)
{
    return list.reserve(count);
}

} // namespace Kiv::Solvane
