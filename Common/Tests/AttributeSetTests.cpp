/*
 * Checks a store of statistics in which each attribute id has an entry, and each entry holds one
 * float per context, with context 0 as the plain value. The value tests work on the set in memory,
 * the JSON tests pass it through recordText and readRecordText or write it into an existing
 * SaveFile, and the name tests check the id-to-text tables that saving depends on. Two rules run
 * through them: entries and contexts stay sorted by key, and a missing value reads as 0. Tests
 * that need a set build their own, so they don't depend on the order they run in.
 */
#include "Common/Models/AttributeSet.h"
#include "Common/Tests/SaveFileFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <set>
#include <string>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Testing;

namespace {

// Ids used with saved text must match attributeKey: 0 is "coins" here, and 236 and 333 are the two
// victory keys checked in KeysAreUnique.
constexpr uint32_t kCoins = 0;
constexpr uint32_t kKills = 7;
constexpr uint32_t kClears = 11;
constexpr uint32_t kAstral = 236;
constexpr uint32_t kRobotics = 333;

// lookup2 over no bytes: the three words start as (golden ratio, golden
// ratio, initial value), get the length 0 added to c and are mixed once.
uint32_t lookup2OfNothing(uint32_t initial)
{
    uint32_t a = 0x9e3779b9u, b = 0x9e3779b9u, c = initial;
    // Each step feeds the next, so the order and the shift widths must stay exactly as they are.
    // The subtractions are meant to wrap, which is well defined for uint32_t.
    a -= b; a -= c; a ^= (c >> 13);
    b -= c; b -= a; b ^= (a << 8);
    c -= a; c -= b; c ^= (b >> 13);
    a -= b; a -= c; a ^= (c >> 12);
    b -= c; b -= a; b ^= (a << 16);
    c -= a; c -= b; c ^= (b >> 5);
    a -= b; a -= c; a ^= (c >> 3);
    b -= c; b -= a; b ^= (a << 10);
    c -= a; c -= b; c ^= (b >> 15);
    return c;
}

// Shared sample with a plain value and one context. 0x1234 shows up as key 4660 in the JSON tests.
AttributeSet coins25And3()
{
    AttributeSet set;
    set.setValue(kCoins, 0, 25.0f);
    set.setValue(kCoins, 0x1234, 3.0f);
    return set;
}

} // namespace

TEST(AttributeSetValues, GetSetAddAndContextKeys)
{
    AttributeSet set;
    EXPECT_EQ(set.getValue(kCoins, 0), 0.0f);
    set.setValue(kCoins, 5, 2.0f);
    // A value stored under one context is not a fallback for another: context 0 still reads 0
    // after context 5 is set.
    EXPECT_EQ(set.getValue(kCoins, 0), 0.0f);
    EXPECT_EQ(set.getValue(kCoins, 5), 2.0f);
    Kiv::Base::Array<uint32_t> keys = set.contextKeys(kCoins);
    ASSERT_EQ(keys.count(), 1u);
    EXPECT_EQ(keys[0], 5u);
    EXPECT_EQ(set.contextKeys(kKills).count(), 0u);

    // Adding to an attribute without an entry starts from 0 and creates it; without a context
    // argument the amount goes to context 0.
    set.addValue(kKills, 1.0f);
    EXPECT_EQ(set.getValue(kKills, 0), 1.0f);
    set.addValue(kKills, 2.5f);
    EXPECT_EQ(set.getValue(kKills, 0), 3.5f);

    // Contexts stay sorted whatever order they come in.
    for (uint32_t context : {9u, 0xffffffffu, 1u, 0u, 7u})
        set.setValue(kCoins, context, float(context % 100));
    keys = set.contextKeys(kCoins);
    // The five contexts just set plus context 5 from above. 0xffffffff has to come last, so keys
    // must be compared as unsigned; the strict comparison below also rules out duplicates.
    ASSERT_EQ(keys.count(), 6u);
    for (uint32_t i = 1; i < keys.count(); ++i)
        EXPECT_LT(keys[i - 1], keys[i]);

    // 354 names nothing.
    set.setValue(kInvalidAttribute, 0, 1.0f);
    set.addValue(kInvalidAttribute, 1.0f);
    EXPECT_EQ(set.getValue(kInvalidAttribute, 0), 0.0f);
    EXPECT_EQ(set.findOrAddEntry(kInvalidAttribute), nullptr);
    EXPECT_EQ(set.sumContexts(kInvalidAttribute, 1), 0.0f);
    // Just coins and kills have entries: the calls with the invalid id stored nothing, and neither
    // did the reads of missing values.
    EXPECT_EQ(set.entryCount(), 2u);
}

