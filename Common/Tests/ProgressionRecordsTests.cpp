/*
 * Reads progress records from JSON text, writes them back and compares the result character by
 * character, which pins the defaults, the version rules and the order of the members. Further
 * tests cover what the text cannot show: copying, counting, filtering of facts and the search in
 * sorted keys. The last part builds a record of owned artifacts from two parallel arrays and a
 * design list. That list is served by a small definition pool installed through global hooks, so
 * its fixture has to undo them in order.
 */
#include "Common/Models/ProgressionRecords.h"
#include "Common/Models/SaveRecord.h"
#include "Common/Tests/SaveFileFixtures.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Testing;

namespace {

// A record made by `make`, read from `input` and written back.
struct ReadWriteCase {
    const char* mpName;
    // A factory and not a record, so reading always starts from a new object.
    std::function<std::unique_ptr<SaveRecord>()> mMake;
    const char* mpInput;
    // The full expected text, including members that the input left out.
    const char* mpWritten;
};

// Returns a factory for T. The optional fill presets fields before the text is read, which shows
// whether reading keeps, replaces or clears them. The lambda holds its own copy of fill, because
// the factory outlives the argument.
template <class T>
std::function<std::unique_ptr<SaveRecord>()> make(std::function<void(T&)> fill = {})
{
    return [fill] {
        auto record = std::make_unique<T>();
        if (fill)
            fill(*record);
        // Converts to the base pointer explicitly, so the lambda returns exactly the type that
        // std::function declares.
        return std::unique_ptr<SaveRecord>(std::move(record));
    };
}

const std::vector<ReadWriteCase>& readWriteCases()
{
    // Without a usable version the records keep their fields, except the facts, which are emptied.
    // An artifact of version 1 has its symbol under buff_symbol, version 2 under artifact_symbol,
    // and aux is read from version 3 on, so the preset 9 survives the older ones. An upgrade of
    // version 2 is newer than its record knows and nothing more is read, while a counter of
    // version 9 still is. Levels keep one byte: 300 - 256 = 44, and -1 becomes 255. Paired lists
    // are cut to the shorter one.
    static const std::vector<ReadWriteCase> cases = {
        {"new counter", make<StateCounterRecord>(), "{}", R"({"version":1,"counter":0,"state":0})"},
        {"counter", make<StateCounterRecord>(), R"({"version":1,"counter":2,"state":-4})",
         R"({"version":1,"counter":2,"state":-4})"},
        {"counter from a newer document", make<StateCounterRecord>(), R"({"version":9,"counter":1})",
         R"({"version":9,"counter":1,"state":0})"},
        {"difficulty", make<DifficultyRecord>(), R"({"version":1,"difficultyMode":3})",
         R"({"version":1,"difficultyMode":3})"},
        {"enhancement with symbols above 2^31", make<EnhancementRecord>(),
         R"({"version":1,"buff_symbol":-652379088,"enhancement_symbol":7,"level":2,"aux":-1})",
         R"({"version":1,"buff_symbol":-652379088,"enhancement_symbol":7,"level":2,"aux":-1})"},
        {"version 1 artifact keeps the symbol under buff_symbol and keeps its aux",
         make<ArtifactRecord>([](ArtifactRecord& r) { r.mAux = 9; }), R"({"version":1,"buff_symbol":123,"level":4})",
         R"({"version":3,"artifact_symbol":123,"level":4,"aux":9})"},
        {"version 2 artifact", make<ArtifactRecord>([](ArtifactRecord& r) { r.mAux = 9; }),
         R"({"version":2,"buff_symbol":5,"artifact_symbol":123,"level":4,"aux":1})",
         R"({"version":3,"artifact_symbol":123,"level":4,"aux":9})"},
        {"version 3 artifact", make<ArtifactRecord>(), R"({"version":3,"artifact_symbol":123,"level":4,"aux":1})",
         R"({"version":3,"artifact_symbol":123,"level":4,"aux":1})"},
        {"version 2 upgrade reads nothing more", make<UpgradeRecord>([](UpgradeRecord& r) { r.mLevel = 3; }),
         R"({"version":2,"buff_symbol":77,"level":1})", R"({"version":2,"buff_symbol":0,"level":3})"},
        {"upgrade", make<UpgradeRecord>(), R"({"version":1,"buff_symbol":77,"level":1})",
         R"({"version":1,"buff_symbol":77,"level":1})"},
        {"version 0 keeps the fields",
         make<EnhancementRecord>([](EnhancementRecord& r) {
             // With version 0 on both sides, the document's level 1 is not read and the preset 6
             // stays. The text still carries version 1, since the larger of the record's version
             // and the current one is written.
             r.mVersion = 0;
             r.mLevel = 6;
         }),
         R"({"version":0,"level":1})",
         R"({"version":1,"buff_symbol":0,"enhancement_symbol":0,"level":6,"aux":0})"},
        {"empty object keeps the fields", make<ArtifactRecord>([](ArtifactRecord& r) { r.mLevel = 6; }), "{}",
         R"({"version":3,"artifact_symbol":0,"level":6,"aux":0})"},
        {"symbol with the top bit set", make<ArtifactLevelsRecord>(),
         R"({"version":1,"artifact_symbols":[-652379088],"artifact_levels":[200]})",
         R"({"version":1,"artifact_symbols":[-652379088],"artifact_levels":[200]})"},
        {"levels keep their low byte", make<ArtifactLevelsRecord>(),
         R"({"version":1,"artifact_symbols":[1,2],"artifact_levels":[300,-1]})",
         R"({"version":1,"artifact_symbols":[1,2],"artifact_levels":[44,255]})"},
        {"longer symbols are cut to the levels", make<ArtifactLevelsRecord>(),
         R"({"version":1,"artifact_symbols":[1,2,3],"artifact_levels":[4]})",
         R"({"version":1,"artifact_symbols":[1],"artifact_levels":[4]})"},
        {"longer levels are cut to the symbols", make<ArtifactLevelsRecord>(),
         R"({"version":1,"artifact_symbols":[1,2],"artifact_levels":[4,5,6]})",
         R"({"version":1,"artifact_symbols":[1,2],"artifact_levels":[4,5]})"},
        {"missing arrays empty the inventory",
         make<ArtifactLevelsRecord>([](ArtifactLevelsRecord& r) { r.add(1, 2); }), R"({"version":1})",
         R"({"version":1,"artifact_symbols":[],"artifact_levels":[]})"},
        {"inventory without version keeps its lists",
         make<ArtifactLevelsRecord>([](ArtifactLevelsRecord& r) { r.add(1, 2); }), R"({"artifact_symbols":[]})",
         R"({"version":1,"artifact_symbols":[1],"artifact_levels":[2]})"},
        {"facts", make<FactsRecord>(),
         R"({"version":1,"bits":[1,2,3,4,5,6,7,8,9],"facts":[{"key":-1,"value":3}],)"
         R"("numeric_facts":[{"key":4,"value":0.5}],"active_interactions":[-2],"completed_interactions":[3,3]})",
         R"({"version":1,"bits":[1,2,3,4,5,6,7],"facts":[{"key":-1,"value":3}],)"
         R"("numeric_facts":[{"key":4,"value":0.5}],"active_interactions":[-2],"completed_interactions":[3,3]})"},
        {"facts without version are emptied",
         make<FactsRecord>([](FactsRecord& r) {
             // One bit, one fact and one interaction are preset so that the emptied output proves
             // they were cleared and not merely absent.
             r.mBits[0] = 1;
             r.addFact(1, 2, 0.0f);
             r.addActiveInteraction(3);
         }),
         R"({"version":0,"bits":[5]})",
         R"({"version":1,"bits":[0,0,0,0,0,0,0],"facts":[],"numeric_facts":[],)"
         R"("active_interactions":[],"completed_interactions":[]})"},
        {"members of the wrong kind read as defaults", make<EnhancementRecord>(),
         R"({"version":1,"buff_symbol":"12","enhancement_symbol":[1],"level":{},"aux":true})",
         R"({"version":1,"buff_symbol":0,"enhancement_symbol":0,"level":0,"aux":0})"},
        {"arrays of the wrong kind read as empty", make<FactsRecord>(),
         R"({"version":1,"bits":{"a":1},"facts":[1,"x"],"numeric_facts":7,"active_interactions":["a"]})",
         R"({"version":1,"bits":[0,0,0,0,0,0,0],"facts":[{"key":0,"value":0},{"key":0,"value":0}],)"
         R"("numeric_facts":[],"active_interactions":[0],"completed_interactions":[]})"},
    };
    return cases;
}

} // namespace

