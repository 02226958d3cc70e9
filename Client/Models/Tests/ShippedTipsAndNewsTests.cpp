// The build's packed data holds the loading screen's tips record and an
// English text for every tip and every news entry this platform shows.
#include "Client/Models/LoadingTips.h"
#include "Client/Models/NewsModel.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/World/DefinitionPools.h"
#include "Testing/ShippedTextsTest.h"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::Solvane {
namespace {

using ShippedDataTipsAndNews = Kiv::Testing::ShippedTextsTest;

TEST_F(ShippedDataTipsAndNews, TheTipsRecordHoldsThreeTipsWithTexts)
{
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = Kiv::Gameplay::getDefinitionPools()->find(0, LoadingTips::kRecordKey, &type);
    const DesignRecord tips = DesignRecord::ofType(data, type, DesignTypes::gLoadingTips.value);
    ASSERT_TRUE(tips.isValid()) << "a LoadingTips record under its key";
    ASSERT_EQ(tips.listCount(LoadingTipsLayout::kTips), 3u);
    int conditional = 0;
    int withCurrency = 0;
    for (uint32_t i = 0; i < 3; ++i) {
        const DesignRecord tip(tips.listAt(LoadingTipsLayout::kTips, i), LoadingTipLayout::kSize);
        const char* key = tip.readText(LoadingTipLayout::kTextKey);
        ASSERT_NE(key, nullptr) << i;
        EXPECT_FALSE(Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(key)).isEmpty()) << key;
        conditional += tip.readBool(LoadingTipLayout::kConditional) ? 1 : 0;
        withCurrency += tip.readBool(LoadingTipLayout::kShowsCurrency) ? 1 : 0;
    }
    EXPECT_EQ(conditional, 1);
    EXPECT_EQ(withCurrency, 1);
}

TEST_F(ShippedDataTipsAndNews, EveryNewsEntryShownHereHasItsThreeTexts)
{
    int shown = 0;
    for (const NewsSource& source : NewsModel::kCatalogue) {
        if (!(source.mPlatforms & NewsModel::kPlatformBits))
            continue;
        ++shown;
        for (uint32_t id : {source.mTitle, source.mListText, source.mContent})
            EXPECT_FALSE(Kiv::Base::getLocalizedText(id).isEmpty()) << "entry " << shown << " text " << std::hex << id;
    }
    EXPECT_EQ(shown, 13);
}

} // namespace
} // namespace Kiv::Solvane