TEST(AttributeSetValues, EntriesAreKeyedByLookup2OfTheId)
{
    for (uint32_t id : {0u, 11u, 353u})
        EXPECT_EQ(attributeEntryKey(id), lookup2OfNothing(id)) << id;
    AttributeSet set;
    set.setValue(kClears, 0, 4.0f);
    ASSERT_EQ(set.mEntryKeys.count(), 1u);
    EXPECT_EQ(set.mEntryKeys[0], lookup2OfNothing(kClears));
    // Every id: entries sorted by key and found again.
    for (uint32_t id = 0; id < kAttributeCount; ++id)
        set.setValue(id, 0, float(id + 1));
    // A full count also proves that no two ids hash to the same key, since a collision would merge
    // two entries. The values id + 1 are distinct and not zero, so a lookup landing on the wrong
    // entry shows up below.
    ASSERT_EQ(set.entryCount(), kAttributeCount);
    for (uint32_t i = 1; i < set.mEntryKeys.count(); ++i)
        EXPECT_LT(set.mEntryKeys[i - 1], set.mEntryKeys[i]);
    for (uint32_t id = 0; id < kAttributeCount; ++id)
        EXPECT_EQ(set.getValue(id, 0), float(id + 1)) << id;
}

TEST(AttributeSetValues, SumContexts)
{
    // With 25 in context 0 and 3 in 0x1234, mode 1 counts both and gives 28, while modes 0 and 2
    // leave context 0 out and give 3.
    const AttributeSet set = coins25And3();
    EXPECT_EQ(set.sumContexts(kCoins, 0), 3.0f);
    EXPECT_EQ(set.sumContexts(kCoins, 1), 28.0f);
    EXPECT_EQ(set.sumContexts(kCoins, 2), 3.0f);
    EXPECT_EQ(set.sumContexts(kKills, 1), 0.0f);
}

TEST(AttributeSetValues, EntryOperations)
{
    AttributeSet set;
    AttributeValues entry;
    entry.setValue(3, 1.5f);
    // True means a new entry was added. False covers both a replaced entry and an invalid id, so
    // it can't be read as failure: the second call returns false and its value still arrives.
    EXPECT_TRUE(set.setEntry(kKills, entry));
    entry.setValue(4, 2.0f);
    EXPECT_FALSE(set.setEntry(kKills, entry));
    EXPECT_EQ(set.getValue(kKills, 4), 2.0f);
    EXPECT_FALSE(set.setEntry(kInvalidAttribute, entry));

    AttributeValues* found = set.findOrAddEntry(kKills);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->count(), 2u);
    // The second argument supplies the contents of an entry that has to be created, here the two
    // contexts 3 and 4.
    AttributeValues* added = set.findOrAddEntry(kClears, entry);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->count(), 2u);

    set.removeEntry(kKills);
    // Removing an entry that is already gone does nothing.
    set.removeEntry(kKills);
    EXPECT_EQ(set.findEntry(kKills), nullptr);
    EXPECT_EQ(set.getValue(kClears, 3), 1.5f);

    // copyNonZero: entries of the source with a value, none for the rest.
    AttributeSet source;
    source.setValue(kCoins, 9, 1.0f);
    source.setValue(kKills, 0, 0.0f);
    source.setValue(kAstral, 0, 1e-8f);
    AttributeSet destination;
    destination.setValue(kKills, 0, 5.0f);
    destination.setValue(kClears, 0, 5.0f);
    destination.setValue(kAstral, 0, 5.0f);
    // The destination is rebuilt rather than merged. Kills is 0 in the source, 1e-8 for astral
    // counts as zero, and clears is absent from the source, so all three old values of 5 disappear
    // and just coins remains.
    AttributeSet::copyNonZero(destination, source);
    EXPECT_EQ(destination.entryCount(), 1u);
    EXPECT_EQ(destination.getValue(kCoins, 9), 1.0f);
    // Copying a set onto itself must still drop its zero entries, taking it from three to one,
    // without losing the data being read.
    AttributeSet::copyNonZero(source, source);
    EXPECT_EQ(source.entryCount(), 1u);
}

