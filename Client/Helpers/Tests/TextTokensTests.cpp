#include "Client/Helpers/TextTokens.h"
#include "Common/Tests/ContentWorld.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "KivBase/World/DefinitionPools.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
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

namespace {

using Kiv::Base::WString;

// A display variable as the definition loader lays it out.
struct Variable {
    const char* mpToken;
    const char* mpLevel;
    uint32_t mSource;
    uint32_t mDefinitionKey;
    const char* mpFieldName;
    uint32_t mFormatType;
    uint32_t mStatSelector;
};
static_assert(sizeof(Variable) == TextVariableLayout::kSize);
static_assert(offsetof(Variable, mpFieldName) == TextVariableLayout::kFieldName);

// A definition record of the 28 fields; field i holds 10 x (i + 1), field 0
// 25.
struct FieldRecord {
    float mFields[28];
};
FieldRecord gTuning = [] {
    FieldRecord record{};
    for (uint32_t i = 0; i < 28; ++i)
        record.mFields[i] = 10.0f * float(i + 1);
    record.mFields[0] = 25.0f;
    return record;
}();
constexpr uint32_t kTuningKey = 0x5EED0001u;

void* findTuning(const Kiv::Gameplay::DefinitionPool*, uint32_t hash, const Kiv::RTTI::TypeInfo** type)
{
    if (type)
        *type = nullptr;
    return hash == kTuningKey ? &gTuning : nullptr;
}
const Kiv::Gameplay::DefinitionPoolOps kTuningOps = {&createPool, &destroyPool, &findTuning, nullptr, nullptr,
                                                     &noBytes, &noBytes};

class TextTokens : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpSavedOps = Kiv::Gameplay::getDefinitionPoolOps();
        mpSavedPools = Kiv::Gameplay::getDefinitionPools();
        Kiv::Gameplay::setDefinitionPoolOps(&kTuningOps);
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
    static std::string expand(const char* text, const void* const* variables, uint32_t minimumLevel = 0,
                              const char* progression = "")
    {
        return expandTextTokens(WString(text), variables, nullptr, nullptr, 0, 0, WString(progression), minimumLevel)
            .str()
            .c_str();
    }

    alignas(16) uint8_t mMemory[256] = {};
    std::unique_ptr<Kiv::Gameplay::DefinitionPools> mpPools;
    const Kiv::Gameplay::DefinitionPoolOps* mpSavedOps = nullptr;
    Kiv::Gameplay::DefinitionPools* mpSavedPools = nullptr;
};

TEST_F(TextTokens, TokensTakeTheirVariablesValues)
{
    // A field name outside the table reads -1; a missing record reads 0.
    Variable var1{"[VAR1]", "1", 0, kTuningKey, "NoSuchField", 1, 0};
    Variable var2{"[VAR2]", "1", 0, 0x0BADu, "NoSuchField", 1, 0};
    Variable upgrade{"[VAR2]", "1", 1, 0, nullptr, 1, 3};
    Variable noToken{nullptr, "1", 0, kTuningKey, "NoSuchField", 1, 0};
    Variable percent{"[VAR1]", "1", 7, 0, nullptr, 1, 0};
    const void* none[] = {nullptr};
    const void* both[] = {&var1, &var2, nullptr};
    const void* twice[] = {&var1, nullptr};
    const void* fromUpgrade[] = {&upgrade, nullptr};
    const void* withoutToken[] = {&noToken, nullptr};
    const void* otherSource[] = {&percent, nullptr};
    struct Case {
        const char* mWhat;
        const char* mpText;
        const void* const* mpVariables;
        const char* mpShown;
    };
    const Case cases[] = {
        {"no list", "Deal [VAR1] damage", nullptr, "Deal [VAR1] damage"},
        {"empty list", "Deal [VAR1] damage", none, "Deal [VAR1] damage"},
        {"two tokens", "[VAR1] then [VAR2]", both, "-1 then 0"},
        {"only the first occurrence", "[VAR1] and [VAR1]", twice, "-1 and [VAR1]"},
        {"a token not in the text", "nothing here", both, "nothing here"},
        {"an upgrade value", "+[VAR2]", fromUpgrade, "+0"},
        {"a variable without a token", "[VAR1]", withoutToken, "[VAR1]"},
        {"another source reads 0", "[VAR1]", otherSource, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expand(c.mpText, c.mpVariables), c.mpShown) << c.mWhat;
}

TEST_F(TextTokens, LevelsPickTheVariableOfAToken)
{
    Variable first{"[VAR1]", "1", 2, 0, nullptr, 1, 0};
    Variable second{"[VAR1]", "2", 2, 0, nullptr, 1, 0};
    Variable third{"[VAR1]", "3", 0, kTuningKey, "NoSuchField", 1, 0};
    const void* levels[] = {&first, &second, &third, nullptr};
    EXPECT_EQ(expand("[VAR1]", levels, 0), "0") << "the first variable of a numbered token";
    EXPECT_EQ(expand("[VAR1]", levels, 3), "-1") << "minimum level 3 takes the third";
    EXPECT_EQ(expand("[VAR1]", levels, 4), "[VAR1]") << "no variable of level 4: the token stays";
}

TEST_F(TextTokens, AProgressionShowsTheCurrentAndTheNextValue)
{
    Variable now{"[VAR1]", "1", 0, kTuningKey, "NoSuchField", 1, 0};
    Variable next{"[VAR1]", "2", 2, 0, nullptr, 1, 0};
    Variable same{"[VAR1]", "2", 0, kTuningKey, "NoSuchField", 1, 0};
    const void* changing[] = {&now, &next, nullptr};
    const void* equal[] = {&now, &same, nullptr};
    EXPECT_EQ(expand("Heal [VAR1].", changing, 0, "[PRV] -> [NXT]"), "Heal -1 -> { 255, 214, 113, 255}0{\\}.");
    EXPECT_EQ(expand("Heal [VAR1].", equal, 0, "[PRV] -> [NXT]"), "Heal -1.") << "equal values: the plain form";
}

} // namespace

namespace {

// The level of a plain token is the stacks of the described buff on the
// actor; categories 10, 13 and 14 ignore it.
TEST(TextTokensLevel, TheBuffsStacksPickThePlainTokensVariable)
{
    Kiv::Solvane::Testing::ContentWorld world;
    Kiv::Gameplay::CActor* hero = world.addActor();
    ASSERT_NE(hero, nullptr);
    // Both read 0; the format tells them apart.
    Variable one{"[DMG]", "1", 2, 0, nullptr, 1, 0};
    Variable two{"[DMG]", "2", 2, 0, nullptr, 7, 0};
    const void* levels[] = {&one, &two, nullptr};
    const auto shown = [&](const Kiv::Gameplay::CActor* actor, uint32_t category) {
        return std::string(expandTextTokens(WString("[DMG] more"), levels, actor, "Buff_TextTokensLevel", category, 0,
                                            WString(), 0)
                               .str()
                               .c_str());
    };
    EXPECT_EQ(shown(nullptr, 0), "0 more") << "no actor: level 0 takes the first";
    world.grant(hero, "Buff_TextTokensLevel", 2);
    EXPECT_EQ(shown(hero, 0), "0% more") << "two stacks take the second";
    EXPECT_EQ(shown(hero, 13), "0 more") << "category 13 ignores the stacks";
    world.grant(hero, "Buff_TextTokensLevel", 1);
    EXPECT_EQ(shown(hero, 0), "[DMG] more") << "three stacks: no variable of level 3";
}

} // namespace