TEST(ProgressionRecords, ReadAndWrittenBack)
{
    // Exact text comparison also fixes the order of the members, so reordering the write calls of
    // a record fails here.
    for (const ReadWriteCase& c : readWriteCases()) {
        std::unique_ptr<SaveRecord> record = c.mMake();
        readRecordText(*record, c.mpInput);
        EXPECT_EQ(recordText(*record), c.mpWritten) << c.mpName;
    }
}

// The comparison goes through float, which holds whole numbers exactly up to 2^24 = 16777216, so
// 16777217 comes back one lower. INT32_MAX rounds up to 2^31, which no longer fits an int32_t, and
// must come back as INT32_MAX.
TEST(ProgressionRecords, VersionIsTheLargerInSinglePrecision)
{
    EXPECT_EQ(SaveRecords::writtenVersion(0, 3), 3);
    EXPECT_EQ(SaveRecords::writtenVersion(-7, 1), 1);
    EXPECT_EQ(SaveRecords::writtenVersion(12, 3), 12);
    EXPECT_EQ(SaveRecords::writtenVersion(16777217, 1), 16777216);
    EXPECT_EQ(SaveRecords::writtenVersion(INT32_MAX, 1), INT32_MAX);
}

// Symbols are unsigned 32-bit hashes but are written as signed numbers: 0xd91d7c30 is 3642588208,
// and less 2^32 that is -652379088. Reading has to restore the same bits.
TEST(ProgressionRecords, SymbolsRoundTripThroughSignedIntegers)
{
    EnhancementRecord record;
    record.mBuffSymbol = kArtifactListSymbol;
    const std::string text = recordText(record);
    EXPECT_NE(text.find("\"buff_symbol\":-652379088"), std::string::npos) << text;
    EnhancementRecord back;
    readRecordText(back, text);
    EXPECT_EQ(back.mBuffSymbol, 0xd91d7c30u);
}