TEST(AttributeSetValues, CopiesAreDeep)
{
    AttributeSet set = coins25And3();
    AttributeSet copy(set);
    set.setValue(kCoins, 0, 1.0f);
    EXPECT_EQ(copy.getValue(kCoins, 0), 25.0f);
    copy = set;
    EXPECT_EQ(copy.getValue(kCoins, 0), 1.0f);
    // Self-assignment must not empty the set before copying from it.
    copy = copy;
    EXPECT_EQ(copy.getValue(kCoins, 0x1234), 3.0f);
}

// ---------------------------------------------------------------- saved form

TEST(AttributeSetJson, ZeroStatisticsAreNotSavedAndRemoved)
{
    AttributeSet set;
    set.setValue(kKills, 0, 0.0f);
    set.setValue(kCoins, 0, 1e-8f);
    EXPECT_EQ(recordText(set), R"({"version":1})");
    SaveFile file;
    file.loadText(R"({"kills":{"value":4.0},"deaths":{"value":1.0},"other":1})");
    // Writing into a file that already has content removes known statistics the set has no value
    // for, here kills and deaths, and keeps members it doesn't know, such as "other".
    set.toJson(file);
    EXPECT_EQ(file.toJsonText(), R"({"other":1,"version":1})");
}

TEST(AttributeSetJson, PlainValueAndContexts)
{
    const AttributeSet set = coins25And3();
    const std::string text = recordText(set);
    // The context 0 value is written twice, as "value" and as the element with key 0. Reading must
    // not add them up, which the round trip below confirms.
    EXPECT_EQ(text, R"({"version":1,"coins":{"value":25.0,"values":[{"key":0,"value":25.0},{"key":4660,"value":3.0}]}})");
    AttributeSet back;
    readRecordText(back, text);
    EXPECT_EQ(recordText(back), text);
    EXPECT_EQ(back.getValue(kCoins, 0x1234), 3.0f);

    AttributeSet only;
    only.setValue(kCoins, 0x1234, 3.0f);
    // Without context 0, "value" is still written as 0.0, but the list gets no element with key 0.
    EXPECT_EQ(recordText(only), R"({"version":1,"coins":{"value":0.0,"values":[{"key":4660,"value":3.0}]}})");
}

TEST(AttributeSetJson, Reading)
{
    const struct {
        const char* mpName;
        const char* mpInput;
        uint32_t mId;
        uint32_t mContext;
        float mValue;
        // Needed because getValue returns 0 both for a dropped entry and for a stored zero; the
        // count tells them apart.
        uint32_t mEntries;
    } cases[] = {
        {"an element with key 0 wins over value", R"({"coins":{"value":5.0,"values":[{"key":0,"value":7.0}]}})", kCoins,
         0, 7.0f, 1},
        {"value alone", R"({"coins":{"value":5.0}})", kCoins, 0, 5.0f, 1},
        {"a context listed twice keeps the later value",
         R"({"coins":{"values":[{"key":9,"value":1.0},{"key":9,"value":2.0}]}})", kCoins, 9, 2.0f, 1},
        {"read whatever the version", R"({"version":0,"kills":{"value":2.0}})", kKills, 0, 2.0f, 1},
        {"all-zero members are dropped", R"({"kills":{"value":0.0,"values":[{"key":3,"value":0.0}]}})", kKills, 3,
         0.0f, 0},
        {"a member of the wrong kind is dropped", R"({"kills":[1,2],"deaths":"7","coins":5})", kKills, 0, 0.0f, 0},
        {"unknown members are ignored", R"({"kill":{"value":1.0},"kills":{"value":1.0}})", kKills, 0, 1.0f, 1},
        {"a negative value counts", R"({"kills":{"value":-1.0}})", kKills, 0, -1.0f, 1},
        {"signed keys are the u32 keys", R"({"kills":{"values":[{"key":-1,"value":1.0}]}})", kKills, 0xffffffffu,
         1.0f, 1},
    };
    for (const auto& c : cases) {
        AttributeSet set;
        set.setValue(kClears, 0, 1.0f); // emptied by the read
        readRecordText(set, c.mpInput);
        EXPECT_EQ(set.getValue(c.mId, c.mContext), c.mValue) << c.mpName;
        EXPECT_EQ(set.entryCount(), c.mEntries) << c.mpName;
    }
}

