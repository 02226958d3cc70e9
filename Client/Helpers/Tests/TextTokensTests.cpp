/*
 * Drives the text helpers that replace bracketed tokens with game values, and the one that builds
 * "atlas:image" for a currency. Two fixtures swap the global definition pool operations for stubs
 * whose find function returns a record built here, and put the saved globals back afterwards. A
 * variable names a token, a level and a value source; the expansion picks a variable by level,
 * reads its value, formats it and writes it over the token. The last tests use a ContentWorld
 * actor instead, whose buff stacks supply the level.
 */
#include "Client/Helpers/TextTokens.h"
#include "Common/Tests/ContentWorld.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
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
// The helper receives the entries as untyped pointers, so a struct of another size than the
// layout's must not compile.
static_assert(sizeof(IconEntry) == CurrencyIconLayout::kEntrySize);

IconEntry gCoins{0, "Currency", "Coins"};
// This entry and the next cover two ways a name can be absent: an empty string and a null pointer.
IconEntry gNoImage{1, "Currency", ""};
IconEntry gNoAtlas{2, nullptr, "Gems"};
IconEntry gKeys{3, "Icons", "Keys"};
// The list carries no count; the closing null ends it. A search for currency 4 passes the four
// entries and stops there.
const void* gEntries[] = {&gCoins, &gNoImage, &gNoAtlas, &gKeys, nullptr};
struct IconList {
    const void* const* mpEntries;
} gList{gEntries};

// The type that findList reports for the list. It is a global because the pool operations are
// plain functions without state of their own, and a test can change it to pose as another record
// type.
const Kiv::RTTI::TypeInfo* gListType = nullptr;

// Ignores the pool and knows a single symbol. The type is written only on a hit and only if the
// caller asked for it.
void* findList(const Kiv::Gameplay::DefinitionPool*, uint32_t hash, const Kiv::RTTI::TypeInfo** type)
{
    if (hash != kCurrencyIconListSymbol)
        return nullptr;
    if (type)
        *type = gListType;
    return &gList;
}
// Passes the raw memory off as a pool without building anything in it. That is enough because the
// stubs never look inside a pool, and it is why destroyPool has nothing to do.
Kiv::Gameplay::DefinitionPool* createPool(void* memory, uint32_t) { return static_cast<Kiv::Gameplay::DefinitionPool*>(memory); }
void destroyPool(Kiv::Gameplay::DefinitionPool*) {}
uint32_t noBytes(const Kiv::Gameplay::DefinitionPool*) { return 0; }
const Kiv::Gameplay::DefinitionPoolOps kOps = {&createPool, &destroyPool, &findList, nullptr, nullptr, &noBytes, &noBytes};