// advance() moves 0 to 1 and 1 to 2 and returns true. For 2 or more and for negative counters it
// returns false and leaves the value alone.
TEST(ProgressionRecords, CounterAdvancesTwiceAtMost)
{
    StateCounterRecord counter;
    const struct {
        int32_t mBefore;
        bool mResult;
        int32_t mAfter;
    } steps[] = {{0, true, 1}, {1, true, 2}, {2, false, 2}, {-1, false, -1}, {7, false, 7}};
    for (const auto& step : steps) {
        // Set anew for each step, so a row does not depend on the result of the one before.
        counter.mCounter = step.mBefore;
        EXPECT_EQ(counter.advance(), step.mResult) << step.mBefore;
        EXPECT_EQ(counter.mCounter, step.mAfter) << step.mBefore;
    }
    StateCounterRecord other;
    other.mVersion = 5;
    other.mCounter = 2;
    other.mState = 9;
    // assign() takes over the state but not the version: the source has 5 and the target stays at
    // 1.
    counter.assign(other);
    EXPECT_EQ(counter.mVersion, 1);
    EXPECT_EQ(counter.mState, 9);
    counter.clear();
    EXPECT_EQ(counter.mCounter, 0);
    EXPECT_EQ(counter.mState, 0);
}

// A positive time drops the entry; 0 and negative times keep it. The arguments differ in order:
// addFact takes key, value, time, but addNumericFact takes key, time, value. Both of the latter
// are floats, so swapping them would compile.
TEST(ProgressionRecords, FactsKeepOnlyLastingFacts)
{
    FactsRecord facts;
    facts.addFact(1, 10, 0.5f);
    facts.addNumericFact(1, 0.5f, 2.0f);
    EXPECT_EQ(facts.mFacts.count(), 0u);
    EXPECT_EQ(facts.mNumericFacts.count(), 0u);
    facts.addFact(1, 10, 0.0f);
    facts.addFact(1, 11, -2.0f);
    facts.addNumericFact(2, 0.0f, 2.5f);
    // Both kept facts have the key 1, so adding does not merge or replace equal keys.
    ASSERT_EQ(facts.mFacts.count(), 2u);
    EXPECT_EQ(facts.mFacts[1].mValue, 11);
    ASSERT_EQ(facts.mNumericFacts.count(), 1u);
    EXPECT_EQ(facts.mNumericFacts[0].mValue, 2.5f);

    // Through the sinks, as the narrative side hands its state over.
    FactSink& sink = facts;
    InteractionSink& interactions = facts;
    sink.addFact(3, 1, 0.0f);
    interactions.addActiveInteraction(4);
    interactions.addCompletedInteraction(4);
    EXPECT_EQ(facts.mFacts.count(), 3u);
    EXPECT_EQ(facts.mActiveInteractions.count(), 1u);
    EXPECT_EQ(facts.mCompletedInteractions.count(), 1u);
}