TEST(AttributeSetJson, LongContextListsInAnyOrderLoadQuickly)
{
    // A save may list its contexts in any order: 100,000 of them from the
    // top down (each one, inserted alone, would move every stored one), a
    // repeat of every tenth that must win over the first, and context 0
    // last, which wins over the plain value.
    constexpr uint32_t kContexts = 100000;
    std::string text = R"({"coins":{"value":9.0,"values":[)";
    for (uint32_t i = 0; i < kContexts; ++i)
        text += "{\"key\":" + std::to_string(kContexts - i) + ",\"value\":" + std::to_string(i % 7 + 1) + "},";
    // The repeats reuse existing keys: i = 10 names key 99990 again, first stored as 10 % 7 + 1 =
    // 4 and now as 100.
    for (uint32_t i = 0; i < kContexts; i += 10)
        text += "{\"key\":" + std::to_string(kContexts - i) + ",\"value\":100},";
    text += R"({"key":0,"value":5.0}]}})";

    const auto start = std::chrono::steady_clock::now();
    AttributeSet set;
    readRecordText(set, text);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A generous limit. Inserting one by one in this order would move about 100,000 x 100,000 / 2
    // = 5 billion elements, so the reader has to gather the list and order it in bulk.
    EXPECT_LT(seconds, 5.0);

    const AttributeValues* entry = set.findEntry(kCoins);
    ASSERT_NE(entry, nullptr);
    // The 10,000 repeats add no contexts; the one extra is context 0.
    ASSERT_EQ(entry->count(), kContexts + 1);
    ASSERT_EQ(entry->mValues.count(), kContexts + 1);
    EXPECT_EQ(entry->mValues[0].mValue, 5.0f);
    for (uint32_t key = 0; key <= kContexts; ++key) {
        ASSERT_EQ(entry->mContextKeys[key], key) << "contexts are kept in key order";
        ASSERT_EQ(entry->mValues[key].mKey, key);
        // Context 0 was written separately. The formula below would give i = 100000 for it and
        // wrongly expect 100 instead of 5.
        if (key == 0)
            continue;
        // Turns the writing order back: key 99999 was written at i = 1 and holds 2, while key
        // 99990 was i = 10 and holds the repeat's 100.
        const uint32_t i = kContexts - key;
        ASSERT_EQ(entry->mValues[key].mValue, i % 10 == 0 ? 100.0f : float(i % 7 + 1)) << key;
    }
}

TEST(AttributeSetJson, RoboticsAndAstralVictoriesStayApart)
{
    // Different values, so one victory overwriting the other in the saved text would show.
    AttributeSet set;
    set.setValue(kAstral, 0, 2.0f);
    set.setValue(kRobotics, 0, 5.0f);
    AttributeSet back;
    readRecordText(back, recordText(set));
    EXPECT_EQ(back.getValue(kAstral, 0), 2.0f);
    EXPECT_EQ(back.getValue(kRobotics, 0), 5.0f);
    // A document of the shared key gives it to the astral victory alone.
    readRecordText(back, R"({"version":1,"stat_morthane_victory_astral":{"value":3.0}})");
    EXPECT_EQ(back.getValue(kAstral, 0), 3.0f);
    // Robotics held 5 before this read, so 0 also shows that reading replaces the old contents.
    EXPECT_EQ(back.getValue(kRobotics, 0), 0.0f);
}

// ---------------------------------------------------------------- names