class CurrencyIcons : public ::testing::Test {
protected:
    void SetUp() override
    {
        DesignTypes::registerAll();
        // Set again for each test, so a type changed by one test does not leak into the next.
        gListType = &DesignTypes::gCurrenciesManifest.value;
        mpSavedOps = Kiv::Gameplay::getDefinitionPoolOps();
        mpSavedPools = Kiv::Gameplay::getDefinitionPools();
        // The stubs go in before the pools are built and come out after the pools are destroyed,
        // so a create or destroy call made in between reaches the stubs.
        Kiv::Gameplay::setDefinitionPoolOps(&kOps);
        mpPools = std::make_unique<Kiv::Gameplay::DefinitionPools>(mMemory, sizeof mMemory);
        // A failure here leaves SetUp at once and skips the test body, but TearDown still runs;
        // the saved globals were read earlier, so it can restore them.
        ASSERT_EQ(mpPools->add(64), 0);
        Kiv::Gameplay::setDefinitionPools(mpPools.get());
    }
    void TearDown() override
    {
        // The global pointer is restored before the pools are deleted, so it never points at
        // destroyed pools.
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
    // Currency 0 joins "Currency" and "Coins" with a colon. Currencies 1 and 2 have entries but
    // lack a name, while 4 and 40 have no entry at all.
    const Case cases[] = {
        {0, true, "Currency:Coins"}, {1, false, "before"}, {2, false, "before"},
        {3, true, "Icons:Keys"},     {4, false, "before"}, {40, false, "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mCurrency);
        // A marker text: if it is still there after a false answer, the helper wrote nothing, not
        // even a first half such as "Currency:".
        std::string text = "before";
        EXPECT_EQ(formatSymbolPair(c.mCurrency, text), c.mbFound);
        EXPECT_EQ(text, c.mpText);
    }
}

// A record of another type under the list's name is not read as the list.
TEST_F(CurrencyIcons, ARecordOfAnotherTypeIsNoList)
{
    // findList still returns the same list, now under a foreign type, so a refusal can only come
    // from the type check.
    gListType = &DesignTypes::gCurrencyInfos.value;
    std::string text = "before";
    EXPECT_FALSE(formatSymbolPair(0, text));
    EXPECT_EQ(text, "before");
}

// Runs without the fixture and clears the global pools itself, so it also has to put them back.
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

using Variable = TextVariable;

// Names whose hashes pick fields 0, 1 and 27 of a definition record.
constexpr const char* kField0 = "Tuningoopc9s5";
constexpr const char* kField1 = "Tuningoopc9s4";
constexpr const char* kField27 = "Tuningjm0c3jg";
// Ties the names to the hash table at compile time: if the table's order changes, the build stops
// here instead of the tests reading other fields.
static_assert(Kiv::Base::hashFnv1a(kField0) == kTextVariableFields[0]);
static_assert(Kiv::Base::hashFnv1a(kField1) == kTextVariableFields[1]);
static_assert(Kiv::Base::hashFnv1a(kField27) == kTextVariableFields[27]);

// A definition record of the 28 fields; field i holds 10 x (i + 1), field 0
// 25.
struct FieldRecord {
    float mFields[28];
};
FieldRecord gTuning = [] {
    FieldRecord record{};
    for (uint32_t i = 0; i < 28; ++i)
        record.mFields[i] = 10.0f * float(i + 1);
    // Overwrites the 10 from the loop. Field 1 stays 20 and field 27 is 280, the numbers the tests
    // below expect.
    record.mFields[0] = 25.0f;
    return record;
}();
constexpr uint32_t kTuningKey = 0x5EED0001u;

// Only kTuningKey has a record; a key such as 0x0BAD finds none. The type is reported as null even
// on a hit, and the tests still read the fields, so these records are used without a matching
// type.
void* findTuning(const Kiv::Gameplay::DefinitionPool*, uint32_t hash, const Kiv::RTTI::TypeInfo** type)
{
    if (type)
        *type = nullptr;
    return hash == kTuningKey ? &gTuning : nullptr;
}
const Kiv::Gameplay::DefinitionPoolOps kTuningOps = {&createPool, &destroyPool, &findTuning, nullptr, nullptr,
                                                     &noBytes, &noBytes};

// Same setup and teardown order as CurrencyIcons, with gTuning as the only record that can be
// found.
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
    // Expands without an actor or a buff, so levels depend on minimumLevel alone. The result is
    // copied into a std::string before the temporaries behind c_str() are destroyed.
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

// The values of a Variable are, in order: token, level text, value source, record key, field name,
// display format and selector. Source 0 reads a field of a record and source 1 the upgrade table;
// the other sources used here, 2 and 7, read 0. Format 1 shows the plain number, formats 2 and 7 a
// percentage.
TEST_F(TextTokens, TokensTakeTheirVariablesValues)
{
    // A field name outside the table reads -1; a missing record reads 0.
    Variable var1{"[VAR1]", "1", 0, kTuningKey, "NoSuchField", 1, 0};
    Variable var2{"[VAR2]", "1", 0, 0x0BADu, "NoSuchField", 1, 0};
    Variable upgrade{"[VAR2]", "1", 1, 0, nullptr, 1, 3};
    Variable noToken{nullptr, "1", 0, kTuningKey, "NoSuchField", 1, 0};
    Variable percent{"[VAR1]", "1", 7, 0, nullptr, 1, 0};
    // A list holding only its terminator, as opposed to no list at all.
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
    // The bracket is 0x5B. U+015B has that value as its low byte and U+5B00 as its high byte, so a
    // search that compared bytes instead of whole 16-bit units could match in the wrong place. The
    // last two cases probe the end of the text: a token that ends exactly there and one that is
    // cut off.
    const Case cases[] = {
        {"no list", "Deal [VAR1] damage", nullptr, "Deal [VAR1] damage"},
        {"empty list", "Deal [VAR1] damage", none, "Deal [VAR1] damage"},
        {"two tokens", "[VAR1] then [VAR2]", both, "-1 then 0"},
        {"only the first occurrence", "[VAR1] and [VAR1]", twice, "-1 and [VAR1]"},
        {"a token not in the text", "nothing here", both, "nothing here"},
        {"an upgrade value", "+[VAR2]", fromUpgrade, "+0"},
        {"a variable without a token", "[VAR1]", withoutToken, "[VAR1]"},
        {"another source reads 0", "[VAR1]", otherSource, "0"},
        {"units whose bytes hold the bracket", "\u015b\u5b00[\u015b[VAR1]", otherSource,
         "\u015b\u5b00[\u015b0"},
        {"a token at the very end", "x[VAR1]", otherSource, "x0"},
        {"a text shorter than the token", "[VAR", otherSource, "[VAR"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expand(c.mpText, c.mpVariables), c.mpShown) << c.mWhat;
}

TEST_F(TextTokens, ATokenIsReplacedOnceHoweverLongTheList)
{
    // Twenty tokens, then the first and the last named again: the second
    // variable of each name is not used, on either side of the sixteenth.
    std::vector<std::string> names;
    for (uint32_t i = 0; i < 20; ++i)
        names.push_back("[T" + std::to_string(i) + "]");
    // The variables point into the strings of `names`, so that vector must be complete first:
    // growing it could move the strings and leave the pointers stale.
    std::vector<Variable> variables;
    for (const std::string& name : names)
        variables.push_back({name.c_str(), "1", 0, kTuningKey, kField1, 1, 0});
    // Field 0 would show 25 where field 1 shows 20, so a wrongly used duplicate would be visible
    // in the result.
    variables.push_back({names[0].c_str(), "1", 0, kTuningKey, kField0, 1, 0});
    variables.push_back({names[19].c_str(), "1", 0, kTuningKey, kField0, 1, 0});
    std::vector<const void*> list;
    // Addresses are taken only once `variables` has stopped growing, for the same reason.
    for (const Variable& variable : variables)
        list.push_back(&variable);
    list.push_back(nullptr);
    EXPECT_EQ(expand("[T0] [T19] [T0] [T19]", list.data()), "20 20 [T0] [T19]");
}

TEST_F(TextTokens, LevelsPickTheVariableOfAToken)
{
    // The first two read 0 and the third -1, which tells the third apart. A variable qualifies if
    // its level is at least the minimum: with 3, levels 1 and 2 are passed over.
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
    // Level 2 like `next`, but with the same value as `now`, so there is no change to show.
    Variable same{"[VAR1]", "2", 0, kTuningKey, "NoSuchField", 1, 0};
    const void* changing[] = {&now, &next, nullptr};
    const void* equal[] = {&now, &same, nullptr};
    // [PRV] becomes -1 and [NXT] becomes 0 wrapped in a colour tag; the whole pattern then
    // replaces the token. In the text itself the closing tag is a brace, one backslash and a
    // brace.
    EXPECT_EQ(expand("Heal [VAR1].", changing, 0, "[PRV] -> [NXT]"), "Heal -1 -> { 255, 214, 113, 255}0{\\}.");
    EXPECT_EQ(expand("Heal [VAR1].", equal, 0, "[PRV] -> [NXT]"), "Heal -1.") << "equal values: the plain form";
}

// The fields by their names' hashes; a missing record reads 0 and says so
// once; selectors outside the upgrade table read -1.
TEST_F(TextTokens, FieldsRecordsAndSelectors)
{
    Variable field0{"[VAR1]", "1", 0, kTuningKey, kField0, 1, 0};
    Variable field1{"[VAR1]", "1", 0, kTuningKey, kField1, 1, 0};
    Variable field27{"[VAR1]", "1", 0, kTuningKey, kField27, 1, 0};
    Variable noName{"[VAR1]", "1", 0, kTuningKey, nullptr, 1, 0};
    Variable selector40{"[VAR1]", "1", 1, 0, nullptr, 1, 40};
    Variable selector27{"[VAR1]", "1", 1, 0, nullptr, 1, 27};
    // The fallback 0 still goes through the variable's format, here 2, so it shows as "0%".
    Variable missingAsPercent{"[VAR1]", "1", 0, 0x0BADu, kField0, 2, 0};
    struct Case {
        const char* mWhat;
        const Variable* mpVariable;
        const char* mpShown;
    };
    const Case cases[] = {
        {"field 0", &field0, "Deal 25 damage"},
        {"field 1", &field1, "Deal 20 damage"},
        {"field 27", &field27, "Deal 280 damage"},
        {"no field name", &noName, "Deal -1 damage"},
        {"selector 40", &selector40, "Deal -1 damage"},
        {"selector 27", &selector27, "Deal -1 damage"},
        {"a missing record in its format", &missingAsPercent, "Deal 0% damage"},
    };
    for (const Case& c : cases) {
        const void* variables[] = {c.mpVariable, nullptr};
        EXPECT_EQ(expand("Deal [VAR1] damage", variables), c.mpShown) << c.mWhat;
    }

    Variable missing{"[VAR1]", "1", 0, 0x0BADu, kField0, 1, 0};
    const void* variables[] = {&missing, nullptr};
    // The table above has already looked up 0x0BAD before the capture begins, so the one message
    // counted here comes from this expansion: an earlier report does not silence a later one.
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(expand("[VAR1]", variables), "0");
    ASSERT_EQ(log.count(), 1u);
    // The message names the missing key as eight lowercase hexadecimal digits.
    EXPECT_TRUE(log.contains("00000bad"));
}

// A level text is read as atoi would, but a number past the int range
// reads the largest int rather than a wrapped value.
TEST_F(TextTokens, LevelTextsReadAsDecimalsWithinTheIntRange)
{
    Variable huge{"[VAR1]", "99999999999", 0, kTuningKey, kField0, 1, 0};
    Variable garbage{"[VAR1]", "x", 0, kTuningKey, kField1, 1, 0};
    Variable level3{"[VAR1]", "3", 0, kTuningKey, kField27, 1, 0};
    const void* hugeOnly[] = {&huge, nullptr};
    const void* garbageFirst[] = {&garbage, &level3, nullptr};
    // The text reads as 2147483647, which meets this minimum and the one below. Wrapped to 32 bits
    // it would be 1215752191, under 2000000000, and the token would stay.
    EXPECT_EQ(expand("[VAR1]", hugeOnly, 2000000000), "25");
    EXPECT_EQ(expand("[VAR1]", hugeOnly, 2147483647), "25");
    // Level 0 is below 2, so the first variable is passed over and level 3 supplies field 27,
    // which is 280. With minimum 0 the first one qualifies and shows 20.
    EXPECT_EQ(expand("[VAR1]", garbageFirst, 2), "280") << "\"x\" reads level 0";
    EXPECT_EQ(expand("[VAR1]", garbageFirst, 0), "20");
}

TEST_F(TextTokens, TheProgressionHighlightsTheNextValue)
{
    Variable ten{"[VAR1]", "1", 0, kTuningKey, kField0, 1, 0};
    Variable fifteen{"[VAR1]", "2", 0, kTuningKey, kField1, 1, 0};
    Variable alsoTen{"[VAR2]", "2", 0, kTuningKey, kField0, 1, 0};
    // `fifteen` reads field 1, which is 20, and `ten` reads field 0, which is 25. The order in the
    // list decides which is current and which is next: `fifteen` comes first despite its level
    // text "2".
    const void* changing[] = {&fifteen, &ten, nullptr};
    const void* equal[] = {&ten, &alsoTen, nullptr};
    EXPECT_EQ(expand("Hit [VAR1]!", changing, 0, "[PRV] -> [NXT]"), "Hit 20 -> { 255, 214, 113, 255}25{\\}!");
    EXPECT_EQ(expand("Hit [VAR1]!", equal, 0, "[PRV] -> [NXT]"), "Hit 25!")
        << "the next entry, whatever its token, is compared";
    // Called with false, the value comes back without the colour tag.
    EXPECT_EQ(std::string(formatNextValue(&ten, false, 0).str().c_str()), "25");
}

// Upgrade-station and artifact texts: the fixed tokens from their records.
TEST_F(TextTokens, UpgradeAndArtifactRecordsFillTheirFixedTokens)
{
    // The record is raw zeroed bytes filled at the layout's offsets; memcpy writes the floats
    // without casting the byte pointer. The per-level flag starts at 0.
    alignas(8) uint8_t upgrade[PermaUpgradeLayout::kSize] = {};
    const float levels[4] = {1.5f, 2.0f, 3.0f, 4.25f};
    std::memcpy(upgrade + PermaUpgradeLayout::kBonus, levels, sizeof levels);
    const uint32_t decimal = 3;
    std::memcpy(upgrade + PermaUpgradeLayout::kFormatType, &decimal, sizeof decimal);
    // Captures the record by reference, so a flag changed later counts in the next call.
    const auto upgraded = [&](const char* text, int32_t level) {
        WString out(text);
        expandUpgradeVariables(out, upgrade, level);
        return std::string(out.str().c_str());
    };
    // Without the per-level flag the four values are multiplied by the level: at level 2, 1.5
    // gives 3, 2 gives 4, 3 gives 6 and 4.25 gives 8.5. The second [VAR1] stays, as only the first
    // occurrence is replaced.
    EXPECT_EQ(upgraded("[VAR1] [VAR2] [VAR3] [VAR4] [VAR1]", 2), "3 4 6 8.5 [VAR1]");
    // With the flag set, the level picks one value instead of multiplying: level 1 takes 1.5 and
    // level 3 takes 3. Only [VAR1] is filled, so [VAR2] stays in the text.
    upgrade[PermaUpgradeLayout::kPerLevel] = 1;
    EXPECT_EQ(upgraded("[VAR1] [VAR2]", 1), "1.5 [VAR2]");
    EXPECT_EQ(upgraded("[VAR1]", 3), "3");
    EXPECT_EQ(upgraded("[VAR1]", 4), "4.25");
    EXPECT_EQ(upgraded("[VAR1]", 9), "4.25") << "past the third level: the fourth value";

    alignas(8) uint8_t artifact[ArtifactLayout::kSize] = {};
    const float base = 0.1f;
    const float increment = 0.05f;
    const uint32_t percent = 2;
    std::memcpy(artifact + ArtifactLayout::kBaseValue, &base, sizeof base);
    std::memcpy(artifact + ArtifactLayout::kIncrement, &increment, sizeof increment);
    std::memcpy(artifact + ArtifactLayout::kFormatType, &percent, sizeof percent);
    const auto artifactText = [&](int32_t level) {
        WString out("+[VAR1] luck [VAR1]");
        expandArtifactVariable(out, artifact, level);
        return std::string(out.str().c_str());
    };
    // The increment counts from the second level on: level 1 shows 0.1 as 10%, and level 3 adds
    // 0.05 twice to reach 0.2, shown as 20%.
    EXPECT_EQ(artifactText(1), "+10% luck [VAR1]");
    EXPECT_EQ(artifactText(3), "+20% luck [VAR1]");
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
    // [DMG] holds no number, so the buff's stacks decide which variable applies. Format 7 turns
    // the 0 into "0%", the only visible difference from the first variable.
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
    // The hero still has two stacks; ignoring them leaves level 0, which takes the first variable,
    // as without an actor.
    EXPECT_EQ(shown(hero, 13), "0 more") << "category 13 ignores the stacks";
    // Adds to the two stacks already granted, making three. The highest variable has level 2, so
    // the token stays.
    world.grant(hero, "Buff_TextTokensLevel", 1);
    EXPECT_EQ(shown(hero, 0), "[DMG] more") << "three stacks: no variable of level 3";
}

// A numbered token applies at any level; the number may follow blanks and a
// sign, as the token scan reads it.
TEST(TextTokensLevel, NumberedTokensApplyAtEveryLevel)
{
    Kiv::Solvane::Testing::ContentWorld world;
    Kiv::Gameplay::CActor* hero = world.addActor();
    ASSERT_NE(hero, nullptr);
    // Three stacks against a single variable of level 1: a plain token finds no match and stays,
    // while a numbered one is replaced regardless.
    world.grant(hero, "Buff_TextTokensLevel", 3);
    struct Case {
        const char* mpToken;
        bool mbNumbered;
    };
    // A numbered token needs an opening bracket, then capital letters, then the number. "[AB+7x"
    // passes without a closing bracket, while "[var1]" fails on its lower case, "[1]" on its
    // missing letters and "[VAR x1]" on the letter before the digit.
    const Case cases[] = {
        {"[VAR1]", true}, {"[VAR 2]", true}, {"[X-1]", true},  {"[AB+7x", true}, {"[VAR]", false},
        {"[var1]", false}, {"[1]", false},    {"VAR1", false},  {"[VAR x1]", false},
    };
    for (const Case& c : cases) {
        Variable levelOne{c.mpToken, "1", 2, 0, nullptr, 7, 0};
        const void* variables[] = {&levelOne, nullptr};
        // The angle brackets show that the text around the token survives the replacement.
        const std::string text = std::string("<") + c.mpToken + ">";
        const std::string shown(expandTextTokens(WString(text.c_str()), variables, hero, "Buff_TextTokensLevel", 0, 0,
                                                 WString(), 0)
                                    .str()
                                    .c_str());
        EXPECT_EQ(shown, c.mbNumbered ? "<0%>" : text) << c.mpToken;
    }
}

} // namespace