// The copy constructor of the facts takes the version along, while assign() keeps the target's.
// The levels record behaves differently: its copy starts at version 1 although the source has 7.
TEST(ProgressionRecords, CopiesAreDeepAndAssignKeepsTheVersion)
{
    FactsRecord facts;
    facts.mVersion = 4;
    facts.mBits[6] = 0x80;
    facts.addFact(1, 2, 0.0f);
    facts.addNumericFact(3, 0.0f, 4.0f);
    facts.addActiveInteraction(5);
    facts.addCompletedInteraction(6);
    FactsRecord copy(facts);
    EXPECT_EQ(recordText(copy), recordText(facts));
    // Changed after the copy was made; a copy that shared the list's storage would show 99 as
    // well.
    facts.mFacts[0].mValue = 99;
    EXPECT_EQ(copy.mFacts[0].mValue, 2);

    FactsRecord assigned;
    assigned.assign(facts);
    EXPECT_EQ(assigned.mVersion, 1);
    EXPECT_EQ(assigned.mBits[6], 0x80);
    EXPECT_EQ(assigned.mFacts[0].mValue, 99);
    // Assigning a record to itself must not clear the list before reading from it, or the one fact
    // would be lost.
    assigned = assigned;
    EXPECT_EQ(assigned.mFacts.count(), 1u);

    ArtifactLevelsRecord levels;
    levels.mVersion = 7;
    levels.add(1, 2);
    ArtifactLevelsRecord levelsCopy(levels);
    EXPECT_EQ(levelsCopy.mVersion, 1);
    ASSERT_EQ(levelsCopy.mSymbols.count(), 1u);
    EXPECT_EQ(levelsCopy.mLevels[0], 2);
}

// The index is the number of keys below the one searched, so a missing key gets the place where it
// would be inserted: 6 gives 1, and a key above all four gives 4. That is one past the end, so a
// caller must look at the found flag before using the index. Keys compare as unsigned, which puts
// 0x80000000 after 0x40000000.
TEST(ProgressionRecords, SortedKeySearchStaysInsideTheKeys)
{
    const uint32_t keys[] = {5, 0x40000000u, 0x80000000u, 0xfffffff0u};
    const struct {
        uint32_t mKey;
        uint32_t mIndex;
        bool mFound;
    } cases[] = {{0, 0, false},          {5, 0, true},           {6, 1, false},
                 {0x80000000u, 2, true}, {0x80000001u, 3, false}, {0xfffffff0u, 3, true},
                 {0xffffffffu, 4, false}};
    for (const auto& c : cases) {
        // Starts as true, so a miss passes only if the call writes false itself.
        bool found = true;
        EXPECT_EQ(SaveRecords::sortedKeyIndex(keys, 4, c.mKey, found), c.mIndex) << c.mKey;
        EXPECT_EQ(found, c.mFound) << c.mKey;
    }
    bool found = true;
    // A null array is accepted when the count is 0.
    EXPECT_EQ(SaveRecords::sortedKeyIndex(nullptr, 0, 9, found), 0u);
    EXPECT_FALSE(found);
    // Keys bunched at the low end: the interpolated start is far too high.
    const uint32_t low[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Whatever the estimate, the search must settle within 0 to 8; here it ends at 8, past the
    // last key, without reading there.
    EXPECT_EQ(SaveRecords::sortedKeyIndex(low, 8, 0xffffffffu, found), 8u);
    EXPECT_FALSE(found);
    EXPECT_EQ(SaveRecords::sortedKeyIndex(low, 8, 4, found), 3u);
    EXPECT_TRUE(found);
}

// ---------------------------------------------------------------- fromLevels

namespace {

// A definition pool that holds one artifact list.
struct ArtifactDefinition {
    const char* mpName;
};

// The pool operations are plain functions with no state of their own, so the list reaches poolFind
// through this global. Null means that there is no list. It points into the running fixture and
// must not outlive it.
const void* const* gArtifactList = nullptr;

// Uses the caller's memory as the pool itself without constructing anything in it. That works
// because none of the operations below looks inside the pool.
Kiv::Gameplay::DefinitionPool* poolCreate(void* memory, uint32_t)
{
    return static_cast<Kiv::Gameplay::DefinitionPool*>(memory);
}
void poolDestroy(Kiv::Gameplay::DefinitionPool*) {}
// Answers for the artifact list's hash alone and ignores the requested type. The cast drops const
// because the operation returns a plain void pointer; the list is not meant to be written through
// it.
void* poolFind(const Kiv::Gameplay::DefinitionPool*, uint32_t hash, const Kiv::RTTI::TypeInfo**)
{
    return hash == kArtifactListSymbol ? const_cast<const void**>(gArtifactList) : nullptr;
}
// Finds nothing, so a lookup that went by name instead of hash would make the inventory test fail.
void* poolFindByName(const Kiv::Gameplay::DefinitionPool*, const char*, const Kiv::RTTI::TypeInfo**) { return nullptr; }
void poolReset(Kiv::Gameplay::DefinitionPool*) {}
uint32_t poolBytes(const Kiv::Gameplay::DefinitionPool*) { return 0; }

// Filled by position, so the functions must stand in the order of the struct's members; poolBytes
// serves the last two.
const Kiv::Gameplay::DefinitionPoolOps kPoolOps{poolCreate, poolDestroy, poolFind, poolFindByName,
                                                poolReset,  poolBytes,   poolBytes};

// Installs a pool that holds one artifact list for the length of a test. The hooks are global, so
// TearDown takes back whatever SetUp installed.
class ArtifactLevelsFromInventory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The operations go in before a pool is added, and the finished pools are published last.
        Kiv::Gameplay::setDefinitionPoolOps(&kPoolOps);
        mPools = std::make_unique<Kiv::Gameplay::DefinitionPools>(mMemory, sizeof(mMemory));
        ASSERT_EQ(mPools->add(64), 0);
        Kiv::Gameplay::setDefinitionPools(mPools.get());
        gArtifactList = mList;
    }
    void TearDown() override
    {
        // Undone in reverse: the pools are unpublished before they are destroyed, and they are
        // destroyed while the operations are still in place.
        Kiv::Gameplay::setDefinitionPools(nullptr);
        mPools.reset();
        Kiv::Gameplay::setDefinitionPoolOps(nullptr);
        gArtifactList = nullptr;
    }

    // Backs the pools and is declared before mPools, so it would also be destroyed after them if
    // TearDown had not reset them already.
    alignas(16) uint8_t mMemory[256] = {};
    std::unique_ptr<Kiv::Gameplay::DefinitionPools> mPools;
    ArtifactDefinition mTessen{"Artifact_Tessen"};
    // An entry without a name in the middle of the list: it has to be skipped without ending the
    // walk, since Artifact_Dice comes after it and is expected.
    ArtifactDefinition mNameless{nullptr};
    ArtifactDefinition mSeal{"Artifact_Seal"};
    ArtifactDefinition mDice{"Artifact_Dice"};
    // The null pointer marks the end of the list, so new entries go before it and the array size
    // must grow with them.
    const void* mList[5] = {&mTessen, &mNameless, &mSeal, &mDice, nullptr};
};

} // namespace

