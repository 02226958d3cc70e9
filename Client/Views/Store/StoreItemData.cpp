#include "Client/Views/Store/StoreItemData.h"

#include "Client/Helpers/TextTokens.h"
#include "Common/DesignData/StoreDefinitionLayout.h"
#include "Common/Helpers/GameplayHelpers.h"
#include "Common/Helpers/RewardHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Loc/Localization.h"

#include <utility>

namespace Kiv::Solvane {

namespace {

uint16_t itemIdOf(const std::string& titleId)
{
    return uint16_t(Kiv::Base::hashLookup2(titleId.data(), uint32_t(titleId.size()), StoreItemData::kIdSeed) &
                    0xffffu);
}

// The copy is made before the destination lets its records go: the source
// may lie inside them.
void copyChildren(Kiv::Base::Array<StoreItemData>& destination, const Kiv::Base::Array<StoreItemData>& source)
{
    Kiv::Base::Array<StoreItemData> copy;
    if (copy.reserve(source.count()))
        for (const StoreItemData& child : source)
            copy.add(child);
    destination = std::move(copy);
}

Kiv::Base::WString expanded(const StoreItemData& item, Kiv::Gameplay::CActor* hero, const char* progression,
                            int32_t level)
{
    return expandTextTokens(item.mDescription, nullptr, hero, item.mSymbol.c_str(), uint32_t(item.mKind), 0,
                            Kiv::Base::WString(progression), uint32_t(level > 0 ? level : 0));
}

} // namespace

StoreItemData::StoreItemData(const StoreItemData& other)
    : mTitleId(other.mTitleId), mTitle(other.mTitle), mDescription(other.mDescription),
      mCategoryText(other.mCategoryText), mGateText(other.mGateText), mGateIcon(other.mGateIcon),
      mCurrencyIcon(other.mCurrencyIcon), mIcon(other.mIcon), mSymbol(other.mSymbol), mpReward(other.mpReward),
      mpLinkedEntry(other.mpLinkedEntry), mKind(other.mKind), mSubKind(other.mSubKind), mLevel(other.mLevel),
      mAmount(other.mAmount), mPrice(other.mPrice), mValue(other.mValue), mId(other.mId),
      mbEnabled(other.mbEnabled), mbPurchased(other.mbPurchased), mbGated(other.mbGated),
      mbListFlag(other.mbListFlag)
{
    copyChildren(mChildren, other.mChildren);
}

StoreItemData& StoreItemData::operator=(const StoreItemData& other)
{
    if (this != &other) {
        StoreItemData copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void StoreItemData::build(StoreItemData& item, const void* definition, const Kiv::Base::WString& displayName,
                          Kiv::Gameplay::CActor* hero, int32_t builderMode, int32_t level)
{
    item = StoreItemData();
    const RewardDefinitionView reward(definition);
    if (const char* titleKey = reward.record().readText(RewardLayout::kTitleKey))
        item.mTitleId = titleKey;
    item.mId = itemIdOf(item.mTitleId);
    if (!definition)
        return;
    if (!item.mTitleId.empty())
        item.mTitle = Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(item.mTitleId.c_str()));
    if (const char* symbol = reward.name())
        item.mSymbol = symbol;
    item.mKind = reward.kind();
    item.mSubKind = reward.secondaryKind();
    item.mAmount = item.mKind == 5 ? 1 : 0;
    item.mValue = item.mAmount;
    item.mCategoryText = displayName;
    item.mpReward = definition;
    item.mDescription = expanded(item, hero, builderMode == kPreviewMode ? kPreviewTemplate : "", level);
    if (hero && (item.mKind == 5 || item.mKind == 7)) {
        const uint32_t buff = Kiv::Base::hashFnv1a(item.mSymbol.c_str());
        item.mLevel = int32_t(ActorHelpers::buffStackCountOrZero(hero, &buff));
    }
    if (level > 0)
        item.mLevel = level;
}

void StoreItemData::setChildren(StoreItemData& item, const Kiv::Base::Array<StoreItemData>& children)
{
    if (&item.mChildren == &children)
        return;
    copyChildren(item.mChildren, children);
}

void StoreItemData::refreshDescription(StoreItemData& item, const void* definition, Kiv::Gameplay::CActor* hero,
                                       int32_t level)
{
    if (!definition)
        return;
    item.mDescription = expanded(item, hero, "", level);
}

void StoreItemData::assignList(Kiv::Base::Array<StoreItemData>& destination,
                               const Kiv::Base::Array<StoreItemData>& source)
{
    if (&destination == &source)
        return;
    copyChildren(destination, source);
}

} // namespace Kiv::Solvane