TEST(AttributeNames, KeysAreUnique)
{
    std::set<std::string> keys;
    for (uint32_t id = 0; id < kAttributeCount; ++id) {
        // Stops the test before a null pointer is made into a std::string, which is undefined
        // behaviour.
        ASSERT_NE(attributeKey(id), nullptr) << id;
        // insert reports false for a repeat. Keys name the members of the saved JSON, so two ids
        // with one key would overwrite each other there. Changing a key's spelling or case would
        // also stop existing saves from loading that statistic.
        EXPECT_TRUE(keys.insert(attributeKey(id)).second) << attributeKey(id);
    }
    EXPECT_STREQ(attributeKey(0), "coins");
    EXPECT_STREQ(attributeKey(140), "STAT_WARSTAFF_BOSSBEATEN");
    EXPECT_STREQ(attributeKey(236), "stat_morthane_victory_astral");
    EXPECT_STREQ(attributeKey(333), "stat_morthane_victory_robotics");
    EXPECT_STREQ(attributeKey(353), "stat_arena_victories_city_challenge_three");
    EXPECT_EQ(attributeKey(kInvalidAttribute), nullptr);
    EXPECT_EQ(attributeKey(0xffffffffu), nullptr);
}

TEST(AttributeNames, ScopeNames)
{
    EXPECT_STREQ(statScopeName(0), "Run");
    EXPECT_STREQ(statScopeName(1), "Lifetime");
    // The scope is checked at both ends, so a negative number gives null just as one past the last
    // does.
    EXPECT_EQ(statScopeName(2), nullptr);
    EXPECT_EQ(statScopeName(-1), nullptr);
}

TEST(AttributeNames, DisplayNames)
{
    // Display names come separately from the save keys and need not resemble them, as id 140
    // shows. They are compared exactly, including case, underscores and odd spellings.
    const struct {
        uint32_t mId;
        const char* mpName;
    } names[] = {
        {0, "Coins"},
        {1, "SpentCoins"},
        {44, "CoinsEarnedRunningStart"},
        {56, "LightCoinsEarnedBoss"},
        {212, "IgnoredStatDoNotUse"},
        {331, "KettlejawWraps"},
        {267, "Run_Only_Equipped_Manhole_Cover"},
        {326, "Run_Only_Equipped_Ulvey_Portrait"},
        {341, "Stat_Arena_Victories"},
        {353, "Stat_Arena_Victories_City_Challenge_Three"},
        {57, "Boss_reached"},
        {59, "Mirefang_reached"},
        {229, "Revive_tokens"},
        {280, "Done_perfect_run"},
        {290, "Grimvelkmech_reached"},
        {22, "YuskavarinTalismans"},
        {140, "Warstaff_equippped"},
        {238, "Dreamer_Granted_DreamerCoin"},
        {259, "Currency_Seen"},
        {260, "Permaupgrade_Confidence_tracker"},
        {263, "GauntletMedallions"},
        {264, "FinishedArtifactTutorial"},
        {265, "Artifact_Seen"},
        {266, "Stat_HardmodeWins_ThisRun"},
        {291, "Grimvelkmech_reached_variantA"},
        {292, "Grimvelkmech_reached_variantB"},
        {293, "Grimvelkmech_reached_variantC"},
        {299, "UlveyDorskTalismans"},
        {300, "UlveyDorskWraps"},
        {301, "Stat_untuned_guitar_equipped"},
        {302, "Stat_noisy_pedal_equipped"},
        {303, "Stat_vintage_blowtorch_equipped"},
        {304, "Stat_busted_snare_equipped"},
        {305, "Stat_taped_up_mic_equipped"},
        {306, "Stat_rusty_battery_equipped"},
        {307, "Stat_corrowen_drum_stick_equipped"},
        {308, "Stat_ruzz_tool_equipped"},
        {309, "Stat_ulvey_portrait_equipped"},
        {316, "Shimmering_stolenslices"},
        {332, "Stat_cybernetics_equipped"},
        {333, "Morthane_victory_robotics"},
    };
    for (const auto& name : names)
        EXPECT_STREQ(attributeDisplayName(name.mId), name.mpName) << name.mId;
    for (uint32_t id = 0; id < kAttributeCount; ++id) {
        // Ends the test on a missing name, because strlen on null is undefined.
        ASSERT_NE(attributeDisplayName(id), nullptr) << id;
        EXPECT_GT(std::strlen(attributeDisplayName(id)), 0u) << id;
    }
    EXPECT_EQ(attributeDisplayName(kInvalidAttribute), nullptr);
    EXPECT_EQ(attributeDisplayName(100000), nullptr);
}