// The result follows the design list and not the sorted input. Artifact_Seal is listed but not
// owned, and the unnamed symbol is owned but not listed, so of three owned symbols two remain.
TEST_F(ArtifactLevelsFromInventory, ListsOwnedArtifactsInDesignOrder)
{
    const uint32_t tessen = Kiv::Base::hashFnv1a("Artifact_Tessen");
    const uint32_t dice = Kiv::Base::hashFnv1a("Artifact_Dice");
    const uint32_t unnamed = 0x12345678u; // owned, but no definition has it
    std::vector<std::pair<uint32_t, uint8_t>> owned = {{tessen, 3}, {dice, 1}, {unnamed, 9}};
    // Sorts by symbol, since the pair compares its first member first; the levels move along with
    // their symbols. The hashes' order need not be that of the list.
    std::sort(owned.begin(), owned.end());
    std::vector<uint32_t> symbols;
    std::vector<uint8_t> levels;
    for (auto [symbol, level] : owned) {
        symbols.push_back(symbol);
        levels.push_back(level);
    }
    ArtifactLevelsRecord record;
    // The preset version and entry must both go: fromLevels starts the record over at version 1
    // instead of adding to it.
    record.mVersion = 4;
    record.add(1, 1);
    // Two parallel arrays share one count, so the level at an index belongs to the symbol at the
    // same index.
    record.fromLevels(symbols.data(), levels.data(), uint32_t(symbols.size()));
    EXPECT_EQ(record.mVersion, 1);
    ASSERT_EQ(record.mSymbols.count(), 2u);
    EXPECT_EQ(record.mSymbols[0], tessen);
    EXPECT_EQ(record.mLevels[0], 3);
    EXPECT_EQ(record.mSymbols[1], dice);
    EXPECT_EQ(record.mLevels[1], 1);

    // Without the design list nothing is owned.
    gArtifactList = nullptr;
    // The same owned symbols as before, so the empty result comes from the missing list alone, and
    // the two entries of the first call are gone too.
    record.fromLevels(symbols.data(), levels.data(), uint32_t(symbols.size()));
    EXPECT_EQ(record.mSymbols.count(), 0u);
    EXPECT_EQ(record.mLevels.count(), 0u);
}
