#include "Client/Helpers/TextTokens.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "KivBase/World/DefinitionPools.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Kiv::Solvane;

// A currency icon entry as the definition loader lays it out: the currency,
// then the atlas and image names.
struct IconEntry {
    uint32_t mCurrency;
    const char* mpAtlas;
    const char* mpImage;
};
static_assert(sizeof(IconEntry) == CurrencyIconLayout::kEntrySize);

IconEntry gCoins{0, "Currency", "Coins"};
IconEntry gNoImage{1, "Currency", ""};
IconEntry gNoAtlas{2, nullptr, "Gems"};
IconEntry gKeys{3, "Icons", "Keys"};
const void* gEntries[] = {&gCoins, &gNoImage, &gNoAtlas, &gKeys, nullptr};
struct IconList {
    const void* const* mpEntries;
} gList{gEntries};

const Kiv::RTTI::TypeInfo* gListType = nullptr;

void* findList(const Kiv::Gameplay::DefinitionPool*, uint32_t hash, const Kiv::RTTI::TypeInfo** type)
{
    if (hash != kCurrencyIconListSymbol)
        return nullptr;
    if (type)
        *type = gListType;
    return &gList;
}
Kiv::Gameplay::DefinitionPool* createPool(void* memory, uint32_t) { return static_cast<Kiv::Gameplay::DefinitionPool*>(memory); }
void destroyPool(Kiv::Gameplay::DefinitionPool*) {}
uint32_t noBytes(const Kiv::Gameplay::DefinitionPool*) { return 0; }
const Kiv::Gameplay::DefinitionPoolOps kOps = {&createPool, &destroyPool, &findList, nullptr, nullptr, &noBytes, &noBytes};

class CurrencyIcons : public ::testing::Test {
protected:
    void SetUp() override
    {
        DesignTypes::registerAll();
        gListType = &DesignTypes::gCurrenciesManifest.value;
        mpSavedOps = Kiv::Gameplay::getDefinitionPoolOps();
        mpSavedPools = Kiv::Gameplay::getDefinitionPools();
        Kiv::Gameplay::setDefinitionPoolOps(&kOps);
        mpPools = std::make_unique<Kiv::Gameplay::DefinitionPools>(mMemory, sizeof mMemory);
        ASSERT_EQ(mpPools->add(64), 0);
        Kiv::Gameplay::setDefinitionPools(mpPools.get());
    }
    void TearDown() override
    {
        Kiv::Gameplay::setDefinitionPools(mpSavedPools);
        mpPools.reset();
        Kiv::Gameplay::setDefinitionPoolOps(mpSavedOps);
    }

    alignas(16) uint8_t mMemory[256] = {};
    std::unique_ptr<Kiv::Gameplay::DefinitionPools> mpPools;
    const Kiv::Gameplay::DefinitionPoolOps* mpSavedOps = nullptr;
    Kiv::Gameplay::DefinitionPools* mpSavedPools = nullptr;
};

// "atlas:image" of the currency's entry; a missing entry or an empty or
// missing name answers false and leaves the text.
TEST_F(CurrencyIcons, FormatsTheEntryOfTheCurrencyOrLeavesTheText)
{
    struct Case {
        uint32_t mCurrency;
        bool mbFound;
        const char* mpText;
    };
    const Case cases[] = {
        {0, true, "Currency:Coins"}, {1, false, "before"}, {2, false, "before"},
        {3, true, "Icons:Keys"},     {4, false, "before"}, {40, false, "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mCurrency);
        std::string text = "before";
        EXPECT_EQ(formatSymbolPair(c.mCurrency, text), c.mbFound);
        EXPECT_EQ(text, c.mpText);
    }
}

// A record of another type under the list's name is not read as the list.
TEST_F(CurrencyIcons, ARecordOfAnotherTypeIsNoList)
{
    gListType = &DesignTypes::gCurrencyInfos.value;
    std::string text = "before";
    EXPECT_FALSE(formatSymbolPair(0, text));
    EXPECT_EQ(text, "before");
}

TEST(CurrencyIconsWithoutData, NoPoolsAnswerFalse)
{
    Kiv::Gameplay::DefinitionPools* saved = Kiv::Gameplay::getDefinitionPools();
    Kiv::Gameplay::setDefinitionPools(nullptr);
    std::string text = "before";
    EXPECT_FALSE(formatSymbolPair(0, text));
    EXPECT_EQ(text, "before");
    Kiv::Gameplay::setDefinitionPools(saved);
}

} // namespace
